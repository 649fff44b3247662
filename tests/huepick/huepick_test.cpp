/*
 * Drives the installed picker DLL through its exported factory and interface, as a host program
 * would. Each test sets a colour or a state record, opens the modal dialog, and works its controls
 * with window messages from a function that runs once it is open. The outcome is read from the
 * dialog's result, the colours reported to `Recorder`, and the state record. The eyedropper test
 * also reads the screen, so it needs a visible desktop.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "huepick/huepick_ids.h"
#include "huepick/include/huepick.h"
#include "libs/win/module.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/support/screenshots.h"

namespace {

// Keeps the reported colours in order. The first entry of a run is the colour the dialog opened
// with.
struct Recorder : IHuepickCallback {
    std::vector<uint32_t> colors;
    void ColorChanged(uint32_t color) override { colors.push_back(color); }
};

class Picker : public testing::Test {
protected:
    Picker() : module_(win::LoadModule(test::Installed("huepick.dll"))) {
        const auto create = FIND_EXPORT(module_.Get(), CreateHuepick);
        // An expectation does not stop a constructor, so the pointer is set to null when the
        // export is missing.
        EXPECT_TRUE(create);
        picker_ = create ? create() : nullptr;
    }
    ~Picker() override {
        // The body of the destructor runs before the members are destroyed, so the DLL is still
        // loaded while the picker is released.
        if (picker_) picker_->Release();
    }

    std::array<uint8_t, 124> State() const {
        std::array<uint8_t, 124> bytes{};
        int size = 0;
        // `GetState` is told no capacity: the buffer must hold the full 124 bytes, and `size` only
        // reports how many were written.
        picker_->GetState(bytes.data(), &size);
        EXPECT_EQ(size, 124);
        return bytes;
    }
    static uint32_t Word(const std::array<uint8_t, 124>& bytes, size_t offset) {
        uint32_t value = 0;
        // Copying avoids reading a word through a pointer to bytes.
        std::memcpy(&value, &bytes[offset], sizeof value);
        return value;
    }
    // Runs the dialog with `act` on it once it has opened.
    int Run(const std::function<void(const win::Controls&)>& act) {
        // Has to come before `DoModal`, which does not return until the dialog closes. `act` must
        // therefore close it itself; the tests get 1 after OK and 2 after a cancel.
        test::WhenDialogOpens(act);
        return picker_->DoModal(&recorder_);
    }

    win::Module module_;
    IHuepick* picker_ = nullptr;
    Recorder recorder_;
};

void Click(const win::Controls& dialog, int id) {
    // `SendMessage` returns after the click has been handled, so the next step sees its effect.
    SendMessageA(dialog.Item(id), BM_CLICK, 0, 0);
}

TEST_F(Picker, StartsWithTheDefaultStateAndTakesOnlyVersionOneRecords) {
    const auto fresh = State();
    EXPECT_EQ(Word(fresh, 0), 1u);
    EXPECT_EQ(Word(fresh, 4), 0u);
    // The 24 saved colours fill bytes 8 to 103.
    for (size_t i = 0; i < 24; ++i) EXPECT_EQ(Word(fresh, 8 + 4 * i), 0x00818080u) << i;
    EXPECT_EQ(Word(fresh, 104), 2u);
    EXPECT_EQ(Word(fresh, 108), 2u);
    EXPECT_EQ(fresh[112], 1);
    EXPECT_EQ(fresh[113] | fresh[114] | fresh[115], 0);
    EXPECT_EQ(Word(fresh, 116), 0u);
    EXPECT_EQ(Word(fresh, 120), 0u);

    // Longer than the 124-byte record, so that an oversized record can be passed further down.
    std::array<uint8_t, 200> other{};
    picker_->SetState(other.data(), 124);  // version 0
    EXPECT_EQ(State(), fresh);

    other[0] = 1;
    other[4] = 5;
    other[8] = 0x42;
    picker_->SetState(other.data(), -1);
    EXPECT_EQ(State(), fresh) << "a negative size copies nothing";
    // Eight bytes cover just the version and the selection. The selection becomes 5, while the
    // first saved colour keeps its default although `other` holds 0x42 there.
    picker_->SetState(other.data(), 8);
    EXPECT_EQ(Word(State(), 4), 5u);
    EXPECT_EQ(Word(State(), 8), 0x00818080u);
    // Lies beyond the record. With a size of 200 the picker may take 124 bytes at most; the model
    // at 104 becoming 0 shows that the rest of the record did arrive.
    other[150] = 7;
    picker_->SetState(other.data(), 200);
    EXPECT_EQ(Word(State(), 8), 0x42u);
    EXPECT_EQ(Word(State(), 104), 0u);
}

TEST_F(Picker, ABasicSwatchBecomesTheColourAndIsReportedOnce) {
    // As a COLORREF this is pure red, hence the fields 255,0,0.
    picker_->SetColor(0x000000FF);
    std::string red, green, blue;
    EXPECT_EQ(Run([&](const win::Controls& dialog) {
                  red = dialog.GetText(IDC_CONTROL_FIRST_VALUE);
                  green = dialog.GetText(IDC_CONTROL_FIRST_VALUE + 1);
                  blue = dialog.GetText(IDC_CONTROL_FIRST_VALUE + 2);
                  test::Press(dialog, IDC_FIRST_BASIC + 2);
                  test::Press(dialog, IDOK);
              }),
              1);
    EXPECT_EQ(red + "," + green + "," + blue, "255,0,0");
    // Two entries exactly: the opening colour, then the swatch, which is red 0xDD and green 0x11.
    // Pressing OK must not report it again.
    EXPECT_EQ(recorder_.colors, (std::vector<uint32_t>{0x0000FF, 0x0011DD}));
    EXPECT_EQ(picker_->GetColor(), 0x0011DDu);
}

TEST_F(Picker, TypedNumbersAreClampedAndScrollBarsStep) {
    std::string shown, hue;
    Run([&](const win::Controls& dialog) {
        // The field is corrected while it is being edited: 300 is already 255 when read back on
        // the next line.
        dialog.SetText(IDC_CONTROL_FIRST_VALUE, "300");
        shown = dialog.GetText(IDC_CONTROL_FIRST_VALUE);
        dialog.SetText(IDC_CONTROL_FIRST_VALUE + 1, "");  // nothing happens for an empty field
        // Into HSB, then a page up on the hue from 350.
        dialog.Choose(IDC_CONTROLS_MODEL, 2);
        // Windows sends no CBN_SELCHANGE for a selection made by code, so the dialog has to be
        // told.
        SendMessageA(dialog.Hwnd(), WM_COMMAND, MAKEWPARAM(IDC_CONTROLS_MODEL, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(dialog.Item(IDC_CONTROLS_MODEL)));
        dialog.SetText(IDC_CONTROL_FIRST_VALUE, "350");
        // Page up raises the value, and the hue stops at its maximum of 360.
        SendMessageA(dialog.Hwnd(), WM_VSCROLL, SB_PAGEUP,
                     reinterpret_cast<LPARAM>(dialog.Item(IDC_CONTROL_FIRST_SCROLL)));
        hue = dialog.GetText(IDC_CONTROL_FIRST_VALUE);
        test::Press(dialog, IDOK);
    });
    EXPECT_EQ(shown, "255");
    EXPECT_EQ(hue, "360");
    // Entry 0 is the opening colour, so entry 1 comes from the typed 300, limited to 255 red.
    EXPECT_EQ(recorder_.colors.at(1), 0x0000FFu);
    EXPECT_EQ(Word(State(), 116), 2u) << "the controls' model is kept";
}

TEST_F(Picker, TheCancelButtonKeepsASavedSwatchAndEscapeDoesNot) {
    // Selects saved slot 3, picks white from the basic colours, and double-clicks the preview,
    // which stores the current colour in the selected slot.
    auto storeWhite = [](const win::Controls& dialog) {
        test::Press(dialog, IDC_FIRST_SAVED + 3);
        test::Press(dialog, IDC_FIRST_BASIC);
        SendMessageA(dialog.Item(IDC_PREVIEW), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    };
    EXPECT_EQ(Run([&](const win::Controls& dialog) {
                  storeWhite(dialog);
                  // IDCANCEL is the command Windows sends for Escape. The swatch and the selection
                  // both return to what they were.
                  test::Press(dialog, IDCANCEL);
              }),
              2);
    EXPECT_EQ(Word(State(), 8 + 4 * 3), 0x00818080u);
    EXPECT_EQ(Word(State(), 4), 0u);

    EXPECT_EQ(Run([&](const win::Controls& dialog) {
                  storeWhite(dialog);
                  // The visible button has an id of its own. It gives the same result of 2, but
                  // the stored swatch and the selection of slot 3 remain.
                  test::Press(dialog, IDC_CANCEL_BUTTON);
              }),
              2);
    EXPECT_EQ(Word(State(), 8 + 4 * 3), 0xFFFFFFu);
    EXPECT_EQ(Word(State(), 4), 3u);

    // Opening on a saved colour selects its swatch; storing it again adds no second copy.
    picker_->SetColor(0xFFFFFF);
    Run([&](const win::Controls& dialog) {
        // Moves the selection to slot 7 first. Without the search for an existing copy, the
        // double-click would store white there; instead the selection goes back to 3 and slot 7
        // keeps its default.
        test::Press(dialog, IDC_FIRST_SAVED + 7);
        test::Press(dialog, IDC_FIRST_BASIC);
        SendMessageA(dialog.Item(IDC_PREVIEW), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
        test::Press(dialog, IDOK);
    });
    EXPECT_EQ(Word(State(), 4), 3u);
    EXPECT_EQ(Word(State(), 8 + 4 * 7), 0x00818080u);
}

TEST_F(Picker, OpensOnAStoredRecordWithFieldsOutOfRange) {
    std::array<uint8_t, 124> bytes = State();
    // Version 1, a selection far beyond the 24 slots, and a valid first colour.
    const uint32_t wild[] = {1, 4000, 0xFF00FF};
    std::memcpy(bytes.data(), wild, sizeof wild);
    // Fills the record from the picker's model to its end, 104 + 20 = 124, so the model, axis and
    // size words become 0x7F7F7F7F.
    std::memset(&bytes[104], 0x7F, 20);
    picker_->SetState(bytes.data(), 124);
    EXPECT_EQ(Run([&](const win::Controls& dialog) { test::Press(dialog, IDOK); }), 1);
    // Closing with OK writes the state back, which shows the repaired fields next to the colour
    // that was kept.
    const auto gathered = State();
    EXPECT_EQ(Word(gathered, 4), 0u);
    EXPECT_EQ(Word(gathered, 8), 0xFF00FFu);
    EXPECT_EQ(Word(gathered, 104), 2u);
    EXPECT_EQ(Word(gathered, 108), 2u);
    EXPECT_EQ(Word(gathered, 116), 0u);
}

// A black window with one white pixel, in the lower right of the screen where the picker is not.
LRESULT CALLBACK OnePixel(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    if (id != WM_PAINT) return DefWindowProcA(window, id, wParam, lParam);
    PAINTSTRUCT paint;
    // `BeginPaint` also validates the window; without it Windows would go on sending WM_PAINT.
    HDC dc = BeginPaint(window, &paint);
    const RECT client = win::ClientRect(window);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The centre of the 41 by 41 window, with 20 black pixels on each side.
    SetPixel(dc, 20, 20, RGB(255, 255, 255));
    EndPaint(window, &paint);
    return 0;
}

TEST_F(Picker, TheEyedropperAveragesTheSquareUnderThePointer) {
    win::Register({.name = "OnePixel", .procedure = OnePixel});
    const int left = GetSystemMetrics(SM_CXSCREEN) - 100;
    const int top = GetSystemMetrics(SM_CYSCREEN) - 100;
    // A popup without a border has its client area at the window's corner, so the white pixel is
    // at `left + 20`, `top + 20` on the screen. Topmost keeps other windows from covering it.
    const win::OwnedWindow target(CreateWindowExA(WS_EX_TOPMOST, "OnePixel", "", WS_POPUP | WS_VISIBLE, left,
                                                  top, 41, 41, nullptr, nullptr, win::ThisModule(), nullptr));
    // Paints at once, without waiting for a message loop.
    UpdateWindow(target.Get());
    // Both start at the opposite of what is expected, so a callback that never gets that far fails
    // the test.
    int middle = 0;
    int corner = 255;
    EXPECT_EQ(Run([&](const win::Controls& dialog) {
                  // Out of the target's way; the display shows a window a little after it was painted, and
                  // the eyedropper reads the display.
                  SetWindowPos(dialog.Hwnd(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
                  EXPECT_TRUE(test::WaitUntil(
                      [&] {
                          // The right and bottom edges are exclusive, so this captures 3 by 3
                          // pixels with the white one at 1,1. Two black corners confirm that the
                          // window itself is showing.
                          const test::Picture shown =
                              test::CaptureScreen({left + 19, top + 19, left + 22, top + 22});
                          return shown.width == 3 && shown.At(1, 1)[1] == 255 && shown.At(0, 0)[1] == 0 &&
                                 shown.At(2, 2)[1] == 0;
                      },
                      10'000));
                  HWND button = dialog.Item(IDC_EYEDROP);
                  Click(dialog, IDC_EYEDROP);
                  POINT point{left + 20, top + 20};
                  // Mouse messages carry coordinates relative to the window they are sent to, even
                  // when the point lies outside the button.
                  ScreenToClient(button, &point);
                  SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
                  // While it runs the plane shows the sample magnified: white in the middle, black around.
                  GdiFlush();
                  const test::Picture picture = test::CaptureScreen(win::WindowRect(dialog.Item(IDC_PLANE)));
                  middle = picture.At(picture.width / 2, picture.height / 2)[1];
                  // An eighth of the way in falls within the first of the three magnified cells,
                  // which is black; the middle of the plane falls in the white one.
                  corner = picture.At(picture.width / 8, picture.height / 8)[1];
                  // Releasing the button ends the sampling and keeps the colour.
                  SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
                  test::Press(dialog, IDOK);
              }),
              1);
    // One white pixel among nine: 255 / 9 is 28.3, which gives 0x1C in each channel. The state
    // records the size of 3 at offset 120.
    EXPECT_EQ(picker_->GetColor(), 0x1C1C1Cu);
    EXPECT_EQ(recorder_.colors.back(), 0x1C1C1Cu);
    EXPECT_EQ(Word(State(), 120), 3u);
    EXPECT_EQ(middle, 255);
    EXPECT_EQ(corner, 0);
}

TEST_F(Picker, EscapeDuringTheEyedropperBringsBackTheColourAndStaysOpen) {
    picker_->SetColor(0x336699);
    bool stillOpen = false;
    EXPECT_EQ(Run([&](const win::Controls& dialog) {
                  HWND button = dialog.Item(IDC_EYEDROP);
                  Click(dialog, IDC_EYEDROP);
                  // A point well off the button, so the colour sampled there depends on the screen
                  // and is not checked.
                  SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(-200, 300));
                  // While the eyedropper runs, this command ends the sampling and leaves the
                  // dialog open. The later OK then returns the colour from before.
                  SendMessageA(dialog.Hwnd(), WM_COMMAND, IDCANCEL, 0);
                  stillOpen = IsWindow(dialog.Hwnd()) && IsWindowVisible(dialog.Hwnd());
                  test::KeepScreenshot("huepick", dialog.Hwnd());
                  test::Press(dialog, IDOK);
              }),
              1);
    EXPECT_TRUE(stillOpen);
    // At least the opening colour, a sampled one and the restored one; more samples are allowed.
    EXPECT_GE(recorder_.colors.size(), 3u);
    EXPECT_EQ(picker_->GetColor(), 0x336699u);
}

}  // namespace
