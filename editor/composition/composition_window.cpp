/*
 * Builds the timeline's frame window, places its children and passes their messages on. The window
 * classes must be registered first; CreateCompositionChildren then makes the lasting children and
 * ends with a first layout. Frame::Layout derives every position from the client area and
 * SplitScreenDistance, and each move of the split or change of size comes back to it. Until
 * TimeRulerWindow is set, TheFrame answers null and requests for a layout or a split do nothing.
 * Scroll bars, spinners and buttons report to the frame, which handles scrolling and row selection
 * itself and sends other commands to MainWindow.
 */
#include "editor/composition/composition_window.h"

#include <algorithm>

#include "callback/include/controls.h"
#include "editor/bins/bin_window.h"
#include "editor/bins/snap_edges.h"
#include "editor/composition/bitmap_button.h"
#include "editor/composition/button_strip.h"
#include "editor/composition/drop_target.h"
#include "editor/composition/gesture.h"
#include "editor/composition/item_selection.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/resource.h"
#include "editor/composition/sections.h"
#include "editor/composition/shuttle.h"
#include "editor/composition/status_help.h"
#include "editor/composition/time_ruler.h"
#include "editor/composition/time_view.h"
#include "editor/composition/window_classes.h"
#include "editor/composition/zoom.h"
#include "editor/engine/playback.h"
#include "editor/model/edit_state.h"
#include "editor/resources/commands.h"
#include "editor/settings/about.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/bitmaps.h"
#include "editor/ui/command_table.h"
#include "editor/ui/drawing.h"
#include "editor/ui/edit_modes.h"
#include "editor/ui/placement.h"
#include "editor/ui/window_class.h"

namespace corvel {
namespace {

constexpr int kSplitBarHeight = 4;
// Ids from IDC_AUDIO_ROW_FIRST up to this many further on count as audio row buttons in
// RunCommand.
constexpr int kRowButtonIds = 200;
// A spot of 2 by 2 pixels above and to the left of the client area, where a child window exists
// but can't be seen.
constexpr RECT kParked = {-8, -8, -6, -6};

// The controls at the right of a section.
struct SideControls {
    int scrollBar;
    int rowHeight;
    int maximize;
};

// Both sections have the same three controls under different ids, so placing and scrolling can be
// written once for the two.
SideControls SideControlsOf(const Section& section) {
    return section.video
               ? SideControls{IDC_VIDEO_ROWS_SCROLL, IDC_VIDEO_ROW_HEIGHT, IDM_MAXIMIZE_VIDEO_HEIGHT}
               : SideControls{IDC_AUDIO_ROWS_SCROLL, IDC_AUDIO_ROW_HEIGHT, IDM_MAXIMIZE_AUDIO_HEIGHT};
}

HWND CreateScrollBar(HWND frame, int id, DWORD direction) {
    const HWND bar = win::CreateChild(frame, "scrollbar", id, direction);
    SetScrollRange(bar, SB_CTL, 0, kScrollRange, FALSE);
    return bar;
}

void SelectRow(Section& section, int row) {
    StopPlayback();
    ClearBinSelection();
    const bool extend = IsKeyDown(VK_SHIFT);
    // With Shift the selection runs from the current item's row to the clicked one: current item
    // in row 2, click on row 5, rows 2 to 5 are selected. Without Shift, or without a current item
    // on the composition, both ends are the clicked row.
    const int fromRow = extend && CurrentItem && CurrentItem->OnComposition ? CurrentItem->Row : row;
    // Ctrl and Shift add to what is selected already; a plain click replaces it.
    if (!extend && !IsKeyDown(VK_CONTROL)) ClearSelection();
    RubberBandSelect(section.items, 0, kOpenEnd, fromRow, row);
    MakeCurrent(ItemListAt(SelectedItems, 0));
    AnnounceCurrentItem();
}

class Frame final : public win::Window {
public:
    void Layout(bool rebuildButtons) {
        // The size is noted before any child moves, so that OnSize can tell whether this client
        // area has been laid out already.
        const RECT client = laidOut_ = win::ClientRect(Hwnd());
        const int column = RowColumnWidth();
        // Leaves a column for the vertical scroll bars. In a very narrow frame it stops at the row
        // buttons' edge, so no width turns negative.
        const int right = std::max<int>(column, client.right - GetSystemMetrics(SM_CXVSCROLL) - 1);
        const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
        const int statusHeight = ShowStatusBar && !ShowStatusAtTop ? StatusLineHeight() : 0;
        const int rulerTop = LayoutButtonStrip(Hwnd(), rebuildButtons);
        // The ruler is one and a half text lines plus 15 pixels high: text of 16 pixels gives 39.
        // The sections begin at its lower edge.
        top_ = rulerTop + InterfaceTextSize("0").cy * 3 / 2 + 15;
        bottom_ = std::max<int>(top_, client.bottom - statusHeight - barHeight - 1);
        // The setting itself is left alone, so that a window that was small for a while gets its split back.
        const int split = std::clamp(SplitScreenDistance, top_, bottom_);
        // With the split at either end one section has no height, and the other takes the whole
        // span from top_ to bottom_.
        const bool both = split > top_ && split < bottom_;

        Place(IDC_TIME_RULER, {column, rulerTop, right, top_});
        Place(IDC_ZOOM_SCROLL, {right, rulerTop, client.right - 1, top_});
        Place(IDC_TIME_SCROLL, {column, bottom_, right, bottom_ + barHeight});
        // With top_ at 100, bottom_ at 500 and the split at 300, the video section gets 100 to
        // 300, the bar 300 to 304 and the audio section 304 to 500. A split at the bottom would
        // push the bar out of the span, so it takes the last 4 pixels instead.
        const int barTop = split < bottom_ ? split : bottom_ - kSplitBarHeight;
        // While one section is closed the bar is only as wide as the column of side controls, so
        // it doesn't cover the open section but can still be dragged.
        const RECT splitBar{both ? 0 : right, barTop, client.right, barTop + kSplitBarHeight};
        Place(IDC_SPLIT_BAR, splitBar);
        PlaceSection(VideoSection(), {column, top_, right, split}, top_, barTop);
        PlaceSection(AudioSection(), {column, both ? splitBar.bottom : split, right, bottom_},
                     splitBar.bottom, bottom_);

        // These come after the placing, when the ruler and the sections have their new sizes.
        RefreshTimeView();
        RefreshRows(VideoSection());
        RefreshRows(AudioSection());
        RedrawWindow(Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASE);
    }

    // A section too low for its controls is closed altogether.
    void MoveSplit(int y) {
        // With a scroll bar height of 17 the margin is 34. For a span of 100 to 500, a y below 134
        // closes the video section and one above 462 the audio section. The latter is stored as
        // kMaxPixel and not as bottom_, so the audio section stays closed when the frame grows;
        // Layout clamps the value.
        const int margin = 2 * GetSystemMetrics(SM_CYHSCROLL);
        SplitScreenDistance = y < top_ + margin                        ? top_
                              : y > bottom_ - margin - kSplitBarHeight ? kMaxPixel
                                                                       : y;
        Layout(false);
    }

private:
    void Place(int id, const RECT& rect) const { win::Place(GetDlgItem(Hwnd(), id), rect); }

    // The side controls exist only while their section is open, and section.scrollBar doubles as
    // the sign that they do. The section's own window is kept throughout and merely parked.
    void PlaceSection(Section& section, const RECT& area, int sideTop, int sideBottom) const {
        const SideControls ids = SideControlsOf(section);
        if (area.bottom <= area.top) {
            // The handle is cleared before the windows go, so it never names a destroyed scroll
            // bar, and a second layout with the section still closed destroys nothing.
            if (std::exchange(section.scrollBar, nullptr)) {
                for (const int id : {ids.scrollBar, ids.rowHeight, ids.maximize})
                    DestroyWindow(GetDlgItem(Hwnd(), id));
            }
            win::Place(section.window, kParked);
            return;
        }
        if (!section.scrollBar) {
            section.scrollBar = CreateScrollBar(Hwnd(), ids.scrollBar, SBS_VERT);
            win::CreateChild(Hwnd(), kSpinnerClass, ids.rowHeight);
            win::CreateChild(Hwnd(), "button", ids.maximize, BS_OWNERDRAW, {}, "Button");
        }
        win::Place(section.window, area);
        const int size = GetSystemMetrics(SM_CXVSCROLL);
        // The controls are stacked from the bottom up. With a size of 17 and a side from 104 to
        // 500, the button takes 483 to 500, the spinner 466 to 483 and the scroll bar the rest. In
        // a low section the tops stop at sideTop, so the scroll bar shrinks to nothing first.
        const int buttonTop = std::max(sideTop, sideBottom - size);
        const int spinnerTop = std::max(sideTop, buttonTop - size);
        Place(ids.scrollBar, {area.right, sideTop, area.right + size, spinnerTop});
        Place(ids.rowHeight, {area.right, spinnerTop, area.right + size, buttonTop});
        Place(ids.maximize, {area.right, buttonTop, area.right + size, std::max(sideBottom, buttonTop)});
    }

    LRESULT OnMessage(const win::Message& message) override {
        switch (message.id) {
            // Tells Windows that the background is done, so it isn't cleared before OnPaint draws
            // over it, which would flicker.
            case WM_ERASEBKGND: return 1;
            case WM_HSCROLL:
            case WM_VSCROLL:
                // Bars and spinners of either direction share one handler, which tells them apart
                // by the control's id.
                OnScroll(message.Pointer<HWND__>(), LOWORD(message.wParam), HIWORD(message.wParam));
                return 0;
            case WM_COMMAND: return RunCommand(message);
            case WM_DRAWITEM: DrawBitmapButton(*message.Pointer<DRAWITEMSTRUCT>()); return TRUE;
            case WM_CTLCOLORSTATIC:
                SetTextColor(reinterpret_cast<HDC>(message.wParam), ButtonTextRGB);
                SetBkColor(reinterpret_cast<HDC>(message.wParam), ButtonBackRGB);
                // The two calls above colour the text and the ground behind its letters; the
                // returned brush fills the rest of the control.
                return reinterpret_cast<LRESULT>(InterfaceBrush(ButtonBackRGB));
            case WM_WINDOWPOSCHANGING:
                // The position is adjusted inside the message's own structure, and the message
                // then goes on to the usual handling with the snapped values.
                SnapToWindows(*message.Pointer<WINDOWPOS>(), {SnapTarget::Floater, SnapTarget::Bins,
                                                              SnapTarget::Monitors, SnapTarget::MainClient});
                break;
            case WM_MOVE: RememberPlace(); return 0;
            case WM_CLOSE: return 0;  // the timeline stays for as long as the editor runs
            case WM_QUERYNEWPALETTE: RealizeSharedPalette(); return TRUE;
            case kShuttleTickMessage: RunShuttleTicks(); return 0;
            // Answers how far the split bar may be dragged, by filling the caller's rectangle. The
            // lower limit leaves room for the bar's own height.
            case kSplitBarLimits:
                *message.Pointer<RECT>() = {4, top_, win::ClientRect(Hwnd()).right - 4,
                                            bottom_ - kSplitBarHeight};
                return 0;
            case kSplitBarMoved: MoveSplit(static_cast<int>(message.lParam)); return 0;
        }
        return HandleBinDrag(message) ? 0 : Window::OnMessage(message);
    }

    void OnDestroy() override { StopShuttle(); }
    void OnPaint(HDC dc, const RECT& dirty) override { PaintFrame(dc, dirty); }

    void OnSize(int, int) override {
        RememberPlace();
        // A window shown for the first time hears of the size that it was laid out for.
        const RECT client = win::ClientRect(Hwnd());
        // Without the ruler the children aren't complete, and a minimised frame has no useful
        // size. An unchanged client area is skipped to save a second full layout.
        if (TimeRulerWindow && !IsIconic(Hwnd()) && !EqualRect(&client, &laidOut_)) Layout(false);
    }

    void RememberPlace() const {
        // Moves and sizes reported during creation arrive before CompositionWindow names this
        // window, and a minimised window's rectangle isn't its real place. Neither may overwrite
        // CompositionRect.
        if (Hwnd() == CompositionWindow && !IsIconic(Hwnd())) CompositionRect = win::WindowRect(Hwnd());
    }

    void RealizeSharedPalette() const {
        if (const HPALETTE palette = SharedPalette()) {
            const win::ClientDc dc(Hwnd());
            SelectPalette(dc, palette, FALSE);
            RealizePalette(dc);
        }
        InvalidateItemWindows(false);
    }

    LRESULT RunCommand(const win::Message& message) const {
        const win::Command command(message);
        // The video row ids must lie below the audio ones, without other commands between them:
        // this one range covers both blocks, and the comparison with IDC_AUDIO_ROW_FIRST further
        // down then suffices to choose the section.
        if (command.id < IDC_VIDEO_ROW_FIRST || command.id >= IDC_AUDIO_ROW_FIRST + kRowButtonIds) {
            // A button that kept the focus would take the space bar for itself.
            if (GetFocus() == GetDlgItem(Hwnd(), command.id)) SetFocus(Hwnd());
            return SendMessageA(MainWindow, WM_COMMAND, message.wParam, message.lParam);
        }
        Section& section = command.id < IDC_AUDIO_ROW_FIRST ? VideoSection() : AudioSection();
        SelectRow(section, RowOfButton(section, command.id));
        return 0;
    }

    static void OnScroll(HWND control, int code, int thumb) {
        const int id = GetDlgCtrlID(control);
        // The spinners act on single steps only; other scroll codes, such as the one that ends a
        // scroll, must not change the zoom or the row height.
        const bool spins = code == SB_LINEUP || code == SB_LINEDOWN;
        if (id == IDM_SHUTTLE_BAR) ScrollShuttle(code, thumb);
        if (id == IDC_TIME_SCROLL && ScrollTimeView(code, thumb)) RefreshTimeView();
        if (id == IDC_ZOOM_SCROLL && spins) ZoomStep(code == SB_LINEDOWN);
        for (Section* section : {&VideoSection(), &AudioSection()}) {
            const SideControls ids = SideControlsOf(*section);
            if (id == ids.scrollBar && ScrollRows(*section, code, thumb)) RefreshRows(*section);
            if (id == ids.rowHeight && spins) {
                // The up arrow makes the rows one pixel lower and the down arrow one pixel higher,
                // between kMinRowHeight and the height of a full-screen window's client area.
                section->rowHeight = std::clamp(section->rowHeight + (code == SB_LINEUP ? -1 : 1),
                                                kMinRowHeight, GetSystemMetrics(SM_CYFULLSCREEN));
                RefreshRows(*section);
            }
        }
    }

    void OnMouseMove(POINT point, UINT) override {
        ShowStatusHelp(PtInRect(&kLogoRect, point) ? Help::Logo : Help::None);
    }

    void OnLeftButtonDown(POINT point, UINT) override {
        StopPlayback();
        if (!PtInRect(&kLogoRect, point)) return;
        ClientToScreen(Hwnd(), &point);
        // Starts the system's own move loop as if the title bar had been gripped, so the logo
        // serves as a handle for the frame. The message wants screen coordinates, hence the
        // conversion before it.
        SendMessageA(Hwnd(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELPARAM(point.x, point.y));
    }

    void OnRightButtonUp(POINT point, UINT) override {
        if (PtInRect(&kLogoRect, point)) ShowAboutBox();
    }

    // The span that the two sections share.
    int top_ = 0;
    int bottom_ = 0;
    RECT laidOut_{};  // the client area of the last layout
};

Frame* TheFrame() {
    return TimeRulerWindow ? win::Window::From<Frame>(CompositionWindow) : nullptr;
}

}  // namespace

bool RegisterCompositionClasses(HINSTANCE) {
    // Windows sends double-click messages only to classes with this style.
    constexpr UINT kTakesDoubleClicks = CS_DBLCLKS;
    return RegisterClasses({
        {.name = kCompositionClass, .procedure = win::Window::Procedure<Frame>, .hasIcon = true},
        {.name = kVideoSectionClass,
         .procedure = SectionProc,
         .style = kTakesDoubleClicks,
         .cursor = nullptr},
        {.name = kAudioSectionClass,
         .procedure = SectionProc,
         .style = kTakesDoubleClicks,
         .cursor = nullptr},
        {.name = kVideoItemClass, .procedure = VideoItemProc, .style = kTakesDoubleClicks, .cursor = nullptr},
        {.name = kAudioItemClass, .procedure = AudioItemProc, .style = kTakesDoubleClicks, .cursor = nullptr},
        {.name = kPasteClass, .procedure = PasteMarkerProc, .cursor = IDC_CROSS},
        {.name = kTimeRulerClass, .procedure = TimeRulerProc, .cursor = nullptr},
    });
}

void CreateCompositionChildren(HWND frame) {
    constexpr DWORD kSectionStyle = WS_BORDER | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    CreateScrollBar(frame, IDC_TIME_SCROLL, SBS_HORZ);
    // Each section window is handed its Section as creation data. The sections start out parked,
    // as their real places are known only after the layout at the end.
    VideoSection().window = win::CreateChild(frame, kVideoSectionClass, IDC_VIDEO_SECTION, kSectionStyle,
                                             kParked, "", &VideoSection());
    AudioSection().window = win::CreateChild(frame, kAudioSectionClass, IDC_AUDIO_SECTION, kSectionStyle,
                                             kParked, "", &AudioSection());
    win::CreateChild(frame, kSpinnerClass, IDC_ZOOM_SCROLL);
    TimeRulerWindow = win::CreateChild(frame, kTimeRulerClass, IDC_TIME_RULER, WS_BORDER, kParked);
    win::CreateChild(frame, kSplitBarClass, IDC_SPLIT_BAR);
    LayoutCompositionStatus();
}

void LayoutCompositionStatus() {
    // The shuttle is stopped first, because the layout makes the strip's buttons anew.
    StopShuttle();
    if (Frame* frame = TheFrame()) frame->Layout(true);
}

void SplitSections(SectionSplit split) {
    Frame* frame = TheFrame();
    if (!frame) return;
    // Heights count from the top of the client area, with the button strip and the ruler included.
    // At 640 pixels, Both puts the split at 320 and MostlyVideo at 400.
    const int height = win::ClientRect(CompositionWindow).bottom;
    switch (split) {
        // This value and the 0 below fall within the margins of MoveSplit, which closes the audio
        // or the video section for them.
        case SectionSplit::VideoOnly: return frame->MoveSplit(kMaxPixel);
        case SectionSplit::AudioOnly: return frame->MoveSplit(0);
        case SectionSplit::Both: return frame->MoveSplit(height / 2);
        case SectionSplit::MostlyVideo: return frame->MoveSplit(height * 5 / 8);
    }
}

void EndTimelineDrag() {
    EndGesture();
    ClearDropGhosts();
}

}  // namespace corvel
