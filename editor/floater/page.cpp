/*
 * Builds the floater's pages from tables of controls and holds the helpers by which the pages act
 * on items. OnCreate makes the child windows on a column grid, Arrange moves them when width or
 * scroll position change, and OnMessage colours them, draws the slider's band and hands the
 * remaining commands to Run. The free functions change flags and graphs of a list of items and
 * then refresh what shows them. Slider movement runs through ScrollSource to GotoSourcePosition,
 * which stops playback, limits the position and updates cursor, floater and preview.
 */
#include "editor/floater/page.h"

#include <commctrl.h>

#include <algorithm>

#include "callback/include/controls.h"
#include "editor/bins/monitors/preview.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/time_ruler.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/floater/floater.h"
#include "editor/model/edit_state.h"
#include "editor/model/project.h"
#include "editor/model/time_base.h"
#include "editor/settings/messages.h"
#include "editor/settings/od_button.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/drawing.h"
#include "editor/ui/timers.h"
#include "libs/win/gdi.h"
#include "libs/win/plain_switch.h"

namespace corvel {
namespace {

constexpr int kMostSliderFrames = 162000;
// At least this much room for each tick mark, which sets their spacing in FillSourceSlider.
constexpr int kPixelsPerTick = 5;
constexpr int kFramesPerPage = 10;
constexpr int kCheckIndent = 3;

// What to create for one kind of control. The table below is indexed by the kind, so its order
// must match the enumeration.
struct ControlClass {
    const char* name;
    DWORD style;
};

// By PageControl::Kind. The pages set every check themselves, from the items.
constexpr ControlClass kControlClasses[] = {
    {kODButtonClass, 0},
    {"Static", SS_LEFTNOWORDWRAP | SS_CENTERIMAGE},
    {"Button", BS_3STATE},
    {"Button", BS_RADIOBUTTON},
    {"Edit", WS_BORDER | ES_AUTOHSCROLL},
    {kSpinnerClass, 0},
    {TRACKBAR_CLASSA, TBS_AUTOTICKS | TBS_ENABLESELRANGE},
    {kSuperTrackBarClass, TBS_VERT | TBS_BOTH | TBS_AUTOTICKS},
    {kSuperTrackBarClass, TBS_BOTH | TBS_NOTICKS},
    {"Edit", WS_VSCROLL | ES_MULTILINE | ES_READONLY},
};

// Not every trackbar draws its selection, so the in-out band is drawn here, over the channel.
LRESULT DrawSourceSlider(const NMCUSTOMDRAW& draw) {
    // Each answer asks for the next notification: first one for each part of the trackbar, then,
    // for the channel, one after it has been painted. The band is drawn at that last stage, or the
    // channel would cover it.
    if (draw.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw.dwItemSpec != TBCD_CHANNEL) return CDRF_DODEFAULT;
    if (draw.dwDrawStage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYPOSTPAINT;
    if (draw.dwDrawStage != CDDS_ITEMPOSTPAINT) return CDRF_DODEFAULT;

    const HWND slider = draw.hdr.hwndFrom;
    const auto ask = [&](UINT message) { return static_cast<int>(SendMessageA(slider, message, 0, 0)); };
    const int first = ask(TBM_GETRANGEMIN);
    const int last = ask(TBM_GETRANGEMAX);
    const int in = ask(TBM_GETSELSTART);
    const int out = ask(TBM_GETSELEND);
    // An empty range would divide by zero below, and an empty selection has no band.
    if (last <= first || out <= in) return CDRF_DODEFAULT;
    RECT channel{};
    RECT thumb{};
    SendMessageA(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    SendMessageA(slider, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    // The thumb's middle travels over the channel less the thumb's width.
    const int half = win::Width(thumb) / 2;
    const int travel = std::max(win::Width(channel) - 2 * half, 1);
    // For a channel from 10 with a width of 210 and a thumb of 10, half is 5 and travel 200; value
    // 25 of 0 to 100 lies at 10 + 5 + 50 = 65. The product is widened, since frames times pixels
    // can exceed an int.
    const auto xOf = [&](int value) {
        return channel.left + half + static_cast<int>(int64_t{travel} * (value - first) / (last - first));
    };
    // At least one pixel wide, so a short selection on a long source stays visible.
    const RECT band{xOf(in), channel.top + 2, std::max(xOf(out), xOf(in) + 1), channel.bottom - 2};
    FillRect(draw.hdc, &band, GetSysColorBrush(IsWindowEnabled(slider) ? COLOR_HIGHLIGHT : COLOR_GRAYTEXT));
    return CDRF_DODEFAULT;
}

// 0 when it stopped or started something, which is how the floater's callers know not to play themselves.
LRESULT PlayOrStop(bool fromPosition) {
    // A running shuttle counts as playing: the same button stops either.
    if (IsPlaying || ShuttleLevel != kShuttleStopped) {
        StopPlayback();
        return 0;
    }
    SendCommand(IDM_PLAY_SELECTED_ITEMS, fromPosition);
    // Read after the command has been sent: 0 if playback began, 1 if it did not.
    return !IsPlaying;
}

}  // namespace

int InterfaceRowHeight() {
    return InterfaceTextSize("A").cy + 2 * GetSystemMetrics(SM_CYBORDER) + 6;
}

LRESULT FormColors(const win::Message& message, COLORREF text) {
    const bool field = message.id == WM_CTLCOLOREDIT || message.id == WM_CTLCOLORLISTBOX;
    // 0 means that no brush was supplied; the caller has to treat it as unhandled.
    if (!field && message.id != WM_CTLCOLORSTATIC && message.id != WM_CTLCOLORBTN) return 0;
    const auto dc = reinterpret_cast<HDC>(message.wParam);
    const COLORREF back = field ? TextEditWindowsRGB : MainWindowsRGB;
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    // The brush fills the control and the colour set above lies behind its text, so both must be
    // the same.
    return reinterpret_cast<LRESULT>(InterfaceBrush(back));
}

COLORREF FloaterPage::TextColor(int) const {
    return MainWindowsTextRGB;
}

// Each control is made where the first layout puts it, so that none is moved before the page shows.
bool FloaterPage::OnCreate(const CREATESTRUCTA&) {
    // controls_, windows_ and placed_ run in parallel: the same index stands for one control in
    // all three, which Arrange and Control depend on.
    const RECT client = win::ClientRect(Hwnd());
    for (size_t index = 0; index < controls_.size(); ++index) {
        const PageControl& control = controls_[index];
        const auto [name, style] = kControlClasses[control.kind];
        const RECT rect = ControlRect(index, client, 0);
        const HWND child =
            win::CreateChild(Hwnd(), name, control.id, style, rect, MyLoadString(control.text));
        win::SetFont(child, control.kind == PageControl::Notes ? NotesFont : InterfaceFont);
        if (control.kind == PageControl::Check || control.kind == PageControl::Radio)
            win::DrawPlainlyWhenDisabled(child);
        windows_.push_back(child);
        placed_.push_back(rect);
    }
    return true;
}

RECT FloaterPage::ControlRect(size_t index, const RECT& client, int top) const {
    const int spinnerWidth = GetSystemMetrics(SM_CYHSCROLL);
    // Column 0 lies at 1 and column kGridColumns at the right side less 1. Neighbours compute
    // their common edge from the same column, so rounding leaves no gap between them.
    const auto edge = [&](int column) { return 1 + (client.right - 2) * column / kGridColumns; };
    const PageControl& control = controls_[index];
    const int y = top + control.row * FloaterRowHeight;
    // A control with no row count reaches down to the bottom of the window.
    RECT rect{edge(control.column), y, edge(control.column + control.columns),
              control.rows > 0 ? y + control.rows * FloaterRowHeight : client.bottom};
    // A control gives up room on its right when the next table entry is a spinner, and the spinner
    // takes the same width at the right of its own cell. The two touch if their cells end at the
    // same column.
    const bool spinnerFollows =
        index + 1 < controls_.size() && controls_[index + 1].kind == PageControl::Spinner;
    if (spinnerFollows) rect.right -= spinnerWidth;
    if (control.kind == PageControl::Spinner) rect.left = rect.right - spinnerWidth;
    if (control.kind == PageControl::Check || control.kind == PageControl::Radio) rect.left += kCheckIndent;
    return rect;
}

// Lays the controls out for the given width, with `top` negative once the page is scrolled, and
// returns the lowest edge reached, never less than `top`.
int FloaterPage::Arrange(int width, int top) {
    RECT client = win::ClientRect(Hwnd());
    client.right = width;
    int bottom = top;
    for (size_t index = 0; index < windows_.size(); ++index) {
        const RECT rect = ControlRect(index, client, top);
        // Scrolling moves the controls too, but only with the scroll position, which is in `top`.
        if (!EqualRect(&rect, &placed_[index])) win::Place(windows_[index], placed_[index] = rect);
        bottom = std::max<int>(bottom, rect.bottom);
    }
    return bottom;
}

LRESULT FloaterPage::OnMessage(const win::Message& message) {
    // The range also covers the messages for dialogs and scroll bars, for which FormColors answers
    // 0.
    if (message.id >= WM_CTLCOLOREDIT && message.id <= WM_CTLCOLORSTATIC) {
        return FormColors(message, TextColor(GetDlgCtrlID(reinterpret_cast<HWND>(message.lParam))));
    }
    if (message.id == WM_NOTIFY) {
        // Only the header may be read until the code is known; all notifications begin with it,
        // but the rest differs.
        auto& draw = *message.Pointer<NMCUSTOMDRAW>();
        if (draw.hdr.idFrom == IDC_FLOATER_SLIDER && draw.hdr.code == NM_CUSTOMDRAW)
            return DrawSourceSlider(draw);
    }
    if (message.id != WM_COMMAND) return FormWindow::OnMessage(message);
    const win::Command command(message);
    // The buttons do not take the focus, so a field is never left for them.
    if (command.code == BN_CLICKED) FinishTyping();
    // Handled here for all pages, so Run never sees these two.
    if (command.id == IDC_FLOATER_PLAY || command.id == IDC_FLOATER_PREVIEW)
        return PlayOrStop(command.id == IDC_FLOATER_PLAY);
    return Run(command);
}

void FloaterPage::StartTypingTimer(UINT delayMs) {
    StartTimer(Hwnd(), kTypingTimer, delayMs);
}

// Looks among the table's controls first, then among any other children of the page; null if there
// is none.
HWND FloaterPage::Control(int id) const {
    for (size_t index = 0; index < windows_.size(); ++index) {
        if (controls_[index].id == id) return windows_[index];
    }
    return GetDlgItem(Hwnd(), id);
}

void FloaterPage::Enable(std::initializer_list<int> ids, bool enabled) const {
    for (const int id : ids) EnableWindow(Control(id), enabled);
}

void FloaterPage::ShowSwitch(int id, const ItemList::Items& items, const Flag& flag, bool inverted) const {
    // Counts the items that should appear checked. Of three items, none gives unchecked, three
    // checked, and one or two the undetermined state.
    const auto checked =
        std::ranges::count_if(items, [&](ItemStruct* item) { return flag(*item) != inverted; });
    const HWND control = Control(id);
    // Zero is tested first: for an empty list the count also equals the size, and the box should
    // be clear, not checked.
    SendMessageA(control, BM_SETCHECK,
                 checked == 0                   ? BST_UNCHECKED
                 : checked == std::ssize(items) ? BST_CHECKED
                                                : BST_INDETERMINATE,
                 0);
    EnableWindow(control, !items.empty());
}

void FloaterPage::FillSourceSlider(const ItemStruct* item) const {
    const win::Controls slider = Items();
    // Must not be called without an item. Long sources are cut off at the slider's limit, for the
    // length as well as for the in and out points.
    const auto frameOf = [=](int ms) { return std::min(SourceFrameOf(item, ms), kMostSliderFrames); };
    const int frames = item ? frameOf(item->MaterialLength) : 0;
    const int ticks =
        std::max<int>(win::ClientRect(slider.Item(IDC_FLOATER_SLIDER)).right / kPixelsPerTick, 1);
    slider.Enable(IDC_FLOATER_SLIDER, item);
    if (slider.Send(IDC_FLOATER_SLIDER, TBM_GETRANGEMAX) != frames) {
        // The control keeps a record for each tick, so the range is empty while their spacing changes.
        slider.Send(IDC_FLOATER_SLIDER, TBM_SETRANGEMAX, FALSE, 0);
        // A slider 300 wide has room for 60 ticks, so 6000 frames get one every 100. Short sources
        // get one for each frame.
        slider.Send(IDC_FLOATER_SLIDER, TBM_SETTICFREQ, std::max(frames / ticks, 1));
        slider.Send(IDC_FLOATER_SLIDER, TBM_SETRANGEMAX, TRUE, frames);
    }
    // The first message suppresses redrawing and the second asks for it, so the band is painted
    // once with both ends in place.
    slider.Send(IDC_FLOATER_SLIDER, TBM_SETSELSTART, FALSE, item ? frameOf(item->In) : 0);
    slider.Send(IDC_FLOATER_SLIDER, TBM_SETSELEND, TRUE, item ? frameOf(item->Out) : 0);
}

void FloaterPage::ShowSourcePosition(const ItemStruct* item) {
    Items().Send(IDC_FLOATER_SLIDER, TBM_SETPOS, TRUE, item ? SourceFrameOf(item, FloaterPosition) : 0);
    WriteField(IDC_FLOATER_POSITION,
               item ? TapeTime(item).Format(FloaterPosition) : TimeFormat::Length().Format(0));
}

void FloaterPage::ScrollSource(int code) {
    ItemStruct* const item = CurrentItem;
    if (!item) return;
    int frame = SourceFrameOf(item, FloaterPosition);
    // A code that is not listed leaves the frame as it is and goes to the present position again.
    // A step below zero or past the end is limited by GotoSourcePosition.
    switch (code) {
        case TB_LINEUP: --frame; break;
        case TB_LINEDOWN: ++frame; break;
        case TB_PAGEUP: frame -= kFramesPerPage; break;
        case TB_PAGEDOWN: frame += kFramesPerPage; break;
        case TB_THUMBTRACK: frame = static_cast<int>(Items().Send(IDC_FLOATER_SLIDER, TBM_GETPOS)); break;
        case TB_TOP: frame = 0; break;
        // Goes by the length itself, not by a frame number, so neither rounding nor the slider's
        // limit falls short of the end.
        case TB_BOTTOM: return GotoSourcePosition(item, item->MaterialLength);
    }
    GotoSourcePosition(item, SourceUnitsToMs(item, frame, SourceUnit::Frames, SpeedMode::Apply));
}

ItemList::Items ItemsWhere(const ItemList::Items& items,
                           const std::function<bool(const ItemStruct&)>& applies) {
    ItemList::Items found = items;
    std::erase_if(found, [&](const ItemStruct* item) { return !applies(*item); });
    return found;
}

// Falls back on the current item when nothing is selected, and may be empty if there is none.
ItemList::Items Selection() {
    if (SelectedItems.empty() && CurrentItem) return {CurrentItem};
    return {SelectedItems.begin(), SelectedItems.end()};
}

ItemList::Items ToggleFlag(const ItemList::Items& items, const std::function<bool&(ItemStruct&)>& flag) {
    ItemList::Items changed;
    // The first item decides for all. With on, off, off the new value is off, and just the first
    // item is returned as changed.
    const bool value = !items.empty() && !flag(*items.front());
    for (ItemStruct* item : items) {
        if (std::exchange(flag(*item), value) == value) continue;
        changed.push_back(item);
        ProjectModified = true;
    }
    return changed;
}

void ToggleGraphLock(const ItemList::Items& items, int graph) {
    const bool lock = !items.empty() && !items.front()->GraphFlag[graph];
    bool ask = true;
    for (ItemStruct* item : items) {
        Graph& nodes = item->Graphs[graph];
        // Locking reduces a graph to one value, so its shape is lost; unlocking leaves the nodes
        // alone.
        const bool flattens = lock && !item->GraphFlag[graph] && !nodes.empty();
        // Up to two nodes are flattened without a question.
        if (flattens && ask && nodes.size() > 2) {
            const int answer = AskYesToAll(MyLoadString(Text::LockGraphQuestion) + ("\n\n" + item->Name));
            // Any other answer ends the whole operation; the items before this one keep their
            // change.
            if (answer != IDYES && answer != kYesToAll) return;
            // A plain yes asks again at the next such item, yes to all does not.
            ask = answer == IDYES;
        }
        item->GraphFlag[graph] = lock;
        ProjectModified = true;
        if (flattens) {
            // The first node's value is read before the assignment replaces the nodes it comes
            // from.
            nodes = NewGraph(item->MaterialLength, nodes.front().Value);
            UpdatePlayingGraphs(item);
        }
        ShowChangedItem(item);
    }
}

void ShowChangedItem(const ItemStruct* item) {
    // Playback concerns only items that lie on the composition; the other two steps apply to any
    // item.
    if (item->OnComposition) RefreshPlayback(item->Start, item->End(), item->IsVideo());
    ForgetAloneItem(item);
    RepaintItem(item);
}

void StopIfPlaying() {
    if (IsPlaying) StopPlayback();
}

void GotoSourcePosition(ItemStruct* item, int sourceMs) {
    StopIfPlaying();
    // The length is raised to 0 first, since clamp requires its limits to be in order.
    sourceMs = std::clamp(sourceMs, 0, std::max(item->MaterialLength, 0));
    // The nearest place on the composition. With In 2000, Start 10000 and Length 5000, source 3500
    // is at 11500, while source 1000, before the in point, stays at 10000.
    const int timeMs = item->Start + std::clamp(sourceMs - item->In, 0, item->Length());
    if (item->OnComposition) DrawPositionCursor(timeMs);
    FloaterShowPosition(sourceMs);
    // Media is previewed alone at the source position, which also works outside the in and out
    // points. Other items can be shown only through the composition.
    if (PreviewWhileTrim && item->Source->IsMedia()) {
        PreviewItemAlone(item, sourceMs, ScrubA_V);
    } else if (PreviewWhileTrim && item->OnComposition) {
        PreviewAtPosition(timeMs, ScrubA_V, win::IsKeyDown(VK_CONTROL));
    }
}

int SourceFrameOf(const ItemStruct* item, int ms) {
    return MsToSourceUnits(item, ms, SourceUnit::Frames, SpeedMode::Apply);
}

TimeFormat TapeTime(const ItemStruct* item) {
    // Counts from the tape's start, so a position of 0 shows the tape's first time code;
    // SourceLengthTime counts from zero, as a duration must.
    return {VideoInSMPTE != 0, item->Source->DropFrame, FramesToMs(item->Source->TapeStart)};
}

TimeFormat SourceLengthTime(const ItemStruct* item) {
    return {VideoInSMPTE != 0, item->Source->DropFrame, 0};
}

std::string TimeOrOpenEnd(const TimeFormat& format, int ms) {
    return IsEndless(ms) ? MyLoadString(Text::OpenEnded) : format.Format(ms);
}

}  // namespace corvel
