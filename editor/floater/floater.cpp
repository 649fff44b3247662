// The floater's frame: its tabs, and what the rest of the editor asks of the page on top.
#include "editor/floater/floater.h"

#include <algorithm>

#include "callback/include/controls.h"
#include "callback/include/effect_parameters.h"
#include "callback/include/parameter_form.h"
#include "callback/include/texts.h"
#include "callback/texts/commands.h"
#include "callback/texts/engine.h"
#include "editor/bins/monitors/monitor.h"
#include "editor/bins/monitors/preview.h"
#include "editor/bins/snap_edges.h"
#include "editor/composition/item_times.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/hooks.h"
#include "editor/engine/playback.h"
#include "editor/floater/keyframes/params_dialog.h"
#include "editor/floater/page.h"
#include "editor/model/edit_state.h"
#include "editor/model/project.h"
#include "editor/settings/od_button.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/placement.h"
#include "editor/ui/skin.h"
#include "editor/ui/window_class.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"
#include "libs/win/gdi.h"

namespace corvel {

// Commands and item changes pass through here to whichever of the four pages is on top, and
// through it to the monitors and an open effect page. The ids of the tabs are consecutive and in
// the order of kTabs, so this id also gives the index of the page. Route changes the page, and
// UpdateItemFloater fills it for an item. FloaterPosition is a time in the item's source and is
// set before a page is asked to show it. The windows are kept in global handles that are null
// while they do not exist, and the functions called from outside test for that.
int CurrentFloaterPage = IDM_FLOATER_TRIM_PAGE;

namespace {

// Searches depth first in the order of the siblings. A hidden or disabled window is passed over
// with everything inside it.
HWND FirstTextField(HWND parent) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child) || !IsWindowEnabled(child)) continue;
        if (media::EqualNoCase(win::ClassName(child), "Edit")) return child;
        if (const HWND inner = FirstTextField(child)) return inner;
    }
    return nullptr;
}

// Opening an effect's parameters on purpose is for typing into them: the text field of the module's own
// control on the page, such as a title's text, takes the keyboard. A page of rows leaves it where it was, as
// a selection does. Pages on other threads are left alone.
bool FocusOwnControlText(HWND parent) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetWindowThreadProcessId(child, nullptr) != GetCurrentThreadId()) continue;
        const int id = GetDlgCtrlID(child);
        // Ids in this range mark a module's own control, and only inside one does a text field
        // count. Such a control without a field does not end the search; the next sibling is
        // tried.
        if (id >= RowControl::kCustom && id < RowControl::kCustom + RowControl::kMostRows) {
            if (const HWND field = FirstTextField(child)) {
                SetFocus(field);
                return true;
            }
        } else if (FocusOwnControlText(child)) {
            return true;
        }
    }
    return false;
}

constexpr char kFloaterClass[] = "ItemFloater";
// All pages share this id, so a page is found by its handle in kTabs and not by GetDlgItem.
constexpr int kPageControlId = 1;

struct Tab {
    int id;
    TextId caption;
    const char* className;
    DWORD style;
    // Refers to the global handle of the page, so MakePage and OnDestroy change that handle
    // through the table, even though the table is const.
    HWND& page;
};

// The order is fixed twice: by the tab ids, from which TopPage works out an index, and by the
// indexes in RegisterFloaterClasses.
const Tab kTabs[] = {
    {IDM_FLOATER_TRIM_PAGE, Text::TrimTab, "ItemChanges", WS_VSCROLL, TrimPageWindow},
    {IDM_FLOATER_VIDEO_PAGE, Text::VideoTab, "ItemVideo", 0, VideoPageWindow},
    {IDM_FLOATER_AUDIO_PAGE, Text::AudioTab, "ItemAudio", WS_VSCROLL, AudioPageWindow},
    {IDM_FLOATER_INFO_PAGE, Text::InfoTab, "ItemInfo", 0, InfoPageWindow},
};

// Below the tabs.
RECT PageArea() {
    RECT area = win::ClientRect(FloaterWindow);
    // Leaves out the row of tabs. FloaterRowHeight must be set before the first call, which is why
    // OnCreate sets it early.
    area.top = FloaterRowHeight;
    return area;
}

// Null while the floater is closed.
FloaterPage* TopPage() {
    return win::Window::From<FloaterPage>(kTabs[CurrentFloaterPage - IDM_FLOATER_TRIM_PAGE].page);
}

bool IsMultiSelection() {
    // Two items that are partners, such as a movie's picture and its sound, count as one. Any
    // other pair, or three items, is a multiple selection.
    return SelectedItems.size() > 2 ||
           (SelectedItems.size() == 2 && SelectedItems[0]->Partner != SelectedItems[1]);
}

// The pages but the Trim page, which takes the transport commands, are made when first shown: each is a
// hundred windows or so, and most starts show one page.
void MakePage(const Tab& tab) {
    if (tab.page) return;
    // Made at its place, so that its controls are made at theirs.
    tab.page = win::CreateChild(FloaterWindow, tab.className, kPageControlId, tab.style | WS_CLIPCHILDREN,
                                PageArea());
    LayoutItemFloater();
    // Play may have begun before this page existed, so its buttons are brought into line with it.
    ShowPlayButtons(IsPlaying);
}

void ShowFloaterPage() {
    for (const Tab& tab : kTabs) {
        // The page must exist before the ShowWindow below. For pages that were never opened the
        // handle is still null, and ShowWindow does nothing with it.
        if (tab.id == CurrentFloaterPage) MakePage(tab);
        SetODButtonState(GetDlgItem(FloaterWindow, tab.id), tab.id == CurrentFloaterPage, kODButtonTab);
        ShowWindow(tab.page, tab.id == CurrentFloaterPage ? SW_SHOW : SW_HIDE);
    }
    UpdateItemFloater(CurrentItem);
}

std::string TitleFor(const ItemStruct* item, bool multiSelection) {
    if (!item) return MyLoadString(Text::ItemInformation);
    if (multiSelection)
        return MyLoadString(item->OnComposition ? Text::MultiSelectionInComposition
                                                : Text::MultiSelectionInBin);
    return MyLoadString(Text::ItemInfoPrefix) + item->Name +
           MyLoadString(item->OnComposition ? Text::InCompositionSuffix : Text::InBinSuffix);
}

// The old picture is cleared before the window is invalidated, so that the repaint does not bring
// it back. A kind of monitor that is not open is passed over.
void EmptyMonitor(unsigned kind, const std::string& title) {
    const HWND monitor = FindMonitorByKind(kind);
    if (!monitor) return;
    ResetMonitorBuffer(monitor);
    SetWindowTextA(monitor, title.c_str());
    Invalidate(monitor);
}

void ShowInMonitors(ItemStruct* item) {
    if (!item) {
        EmptyMonitor(kMonitorResult, MyLoadString(Text::ResultTitle));
        EmptyMonitor(kMonitorSource1, MyLoadString(Text::Source1Title));
        EmptyMonitor(kMonitorSource2, MyLoadString(Text::Source2Title));
        return;
    }
    EmptyMonitor(kMonitorResult, item->Name + " - " + MyLoadString(Text::ResultTitle));
    // Until the effect renders, its source monitors show nothing of the item before it, and those of the
    // inputs that it does not take keep their plain names.
    if (item->Source->IsEffectOrTransition()) {
        const std::pair<unsigned, TextId> sources[] = {{kMonitorSource1, Text::Source1Title},
                                                       {kMonitorSource2, Text::Source2Title}};
        for (int input = 0; const auto& [kind, title] : sources) {
            const std::string plain = MyLoadString(title);
            // With an InputCount of 1 the first source monitor gets the item's name, as 0 < 1, and
            // the second keeps the plain title, as 1 is not below 1.
            EmptyMonitor(kind, input++ < item->InputCount ? item->Name + " - " + plain : plain);
        }
    }
    // The titles above change even during play, but the previews and repaints below would get in
    // its way.
    if (IsPlaying) return;
    if (item->Source->IsMedia() && PreviewWhileTrim) PreviewItemAlone(item, -1, ScrubA_V);
    if (!item->Source->IsEffectOrTransition()) return;
    RequestMonitorRepaint(kMonitorAny);
    // Under the time cursor the emptied monitors get the effect's own inputs at once.
    const int cursorMs = FramesToMs(CursorFrame);
    // The end is exclusive: an item from 1000 to 2000 ms is under a cursor at 1000 but not at
    // 2000, where the next item may start.
    if (item->OnComposition && item->Start <= cursorMs && cursorMs < item->End())
        hooks::ShowCursorPictureSoon();
}

void FollowWithEffectPage() {
    const ItemStruct* const item = OpenEffectPage.item;
    if (!item) return;
    // The page counts frames from the item's In point. With In at 2000 ms and the floater at 3500
    // ms it gets 1500 ms, turned into frames, along with the item's length.
    SendMessageA(OpenEffectPage.window, kParameterPageShowFrame, MsToFrames(FloaterPosition - item->In),
                 MsToFrames(item->Length()));
    if (OpenEffectPage.tools.Notify && !IsPlaying) RequestMonitorRepaint(kMonitorAny);
}

// The command that the page on top gets for one sent to the floater, or 0.
int PageCommandFor(int id) {
    // Several commands may lead to one button of the page. The floater's own button ids pass
    // unchanged, and 0 tells Route that the page has no use for the command.
    switch (id) {
        case IDM_PLAY: return IDC_FLOATER_PLAY;
        case IDM_PLAY_SELECTION:
        case IDM_PLAY_FLOATER_SELECTION: return IDC_FLOATER_PREVIEW;
        case IDM_PROJECT_BEGINNING: return IDC_FLOATER_TO_IN;
        case IDM_PROJECT_END: return IDC_FLOATER_TO_OUT;
        case IDM_STEP_FORWARD:
        case IDM_STEP_BACK:
        case IDM_SHUTTLE_FASTER:
        case IDM_SHUTTLE_SLOWER:
        case IDM_ZOOM_FIT_HORIZONTAL:
        case IDM_ZOOM_FIT_VERTICAL:
        case IDM_SELECT_TO_BEGIN:
        case IDM_SELECT_TO_END:
        case IDM_SELECT_ALL:
        case IDM_TRIM_SLIDER_TO_END: return id;
        default: return id >= IDC_FLOATER_PLAY && id <= IDC_FLOATER_TO_IN ? id : 0;
    }
}

bool IsMainWindowCommand(int id) {
    // The ranges include both ends and depend on how the commands are numbered; a new id placed
    // inside one is sent to the main window as well.
    const auto within = [=](int first, int last) { return id >= first && id <= last; };
    return id == IDM_GOTO || id == IDM_PLAY_PROJECT || id == IDM_ADD_MARKER ||
           within(IDM_MARK_IN, IDM_MARK_OUT) || within(IDM_SELECT_NEXT_ITEM, IDM_SELECT_ITEM_DOWN) ||
           within(IDM_PLAY_AROUND_IN, IDM_FOCUS_SOURCE_LENGTH) ||
           within(IDM_FOCUS_RESULT_OUT, IDM_PLAY_AROUND_RESULT_OUT);
}

// The frame owns the tab buttons and the pages as child windows. Its handle is published while it
// is being created and withdrawn when it is destroyed, so other code can test FloaterWindow to
// learn whether it is open.
class ItemFloater final : public win::Window {
    bool OnCreate(const CREATESTRUCTA&) override {
        // Set before CreateWindowA has returned, because MakePage and PageArea below already need
        // it.
        FloaterWindow = Hwnd();
        FloaterRowHeight = InterfaceRowHeight();
        const int width = FloaterDefaultWidth / 4;
        int x = 1;
        for (const Tab& tab : kTabs) {
            const HWND button =
                win::CreateChild(Hwnd(), kODButtonClass, tab.id, 0,
                                 win::MakeRect(x, 0, width, FloaterRowHeight), MyLoadString(tab.caption));
            win::SetFont(button, InterfaceFont);
            SetODButtonState(button, false, kODButtonSkinned);
            x += width;
        }
        MakePage(kTabs[0]);
        return true;
    }

    void OnDestroy() override {
        // The parent gets this message before its children are destroyed, so the effect page and
        // the top page can still be reached. Their closing has to come before the handles are
        // cleared.
        CloseEffectPage();
        if (FloaterPage* page = TopPage()) page->DropTyping();
        FloaterWindow = nullptr;
        // The child windows go with the frame. A handle left here would keep MakePage from making
        // the page when the floater is opened again.
        for (const Tab& tab : kTabs) tab.page = nullptr;
    }

    void OnSize(int, int) override { LayoutItemFloater(); }

    void OnPaint(HDC dc, const RECT&) override {
        // Only the row of tabs is painted, since the pages lie over the rest.
        FillWindowBackground(dc, {0, 0, win::ClientRect(Hwnd()).right, FloaterRowHeight + 1});
    }

    LRESULT OnMessage(const win::Message& message) override {
        // An effect's parameter page takes its font and colours from here.
        if (const LRESULT brush = FormColors(message, MainWindowsTextRGB)) return brush;
        switch (message.id) {
            case WM_GETFONT: return reinterpret_cast<LRESULT>(InterfaceFont);
            case WM_COMMAND: return Route(LOWORD(message.wParam));
            case WM_CLOSE:
                CloseItemFloater();
                CheckCommand(IDM_ITEM_FLOATER, false);
                return 0;
            case WM_ACTIVATE:
                // When a busy window was raised instead, the activation ends here and the default
                // handling, which would set the focus, is skipped.
                if (LOWORD(message.wParam) != WA_INACTIVE && RaiseBusyWindow()) return 0;
                break;
            case WM_WINDOWPOSCHANGING:
                using enum SnapTarget;
                // Changes the proposed place inside the message, before Windows moves the frame;
                // the default handling then goes on with it.
                SnapToWindows(*message.Pointer<WINDOWPOS>(), {Monitors, Bins, Composition, MainClient});
                break;
            case kSplitBarLimits:
                *message.Pointer<RECT>() = win::ClientRect(Hwnd());
                // Keeps the split bar from being dragged over the tabs.
                message.Pointer<RECT>()->top = FloaterRowHeight;
                return 0;
            case kSplitBarMoved:
                FloaterSplitHeight = static_cast<int>(message.lParam);
                LayoutItemFloater();
                return 0;
        }
        return Window::OnMessage(message);
    }

    // The result is true when the page on top got a command and answered it with 0. A command that
    // the page has no use for gives false.
    static LRESULT Route(int id) {
        if (id >= IDM_FLOATER_TRIM_PAGE && id <= IDM_FLOATER_INFO_PAGE && id != CurrentFloaterPage) {
            // Must come before the page id changes, as TopPage would then give the new page and
            // the typed text of the old one would not be finished.
            TopPage()->FinishTyping();
            CurrentFloaterPage = id;
            ShowFloaterPage();
            // A hidden field would go on taking the keys.
            if (IsChild(FloaterWindow, GetFocus())) SetFocus(FloaterWindow);
        }
        if (IsMainWindowCommand(id)) SendCommand(id);
        const int command = PageCommandFor(id);
        return command != 0 && win::SendCommand(TopPage()->Hwnd(), command) == 0;
    }
};

}  // namespace

bool RegisterFloaterClasses() {
    // The index ties a window procedure to a class name in kTabs, so the calls below must follow
    // the order of that table.
    const auto page = [](int tab, WNDPROC procedure) {
        return WindowClass{
            .name = kTabs[tab].className, .procedure = procedure, .background = &MainWindowsRGB};
    };
    return RegisterClasses({{.name = kFloaterClass,
                             .procedure = win::Window::Procedure<ItemFloater>,
                             .background = &MainWindowsRGB,
                             .hasIcon = true},
                            page(0, TrimPageProc),
                            page(1, VideoPageProc),
                            page(2, AudioPageProc),
                            page(3, InfoPageProc),
                            {.name = kSuperTrackBarClass,
                             .procedure = SuperTrackBarProc,
                             .base = "msctls_trackbar32"}}) &&
           RegisterEffectDialogClasses();
}

void CreateItemFloater(HWND owner) {
    // Closing an open floater first also stores its place in FloaterRect, from which the new one
    // is placed.
    CloseItemFloater();
    // Brings a stored place back into reach: a left edge beyond the default is pulled back to it,
    // and one at -50 becomes 0. The size is kept as it was.
    const int left = std::max(std::min<int>(FloaterRect.left, FloaterDefaultLeft), 0);
    const int top = std::max(std::min<int>(FloaterRect.top, LayoutTop + FloaterDefaultHeight), 0);
    FloaterRect = win::MakeRect(left, top, win::Width(FloaterRect), win::Height(FloaterRect));
    FloaterSplitHeight = std::min(FloaterSplitHeight, win::Height(FloaterRect));
    // The result serves only to notice a failure, since OnCreate has already stored the handle.
    // After a failure the menu command stays unchecked.
    if (!CreateWindowA(kFloaterClass, MyLoadString(Text::ItemInformation),
                       WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, left, top,
                       win::Width(FloaterRect), win::Height(FloaterRect), owner, nullptr,
                       GetModuleHandleA(nullptr), nullptr)) {
        return;
    }
    LayoutItemFloater();
    ShowFloaterPage();
    ShowFloatingWindow(FloaterWindow);
    CheckCommand(IDM_ITEM_FLOATER, true);
}

void CloseItemFloater() {
    if (!FloaterWindow) return;
    // A minimized or maximized window has a rectangle that is not its normal place, so the one
    // stored before is kept.
    if (!IsIconic(FloaterWindow) && !IsZoomed(FloaterWindow)) FloaterRect = win::WindowRect(FloaterWindow);
    // OnDestroy runs inside this call and sets FloaterWindow to null, so a second call returns at
    // once.
    DestroyWindow(FloaterWindow);
}

void LayoutItemFloater() {
    // A minimized window has no useful client area, and the pages would be squeezed to nothing.
    if (!FloaterWindow || IsIconic(FloaterWindow)) return;
    const RECT area = PageArea();
    for (const HWND page : {TrimPageWindow, AudioPageWindow, InfoPageWindow}) {
        if (page) win::Place(page, area);
    }
    auto* const video = win::Window::From<FloaterPage>(VideoPageWindow);
    if (!video) return;
    // The Video page takes just the height of its own controls, and the parameter page of an
    // effect gets what is left below.
    const int split = area.top + video->ContentHeight();
    win::Place(VideoPageWindow, {0, area.top, area.right, split});
    // If the frame is too low, the lower edge is held at the split: with a bottom of 300 and a
    // split of 340 the height is 0 and not -40.
    win::Place(GetDlgItem(FloaterWindow, kParameterPageId),
               {0, split, area.right, std::max<int>(area.bottom, split)});
}

void UpdateItemFloater(ItemStruct* item) {
    FloaterPage* const page = TopPage();
    if (!page) return;
    // Filling the Video page may rebuild the playlists, which may in turn announce the item.
    static bool updating = false;
    // A nested call with an item is dropped, as the outer call is still filling the page. A null
    // item goes through, so that the page can let go of an item even then.
    if (updating && item) return;
    const media::ScopedValue busy(updating, true);

    // An open parameter page survives only while its own item stays current and the Video page is
    // on top.
    if (OpenEffectPage.item != item || CurrentFloaterPage != IDM_FLOATER_VIDEO_PAGE) CloseEffectPage();
    // Set before Fill, because the page reads the position while it is filled. On the composition
    // it is the source time under the cursor, in a bin the item's In point.
    FloaterPosition = !item                 ? 0
                      : item->OnComposition ? SourceTimeAt(item, FramesToMs(CursorFrame))
                                            : item->In;
    const bool multiSelection = item && IsMultiSelection();
    // Unfinished typing was meant for the item shown until now and must not be applied to the new
    // one.
    page->DropTyping();
    page->Fill(item, multiSelection);
    SetWindowTextA(FloaterWindow, TitleFor(item, multiSelection).c_str());
    ShowInMonitors(item);
}

void RefreshFloaterPage(ItemStruct* item) {
    if (FloaterPage* page = TopPage()) page->Refresh(item);
    // The position follows the cursor only when this item's own parameter page is open and the
    // item lies on the composition. In other cases the stored position stays.
    if (const ItemStruct* effect = OpenEffectPage.item; effect && effect == item && item->OnComposition) {
        FloaterPosition = SourceTimeAt(item, FramesToMs(CursorFrame));
        FollowWithEffectPage();
    }
}

void FloaterShowPosition(int positionMs) {
    // Stored first, since both calls below read it from the global and take no argument.
    FloaterPosition = positionMs;
    if (FloaterPage* page = TopPage()) page->ShowPosition();
    FollowWithEffectPage();
}

// The order matters: the floater must exist before the Video page can be brought to the top, and
// that page must be on top before the parameters open, because UpdateItemFloater closes them on
// any other page. The focus is set last, when the text field exists.
void ShowEffectParameters(ItemStruct* item) {
    if (!FloaterWindow && HasEmbeddedPage(*item->Source)) CreateItemFloater(MainWindow);
    if (FloaterWindow) win::SendCommand(FloaterWindow, IDM_FLOATER_VIDEO_PAGE);
    if (ShowEffectSetup(item)) ProjectModified = true;
    if (OpenEffectPage.item == item) FocusOwnControlText(OpenEffectPage.window);
}

void hooks::FloaterShowPosition(int sourceMs) {
    // The qualification is needed: without it the name would mean this hook itself, which would
    // call itself without end.
    corvel::FloaterShowPosition(sourceMs);
}

// Shows the stored position again, for when the graphs or the effect changed but the time did not.
void hooks::FloaterShowOwnPosition() {
    corvel::FloaterShowPosition(FloaterPosition);
}

void hooks::LayoutItemFloater() {
    corvel::LayoutItemFloater();
}

}  // namespace corvel
