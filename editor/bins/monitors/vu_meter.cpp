/*
 * Draws a level meter with one or two bars and, once it has been given a table of decibels, a
 * scale beside them. Levels, peaks and settings arrive as window messages, which update the state
 * and mostly repaint at once. Painting works in positions along the bar, from 0 at the quiet end
 * to 1, and turns them to pixels last, so one set of code serves upright and lying meters. The
 * program's own meter is the one in VuMeterWindow; only that one snaps to other windows and
 * answers a close.
 */
#include "editor/bins/monitors/vu_meter.h"

#include <algorithm>
#include <bit>
#include <cfloat>

#include "callback/include/ini.h"
#include "callback/include/texts.h"
#include "callback/texts/bins.h"
#include "editor/base/program.h"
#include "editor/bins/monitors/meter_ballistics.h"
#include "editor/bins/snap_edges.h"
#include "editor/bins/window_classes.h"
#include "editor/resources/commands.h"
#include "editor/settings/scheme.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/placement.h"
#include "editor/ui/saved_rect.h"
#include "editor/ui/window_class.h"
#include "libs/media/text.h"
#include "libs/win/gdi.h"
#include "libs/win/sync.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

// The decibel table has 256 entries, spread evenly over the bar.
constexpr int kTopIndex = 255;
constexpr float kOverload = 0.98f;
constexpr float kShade = 0.24f;
// Unlit segments keep only a trace of their zone's colour: a quarter darker still read as lit.
constexpr float kUnlitShade = 0.7f;
constexpr int kPeakThickness = 2;
constexpr int kLabelSpacing = 3;  // in label lengths

// Read once for each meter when it is constructed, so changed values reach only meters made later.
MeterBallistics LoadBallistics() {
    const Ini ini = OpenIni("WaveVXF", "dat");
    return {ini->GetInt("VUMETERVALUES", "HoldValue", 1),
            ini->GetDouble("VUMETERVALUES", "Decay", 0.02, DBL_MIN)};
}

// The two parameters carry the bits of a float, not its value as a number, so a sender must pack
// them the same way.
MeterBallistics::Pair LevelsOf(const win::Message& message) {
    return {std::bit_cast<float>(static_cast<uint32_t>(message.wParam)),
            std::bit_cast<float>(static_cast<uint32_t>(message.lParam))};
}

// The client area, measured along the bars (from the quiet end) and across them.
struct MeterArea {
    // A square area counts as vertical.
    explicit MeterArea(const RECT& client)
        : vertical(client.right <= client.bottom),
          length(std::max(client.right, client.bottom)),
          breadth(std::min(client.right, client.bottom)) {}

    // Rounds to the nearest pixel: 0.75 of 200 is 150.
    int PixelOf(float position) const { return static_cast<int>(length * position + 0.5f); }
    // Window coordinates grow downwards, so an upright bar is turned over: with a length of 200,
    // the stretch 0 to 50 lies between y 150 and 200.
    RECT Rect(int from, int to, int side, int otherSide) const {
        return vertical ? RECT{side, length - to, otherSide, length - from} : RECT{from, side, to, otherSide};
    }

    bool vertical;
    int length;
    int breadth;
};

class VuMeter final : public win::Window {
    LRESULT OnMessage(const win::Message& message) override;
    void OnPaint(HDC dc, const RECT& dirty) override;
    void OnSize(int, int) override { Repaint(); }

    void Repaint() const { RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }
    float ZeroPosition() const;
    void DrawVuScale(HDC dc, const MeterArea& area, int side, int otherSide, int labelLength) const;
    void DrawVuBar(HDC dc, const MeterArea& area, int channel, int side, int otherSide) const;

    MeterBallistics ballistics_ = LoadBallistics();
    bool stereo_ = true;
    // Empty until a table arrives. It decides whether there is a scale and where green turns to
    // red.
    std::optional<std::array<float, kTopIndex + 1>> table_;
};

// Cases that break repaint the meter; those that return do not.
LRESULT VuMeter::OnMessage(const win::Message& message) {
    switch (message.id) {
        // Not painted yet: the peaks message that follows draws both, which saves a repaint for
        // each update.
        case kVuSetLevels: ballistics_.FeedLevels(LevelsOf(message)); return 0;
        case kVuSetPeaks: ballistics_.FeedPeaks(LevelsOf(message), win::NowMs()); break;
        case kVuReset: ballistics_.Reset(); break;
        case kVuSetStereo: stereo_ = message.lParam != 0; break;
        case kVuSetTable:
            // The sender's array must hold all 256 floats, but only until the message has been
            // handled, since they are copied. A null pointer keeps the present table.
            if (message.lParam)
                std::copy_n(message.Pointer<const float>(), kTopIndex + 1, table_.emplace().begin());
            break;
        // Lets the meter be made smaller than the system's usual minimum.
        case WM_GETMINMAXINFO: message.Pointer<MINMAXINFO>()->ptMinTrackSize = {}; return 0;
        case WM_WINDOWPOSCHANGING:
            if (Hwnd() != VuMeterWindow) return 0;
            SnapToWindows(*message.Pointer<WINDOWPOS>(), {SnapTarget::Monitors, SnapTarget::Bins,
                                                          SnapTarget::Composition, SnapTarget::MainClient});
            return 0;
        case WM_CLOSE:
            // As the menu command does it, so that its check mark and the saved place follow.
            if (Hwnd() == VuMeterWindow) PostCommand(IDM_VU_METER);
            return 0;
        case WM_DESTROY:
            // Clears the global so that nothing uses the handle of a window that is gone.
            if (Hwnd() == VuMeterWindow) VuMeterWindow = nullptr;
            return 0;
        default: return Window::OnMessage(message);
    }
    Repaint();
    return 0;
}

float VuMeter::ZeroPosition() const {
    constexpr float kWithoutZero = 0.75f;
    if (!table_) return kWithoutZero;
    // Takes the first entry that is not negative, so the table must rise: a zero at index 204
    // gives 0.8.
    const auto zero = std::ranges::find_if(*table_, [](float decibels) { return decibels >= 0; });
    return zero == table_->end() ? kWithoutZero : static_cast<float>(zero - table_->begin()) / kTopIndex;
}

void VuMeter::OnPaint(HDC target, const RECT&) {
    const RECT client = win::ClientRect(Hwnd());
    if (IsRectEmpty(&client)) return;
    const win::BufferedDc dc(target, client);
    const win::Selection font(dc, InterfaceFont);
    const MeterArea area(client);
    const SIZE label = win::TextSize(dc, "-100");

    const int scaleBreadth = table_ ? (area.vertical ? label.cx : label.cy) + 4 : 0;
    // With two bars the scale lies between them, with one it lies at the far side. A breadth of 60
    // and a scale of 30 give bars at 0 to 15 and 45 to 60, or a single bar at 0 to 30.
    const int scaleStart = stereo_ ? (area.breadth - scaleBreadth) / 2 : area.breadth - scaleBreadth;
    const int scaleEnd = scaleStart + scaleBreadth;
    DrawVuBar(dc, area, 0, 0, scaleStart);
    if (stereo_) DrawVuBar(dc, area, 1, scaleEnd, area.breadth);
    if (table_)
        DrawVuScale(dc, area, scaleStart, scaleEnd, std::max<int>(area.vertical ? label.cy : label.cx, 1));
}

void VuMeter::DrawVuScale(HDC dc, const MeterArea& area, int side, int otherSide, int labelLength) const {
    win::FillSolid(dc, area.Rect(0, area.length, side, otherSide), ButtonBackRGB);
    const int zeroIndex = static_cast<int>(ZeroPosition() * kTopIndex + 0.5f);
    const int zero = area.PixelOf(ZeroPosition());
    const int step = kLabelSpacing * labelLength;
    // Labels are counted from zero in both directions, so one falls exactly on it. With zero at
    // 150 and a step of 42 they lie at 24, 66, 108, 150 and so on. Labels that would be cut off at
    // either end are left out. The step is never 0, because OnPaint passes a label length of at
    // least 1.
    for (int at = zero % step; at + labelLength / 2 < area.length; at += step) {
        if (at <= labelLength / 2) continue;
        // At zero the exact entry is used, since going through pixels could round to its neighbour
        // and print something other than 0.0.
        const float decibels = (*table_)[at == zero ? zeroIndex : MulDiv(at, kTopIndex, area.length)];
        // Two significant digits would turn -100 into -1e+02, so values that low are printed as
        // whole numbers.
        const char* format = at >= zero ? "%.1f" : decibels > -99.5f ? "%.2g" : "%.0f";
        win::DrawLabel(dc, media::Format(format, decibels),
                       area.Rect(at - labelLength, at + labelLength, side, otherSide), MainWindowsTextRGB,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}

void VuMeter::DrawVuBar(HDC dc, const MeterArea& area, int channel, int side, int otherSide) const {
    // Skips empty and reversed stretches, so the calls below need not ask on which side of zero
    // the level lies. With zero at 150, level 180 and length 200, green is lit to 150 and red to
    // 180, and only 180 to 200 is unlit.
    const auto fill = [&](int from, int to, COLORREF color) {
        if (from < to) win::FillSolid(dc, area.Rect(from, to, side, otherSide), color);
    };
    const int zero = area.PixelOf(ZeroPosition());
    const int level = area.PixelOf(ballistics_.Levels()[channel]);
    const int peak = area.PixelOf(ballistics_.Peaks()[channel]);

    fill(level, zero, ShadeColor(GreenVUMeterRGB, -kUnlitShade));
    fill(std::max(level, zero), area.length, ShadeColor(RedVUMeterRGB, -kUnlitShade));
    // Near full level the whole lit part turns red, not just the part above zero.
    if (ballistics_.Levels()[channel] >= kOverload) {
        fill(0, level, ShadeColor(RedVUMeterRGB, kShade));
    } else {
        fill(0, std::min(level, zero), GreenVUMeterRGB);
        fill(zero, level, RedVUMeterRGB);
    }
    // Drawn last, so that the mark stays visible on top of the lit and unlit parts.
    fill(peak - kPeakThickness, peak, ShadeColor(peak < zero ? GreenVUMeterRGB : RedVUMeterRGB, kShade));
}

}  // namespace

bool RegisterVuMeterClass() {
    // The tape library makes meters of its own.
    return RegisterClasses({{.name = kVuMeterClass,
                             .procedure = win::Window::Procedure<VuMeter>,
                             .style = CS_GLOBALCLASS,
                             .hasIcon = true}});
}

bool CreateVuMeterWindow(HWND owner) {
    const RECT bounds = win::ClientRect(MainWindow);
    const int width = win::Width(VuMeterRect);
    const int height = win::Height(VuMeterRect);
    // A saved place beyond the right edge moves in by the full width: with an edge at 1000 and a
    // width of 120, 1100 becomes 880. One at 950 stays, although it hangs over.
    const int left = VuMeterRect.left > bounds.right ? bounds.right - width : VuMeterRect.left;
    const int top = VuMeterRect.top > bounds.bottom ? bounds.bottom - height : VuMeterRect.top;
    VuMeterWindow =
        CreateWindowExA(0, kVuMeterClass, MyLoadString(Text::VuCaption),
                        WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_THICKFRAME, std::max(left, 0),
                        std::max(top, 0), width, height, owner, nullptr, AppInstance, nullptr);
    if (!VuMeterWindow) return false;
    ShowFloatingWindow(VuMeterWindow);
    return true;
}

// Also closes the meter. The place must be read first, because destroying the window clears
// VuMeterWindow.
void SaveVuMeterRect() {
    if (!VuMeterWindow) return;
    VuMeterRect = win::WindowRect(VuMeterWindow);
    SaveRect(*OpenIni(), "VUMETER", VuMeterRect);
    DestroyWindow(VuMeterWindow);
}

}  // namespace corvel
