// A monitor's window: its menu, its size, and panning and zooming its picture.
#include <algorithm>
#include <bit>

#include "callback/include/texts.h"
#include "callback/texts/bins.h"
#include "editor/base/locks.h"
#include "editor/base/program.h"
#include "editor/bins/monitors/monitor.h"
#include "editor/bins/monitors/monitor_painting.h"
#include "editor/bins/snap_edges.h"
#include "editor/bins/window_classes.h"
#include "editor/composition/zoom.h"
#include "editor/engine/playlists.h"
#include "editor/model/quality.h"
#include "editor/resources/commands.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/placement.h"
#include "editor/ui/window_class.h"
#include "pluginhost/include/preview_tools.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

using enum PictureView::Direction;

// The ids must stay below SC_SIZE, because OnMessage takes a smaller WM_SYSCOMMAND value for one
// of these. The four kView commands must stay adjacent and in the order of the kind bits, since
// both OnCreate and RunCommand calculate with their distance from kViewPlayback.
enum MenuCommand {
    kSeparator = 0,
    kZoomActual = 1001,
    kZoomFit,
    kAlwaysFit,
    kUndoZoom,
    kRedoZoom,
    kViewPlayback,
    kViewResult,
    kViewSource1,
    kViewSource2,
    kZoomIn,
    kZoomOut,
    kOptimizeToolDrawing,
};

// A separator leaves the text empty; OnCreate does not look it up then.
struct MenuEntry {
    MenuCommand command;
    TextId text{};
};

// Goes into the system menu above Close in this order, so the last separator sets Close apart.
constexpr MenuEntry kMenu[] = {
    {kAlwaysFit, Text::MonitorAlwaysFit},
    {kSeparator},
    {kZoomActual, Text::MonitorZoomActual},
    {kZoomFit, Text::MonitorZoomFit},
    {kSeparator},
    {kZoomIn, Text::MonitorZoomIn},
    {kZoomOut, Text::MonitorZoomOut},
    {kSeparator},
    {kUndoZoom, Text::MonitorUndoZoom},
    {kRedoZoom, Text::MonitorRedoZoom},
    {kSeparator},
    {kViewPlayback, Text::MonitorViewPlayback},
    {kViewResult, Text::MonitorViewResult},
    {kViewSource1, Text::MonitorViewSource1},
    {kViewSource2, Text::MonitorViewSource2},
    {kSeparator},
    {kOptimizeToolDrawing, Text::OptimizeToolDrawing},
    {kSeparator},
};

// By the number of the kind's bit, as are the kView commands.
constexpr TextId kCaptions[] = {Text::MonitorPlayback, Text::MonitorResult, Text::MonitorSource1,
                                Text::MonitorSource2};

// In client pixels; a line step is one pixel.
constexpr int kPageScroll = 10;
// While zooming by drag, the mouse must move more than this many pixels for one zoom step.
constexpr int kZoomDragStep = 5;
// Limits zooming by drag to this multiple of the frame's width: a frame 720 wide grows to 14400
// pixels at most.
constexpr int kMaxDragMagnification = 20;

constexpr int ScrollBarOf(PictureView::Direction direction) {
    return direction == kHorizontal ? SB_HORZ : SB_VERT;
}

// Null when there is no format or its size is not positive, so callers may divide by Width and
// Height once they have checked the pointer.
const ImageFormatStruct* DisplayFormat() {
    const auto& formats = PlaylistImageFormats[CurrentQuality];
    return formats.empty() || formats[0].Width <= 0 || formats[0].Height <= 0 ? nullptr : &formats[0];
}

Extent SizeOf(const RECT& rect) {
    return {win::Width(rect), win::Height(rect)};
}

// Made with its MonitorSlot as creation parameter.
class MonitorWindow final : public win::Window {
    LRESULT OnMessage(const win::Message& message) override;
    bool OnCreate(const CREATESTRUCTA& creation) override;
    void OnDestroy() override;
    // Draws nothing on this thread; it only asks for the repaint, for the kind the monitor has
    // now.
    void OnPaint(HDC, const RECT&) override { RequestMonitorRepaint(record_->State().kind); }
    void OnCommand(const win::Command& command) override { RunCommand(command.id); }
    void OnMouseMove(POINT point, UINT keys) override;
    void OnLeftButtonDown(POINT, UINT) override { BringWindowToTop(Hwnd()); }
    void OnRightButtonDown(POINT point, UINT keys) override;
    void OnRightButtonUp(POINT point, UINT keys) override;
    void OnCaptureLost() override;
    void OnResized(Extent client);
    void OnScroll(PictureView::Direction direction, int code);

    // Reached from WM_COMMAND as well as from WM_SYSCOMMAND.
    void RunCommand(int command);
    void BecomeKind(unsigned kind);
    void ShowFrameNews();
    void UpdateMenu() const;
    void UpdateScrollBars() const;
    void KeepAspect(WINDOWPOS& proposed) const;
    void ToggleFrameSize();
    void InvertRubberBand() const;
    Extent BorderSize() const;

    // Changes the pan or the zoom, unless there is nothing to pan and zoom.
    template <typename Change>
    void ChangeView(Change change) {
        // The change runs under the record's lock, so it should be short and touch only the view
        // it is given. When it is skipped, the repaint below is still requested, which OnResized
        // relies on while the picture fits the window.
        record_->Update([&](MonitorState& state) {
            if (!state.fitToWindow && state.view.HasFrame()) change(state.view);
        });
        UpdateScrollBars();
        RequestMonitorRepaint(record_->State().kind);
    }

    enum class Drag { None, Pan, RubberBand };

    // Null until OnCreate has run; OnMessage tests for that.
    std::shared_ptr<MonitorRecord> record_;
    // Keeps the kind from creation, while BecomeKind changes the one in the state. OnDestroy needs
    // the old one to reset the right menu commands.
    unsigned openedAsKind_ = 0;
    // Outer size, borders included, that ToggleFrameSize goes back to.
    Extent rememberedSize_;
    std::optional<Extent> sizeBeforeDrag_;  // while the user moves or sizes the window
    Drag drag_ = Drag::None;
    POINT dragStart_{};
    // The mouse position already acted on, in client coordinates. It lags behind the mouse while a
    // zooming drag gathers enough movement.
    POINT dragLast_{};
    // The spot of the picture that stays put while a drag zooms; fixed when the button goes down.
    ZoomAnchor anchor_;
};

LRESULT MonitorWindow::OnMessage(const win::Message& message) {
    // Windows sends some messages, such as WM_NCCREATE, before WM_CREATE, when there is no record
    // to work on yet.
    if (!record_ && message.id != WM_CREATE) return Default(message);
    const bool input = (message.id >= WM_MOUSEMOVE && message.id <= WM_MBUTTONDBLCLK) ||
                       message.id == WM_KEYDOWN || message.id == WM_KEYUP || message.id == WM_CHAR;
    // The tools are offered every input message, as the test for the button comes after the call.
    // Only a right click they consumed ends here, which keeps the menu from opening and a drag
    // from starting; other consumed input still reaches the window.
    if (input && PassInputToPreviewTools(*record_, message) && message.id == WM_RBUTTONDOWN) return 0;

    switch (message.id) {
        // Tells Windows that Alt was not pressed alone, or letting go of it would open the menu.
        case WM_RBUTTONDOWN: Default(message); break;
        // Claims the background is erased, so that Windows does not wipe the picture before the
        // repaint.
        case WM_ERASEBKGND: return 1;
        case WM_HSCROLL: OnScroll(kHorizontal, LOWORD(message.wParam)); return 0;
        case WM_VSCROLL: OnScroll(kVertical, LOWORD(message.wParam)); return 0;
        case WM_SIZE:
            // A minimized window has no useful client size, so the view keeps the last one.
            if (message.wParam != SIZE_MINIMIZED) OnResized(SizeOf(win::ClientRect(Hwnd())));
            return 0;
        // Lifts the system's lower limit, so the window can be sized smaller than a captioned
        // window normally may.
        case WM_GETMINMAXINFO: message.Pointer<MINMAXINFO>()->ptMinTrackSize = {}; return 0;
        case WM_ENTERSIZEMOVE: sizeBeforeDrag_ = SizeOf(win::WindowRect(Hwnd())); return 0;
        case WM_EXITSIZEMOVE: sizeBeforeDrag_.reset(); return 0;
        case WM_WINDOWPOSCHANGING:
            // The aspect comes first, so that snapping works with the corrected size. Returning 0
            // also skips the default handling.
            KeepAspect(*message.Pointer<WINDOWPOS>());
            SnapToWindows(*message.Pointer<WINDOWPOS>(),
                          {SnapTarget::Floater, SnapTarget::Bins, SnapTarget::Monitors,
                           SnapTarget::Composition, SnapTarget::MainClient});
            return 0;
        // The one menu comes up both at the title bar and on the picture.
        case WM_SYSCOMMAND:
            // Values from SC_SIZE up are the system's own commands, such as moving or closing, and
            // go on to the default handling.
            if (message.wParam >= SC_SIZE) break;
            RunCommand(static_cast<int>(message.wParam));
            return 0;
        case kPreviewExternalDisplay:
            record_->Update([&](MonitorState& state) { state.externalDisplay = message.lParam != 0; });
            InvalidateRect(Hwnd(), nullptr, FALSE);
            return 1;
    }
    return Window::OnMessage(message);
}

// Fills the record from the slot before AddMonitorRecord, because other threads can find it from
// then on. The slot's kind must have exactly one bit set, as ToggleMonitor ensures.
bool MonitorWindow::OnCreate(const CREATESTRUCTA& creation) {
    const auto& slot = *static_cast<const MonitorSlot*>(creation.lpCreateParams);
    MonitorState state;
    state.kind = openedAsKind_ = slot.kind;
    state.view.zoom = slot.zoom;
    state.view.axes[kHorizontal].pan = slot.horizontalPan;
    state.view.axes[kVertical].pan = slot.verticalPan;
    state.view.SetClientSize(SizeOf(win::ClientRect(Hwnd())));
    state.fitToWindow = slot.fitToWindow;
    state.optimizeToolDrawing = slot.optimizeToolDrawing;
    record_ = std::make_shared<MonitorRecord>(Hwnd(), state);
    AddMonitorRecord(record_);
    // Until ToggleFrameSize stores another size, a window that already shows the frame pixel for
    // pixel goes back to this one.
    rememberedSize_ = {creation.cx, creation.cy};

    // The number of the kind's bit: kind 4 gives index 2, thus the third caption, window number 3
    // and the menu command 1006 + 2 = kViewSource1.
    const int index = std::countr_zero(slot.kind);
    // A bare pointer that owns nothing. It holds as long as record_ does, and OnDestroy clears it.
    SetWindowLongPtrA(Hwnd(), PreviewLong::kRecord, reinterpret_cast<LONG_PTR>(record_.get()));
    SetWindowLongPtrA(Hwnd(), PreviewLong::kNumber, index + 1);
    SetWindowTextA(Hwnd(), MyLoadString(kCaptions[index]));

    // With FALSE this yields the window's own copy of the system menu, so the changes do not touch
    // other windows.
    const HMENU menu = GetSystemMenu(Hwnd(), FALSE);
    for (const auto& [command, text] : kMenu) {
        const bool line = command == kSeparator;
        InsertMenuA(menu, SC_CLOSE, line ? MF_SEPARATOR : MF_STRING, command,
                    line ? nullptr : MyLoadString(text));
    }
    CheckMenuItem(menu, kViewPlayback + index, MF_CHECKED);
    UpdateMenu();
    UpdateScrollBars();
    return true;
}

// The picture and the slot are dealt with first, while the record is still listed and the window
// still has its rectangle. A worker that has already fetched the record can finish with it, since
// it shares ownership.
void MonitorWindow::OnDestroy() {
    LeavePictureWithDevice(*record_);
    StoreMonitorInSlot(*record_);
    RemoveMonitorRecord(Hwnd());
    SetWindowLongPtrA(Hwnd(), PreviewLong::kRecord, 0);
    if (openedAsKind_ & kMonitorSources) EnableCommand(IDM_SHOW_SOURCE_MONITOR, true);
    if (openedAsKind_ == kMonitorPlayback) CheckCommand(IDM_SHOW_PLAY_MONITOR, false);
    if (openedAsKind_ == kMonitorResult) CheckCommand(IDM_SHOW_RESULT_MONITOR, false);
}

void MonitorWindow::UpdateMenu() const {
    const MonitorState state = record_->State();
    const HMENU menu = GetSystemMenu(Hwnd(), FALSE);
    CheckMenuItem(menu, kAlwaysFit, state.fitToWindow ? MF_CHECKED : MF_UNCHECKED);
    CheckMenuItem(menu, kOptimizeToolDrawing, state.optimizeToolDrawing ? MF_CHECKED : MF_UNCHECKED);
    // These are greyed while the picture fits the window, because ChangeView would ignore a pan or
    // zoom then.
    for (const int command : {kZoomActual, kZoomFit, kZoomIn, kZoomOut, kUndoZoom, kRedoZoom}) {
        EnableMenuItem(menu, command, state.fitToWindow ? MF_GRAYED : MF_ENABLED);
    }
}

// The picture's edge may lie anywhere from -length, just out of sight on one side, to client, just
// out on the other. Adding the length makes that a position from 0 up. With a length of 800 and a
// client size of 400, edge 0 is position 800, the furthest edge is position 1200, and nMax is 1600
// to leave room for the page of 400.
void MonitorWindow::UpdateScrollBars() const {
    const MonitorState state = record_->State();
    if (state.fitToWindow) return;
    for (const auto direction : {kHorizontal, kVertical}) {
        const int length = state.view.Length(direction);
        const int client = state.view.axes[direction].client;
        const SCROLLINFO bar{.cbSize = sizeof bar,
                             .fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                             .nMin = 0,
                             .nMax = length + 2 * client,
                             .nPage = static_cast<UINT>(client),
                             .nPos = length + state.view.Edge(direction),
                             .nTrackPos = 0};
        SetScrollInfo(Hwnd(), ScrollBarOf(direction), &bar, TRUE);
    }
}

void MonitorWindow::RunCommand(int command) {
    switch (command) {
        case kZoomActual:
            // The view's zoom is the drawn width in pixels, so the frame's own width shows it
            // pixel for pixel.
            return ChangeView(
                [](auto& view) { view.ZoomAbout(view.CentreAnchor(), view.axes[kHorizontal].frame); });
        case kZoomIn:
            return ChangeView([](auto& view) { view.ZoomAbout(view.CentreAnchor(), view.ZoomedIn()); });
        case kZoomOut:
            return ChangeView([](auto& view) { view.ZoomAbout(view.CentreAnchor(), view.ZoomedOut()); });
        case kZoomFit: return ChangeView([](auto& view) { view.ZoomToFit(); });
        case kAlwaysFit:
            // Update returns the new setting and has released the lock before ShowScrollBar runs.
            // That matters because showing or hiding the bars resizes the client area, and
            // OnResized then takes the lock again.
            ShowScrollBar(Hwnd(), SB_BOTH, !record_->Update([](MonitorState& state) {
                return state.fitToWindow = !state.fitToWindow;
            }));
            UpdateScrollBars();
            break;
        case kOptimizeToolDrawing:
            record_->Update(
                [](MonitorState& state) { state.optimizeToolDrawing = !state.optimizeToolDrawing; });
            break;
        case kViewPlayback:
        case kViewResult:
        case kViewSource1:
        // The reverse of the index in OnCreate: kViewSource1 is 1008, and 1u << 2 is kind 4.
        case kViewSource2: return BecomeKind(1u << (command - kViewPlayback));
        case kMonitorFrameNews: return ShowFrameNews();
        default:
            // A system command such as Close, picked from the menu on the picture, arrives as
            // WM_COMMAND. It is posted again as WM_SYSCOMMAND, which OnMessage leaves to the
            // default handling.
            if (command >= SC_SIZE) PostMessageA(Hwnd(), WM_SYSCOMMAND, command, 0);
            return;
    }
    // Only the two switches that change a setting get here; the other cases have returned.
    UpdateMenu();
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

// The main window reopens it, which takes the window's place and view to the new kind's slot.
void MonitorWindow::BecomeKind(unsigned kind) {
    // Also ends here when the monitor already has this kind, as it then finds itself.
    if (FindMonitorByKind(kind)) return;
    record_->Update([&](MonitorState& state) { state.kind = kind; });
    PostCommand(IDM_RECREATE_MONITOR, kind);
}

void MonitorWindow::ShowFrameNews() {
    // Taking the title out under the lock uses each one once. The caption is set after the lock is
    // released, as that sends messages to the window.
    const std::string title =
        record_->Update([](MonitorState& state) { return std::exchange(state.pendingTitle, {}); });
    if (!title.empty() && title != win::WindowText(Hwnd())) SetWindowTextA(Hwnd(), title.c_str());
    // The news may be a new frame size, which changes the range of the bars.
    UpdateScrollBars();
}

void MonitorWindow::OnResized(Extent client) {
    // Stored even when the picture fits the window, and before PullIntoReach, which measures
    // against the new size.
    record_->Update([&](MonitorState& state) { state.view.SetClientSize(client); });
    ChangeView([](PictureView& view) { view.PullIntoReach(); });
}

void MonitorWindow::OnScroll(PictureView::Direction direction, int code) {
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    // The position in the message itself has only 16 bits, so the full one is fetched here.
    bar.fMask = SIF_TRACKPOS;
    GetScrollInfo(Hwnd(), ScrollBarOf(direction), &bar);
    ChangeView([&](PictureView& view) {
        const int edge = view.Edge(direction);
        switch (code) {
            case SB_LINEUP: return view.MoveEdgeTo(direction, edge - 1);
            case SB_LINEDOWN: return view.MoveEdgeTo(direction, edge + 1);
            case SB_PAGEUP: return view.MoveEdgeTo(direction, edge - kPageScroll);
            case SB_PAGEDOWN: return view.MoveEdgeTo(direction, edge + kPageScroll);
            case SB_THUMBTRACK:
            // Undoes the offset from UpdateScrollBars: position 700 with a length of 800 puts the
            // edge at -100.
            case SB_THUMBPOSITION: return view.MoveEdgeTo(direction, bar.nTrackPos - view.Length(direction));
            // MoveEdgeTo clamps these extremes to the ends of the reach.
            case SB_TOP: return view.MoveEdgeTo(direction, INT_MIN);
            case SB_BOTTOM: return view.MoveEdgeTo(direction, INT_MAX);
        }
    });
}

// A plain click opens the menu. With Ctrl, Shift or Alt it starts a drag, provided there is a
// picture to move; Alt counts only in that case. If nothing is movable, a click with Ctrl or Shift
// does nothing here, and OnRightButtonUp may act on Ctrl.
void MonitorWindow::OnRightButtonDown(POINT point, UINT keys) {
    if (drag_ != Drag::None) return;
    const MonitorState state = record_->State();
    const bool movable = !state.fitToWindow && state.view.HasFrame();
    const bool modified = keys & (MK_CONTROL | MK_SHIFT) || (movable && win::IsKeyDown(VK_MENU));
    if (!modified) {
        ClientToScreen(Hwnd(), &point);
        TrackPopupMenu(GetSystemMenu(Hwnd(), FALSE), TPM_RIGHTBUTTON, point.x, point.y, 0, Hwnd(), nullptr);
    } else if (movable) {
        // Keeps the mouse messages coming when the pointer leaves the window, and makes
        // OnCaptureLost the one place where a drag ends.
        SetCapture(Hwnd());
        drag_ = keys & MK_CONTROL ? Drag::RubberBand : Drag::Pan;
        dragStart_ = dragLast_ = point;
        anchor_ = state.view.AnchorAt(point.x, point.y);
        if (drag_ == Drag::Pan) PushZoomHistory();
    }
}

void MonitorWindow::OnMouseMove(POINT point, UINT keys) {
    if (drag_ == Drag::RubberBand) {
        // The first call erases the old band by inverting it again, the second draws the new one.
        // Both need dragLast_ to be exactly what was drawn.
        InvertRubberBand();
        dragLast_ = point;
        InvertRubberBand();
    }
    if (drag_ != Drag::Pan) return;
    ChangeView([&](PictureView& view) {
        const auto follow = [&](PictureView::Direction direction, LONG now, LONG& last) {
            const int moved = now - last;
            // Shift is read anew at each move, so a drag can change between panning and zooming.
            if (!(keys & MK_SHIFT)) {
                view.MoveEdgeTo(direction, view.Edge(direction) + moved);
            } else if (std::abs(moved) > kZoomDragStep) {
                const int largest = kMaxDragMagnification * view.axes[kHorizontal].frame;
                view.ZoomAbout(anchor_, std::min(moved > 0 ? view.ZoomedIn() : view.ZoomedOut(), largest));
            } else {
                // Leaves `last` alone so that slow movement adds up: two moves of 3 pixels make 6,
                // which exceeds the step and zooms once.
                return;
            }
            last = now;
        };
        follow(kHorizontal, point.x, dragLast_.x);
        follow(kVertical, point.y, dragLast_.y);
    });
}

void MonitorWindow::OnRightButtonUp(POINT, UINT keys) {
    if (drag_ != Drag::None) {
        // Releasing the capture leads to OnCaptureLost, which resets drag_, just as when another
        // window takes the capture.
        ReleaseCapture();
    } else if ((keys & MK_CONTROL) && record_->State().fitToWindow) {
        ToggleFrameSize();
    }
}

void MonitorWindow::OnCaptureLost() {
    // A rubber band is still on the screen and must be painted over; a pan leaves nothing behind.
    if (std::exchange(drag_, Drag::None) == Drag::RubberBand) InvalidateRect(Hwnd(), nullptr, FALSE);
}

void MonitorWindow::InvertRubberBand() const {
    // The mouse may have gone left or up from the start, and the rectangle needs its corners in
    // order.
    const auto [left, right] = std::minmax(dragStart_.x, dragLast_.x);
    const auto [top, bottom] = std::minmax(dragStart_.y, dragLast_.y);
    const RECT band{left, top, right, bottom};
    // DrawFocusRect inverts pixels, so drawing the same rectangle twice restores the picture.
    DrawFocusRect(win::ClientDc(Hwnd()), &band);
}

// What the frame and the caption add to the client area.
Extent MonitorWindow::BorderSize() const {
    const Extent outer = SizeOf(win::WindowRect(Hwnd()));
    const Extent inner = SizeOf(win::ClientRect(Hwnd()));
    return {outer.width - inner.width, outer.height - inner.height};
}

// Adjusts the proposed size so that the client area keeps the format's aspect; holding Shift turns
// this off. With a 720 by 576 format and borders of 16 and 39, a proposed width of 376 leaves 360
// for the picture, so the height becomes 288 + 39 = 327.
void MonitorWindow::KeepAspect(WINDOWPOS& proposed) const {
    const ImageFormatStruct* format = DisplayFormat();
    if ((proposed.flags & SWP_NOSIZE) || !format || !record_->State().fitToWindow || win::IsKeyDown(VK_SHIFT))
        return;
    // During a drag the comparison is with the size at its start, because earlier steps have
    // already adjusted the present size. A changed width takes precedence over a changed height.
    const Extent before = sizeBeforeDrag_.value_or(SizeOf(win::WindowRect(Hwnd())));
    const Extent border = BorderSize();
    if (proposed.cx != before.width) {
        proposed.cy =
            MulDiv(std::max(proposed.cx - border.width, 0), format->Height, format->Width) + border.height;
    } else if (proposed.cy != before.height) {
        proposed.cx =
            MulDiv(std::max(proposed.cy - border.height, 0), format->Width, format->Height) + border.width;
    }
}

// Between the size that shows the frame pixel for pixel and the size before that.
void MonitorWindow::ToggleFrameSize() {
    const ImageFormatStruct* format = DisplayFormat();
    if (!format) return;
    const Extent border = BorderSize();
    const Extent present = SizeOf(win::WindowRect(Hwnd()));
    Extent size{format->Width + border.width, format->Height + border.height};
    if (present == size) {
        size = rememberedSize_;
    } else {
        rememberedSize_ = present;
    }
    // SWP_NOSENDCHANGING suppresses WM_WINDOWPOSCHANGING, so neither KeepAspect nor snapping
    // alters the exact size.
    SetWindowPos(Hwnd(), nullptr, 0, 0, size.width, size.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOSENDCHANGING);
}

// Brings a saved rectangle back to where its caption can be reached.
RECT OnScreen(RECT rect, HWND parent) {
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    POINT corner{std::max<LONG>(rect.left, 0), rect.top};
    if (corner.y < 0) corner.y = std::max<LONG>(screenHeight - win::WindowRect(parent).bottom, 0);
    // A rectangle 400 wide whose left side is at 2000 on a screen 1920 wide moves to 1520, flush
    // with the right edge.
    if (corner.x > screenWidth) corner.x = screenWidth - win::Width(rect);
    if (corner.y > screenHeight) corner.y = screenHeight - win::Height(rect);
    // Moves the rectangle as a whole, so its size is kept.
    OffsetRect(&rect, corner.x - rect.left, corner.y - rect.top);
    return rect;
}

void TellDeviceOfWindow(HWND window) {
    // One lock covers both the test and the call, so a thread that takes it to close the playlist
    // cannot come between them.
    const win::ScopedLock lock(PlaylistDeviceMutex);
    UpdatePlaybackWindowStruct request{.Window = window};
    if (VideoPlaylist.IsOpen())
        EXAVFILE_UpdatePlaybackWindow(VideoPlaylist.module, VideoPlaylist.handle, &request);
}

}  // namespace

// Must have run before ToggleMonitor can create a window. The extra bytes hold the values that
// OnCreate stores with SetWindowLongPtrA.
bool RegisterMonitorClass() {
    return RegisterClasses({{.name = kMonitorClass,
                             .procedure = win::Window::Procedure<MonitorWindow>,
                             .extraBytes = PreviewLong::kExtraBytes,
                             .hasIcon = true}});
}

// Returns true only when it opened a monitor; closing one, or failing to open one, gives false.
bool ToggleMonitor(HWND parent, unsigned kind) {
    if (const HWND open = FindMonitorByKind(kind)) {
        DestroyWindow(open);
        return false;
    }
    // OnCreate turns the kind into an index into kCaptions, so exactly one known bit must be set.
    if (MonitorCount == kMaxMonitors || !std::has_single_bit(kind) || !(kind & kMonitorAny)) return false;

    const int index = FindMonitorSlot(kind);
    const RECT rect = OnScreen(MonitorRects[index], parent);
    MonitorSlot& slot = MonitorSlots[index];
    // Kind 0 marks a slot that has not been used yet.
    if (slot.kind == 0) slot = FirstMonitorSlot(kind);
    // Without a usable zoom, the picture starts as wide as the window.
    if (slot.zoom <= 0) slot.zoom = win::Width(rect);
    slot.kind = kind;

    const DWORD style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                        (slot.fitToWindow ? 0 : WS_HSCROLL | WS_VSCROLL);
    const HWND window =
        CreateWindowExA(0, kMonitorClass, MyLoadString(Text::PreviewCaption), style, rect.left, rect.top,
                        win::Width(rect), win::Height(rect), parent, nullptr, AppInstance, &slot);
    if (!window) return false;
    ShowFloatingWindow(window);
    if (kind == kMonitorPlayback) TellDeviceOfWindow(window);
    return true;
}

}  // namespace corvel
