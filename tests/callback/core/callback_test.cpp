/*
 * Checks settings files, message texts, number and file name parsing and two custom controls,
 * using real files and real windows. The settings tests write a scratch file through one route and
 * read it through another: a second Ini object, another thread or the Windows profile functions.
 * The parsing tests compare results with values worked out by hand. The control tests send mouse
 * and timer messages to a child window and then look at what its parent has recorded.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "callback/include/controls.h"
#include "callback/include/file_names.h"
#include "callback/include/ini.h"
#include "callback/include/numbers.h"
#include "callback/include/texts.h"
#include "callback/texts/common.h"
#include "libs/win/dialog.h"
#include "libs/win/file.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"

namespace {

// The first Ini goes away at the end of the inner block, so everything read after that comes from
// a newly opened one.
TEST(Settings, SurviveARestartAndAgreeWithTheProfileFunctions) {
    const std::string path = test::Scratch("settings.ini");
    {
        const Ini ini = OpenIni(path.c_str());
        EXPECT_TRUE(ini->SetInt("A", "Count", -7) && ini->SetDouble("B", "Third", 1.0 / 3));
        // The profile function writes to the same file while this batch is open. Neither side may
        // lose the other's entries, which is why Count, Colour and Theirs are all read back below.
        ini->BeginBatch();
        // Written as it stands, the line break would make the rest of the value look like a
        // section heading. It comes back as a space, and the leading space survives.
        ini->SetString("A", "Name", " padded\n[B]");
        // The section is written as a and read as A, and Third is read as third: case does not
        // matter in either name.
        ini->SetUInt("a", "Colour", 0xFFFFFFFF);
        WritePrivateProfileStringA("C", "Theirs", "5", path.c_str());
    }
    const Ini ini = OpenIni(path.c_str());
    // Compared without tolerance, so the text in the file has to carry enough digits to give the
    // same double again.
    EXPECT_EQ(ini->GetDouble("B", "third", 0), 1.0 / 3);
    EXPECT_EQ(ini->GetUInt("A", "Colour", 0), 0xFFFFFFFF);
    EXPECT_STREQ(ini->GetString("A", "Name"), " padded [B]");
    // The stored -7 lies outside 0 to 9 and is brought to the nearest limit, 0. The default of 3
    // is only for a value that is missing or unreadable.
    EXPECT_EQ(ini->GetInt("A", "Count", 3, 0, 9), 0);
    EXPECT_EQ(ini->GetInt("C", "Theirs", 0), 5);
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("A", "Count", 0, path.c_str())), -7);
}

// Each release makes the file's writes durable; meanwhile another thread's settings must still read and
// write.
TEST(Settings, OneThreadsReleaseLosesNoneOfAnothersChanges) {
    const std::string path = test::Scratch("shared.ini");
    std::atomic<bool> done = false;
    std::thread releasing([&] {
        // The temporary Ini is released at the end of each pass, so releases keep falling between
        // the other thread's calls.
        for (int count = 0; !done; ++count) OpenIni(path.c_str())->SetInt("Releasing", "Count", count);
    });
    const Ini ini = OpenIni(path.c_str());
    int lost = 0;
    for (int i = 0; i < 100; ++i) {
        const std::string key = "Key" + std::to_string(i);
        // The default of -1 is never a value that was written, so a lost key cannot pass for a
        // kept one.
        if (!ini->SetInt("Kept", key.c_str(), i) || ini->GetInt("Kept", key.c_str(), -1) != i) ++lost;
    }
    // The flag has to be set before the join, or the loop in the other thread would never end.
    done = true;
    releasing.join();
    EXPECT_EQ(lost, 0);
}

// Reads are served from what the file held when it was last read, as long as it has not changed since.
TEST(Settings, ReadWhatAnotherWriterChangedInTheMeantime) {
    const std::string path = test::Scratch("changing.ini");
    const Ini ini = OpenIni(path.c_str());
    ASSERT_TRUE(ini->SetInt("A", "Count", 1));
    const Ini other = OpenIni(path.c_str());
    // Both values have one digit, so the second change leaves the file as long as it was: its
    // length alone would not show that it changed.
    for (const int count : {2, 3}) {
        WritePrivateProfileStringA("A", "Count", std::to_string(count).c_str(), path.c_str());
        EXPECT_EQ(ini->GetInt("A", "Count", 0), count);
        EXPECT_EQ(other->GetInt("A", "Count", 0), count);
    }
    // With the file gone its values go too. The write through the other object creates a new file
    // that holds only section B, and the old Count must not come back with it.
    ASSERT_TRUE(DeleteFileA(path.c_str()));
    EXPECT_EQ(ini->GetInt("A", "Count", 0), 0);
    ASSERT_TRUE(other->SetInt("B", "Count", 4));
    EXPECT_EQ(ini->GetInt("B", "Count", 0), 4);
    EXPECT_EQ(ini->GetInt("A", "Count", 0), 0);
}

TEST(Settings, ADamagedFileGivesDefaults) {
    using namespace std::string_view_literals;
    // The sv suffix keeps the zero byte and what follows it; as a plain C string the text would
    // end after its first byte.
    test::WriteBytes(
        "damaged.ini",
        media::AsBytes("\xFF\0[\n]=\n[A]\nCount=many\nRatio=nan\nHuge=99999999999999999999\n[B"sv));
    const Ini ini = OpenIni(test::Scratch("damaged.ini").c_str());
    EXPECT_EQ(ini->GetInt("A", "Count", 3), 3);
    EXPECT_EQ(ini->GetInt("A", "Huge", 3), 3);
    // Parsers commonly accept nan as a number, but here it has to give the default, like the word
    // and the number too large for an int above.
    EXPECT_EQ(ini->GetFloat("A", "Ratio", 0.5F), 0.5F);
    EXPECT_STREQ(ini->GetString("B", "Name", "default"), "default");
}

TEST(Settings, ALoginNameCannotLeaveTheProgramsFolder) {
    // A name with path parts is not used at all: the result is the same file as without a login
    // name. An ordinary name becomes the end of the file name.
    EXPECT_STREQ(Ini(CreateVexilIniLoginName("..\\..\\other"))->Path(), OpenIni()->Path());
    EXPECT_TRUE(std::string_view(Ini(CreateVexilIniLoginName("ann"))->Path()).ends_with("_test_ann.ini"));
}

TEST(Texts, AMessageShowsItsTextAndThePathThatItIsAbout) {
    // An unknown id gives an empty string and not null, so callers can use the result directly.
    EXPECT_STREQ(MyLoadString(TextId{65000}), "");
    const test::Messages messages(IDYES);
    EXPECT_EQ(MyMessageBox(Text::OverwriteFile, "C:\\a.avi", nullptr, kYesNoBox), IDYES);
    EXPECT_EQ(messages.Texts().at(0), "Do you want to write over the existing file?\n\nC:\\a.avi");
}

// Under a plain window manager a box owned by the main window opens behind a panel that the user works in.
TEST(Texts, ABoxBelongsToTheActiveWindowAndKeepsTheOthersWaiting) {
    const auto window = [](const char* title, HWND owner) {
        return CreateWindowExA(0, "STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, owner,
                               nullptr, nullptr, nullptr);
    };
    const HWND main = window("main", nullptr), panel = window("panel", main);
    SetActiveWindow(main);
    EXPECT_EQ(win::ModalOwner(nullptr), main);
    SetActiveWindow(panel);
    // The following checks mean nothing unless the panel really became active, so the test stops
    // here if it did not.
    ASSERT_EQ(GetActiveWindow(), panel);
    // The active panel wins even over a window that is passed in.
    EXPECT_EQ(win::ModalOwner(main), panel);
    {
        const test::Messages messages;
        MyMessageBox(Text::OverwriteFile, "", nullptr, kYesNoBox);
        EXPECT_EQ(messages.Owners(), std::vector{panel});
    }
    EXPECT_TRUE(IsWindowEnabled(main) && IsWindowEnabled(panel));
    {
        // Disables this thread's other windows for as long as it lives; the check after the block
        // sees the main window enabled again.
        const win::ThreadWindowsDisabled others(panel);
        EXPECT_TRUE(!IsWindowEnabled(main) && IsWindowEnabled(panel));
    }
    EXPECT_TRUE(IsWindowEnabled(main));
    // The panel goes first, because destroying an owner destroys the windows that it owns.
    DestroyWindow(panel);
    DestroyWindow(main);
}

TEST(Numbers, TypedTimecodes) {
    // At 30 frames a second, drop-frame counting leaves out two numbers each minute except every
    // tenth. So 0:01:00,02 is 1800 + 2 - 2 = 1800, and ten minutes are 18000 - 9 * 2 = 17982.
    // Fields fill from the right: 2:05 is 2 * 30 + 5 = 65. A sign counts from the 100 passed in:
    // +1:00 gives 130 and -5 gives 95. Text that is no timecode, is empty or overflows gives the
    // fallback, -1.
    const struct {
        const char* text;
        TimeField field;
        bool dropFrame;
        int frame;
    } cases[] = {
        {"0:01:00,02 ", TimeField::Plain, true, 1800},
        {"00:10:00;00", TimeField::Plain, true, 17982},
        {"0:01:00.02", TimeField::Plain, false, 1802},
        {"2:05", TimeField::Plain, false, 65},
        {"010", TimeField::Plain, false, 10},
        {"+1:00", TimeField::Out, false, 130},
        {"-5", TimeField::In, false, 95},
        {"soon", TimeField::Plain, false, -1},
        {"", TimeField::Plain, false, -1},
        {"999999999:0:0:0", TimeField::Plain, false, -1},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(string_to_frame(each.text, 100, each.field, each.dropFrame, 30, -1), each.frame)
            << each.text;
    }
}

TEST(Numbers, BezierIsSolvedForX) {
    // At t = 1/4 this curve is at x = 29.6875, y = 15.625.
    const float xs[] = {0, 50, 50, 100}, ys[] = {0, 0, 100, 100};
    EXPECT_NEAR(GetBezierVal(29.6875F, xs, ys), 15.625, 1e-4);
    // With the same values on both axes y equals x, yet x hardly moves at first: x = 1 is reached
    // only near t = 0.059. A solver that divides by the slope at the start would fail here.
    const float straight[] = {0, 0, 100, 100};
    EXPECT_NEAR(GetBezierVal(1, straight, ys), 1, 1e-4);
    // Beyond the last point the curve keeps its end value.
    EXPECT_EQ(GetBezierVal(250, xs, ys), 100);
}

TEST(FileNames, PartsAndNumbers) {
    char folder[kPathLength], name[kPathLength], extension[kPathLength];
    // Only the last dot begins the extension, and dots in the folder do not count. The folder
    // comes back without its closing backslash.
    BreakUpFileName("C:\\my.clips\\take.1.avi", folder, name, extension);
    EXPECT_EQ(std::string(folder) + '|' + name + '|' + extension, "C:\\my.clips|take.1|avi");

    char numbered[kPathLength] = "DEFAULT";
    EXPECT_EQ(GetNameNum(numbered, nullptr), -1);
    // The number is written with four digits, and a second call replaces it: DEFAULT0007 becomes
    // DEFAULT0012 and not DEFAULT00070012.
    SetNameNum(numbered, 7);
    SetNameNum(numbered, 12);
    EXPECT_STREQ(numbered, "DEFAULT0012");
    // The digits are read as decimal despite the leading zero, and the extension is passed over.
    EXPECT_EQ(GetNameNum("shot09.bmp", name), 9);
    EXPECT_STREQ(name, "shot");
}

// Plays the part of the owner: it answers a split bar's question about its limits and notes what
// the controls report. Both kinds of report go into one list, so their order is tested too.
struct Parent final : win::Window {
    LRESULT OnMessage(const win::Message& message) override {
        if (message.id == kSplitBarLimits) *message.Pointer<RECT>() = {0, 20, 100, 60};
        if (message.id == kSplitBarMoved) told.push_back(message.lParam);
        if (message.id == WM_VSCROLL) told.push_back(LOWORD(message.wParam));
        return Window::OnMessage(message);
    }

    std::vector<LPARAM> told;
};

TEST(Controls, TellTheirParent) {
    RegisterCallbackControls();
    win::Register({.name = "Parent", .procedure = win::Window::Procedure<Parent>});
    const win::OwnedWindow parent(
        CreateWindowA("Parent", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr));
    const auto drag = [](HWND control, int fromY, int toY) {
        SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, fromY));
        SendMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(5, toY));
    };
    const HWND bar = win::CreateChild(parent.Get(), kSplitBarClass, 1, 0, win::MakeRect(0, 30, 100, 4));
    // The bar lies at y = 30 and is pulled by 12 - 2 = 10, so it reports 40. The second pull, by
    // 88, would leave the permitted 20 to 60 and stops at 60.
    drag(bar, 2, 12);
    drag(bar, 2, 90);
    const HWND spinner = win::CreateChild(parent.Get(), kSpinnerClass, 2, 0, win::MakeRect(0, 0, 12, 20));
    // The spinner is 20 high: a press at 15 falls in its lower half and steps down, one at 2 in
    // its upper half and steps up.
    drag(spinner, 15, 15);
    drag(spinner, 2, 2);
    EXPECT_EQ(win::Window::From<Parent>(parent.Get())->told,
              (std::vector<LPARAM>{40, 60, SB_LINEDOWN, SB_LINEUP}));
}

// A step may raise a dialog, which disables the window; the repeats must not go on behind it.
TEST(Controls, AHeldSpinnerStopsBehindADialog) {
    RegisterCallbackControls();
    win::Register({.name = "Parent", .procedure = win::Window::Procedure<Parent>});
    const win::OwnedWindow parent(
        CreateWindowA("Parent", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr));
    const HWND spinner = win::CreateChild(parent.Get(), kSpinnerClass, 2, 0, win::MakeRect(0, 0, 12, 20));
    SendMessageA(spinner, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 15));
    SendMessageA(spinner, WM_TIMER, 1, 0);
    // Disabling the parent leaves the child's own enabled state as it was, so the spinner has to
    // look beyond itself. The press and the first timer message give two steps, and the second
    // timer message must add none.
    EnableWindow(parent.Get(), FALSE);
    SendMessageA(spinner, WM_TIMER, 1, 0);
    EXPECT_EQ(win::Window::From<Parent>(parent.Get())->told, (std::vector<LPARAM>{SB_LINEDOWN, SB_LINEDOWN}));
    // The mouse has to be let go as well, or the dialog would not get its clicks.
    EXPECT_NE(GetCapture(), spinner);
}

}  // namespace
