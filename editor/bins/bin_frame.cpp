/*
 * Runs a bin window's frame: it stacks the header above the list, answers the window's messages
 * and turns commands into changes of the view. Filter and sort mode live in `view`, and each
 * change to them is followed by a refill of the list. The list exists from OnCreate to OnDestroy,
 * so handlers that can run outside that span test `list_` first. Size, minimized and closed states
 * go to the bin's BinState as they change, the view and layout when the window is destroyed.
 * Commands that the frame does not handle are offered to the floater and the main window.
 */
#include "editor/bins/bin_frame.h"

#include <algorithm>

#include "editor/bins/bin_list.h"
#include "editor/bins/bin_selection.h"
#include "editor/bins/mask_text.h"
#include "editor/bins/select_masks.h"
#include "editor/bins/snap_edges.h"
#include "editor/bins/window_classes.h"
#include "editor/engine/playback.h"
#include "editor/model/edit_state.h"
#include "editor/resources/commands.h"
#include "editor/settings/about.h"
#include "editor/settings/od_button.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/drawing.h"
#include "editor/ui/placement.h"
#include "editor/ui/skin.h"
#include "libs/media/text.h"
#include "libs/win/dialog.h"

namespace corvel {
namespace {

// Serves as the handle for dragging the window and as the spot for the About box. PtInRect leaves
// out the right and bottom edges, so x runs from 7 to 43 and y from 2 to 31.
constexpr RECT kLogoRect = {7, 2, 44, 32};

// While a bin is in front, the transport and trim keys act on the item in the floater.
constexpr int kFloaterCommands[] = {
    IDM_STEP_FORWARD,      IDM_STEP_BACK,           IDM_SHUTTLE_FASTER, IDM_SHUTTLE_SLOWER,
    IDM_SELECT_TO_BEGIN,   IDM_SELECT_TO_END,       IDM_SELECT_ALL,     IDM_TRIM_SLIDER_TO_END,
    IDM_ZOOM_FIT_VERTICAL, IDM_ZOOM_FIT_HORIZONTAL, IDC_FLOATER_PLAY,   IDC_FLOATER_PREVIEW,
    IDC_FLOATER_TO_OUT,    IDC_FLOATER_TO_IN,
};

// These commands reach the floater under the id of its matching button; those in the table above
// keep their own.
constexpr std::pair<int, int> kFloaterButtons[] = {
    {IDM_PLAY, IDC_FLOATER_PLAY},
    {IDM_PLAY_SELECTION, IDC_FLOATER_PREVIEW},
    {IDM_PROJECT_END, IDC_FLOATER_TO_OUT},
    {IDM_PROJECT_BEGINNING, IDC_FLOATER_TO_IN},
};

constexpr int kMainWindowCommands[] = {
    IDM_GOTO,
    IDM_PLAY_PROJECT,
    IDM_ADD_MARKER,
    IDM_FOCUS_RESULT_OUT,
    IDM_FOCUS_RESULT_IN,
    IDM_MARK_IN,
    IDM_MARK_OUT,
    IDM_PLAY_AROUND_RESULT_IN,
    IDM_PLAY_AROUND_RESULT_OUT,
};

// Notification code and lParam travel along unchanged. A target window that does not exist is
// skipped, and an id found in none of the tables is dropped.
void PassCommandOn(const win::Command& command) {
    const auto send = [&](HWND window, int id) {
        if (window) SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, command.code), command.lParam);
    };
    if (std::ranges::count(kFloaterCommands, command.id)) send(FloaterWindow, command.id);
    if (std::ranges::count(kMainWindowCommands, command.id)) send(MainWindow, command.id);
    for (const auto& [id, button] : kFloaterButtons) {
        if (id == command.id) send(FloaterWindow, button);
    }
}

}  // namespace

LRESULT SchemeControlColors(const win::Message& message, COLORREF background) {
    const auto dc = reinterpret_cast<HDC>(message.wParam);
    SetTextColor(dc, MainWindowsTextRGB);
    SetBkColor(dc, background);
    // The brush fills the control's background, while SetBkColor covers only the cells behind the
    // text, so both need the same colour. Windows does not delete a brush returned this way.
    return reinterpret_cast<LRESULT>(InterfaceBrush(background));
}

// The path is copied out of the creation parameter, so the caller's string need only last through
// the creation. The base class is built first, which lets `state_` read `view.binPath`. Taking
// `minimized_` from the style keeps the first WM_SIZE of a window created minimized from counting
// as a change.
BinFrame::BinFrame(const CREATESTRUCTA& creation)
    : BinWindowRecord{.view = {.filter = {},
                               .binPath = *static_cast<const std::string*>(creation.lpCreateParams)}},
      state_(view.binPath),
      minimized_((creation.style & WS_MINIMIZE) != 0) {
    state_.LoadView(view, layout_, BinList::FittingWidths());
}

LRESULT BinFrame::OnMessage(const win::Message& message) {
    switch (message.id) {
        case WM_CLOSE: OnClose(); return 0;
        case WM_SIZE: OnSized(message.wParam); return 0;
        // Claims the erasing as done, since OnPaint fills the background itself; doing both would
        // flicker.
        case WM_ERASEBKGND: return 1;
        case WM_ACTIVATE:
            if (LOWORD(message.wParam) != WA_INACTIVE && RaiseBusyWindow()) return 0;
            break;
        case WM_GETMINMAXINFO:
            // Leaves room for one column of icons beside the scroll bar. The minimum height stays
            // as Windows proposed it.
            message.Pointer<MINMAXINFO>()->ptMinTrackSize.x =
                GetSystemMetrics(SM_CXVSCROLL) + kIconCellWidth + 2 * LayoutBorder;
            return 0;
        case WM_WINDOWPOSCHANGING:
            // The proposed position is altered in place, before Windows carries out the move.
            SnapToWindows(*message.Pointer<WINDOWPOS>(), {SnapTarget::Monitors, SnapTarget::Floater,
                                                          SnapTarget::Composition, SnapTarget::MainClient});
            return 0;
        case WM_CTLCOLOREDIT: return SchemeControlColors(message, TextEditWindowsRGB);
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC: return SchemeControlColors(message, MainWindowsRGB);
    }
    return Window::OnMessage(message);
}

// The order matters: OfferMasks fills the list, so the list must exist by then. If it could not be
// made, the frame never enters BinWindows and OnDestroy has nothing to undo.
bool BinFrame::OnCreate(const CREATESTRUCTA&) {
    window = Hwnd();
    header_.Create(window, layout_);
    list_ =
        From<BinList>(win::CreateChild(window, kBinListClass, kBinListArea, WS_VSCROLL | WS_CLIPCHILDREN));
    if (!list_) return false;
    BinWindows.push_back(this);
    OfferMasks(LoadSelectMasks());
    Arrange();
    return true;
}

void BinFrame::OnDestroy() {
    if (!list_) return;
    // Text still being typed is committed while the list and its items can take it, before the
    // view is saved.
    list_->CommitTyping();
    if (IsCommandChecked(IDM_SAVE_SETTINGS_ON_EXIT)) {
        // A minimized window's rectangle is not its working position, so the one saved earlier is
        // kept.
        if (!IsIconic(window)) state_.SaveRect(win::WindowRect(window));
        state_.SaveView(view, layout_);
    }
    std::erase(BinWindows, this);
    list_ = nullptr;
}

void BinFrame::OnClose() {
    // Recorded only on WM_CLOSE. A frame that is destroyed in another way does not mark its bin as
    // closed.
    state_.SetClosed(true);
    ClearBinSelection();
    DestroyWindow(window);
}

void BinFrame::OnSized(WPARAM kind) {
    const bool minimized = kind == SIZE_MINIMIZED;
    // The exchange updates `minimized_` before Arrange reads it, and the state is written only
    // when the value really changes.
    if (std::exchange(minimized_, minimized) != minimized) state_.SetMinimized(minimized);
    if (kind == SIZE_MAXIMIZED) state_.SaveRect(win::WindowRect(window));
    // A new window hears of its size just after it has laid itself out, and would place every row again.
    const RECT client = win::ClientRect(window);
    if (!minimized && list_ && !EqualRect(&client, &arrangedClient_)) Arrange();
}

void BinFrame::Arrange() {
    if (minimized_) {
        // An Arrange asked for while minimized is put off. The emptied rectangle differs from the
        // restored client area, so the next WM_SIZE lays everything out even if the size is the
        // same as before.
        arrangedClient_ = {};
        return;
    }
    RECT area = arrangedClient_ = win::ClientRect(window);
    area.top = header_.Arrange(layout_);
    // In a window lower than its header the list gets height 0 instead of a negative one: with 30
    // pixels of client area and a header of 52, top and bottom are both 52.
    area.bottom = std::max(area.bottom, area.top);
    win::Place(list_->Hwnd(), area);
    list_->Arrange();
}

void BinFrame::OnPaint(HDC dc, const RECT& dirty) {
    FillWindowBackground(dc, dirty);
}

void BinFrame::OnLeftButtonDown(POINT point, UINT) {
    if (!PtInRect(&kLogoRect, point)) return;
    ClientToScreen(window, &point);
    // Starts the system's own move loop, as if the caption had been grabbed at this point, which
    // has to be in screen coordinates.
    SendMessageA(window, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, MAKELPARAM(point.x, point.y));
}

void BinFrame::OnRightButtonUp(POINT point, UINT) {
    if (PtInRect(&kLogoRect, point)) ShowAboutBox();
}

void BinFrame::OnCommand(const win::Command& command) {
    if (!list_) return;
    // Headings come first because some share their ids with sort commands: title, type and date
    // are handled here, which is why the switch lists only the other four.
    if (const auto column = BinHeader::ColumnOfHeading(command.id)) return OnHeading(*column, command);
    switch (command.id) {
        case IDM_SORT_BY_DRAG_ORDER:
        case IDM_SORT_BY_LENGTH:
        case IDM_SORT_BY_RESULT_TIME:
        case IDM_SORT_BY_SOURCE_TIME: return SortBy(SortMode{command.id});
        case kBinSortButton: return header_.OpenSortMenu(view.sortMode);
        case kBinShowButton: return ShowTypedMask();
        case kBinShowBox: return OnShowBox(command.code);
        case kBinBatchCaptureButton:
            // Cast to the record before it becomes an LPARAM: with two base classes the record's
            // address can differ from the frame's, and the receiver sees only a number.
            SendCommand(IDM_BATCH_CAPTURE, reinterpret_cast<LPARAM>(static_cast<BinWindowRecord*>(this)));
            return;
        case IDM_MODIFY_SHOW_LIST: return PostCommand(IDM_MODIFY_SHOW_LIST);
        case IDM_BIN_ICONS_OR_LIST: layout_.iconView = !layout_.iconView; return Arrange();
        case IDM_BIN_EDITABLE_TITLES: return SetTitlesAreFiles(false);
        case IDM_BIN_FILE_NAME_TITLES: return SetTitlesAreFiles(true);
        case IDM_SELECT_NEXT_ITEM: return StepCurrentItem(1);
        case IDM_SELECT_PREVIOUS_ITEM: return StepCurrentItem(-1);
        // One row down in the icon view is as many items ahead as there are columns.
        case IDM_SELECT_ITEM_DOWN: return StepCurrentItem(list_->Columns());
        case IDM_SELECT_ITEM_UP: return StepCurrentItem(-list_->Columns());
        default: return PassCommandOn(command);
    }
}

void BinFrame::OnHeading(int column, const win::Command& command) {
    const auto sortMode = BinHeader::SortModeOfColumn(column);
    // A column without a sort mode, such as the tape name, ignores both clicks and resizing.
    if (!sortMode) return;
    if (command.code != kODButtonResized) return SortBy(*sortMode);
    layout_.SetColumnWidth(column, static_cast<int>(command.lParam));
    Arrange();
}

void BinFrame::SortBy(SortMode mode) {
    view.sortMode = mode;
    list_->Fill(true);
}

// The list of masks must not be empty, as the fallback takes its first entry. The match with the
// current filter is exact, including case.
void BinFrame::OfferMasks(const std::vector<std::string>& masks) {
    const win::Controls controls(window);
    controls.ClearChoices(kBinShowBox);
    for (const std::string& mask : masks) controls.AddChoice(kBinShowBox, mask);
    auto chosen = std::ranges::find(masks, view.filter);
    if (chosen == masks.end()) chosen = masks.begin();
    controls.Choose(kBinShowBox, static_cast<int>(chosen - masks.begin()));
    ShowMask(*chosen);
}

void BinFrame::OnShowBox(int notification) {
    // Leaving the box applies its text as the Show button would. It is posted, so the focus change
    // finishes first.
    if (notification == CBN_KILLFOCUS) win::PostCommand(window, kBinShowButton);
    if (notification != CBN_SELENDOK) return;
    // The box's own text still is the one from before the choice.
    const win::Controls controls(window);
    const int choice = controls.Choice(kBinShowBox);
    if (choice < 0) return;
    std::string mask(controls.Send(kBinShowBox, CB_GETLBTEXTLEN, choice), '\0');
    controls.Send(kBinShowBox, CB_GETLBTEXT, choice, reinterpret_cast<LPARAM>(mask.data()));
    ShowMask(mask);
}

void BinFrame::ShowTypedMask() {
    const win::Controls controls(window);
    std::string mask = controls.GetText(kBinShowBox);
    // Blank text shows everything. Text that does not start with a mask keyword is made into a
    // search of the notes, which joins the box's choices if AddSelectMask takes it.
    if (media::Trim(mask).empty()) mask = kMaskAll;
    if (!StartsWithMaskKeyword(mask)) {
        mask = NotesMask(mask);
        if (AddSelectMask(mask)) controls.AddChoice(kBinShowBox, mask);
    }
    // Leaving the box by clicking the Show button asks for the same mask twice; the second time it
    // equals the filter and the list is not filled again.
    if (!media::EqualNoCase(mask, view.filter)) ShowMask(mask);
}

void BinFrame::ShowMask(const std::string& mask) {
    view.filter = mask;
    list_->Fill(true);
}

void BinFrame::SetTitlesAreFiles(bool files) {
    // Typing is committed before the switch, while the titles still have the meaning under which
    // it was entered.
    list_->CommitTyping();
    LibTitlesAreFiles = files;
    CheckCommand(IDM_BIN_EDITABLE_TITLES, !files);
    CheckCommand(IDM_BIN_FILE_NAME_TITLES, files);
    // The setting is shared by the bin windows, so refreshing this one alone would not do.
    RefreshBinWindows(false);
}

void BinFrame::StepCurrentItem(int step) {
    StopPlayback();
    if (!CurrentItem) return;
    const int index = BinViewIndexOf(Library, CurrentItem, view) + step;
    // Steps past either end are ignored rather than wrapped. With 12 items in 4 columns, going
    // down from index 9 gives 13 and going up from 2 gives -2, so both leave the selection alone.
    if (index < 0 || index >= RefreshBinView(Library, view)) return;
    SelectOnlyBinItem(BinViewAt(Library, index, view));
    list_->Reveal(index);
}

}  // namespace corvel
