/*
 * Turns mouse input on an item into edits, and paints the parts that video and audio items have in
 * common. Geometry comes from ItemWindowState, which says how much of the item the window covers;
 * ZoneAt reads it to split a window into edges and halves, and the painting reads it to leave a
 * cut-off side open. PressItem, PaintItemEdges and ZoneAt take the state or the zone as arguments,
 * so they also work for an item that has no window. A window enters itself in a list for its
 * section when constructed and leaves it when destroyed.
 */
#include "editor/composition/item_window.h"

#include <algorithm>

#include "editor/composition/gesture.h"
#include "editor/composition/graph_editing.h"
#include "editor/composition/item_gestures.h"
#include "editor/composition/item_selection.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/overlays.h"
#include "editor/composition/source_picking.h"
#include "editor/composition/status_help.h"
#include "editor/composition/time_view.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/playback.h"
#include "editor/floater/floater.h"
#include "editor/model/edit_state.h"
#include "editor/model/graph_drawing.h"
#include "editor/model/project.h"
#include "editor/resources/commands.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/drawing.h"
#include "editor/ui/edit_modes.h"

namespace corvel {
namespace {

constexpr int kEdgeZoneWidth = 10;
constexpr int kBevelDepth = 4;
constexpr float kBevelShade = 0.12f;
constexpr int kFrameWidth = 2;

// Indexed by Section::video: audio windows at 0, video windows at 1.
std::vector<ItemWindow*> openWindows[2];

COLORREF GraphColor(int slot) {
    if (slot >= kLeftDepthGraph) return SurroundGraphRGB;
    if (slot >= kLeftPanGraph) return PanGraphRGB;
    return slot == kRightVolumeGraph ? RightAudioRGB : LeftAudioRGB;
}

bool ShowsInEdge(const ItemWindowState& state) {
    return state.clippedLeft < 1;
}

bool ShowsOutEdge(const ItemWindowState& state) {
    return state.visibleLength >= state.times.out - state.times.in;
}

// A border whose left and right sides are left open where the item goes on.
void PaintBorder(HDC dc, const ItemWindowState& state, POINT origin, int depth, COLORREF topLeft,
                 COLORREF bottomRight) {
    const int width = win::Width(state.rect);
    const int height = win::Height(state.rect);
    const auto fill = [&](RECT rect, COLORREF color) {
        OffsetRect(&rect, origin.x, origin.y);
        win::FillSolid(dc, rect, color);
    };
    // Painted in this order, the bottom right colour wins at the corners where the two colours
    // meet.
    if (ShowsInEdge(state)) fill({0, 0, depth, height}, topLeft);
    fill({0, 0, width, depth}, topLeft);
    fill({0, height - depth, width, height}, bottomRight);
    if (ShowsOutEdge(state)) fill({width - depth, 0, width, height}, bottomRight);
}

}  // namespace

ItemZone ZoneAt(const ItemWindowState& state, int x, bool edgesOff) {
    const int width = win::Width(state.rect);
    // Limiting an edge to half the width keeps the zones apart: at 100 pixels they are 0-9 and
    // 90-99, at 12 pixels 0-5 and 6-11, which leaves no middle to move the item by.
    const int zone = edgesOff ? 0 : std::min(kEdgeZoneWidth, width / 2);
    if (x < zone && ShowsInEdge(state)) return ItemZone::InEdge;
    if (x >= width - zone && ShowsOutEdge(state)) return ItemZone::OutEdge;
    return x < width / 2 ? ItemZone::LeftHalf : ItemZone::RightHalf;
}

COLORREF TextColorOn(COLORREF face) {
    // Green weighs most and blue least: pure green gives 153 and takes black text, pure red gives
    // 76 and takes white.
    const int brightness = (3 * GetRValue(face) + 6 * GetGValue(face) + GetBValue(face)) / 10;
    return brightness >= 128 ? RGB(0, 0, 0) : RGB(255, 255, 255);
}

void OpenItem(ItemStruct* item, int) {
    if (item->Source->IsMedia()) {
        SendCommand(IDM_PLAY_SELECTED_ITEMS);
        return;
    }
    ShowEffectParameters(item);
}

// The item arrives as the last argument of CreateWindowExA. section is initialised from it, so
// item must stay declared before section.
ItemWindow::ItemWindow(const CREATESTRUCTA& create)
    : item(static_cast<ItemStruct*>(create.lpCreateParams)), section(SectionOf(item)) {
    openWindows[section.video].push_back(this);
}

ItemWindow* ItemWindow::Of(const ItemStruct* item) {
    return item && item->OnComposition ? From<ItemWindow>(item->Window) : nullptr;
}

const std::vector<ItemWindow*>& ItemWindow::AllIn(const Section& section) {
    return openWindows[section.video];
}

void ItemWindow::OnDestroy() {
    // DestroySectionWindows loops until this list is empty, and UpdateSection creates a window
    // only where item->Window is null, so both steps are needed.
    std::erase(openWindows[section.video], this);
    item->Window = nullptr;
}

LRESULT ItemWindow::OnMessage(const win::Message& message) {
    // Reports the background as erased; the buffered painting covers it, and an erase before that
    // would flicker.
    return message.id == WM_ERASEBKGND ? 1 : Window::OnMessage(message);
}

void ItemWindow::OnPaint(HDC target, const RECT& dirty) {
    const win::BufferedDc dc(target, dirty);
    const win::Selection font(dc, InterfaceFont);
    PaintBody(dc, dirty);
    PaintEdges(dc);
    PaintGraphs(dc);
    // Overlays come last, over the graphs. They are positioned in the section, so they get this
    // window's top left corner there.
    PaintOverlays(dc, section, InSection({}));
}

void PaintItemEdges(HDC dc, const ItemStruct* item, const ItemWindowState& state, COLORREF face,
                    POINT origin) {
    const int width = win::Width(state.rect);
    const int height = win::Height(state.rect);
    // A fifteenth of the shorter side, held between 1 and 4 pixels: a side of 20 gives 1, one of
    // 45 gives 3.
    const int bevel = std::clamp<int>(std::min(width, height) / 15, 1, kBevelDepth);
    PaintBorder(dc, state, origin, bevel, ShadeColor(face, kBevelShade), ShadeColor(face, -kBevelShade));
    if (item->Current || item->Selected) {
        const COLORREF color = item->Current ? ActiveDotsRGB : SelectedDotsRGB;
        PaintBorder(dc, state, origin, kFrameWidth, color, color);
    } else if (ShowsOutEdge(state) && width > 2) {
        // Keeps the cut between two neighbours easy to see.
        win::FillSolid(dc, win::MakeRect(origin.x + width - 1, origin.y, 1, height), ShadeColor(face, -0.6f));
    }
}

void PressItem(ItemStruct* item, POINT inSection, UINT keys, ItemZone zone) {
    const Section& section = SectionOf(item);
    // An audio item can be pressed without stopping playback, unless the cut tool is on.
    if (section.video || CutToolOn) StopPlayback();
    // Picking a source takes the press before anything is cut or selected.
    if (section.video && PickSource(item, keys & MK_SHIFT)) return;
    if (CutToolOn) return BeginCut(item, inSection);
    if ((keys & MK_SHIFT) && (keys & MK_CONTROL)) return BeginPointTrim(item, inSection);

    // Selecting comes before the drag starts. With Ctrl this toggles the item, and the same key
    // restricts the move that follows to rows.
    SelectItem(section.items, item, keys);
    if (zone == ItemZone::InEdge || zone == ItemZone::OutEdge) {
        BeginTrim(item, zone == ItemZone::InEdge ? Edge::In : Edge::Out, inSection);
    } else {
        BeginMove(item, inSection, zone == ItemZone::LeftHalf, keys & MK_CONTROL);
    }
}

void ItemWindow::PaintEdges(HDC dc) const {
    PaintItemEdges(dc, item, state, FaceColor(), {0, 0});
}

void ItemWindow::PaintName(HDC dc, int top, bool boxed, int left) const {
    constexpr int kNarrowest = 16;
    const RECT client = Client();
    left = std::max(left, kFrameWidth);
    const int room = client.right - kFrameWidth - left;
    if (room < kNarrowest - 2 * kFrameWidth) return;
    const SIZE text = win::TextSize(dc, item->Name);
    const int width = std::min<int>(text.cx + 6, room);
    // The name is never placed below the middle: in a window 20 pixels high with text of 12, a top
    // of 5 becomes 2.
    top = std::min<int>(top, (client.bottom - text.cy - 4) / 2);
    RECT box = win::MakeRect(left + (room - width) / 2, top, width, text.cy + 4);
    if (boxed) win::FillSolid(dc, box, FaceColor());
    InflateRect(&box, -2, 0);
    win::DrawLabel(dc, item->Name, box, TextColorOn(FaceColor()),
                   DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void ItemWindow::PaintGraph(HDC dc, int slot, int top, int height) const {
    const GraphStyle style{.curvePen = InterfacePen(GraphColor(slot)),
                           .nodeBrush = InterfaceBrush(GraphColor(slot)),
                           .handlePen = InterfacePen(ParameterGraphNodesRGB),
                           .handleBrush = InterfaceBrush(ParameterGraphNodesRGB),
                           .durationToPixels = DurationToPixels};
    // Graphs run in source time: with In at 5000, clippedLeft 1000 and visibleLength 4000, the
    // stretch from 6000 to 9000 is drawn.
    DrawGraph(item->Graphs[slot], dc, item->In + state.clippedLeft, item->In + state.visibleLength, top,
              height, style);
}

ItemZone ItemWindow::ZoneUnder(POINT point, UINT keys) const {
    // Shift, or Ctrl with Alt, switches the edges off so that the press falls in one of the
    // halves. Alt is asked for separately because mouse messages carry no flag for it.
    return ZoneAt(state, point.x, (keys & MK_SHIFT) || ((keys & MK_CONTROL) && IsKeyDown(VK_MENU)));
}

void ItemWindow::OnMouseMove(POINT point, UINT keys) {
    if (CutToolOn) {
        SetCursor(AppCursor(Cursor::CutTool));
        ShowStatusHelp(IDM_CUT_TOOL);
    } else if (section.video && IsPickingSource()) {
        SetPickCursor();
        ShowPickHelp();
    } else {
        const ItemZone zone = ZoneUnder(point, keys);
        if (zone == ItemZone::InEdge || zone == ItemZone::OutEdge) {
            SetCursor(AppCursor(zone == ItemZone::InEdge ? Cursor::MoveRight : Cursor::MoveLeft));
        } else {
            SetArrowCursor();
        }
        ShowHoverHelp(zone);
    }
}

void ItemWindow::OnLeftButtonDown(POINT point, UINT keys) {
    PressItem(item, InSection(point), keys, ZoneUnder(point, keys));
}

void ItemWindow::OnDoubleClick(POINT point, UINT keys) {
    // To these tools a quick second click is just another click.
    if (CutToolOn || IsPickingSource()) return OnLeftButtonDown(point, keys);
    OpenItem(item, TickTimeAt(InSection(point).x));
}

void ItemWindow::OnRightButtonDown(POINT point, UINT keys) {
    const POINT inSection = InSection(point);
    // A graph can be edited only while its kind is shown. EditGraphAt returning true ends the
    // press here; otherwise the section gets it, in its own coordinates.
    if (section.video ? ShowTansparencyOn : ShowVolumeOn) {
        if (section.video) StopPlayback();
        SelectItem(section.items, item);
        if (EditGraphAt(item, inSection, keys)) return;
    }
    SendMessageA(section.window, WM_RBUTTONDOWN, keys, MAKELPARAM(inSection.x, inSection.y));
}

}  // namespace corvel
