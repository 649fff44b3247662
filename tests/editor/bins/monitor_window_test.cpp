// The monitors and the level meter as real windows, judged by what they show.
#include <gtest/gtest.h>

#include <bit>

#include "editor/bins/monitors/monitor.h"
#include "editor/bins/monitors/preview.h"
#include "editor/bins/monitors/vu_meter.h"
#include "editor/bins/window_classes.h"
#include "editor/settings/scheme.h"
#include "editor/ui/placement.h"
#include "libs/media/text.h"
#include "libs/win/gdi.h"
#include "libs/win/sync.h"
#include "libs/win/window.h"
#include "pluginhost/include/preview_tools.h"
#include "tests/support/messages.h"
#include "tests/support/tools.h"

namespace corvel {
namespace {

constexpr int kZoomActual = 1001;
constexpr int kZoomIn = 1010;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// The size is that of rows packed without padding. Nothing ties bytesPerPixel to the format, so a
// test can also describe a frame whose size is wrong.
ImageFormatStruct FormatOf(const char* guid, int width, int height, int bytesPerPixel, uint32_t flags = 0) {
    ImageFormatStruct format{
        .Width = width, .Height = height, .ImageSize = width * height * bytesPerPixel, .Flags = flags};
    media::CopyText(format.Guid, guid);
    return format;
}

// For a point outside the clipping region GetPixel returns CLR_INVALID, which equals no colour
// made by RGB.
COLORREF PixelOf(HWND window, int x, int y) {
    return GetPixel(win::ClientDc(window), x, y);
}

// Polls, since the picture may arrive after the call that caused it. The failure message reads the
// pixel anew, and prints it as a COLORREF, blue first: red appears as 0000ff.
testing::AssertionResult Shows(HWND window, int x, int y, COLORREF color) {
    if (test::WaitUntil([&] { return PixelOf(window, x, y) == color; })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << media::Format("%06lx at %d, %d", PixelOf(window, x, y), x, y);
}

class Monitors : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(RegisterMonitorClass()); }

    void SetUp() override {
        // The slots are global and keep a closed monitor's view, so one test's zoom would
        // otherwise reach the next.
        MonitorSlots = {};
        for (int slot = 0; slot < kMaxMonitors; ++slot)
            MonitorRects[slot] = win::MakeRect(40 + 240 * slot, 100, 200, 200);
        ASSERT_TRUE(StartPreviewWorkers());
    }

    void TearDown() override {
        while (MonitorCount > 0) DestroyWindow(MonitorWindows[0]);
        // The workers stop only after the last monitor is destroyed. The loop above relies on each
        // destroyed window leaving the list and lowering MonitorCount.
        StopPreviewWorkers();
    }

    // A monitor that shows frames of this width pixel for pixel, from its top left corner.
    static HWND OpenAtActualSize(int frameWidth) {
        // Set before the monitor opens, since it takes its view from the slot. A zoom equal to the
        // frame's width gives one screen pixel for each frame pixel.
        MonitorSlots[0] = {.kind = kMonitorSource1, .zoom = frameWidth, .fitToWindow = false};
        EXPECT_TRUE(ToggleMonitor(nullptr, kMonitorSource1));
        return FindMonitorByKind(kMonitorSources);
    }
};

// The rows are stored bottom up, so pixels[19] appears at (19, 9), the right end of the lowest
// row. It is black at half opacity over a grey square of 128, which gives 64. The other pixels
// have alpha 0, so none of their red may show.
TEST_F(Monitors, TransparencyShowsTheCheckerboard) {
    const HWND monitor = OpenAtActualSize(20);
    std::vector<uint32_t> pixels(20 * 10, 0x00FF0000);
    pixels[19] = 0x80000000;
    ASSERT_TRUE(
        StoreFrameInMonitors(monitor, FormatOf(FormatId::kRgba, 20, 10, 4), pixels.data(), "Clip - Trim in"));
    EXPECT_TRUE(Shows(monitor, 4, 9, RGB(255, 255, 255)));
    EXPECT_TRUE(Shows(monitor, 5, 9, RGB(128, 128, 128)));
    EXPECT_TRUE(Shows(monitor, 5, 4, RGB(255, 255, 255)));
    EXPECT_TRUE(Shows(monitor, 19, 9, RGB(64, 64, 64)));
    EXPECT_TRUE(Shows(monitor, 20, 9, MainWindowsRGB));

    // With the flag the alpha of 0 is ignored and the red appears. No title is passed, and the
    // caption must stay as it was.
    StoreFrameInMonitors(monitor, FormatOf(FormatId::kRgba, 20, 10, 4, ImageFlag::kAlphaInvalid),
                         pixels.data());
    EXPECT_TRUE(Shows(monitor, 5, 9, kRed));
    EXPECT_TRUE(test::WaitUntil([&] { return win::WindowText(monitor) == "Clip - Trim in"; }));

    ResetMonitorBuffer(monitor);
    RequestMonitorRepaint(kMonitorAny);
    EXPECT_TRUE(Shows(monitor, 5, 9, MainWindowsRGB));
}

// A row of 33 pixels takes 99 or 66 bytes, neither a multiple of four as GDI expects of bitmap
// rows. Only the last column is coloured, so a row read from the wrong place moves the colour or
// brings black, more so further down, hence rows 0, 17 and 39.
TEST_F(Monitors, PackedRowsOfOddWidthShowNoShear) {
    const HWND monitor = OpenAtActualSize(33);
    std::vector<uint8_t> rgb24(33 * 40 * 3);
    std::vector<uint16_t> rgb16(33 * 40);
    for (int y = 0; y < 40; ++y) {
        rgb24[(y * 33 + 32) * 3 + 2] = 255;
        rgb16[y * 33 + 32] = 0x001F;
    }
    const auto showsOneColumn = [&](COLORREF color) {
        for (const int y : {0, 17, 39}) {
            EXPECT_TRUE(Shows(monitor, 32, y, color));
            EXPECT_TRUE(Shows(monitor, 31, y, RGB(0, 0, 0)));
        }
    };
    StoreFrameInMonitors(monitor, FormatOf(FormatId::kRgb24, 33, 40, 3), rgb24.data());
    showsOneColumn(kRed);
    StoreFrameInMonitors(monitor, FormatOf(FormatId::kRgb16, 33, 40, 2), rgb16.data());
    showsOneColumn(kBlue);

    // The YUY2 frame is accepted and the RGBA frame, with three bytes per pixel instead of four,
    // is refused. Neither may replace the picture: the blue column must still be there.
    EXPECT_TRUE(StoreFrameInMonitors(monitor, FormatOf(FormatId::kYuy2, 32, 40, 2), rgb24.data()));
    EXPECT_FALSE(StoreFrameInMonitors(monitor, FormatOf(FormatId::kRgba, 33, 40, 3), rgb24.data()));
    InvalidateRect(monitor, nullptr, TRUE);
    showsOneColumn(kBlue);
}

TEST_F(Monitors, ZoomInEnlargesAndTheViewOutlastsTheWindow) {
    HWND monitor = OpenAtActualSize(30);
    const std::vector<uint32_t> red(60 * 60, 0xFFFF0000);
    const ImageFormatStruct format = FormatOf(FormatId::kRgba, 60, 60, 4);
    StoreFrameInMonitors(monitor, format, red.data());
    // The 60 pixel frame opens 30 wide. Actual size about 15 puts it from -15 to 45, and the next
    // step, to 80 wide, from -25 to 55, so 54 is its last column.
    win::SendCommand(monitor, kZoomActual);
    SendMessageA(monitor, WM_SYSCOMMAND, kZoomIn, 0);
    // About the picture's centre, (15, 15), since the window's centre is off the picture.
    EXPECT_TRUE(Shows(monitor, 54, 54, kRed));
    EXPECT_TRUE(Shows(monitor, 55, 54, MainWindowsRGB));
    // Moves the picture ten pixels to the right, so that its last column becomes 64.
    SendMessageA(monitor, WM_HSCROLL, SB_PAGERIGHT, 0);
    EXPECT_TRUE(Shows(monitor, 64, 54, kRed));

    // ToggleMonitor returns false when it closes a monitor, and the old handle then takes no more
    // frames.
    EXPECT_FALSE(ToggleMonitor(nullptr, kMonitorSource1));
    EXPECT_FALSE(StoreFrameInMonitors(monitor, format, red.data()));
    ASSERT_TRUE(ToggleMonitor(nullptr, kMonitorSource1));
    monitor = MonitorWindows[0];
    EXPECT_EQ(GetWindowLongPtrA(monitor, PreviewLong::kNumber), 3);
    // The new window needs a frame of its own, but zoom and position come back from the slot: the
    // picture again ends at 64.
    StoreFrameInMonitors(monitor, format, red.data());
    EXPECT_TRUE(Shows(monitor, 64, 54, kRed));
    EXPECT_TRUE(Shows(monitor, 65, 54, MainWindowsRGB));
}

// The renderer keeps changing the frame's width from 1 to 64, within one buffer big enough for the
// widest. It is declared after the two atomics that it uses, so it is destroyed before them.
TEST_F(Monitors, MayCloseWhileOtherThreadsFillThem) {
    std::atomic<bool> done = false;
    std::atomic<int> stored = 0;
    const win::Thread renderer([&] {
        const std::vector<uint32_t> pixels(64 * 64, 0x80FF0000);
        for (unsigned n = 0; !done; ++n) {
            const ImageFormatStruct format = FormatOf(FormatId::kRgba, 1 + n % 64, 64, 4);
            stored += StoreFrameInMonitors(FindMonitorByKind(1 << n % 4), format, pixels.data(), "title");
        }
    });
    // Forty toggles over four kinds are ten for each, an even number, so all are closed at the
    // end. After each opening the loop waits for another stored frame, so that the renderer is at
    // work when the closings come.
    for (unsigned n = 0; n < 40; ++n) {
        const int before = stored;
        if (!ToggleMonitor(nullptr, 1 << n % 4)) continue;
        EXPECT_TRUE(test::WaitUntil([&] { return stored > before; }));
    }
    // The renderer's loop ends only by this, so the checks above must not return early.
    done = true;
    EXPECT_EQ(MonitorCount, 0);
}

TEST(VuMeter, ShowsLevelsPeaksAndOverload) {
    ASSERT_TRUE(RegisterVuMeterClass());
    const win::OwnedWindow window(CreateWindowExA(0, kVuMeterClass, "", WS_POPUP | WS_VISIBLE, 50, 50, 120,
                                                  200, nullptr, nullptr, nullptr, nullptr));
    const HWND meter = window.Get();
    // The messages carry the floats as bit patterns. A plain conversion to an integer would turn
    // 0.5 into 0.
    const auto send = [&](UINT message, float left, float right) {
        SendMessageA(meter, message, std::bit_cast<uint32_t>(left), std::bit_cast<uint32_t>(right));
    };
    std::array<float, 256> decibels;
    // Index 204 is 0 dB. That is four fifths of the scale, or 160 of the window's 200 pixels,
    // where green gives way to red.
    for (int index = 0; index < 256; ++index) decibels[index] = (index - 204) * 0.25f;
    SendMessageA(meter, kVuSetTable, 0, reinterpret_cast<LPARAM>(decibels.data()));

    send(kVuSetLevels, 0.5f, 0.9f);
    send(kVuSetPeaks, 0.7f, 0.95f);
    // Heights count from the bottom. Levels and peaks are fractions of the 200 pixels: the left
    // bar of 0.5 ends at 100 and its peak of 0.7 is a shaded mark at 140.
    const struct {
        int x, height;
        COLORREF color;
    } pixels[] = {
        {5, 100, GreenVUMeterRGB}, {5, 140, ShadeColor(GreenVUMeterRGB, 0.24f)}, {115, 160, GreenVUMeterRGB},
        {115, 161, RedVUMeterRGB}, {115, 190, ShadeColor(RedVUMeterRGB, 0.24f)},
    };
    for (const auto& [x, height, color] : pixels) EXPECT_TRUE(Shows(meter, x, 200 - height, color));
    // Unlit is plainly off: at most a third as bright as lit, and still of its zone's hue.
    const auto unlit = [&](int height, COLORREF lit) {
        const COLORREF shown = PixelOf(meter, 5, 200 - height);
        // A channel that is 0 when lit must stay 0, and another must not fall to 0, so plain black
        // does not pass as unlit.
        const auto dim = [](int channel, int of) { return channel * 3 <= of && (of == 0) == (channel == 0); };
        return dim(GetRValue(shown), GetRValue(lit)) && dim(GetGValue(shown), GetGValue(lit)) &&
               dim(GetBValue(shown), GetBValue(lit)) && shown != lit;
    };
    EXPECT_TRUE(test::WaitUntil([&] { return unlit(101, GreenVUMeterRGB); }))
        << media::Format("%06lx", PixelOf(meter, 5, 99));
    EXPECT_TRUE(test::WaitUntil([&] { return unlit(161, RedVUMeterRGB); }))
        << media::Format("%06lx", PixelOf(meter, 5, 39));

    // A level of 0.99 turns even the bottom row red, far below the red zone, until the reset. With
    // stereo off, the middle of the window shows it too.
    send(kVuSetLevels, 0.99f, 0);
    SendMessageA(meter, kVuSetStereo, 0, 0);
    EXPECT_TRUE(Shows(meter, 60, 199, ShadeColor(RedVUMeterRGB, 0.24f)));
    SendMessageA(meter, kVuReset, 0, 0);
    EXPECT_TRUE(test::WaitUntil([&] { return unlit(1, GreenVUMeterRGB); }));
}

}  // namespace
}  // namespace corvel
