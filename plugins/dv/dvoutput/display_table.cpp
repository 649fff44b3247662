/*
 * Finds out once per process which displays there are, how fast they refresh and which drawing
 * methods work on them. BuildTable selects the rows, times some vertical blanks on each and then
 * plays frames through real sinks in a test window, which sets the flags of the row.
 * OpenListedDisplay reads those flags later and opens a driver only for a row where a method
 * passed. If DirectDraw may not draw here, the rows keep the usual rate and both flags stay false.
 */
#include "plugins/dv/dvoutput/display_table.h"

#include <algorithm>

#include "libs/media/text.h"
#include "libs/win/gdi.h"
#include "pluginhost/include/format_catalogue.h"
#include "plugins/dv/dvoutput/blit_display.h"
#include "plugins/dv/dvoutput/overlay_display.h"

namespace dv {
namespace {

constexpr size_t kMostDisplays = 4;
constexpr int kTimedBlanks = 10;
constexpr double kLowestRefreshHz = 20;
constexpr double kHighestRefreshHz = 500;

constexpr int kTestSize = 64;
constexpr int kTestFrames = 4;
constexpr int64_t kTestFrameUs = 30'000;

// Looks for the name anywhere in the upper-cased driver name, so a prefix or lower case does not
// matter.
bool IsDisplay(const DirectDrawDevice& device) {
    const std::string name = media::ToUpper(device.driverName);
    return std::ranges::any_of(
        std::initializer_list<const char*>{"DISPLAY1", "DISPLAY2", "DISPLAY3", "DISPLAY4"},
        [&](const char* display) { return name.find(display) != std::string::npos; });
}

// It must not take the keyboard from the program that is starting.
win::OwnedWindow CreateTestWindow(const RECT& monitor) {
    constexpr DWORD kStyle = WS_POPUP | WS_CAPTION, kExtendedStyle = WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    RECT outer{0, 0, kTestSize, kTestSize};
    // Grows the rectangle by the frame and caption, so that the client area is the 64 by 64 of the
    // test frames. Its corner moves too, but only its size is used.
    AdjustWindowRectEx(&outer, kStyle, FALSE, kExtendedStyle);
    win::OwnedWindow window(CreateWindowExA(kExtendedStyle, "STATIC", "dd", kStyle, monitor.left, monitor.top,
                                            win::Width(outer), win::Height(outer), nullptr, nullptr, nullptr,
                                            nullptr));
    ShowWindow(window.Get(), SW_SHOWNOACTIVATE);
    return window;
}

bool TestDisplaySink(DrawDibSink&& display, CDVFramePool& pool, const ImageFormatStruct& format) {
    if (!display.IsOK()) return false;
    SinkBufferStruct frame{.Format = format, .BufferSize = pool.BufferSize()};
    // Fills the pool until it has no empty buffer left, each frame 30 ms after the one before.
    while ((frame.Buffer = pool.GetEmptyBuffer())) {
        frame.TimeUs += kTestFrameUs;
        pool.AddFullBuffer(frame);
    }
    int64_t nextUs = kNoFrameTime;
    // Stops at the first step that fails. Stop and DiscardFull run in either case, because the
    // next test uses the same pool.
    const bool works = display.Queue() && display.Start(nextUs) && display.ShowNext(nextUs);
    display.Stop();
    pool.DiscardFull();
    return works;
}

std::unique_ptr<DisplayDriver> OpenRow(const DisplayDeviceTable& table, int display, HWND window) {
    return OpenDirectDraw(table.Row(display).device, table.directDrawLevel, window);
}

DisplayDeviceTable BuildTable() {
    const auto devices = EnumerateDirectDrawDevices();
    if (!devices) return {};
    std::vector<DisplayDevice> rows = SelectDisplays(*devices);
    // Not even tried, since the trial itself would draw while the editor opens its windows.
    if (!DirectDrawCanDrawInWindows()) return {.rows = std::move(rows)};
    // One DirectDraw offers the same interfaces on every device. Asking the first display, whose object the
    // refresh rate and the self-test need anyway, spares Wine setting up its graphics once more.
    const int level = QueryDirectDrawLevel(rows.front().device);
    // SelectDisplays gives at least one row, so front() above needs no check for an empty list.
    DisplayDeviceTable table{level, std::move(rows)};
    for (DisplayDevice& row : table.rows)
        row.refreshHz = RefreshRateOf(kTimedBlanks, TimeVerticalBlanksUs(row.device, kTimedBlanks));
    // The opener works on the local table. Going through GetDisplayDeviceTable here would enter
    // its static again while that is still being initialised, which is undefined.
    TestDisplaySinks(table.rows, [&](int display, HWND window) { return OpenRow(table, display, window); });
    return table;
}

}  // namespace

const DisplayDeviceTable& GetDisplayDeviceTable() {
    static const DisplayDeviceTable table = BuildTable();
    return table;
}

std::unique_ptr<DisplayDriver> OpenListedDisplay(int display, HWND window) {
    const DisplayDeviceTable& table = GetDisplayDeviceTable();
    // Where neither method passed its trial, or none was tried, the sink draws with GDI; making the
    // DirectDraw object alone would cost a set-up of the system's graphics.
    const DisplayDevice row = table.Row(display);
    // An index outside the table ends here too, since Row then gives a device with both flags
    // false.
    if (!row.blitWorks && !row.overlayWorks) return nullptr;
    return OpenRow(table, display, window);
}

std::vector<DisplayDevice> SelectDisplays(const std::vector<DirectDrawDevice>& devices) {
    std::vector<DisplayDevice> rows;
    for (const DirectDrawDevice& device : devices) {
        if (rows.size() < kMostDisplays && IsDisplay(device)) rows.push_back({device});
    }
    if (rows.empty()) rows.push_back({{.description = "Primary Display"}});
    return rows;
}

double RefreshRateOf(int blankCount, int64_t elapsedUs) {
    // Ten blanks in 166,667 us give about 60 Hz. Ten in 1,000 us would give 10,000 Hz, which is
    // out of range, so the usual rate is returned, as it is for an elapsed time of zero.
    const double hz = elapsedUs > 0 ? blankCount * 1e6 / static_cast<double>(elapsedUs) : 0;
    return hz >= kLowestRefreshHz && hz <= kHighestRefreshHz ? hz : kUsualRefreshHz;
}

void TestDisplaySinks(std::vector<DisplayDevice>& rows, const DisplayOpener& open) {
    CDVFramePool pool(kTestSize, kTestSize, kTestFrames);
    if (!pool.IsValid()) return;
    ImageFormatStruct formats[] = {MakeImageFormat(FormatId::kYuy2, kTestSize, kTestSize),
                                   MakeImageFormat(FormatId::kRgba, kTestSize, kTestSize)};
    WritingFileInfoStruct offered{.ImageFormats = formats, .ImageFormatCount = std::size(formats)};

    for (int index = 0; index < std::ssize(rows); ++index) {
        DisplayDevice& row = rows[index];
        const win::OwnedWindow window = CreateTestWindow(MonitorRectOf(row.device));
        // Without a window the row keeps both flags false.
        if (!window) continue;
        const OpenSinkStruct request{.OutputFormat = formats,
                                     .ProgramFormat = formats,
                                     .Window = window.Get(),
                                     .OfferedFormats = &offered};
        // The sink is a temporary that is gone at the end of the statement, before the overlay's
        // sink is made for the same window.
        row.blitWorks =
            TestDisplaySink(DDBlitSink(pool, request, false, open(index, window.Get())), pool, formats[0]);
        row.overlayWorks =
            TestDisplaySink(DDoverlaySink(pool, request, false, open(index, window.Get())), pool, formats[0]);
    }
}

}  // namespace dv
