// The default layout: the item floater down the right side, the source and playback monitors along the top,
// the root bin and the VU meter under them, and the Composition window across the bottom third. The second
// source and the effect result monitors, closed at first, open over the bin.
#include "editor/ui/placement.h"

#include <algorithm>
#include <cstring>

#include "callback/include/texts.h"
#include "callback/texts/bins.h"
#include "editor/base/program.h"
#include "editor/ui/app_windows.h"
#include "libs/win/gdi.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

using win::Height;
using win::MakeRect;
using win::Width;

constexpr int kPlaybackSlot = 0;
constexpr int kResultSlot = 1;
constexpr int kSource2Slot = 2;
constexpr int kSource1Slot = 3;
constexpr int kFarthest = 32000;  // window coordinates are 16-bit

RECT CompositionDefault;
RECT FloaterDefault;
RECT PlaybackDefault;
RECT SourceDefault;
RECT VuMeterDefault;

SIZE FullScreen() {
    return {GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
}

// Keeps the top left corner on the screen. A window that would end up without an area takes its default.
RECT ClampCorner(RECT rect, SIZE limit, const RECT& fallback) {
    rect.left = std::clamp(rect.left, 0L, limit.cx);
    rect.top = std::clamp(rect.top, 0L, limit.cy);
    return IsRectEmpty(&rect) ? fallback : rect;
}

SIZE MainClientSize() {
    const RECT client = win::ClientRect(MainWindow);
    return {client.right, client.bottom};
}

// A default is recorded by its edges, or by its corner and size.
enum class Stored { Edges, Size };

void WriteDefault(CVexilIni& ini, const char* section, const RECT& rect, Stored form,
                  const std::string& prefix = "") {
    const auto write = [&](const char* key, int value) {
        ini.SetInt(section, (prefix + key).c_str(), value);
    };
    ini.BeginBatch();
    write("Left", rect.left);
    write("Top", rect.top);
    if (form == Stored::Edges) {
        write("Right", rect.right);
        write("Bottom", rect.bottom);
    } else {
        write("Width", Width(rect));
        write("Height", Height(rect));
    }
    ini.EndBatch();
}

RECT ReadMonitorRect(CVexilIni& ini, int slot, const RECT& fallback) {
    return MonitorRects[slot] = ReadRect(ini, "PREVIEW", fallback, "Initial", std::to_string(slot));
}

// Under the monitors, or beside them when that strip is the roomier.
RECT BinDefault() {
    const RECT below{LayoutBorder, PlaybackDefault.bottom, VuMeterDefault.left, FloaterDefault.bottom};
    const RECT beside{LayoutBorder, LayoutTop, SourceDefault.left, FloaterDefault.bottom};
    return Height(below) < Width(beside) ? beside : below;
}

void Move(HWND window, const RECT& rect) {
    if (window) win::Place(window, rect);
}

// The narrowest that a window with a caption may be; a narrower default would be widened over its neighbour.
int NarrowestWindow() {
    return GetSystemMetrics(SM_CXMINTRACK);
}

// Some window systems centre a caption over the whole bar and leave out what would reach the buttons, so
// the caption is shown whole only with the buttons' width on either side of it.
int CaptionedWidth(const char* caption) {
    NONCLIENTMETRICSA metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
    const win::Font font(CreateFontIndirectA(&metrics.lfCaptionFont));
    const win::MeasuringDc dc;
    SIZE text{};
    {
        const win::Selection selected(dc, font.Get());
        GetTextExtentPoint32A(dc, caption, static_cast<int>(std::strlen(caption)), &text);
    }
    const int buttons = 3 * GetSystemMetrics(SM_CXSIZE) + 2 * GetSystemMetrics(SM_CXSIZEFRAME);
    return 2 * buttons + text.cx;
}

}  // namespace

RECT ReadRect(CVexilIni& ini, const std::string& section, const RECT& fallback, const std::string& prefix,
              const std::string& suffix) {
    const auto read = [&](const char* key, int value) {
        return ini.GetInt(section.c_str(), (prefix + key + suffix).c_str(), value, -kFarthest, kFarthest);
    };
    const auto readSize = [&](const char* key, int value) {
        const int size = read(key, value);
        return size > 0 && size < kFarthest ? size : value;
    };
    const RECT rect = MakeRect(read("XPosition", fallback.left), read("YPosition", fallback.top),
                               readSize("Width", Width(fallback)), readSize("Height", Height(fallback)));
    return MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) ? rect : fallback;
}

void LoadMainWindowPlacement() {
    const Ini ini = OpenUserIni();
    const RECT screen = MakeRect(0, 0, FullScreen().cx, FullScreen().cy);
    MainWindowRect = ClampCorner(ReadRect(*ini, "Application", screen), FullScreen(), screen);
    WriteDefault(*ini, "MAIN APP - DEFAULTS", screen, Stored::Size);
}

void MeasureLayout() {
    FloaterDefaultWidth = 317 - 2 * LayoutBorder;
    FloaterDefaultHeight = 2 * FullScreen().cy / 3;
}

void LoadCompositionPlacement() {
    const Ini ini = OpenUserIni();
    CompositionDefault = MakeRect(LayoutBorder, LayoutTop + FloaterDefaultHeight,
                                  FullScreen().cx - 2 * LayoutBorder, MainClientSize().cy / 3);
    RECT workArea;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &workArea, 0);
    CompositionDefault.bottom = std::min(CompositionDefault.bottom, workArea.bottom);
    CompositionRect =
        ClampCorner(ReadRect(*ini, "COMPOSITION", CompositionDefault), MainClientSize(), CompositionDefault);
    WriteDefault(*ini, "COMPOSITOR - DEFAULTS", CompositionDefault, Stored::Size);
}

void LoadFloaterPlacement() {
    // The strip to the floater's left is made even, to be shared by two monitors.
    const int right = FullScreen().cx - LayoutBorder;
    FloaterDefaultWidth -= (right - FloaterDefaultWidth - LayoutBorder) & 1;
    FloaterDefaultLeft = right - FloaterDefaultWidth;
    FloaterDefault = MakeRect(FloaterDefaultLeft, LayoutTop, FloaterDefaultWidth, FloaterDefaultHeight);

    const Ini ini = OpenUserIni();
    FloaterRect = ReadRect(*ini, "ITEMFLOATER", FloaterDefault, "Floater");
    FloaterSplitHeight =
        ini->GetInt("ITEMFLOATER", "SplitHeight", Height(FloaterRect) - LayoutCaption - 50, 0, kFarthest);
    WriteDefault(*ini, "ITEM INFO - DEFAULTS", FloaterDefault, Stored::Edges);
}

void LoadPreviewPlacement(SIZE picture) {
    if (picture.cx <= 0 || picture.cy <= 0) picture = {720, 486};
    const int width = std::max({NarrowestWindow(), CaptionedWidth(MyLoadString(Text::MonitorPlayback)),
                                CaptionedWidth(MyLoadString(Text::MonitorSource1)),
                                std::min<int>((FloaterDefaultLeft - LayoutBorder) / 2, 3 * picture.cx / 4)});
    // A tall picture leaves room under the monitors for the root bin and the VU meter.
    const int height = std::min(static_cast<int>(int64_t{width - 2 * LayoutBorder} * picture.cy / picture.cx),
                                FloaterDefaultHeight / 2 - LayoutFrameHeight);
    PlaybackDefault = MakeRect(FloaterDefaultLeft - width, LayoutTop, width, height + LayoutFrameHeight);
    SourceDefault = PlaybackDefault;
    OffsetRect(&SourceDefault, -width, 0);

    const Ini ini = OpenUserIni();
    ReadMonitorRect(*ini, kSource1Slot, SourceDefault);
    ReadMonitorRect(*ini, kPlaybackSlot, PlaybackDefault);
    WriteDefault(*ini, "PREVIEW - DEFAULTS", PlaybackDefault, Stored::Edges, "Playback - ");
    WriteDefault(*ini, "PREVIEW - DEFAULTS", SourceDefault, Stored::Edges, "Source - ");
}

void LoadVuMeterPlacement() {
    const int width = std::max({NarrowestWindow(), static_cast<int>(Width(PlaybackDefault) * 0.2),
                                CaptionedWidth(MyLoadString(Text::VuCaption))});
    VuMeterDefault = {FloaterDefaultLeft - width, PlaybackDefault.bottom, PlaybackDefault.right,
                      FloaterDefault.bottom};
    const Ini ini = OpenUserIni();
    VuMeterRect = ReadRect(*ini, "VUMETER", VuMeterDefault);
    WriteDefault(*ini, "VUMETER", VuMeterDefault, Stored::Edges, "WindowDefault - ");
}

// A second row of monitors the size of the first source monitor, from its left edge, under the playback
// monitor and above the Composition window where there is room for that.
void LoadSourcePreviewPlacement() {
    const Ini ini = OpenUserIni();
    const RECT& first = MonitorRects[kSource1Slot];
    const int top = MonitorRects[kPlaybackSlot].bottom;
    const int room = CompositionRect.top - top;
    const int height = room > LayoutFrameHeight ? std::min<int>(Height(first), room) : Height(first);
    int left = first.left;
    for (const int slot : {kSource2Slot, kResultSlot}) {
        left = ReadMonitorRect(*ini, slot, MakeRect(left, top, Width(first), height)).right;
    }
}

RECT LoadBinPlacement(const std::string& binTitle) {
    const Ini ini = OpenIni("Bins", "ini");
    WriteDefault(*ini, "ROOT BIN - DEFAULTS", BinDefault(), Stored::Edges);
    const SIZE limit{std::max(0L, MainClientSize().cx - LayoutBorder),
                     std::max(0L, MainClientSize().cy - LayoutBorder)};
    return ClampCorner(ReadRect(*ini, binTitle, BinDefault()), limit, BinDefault());
}

void ArrangeWindows() {
    Move(CompositionWindow, CompositionRect = CompositionDefault);
    Move(FloaterWindow, FloaterRect = FloaterDefault);
    Move(VuMeterWindow, VuMeterRect = VuMeterDefault);
    if (const std::vector<HWND> bins = BinWindowHandles(); !bins.empty()) Move(bins.front(), BinDefault());

    // Start-up opens the first source monitor and then the playback monitor.
    MonitorRects[kSource1Slot] = SourceDefault;
    MonitorRects[kPlaybackSlot] = PlaybackDefault;
    if (MonitorCount > 0) Move(MonitorWindows[0], SourceDefault);
    if (MonitorCount > 1) Move(MonitorWindows[1], PlaybackDefault);
}

}  // namespace corvel
