// The Trim page: an item's times as numbers, and the Mark In, Mark Out and Split commands.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "callback/texts/engine.h"
#include "editor/bins/bin_window.h"
#include "editor/bins/monitors/preview.h"
#include "editor/composition/edit_operations.h"
#include "editor/composition/item_selection.h"
#include "editor/composition/item_times.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/time_ruler.h"
#include "editor/floater/floater.h"
#include "editor/floater/page.h"
#include "editor/model/edit_state.h"
#include "editor/model/project.h"
#include "editor/model/thumbnails.h"
#include "editor/model/undo.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/edit_modes.h"
#include "libs/media/scope_exit.h"

namespace corvel {
namespace {

using enum PageControl::Kind;

// The delay, in milliseconds, that Run hands to WatchTyping for the time fields.
constexpr UINT kTypingPauseMs = 3000;

// Each time field keeps its label at its id minus one and its spinner at its id plus one;
// ShowField and OnScroll count on that. A row fills the 24 columns: label 0 to 6, field with its
// spinner 6 to 14, button 14 to 19, lock 19 to 24. The slider takes rows 8 and 9, so the next
// controls start at row 10.
constexpr PageControl kControls[] = {
    {IDC_TRIM_RIPPLE, Check, 0, 0, 12, Text::TrimRipple},
    {IDM_SELECT_PREVIOUS_ITEM, Button, 1, 0, 6, Text::TrimPreviousItem},
    {IDM_SELECT_NEXT_ITEM, Button, 1, 6, 6, Text::TrimNextItem},
    {IDM_SELECT_ITEM_UP, Button, 1, 12, 6, Text::TrimItemUp},
    {IDM_SELECT_ITEM_DOWN, Button, 1, 18, 6, Text::TrimItemDown},

    {IDC_TRIM_SOURCE_IN - 1, Label, 2, 0, 6, Text::TrimSourceIn},
    {IDC_TRIM_SOURCE_IN, Field, 2, 6, 8},
    {IDC_TRIM_SOURCE_IN + 1, Spinner, 2, 6, 8},
    {IDM_PLAY_AROUND_IN, Button, 2, 14, 5, Text::TrimViewIn},
    {IDC_TRIM_LOCK_IN, Radio, 2, 19, 5, Text::PageLock},

    {IDC_TRIM_SOURCE_OUT - 1, Label, 3, 0, 6, Text::TrimSourceOut},
    {IDC_TRIM_SOURCE_OUT, Field, 3, 6, 8},
    {IDC_TRIM_SOURCE_OUT + 1, Spinner, 3, 6, 8},
    {IDM_PLAY_AROUND_OUT, Button, 3, 14, 5, Text::TrimViewOut},
    {IDC_TRIM_LOCK_OUT, Radio, 3, 19, 5, Text::PageLock},

    {IDC_TRIM_SOURCE_LENGTH - 1, Label, 4, 0, 6, Text::TrimSourceLength},
    {IDC_TRIM_SOURCE_LENGTH, Field, 4, 6, 8},
    {IDC_TRIM_SOURCE_LENGTH + 1, Spinner, 4, 6, 8},
    {IDM_PLAY_IN_TO_OUT, Button, 4, 14, 5, Text::TrimViewLength},
    {IDC_TRIM_LOCK_LENGTH, Radio, 4, 19, 5, Text::PageLock},

    {IDC_TRIM_RESULT_IN - 1, Label, 5, 0, 6, Text::TrimResultIn},
    {IDC_TRIM_RESULT_IN, Field, 5, 6, 8},
    {IDC_TRIM_RESULT_IN + 1, Spinner, 5, 6, 8},
    {IDM_PLAY_AROUND_RESULT_IN, Button, 5, 14, 5, Text::TrimViewIn},

    {IDC_TRIM_RESULT_OUT - 1, Label, 6, 0, 6, Text::TrimResultOut},
    {IDC_TRIM_RESULT_OUT, Field, 6, 6, 8},
    {IDC_TRIM_RESULT_OUT + 1, Spinner, 6, 6, 8},
    {IDM_PLAY_AROUND_RESULT_OUT, Button, 6, 14, 5, Text::TrimViewOut},

    {IDC_FLOATER_TO_IN, Button, 7, 0, 6, Text::TrimToIn},
    {IDC_FLOATER_PLAY, Button, 7, 6, 6, Text::PlayButton},
    {IDC_FLOATER_PREVIEW, Button, 7, 12, 6, Text::PreviewButton},
    {IDC_FLOATER_TO_OUT, Button, 7, 18, 6, Text::TrimToOut},
    {IDC_FLOATER_SLIDER, SourceSlider, 8, 0, 24, Text::None, 2},
    {IDM_MARK_IN, Button, 10, 0, 6, Text::TrimMarkIn},
    {IDM_MARK_OUT, Button, 10, 6, 6, Text::TrimMarkOut},
    {IDC_FLOATER_POSITION_LABEL, Label, 10, 12, 5, Text::PagePosition},
    {IDC_FLOATER_POSITION, Label, 10, 17, 7},
    {IDM_SPLIT, Button, 11, 0, 6, Text::TrimSplit},
    {IDC_TRIM_ICON, Button, 11, 6, 6, Text::TrimIcon},
};

// Indexed by a lock's id minus IDC_TRIM_LOCK_IN, so the order here must follow the ids of the
// three radio buttons. Locking the length means slipping.
constexpr TrimMode kModeOfLock[] = {TrimMode::InLocked, TrimMode::OutLocked, TrimMode::Slip};

// The linked partner gets the same mode, so that the pair does not disagree about which edge is
// held.
void SetTrimMode(ItemStruct* item, TrimMode mode) {
    item->EdgeMode = mode;
    if (item->Partner) item->Partner->EdgeMode = mode;
    ProjectModified = true;
}

// The length cannot be locked while it is changed.
Edge LengthEdge(ItemStruct* item) {
    // This changes the item, not just the answer: a slipping clip becomes InLocked, and its Out is
    // then the edge to move. Callers must ask before they call Mark, which would otherwise still
    // see Slip and move both ends.
    if (item->EdgeMode == TrimMode::Slip) SetTrimMode(item, TrimMode::InLocked);
    return item->EdgeMode == TrimMode::OutLocked ? Edge::In : Edge::Out;
}

// Shows the frame at the edge just edited and takes the cursor and FloaterPosition there. It reads
// the item's times, so it must run after the edit. With `clipAlone` the preview is addressed in
// source time, otherwise in composition time, and then just for an item that is placed.
void ShowEdge(ItemStruct* item, Edge edge, bool clipAlone) {
    // The Out time is where the item has already ended, so the last visible frame lies one frame
    // earlier. With frames of 40 ms, an item 2000 ms long is previewed at offset 1960.
    const int offsetMs = edge == Edge::In ? 0 : item->Length() - FramesToMs(1);
    if (PreviewWhileTrim && clipAlone) {
        PreviewItemAlone(item, item->In + offsetMs, ScrubA_V);
    } else if (PreviewWhileTrim && item->OnComposition) {
        PreviewAtPosition(item->Start + offsetMs, ScrubA_V, win::IsKeyDown(VK_CONTROL));
    }
    // Unlike the preview, the cursor and FloaterPosition take the edge itself, without stepping
    // back a frame.
    if (item->OnComposition) DrawPositionCursor(edge == Edge::In ? item->Start : item->End());
    FloaterPosition = edge == Edge::In ? item->In : item->Out;
}

// Sets In or Out to a time in the source, and is the common path for typed times, the length field
// and the Mark commands. The request is first limited to the material, so the edge may end up
// elsewhere than asked; callers refresh the page afterwards to show the real result.
void Mark(ItemStruct* item, Edge edge, int sourceMs) {
    // An item without source time may go below zero, so the lower limit is skipped for it.
    if (HasSourceTime(item)) sourceMs = std::max(sourceMs, 0);
    sourceMs = std::min(sourceMs, item->MaterialLength);
    // The shorter material of a linked pair sets the limit for both.
    if (item->Partner) sourceMs = std::min(sourceMs, item->Partner->MaterialLength);
    sourceMs = SnapToFrame(sourceMs);
    // Measured afresh at each call, because a trim moves the edge. Both sides are snapped, so a
    // difference that vanishes in the snapping does not count as an edit.
    const auto distance = [&] { return sourceMs - SnapToFrame(edge == Edge::In ? item->In : item->Out); };
    const auto trim = [&] {
        // A mark beyond the opposite edge would turn the clip inside out, so the whole clip slips
        // instead. Take In 1000, Out 3000 and a mark for In at 5000: the distance is 4000 and the
        // clip slips. If the material ends at 6000, the slip stops at In 4000, Out 6000. The
        // second call finds 5000 no longer past Out, and with the length unlocked it moves In
        // alone by the remaining 1000.
        const bool passes = edge == Edge::In ? sourceMs > item->Out : sourceMs < item->In;
        // Alt reverses the DisplaceWhileDrag preference: with it on, overlaps are refused while
        // Alt is held; with it off, they are refused unless Alt is held.
        const TrimOptions options{.slip = passes || item->EdgeMode == TrimMode::Slip,
                                  .ripple = RelativeModeTrimming != 0,
                                  .refuseOverlap = (DisplaceWhileDrag != 0) == win::IsKeyDown(VK_MENU)};
        return TrimLinkedItem(item, edge, distance(), options);
    };
    // Leaves before the undo step is pushed, so marking the present time adds none and does not
    // disturb the preview.
    if (distance() == 0) return;
    PushTrimUndo(item);
    // A slip stops at the end of the material; what is left of the distance then shortens the clip.
    if (trim() && HasSourceTime(item) && distance() != 0) trim();
    ForgetUnchangedEdit();
    ShowEdge(item, edge, item->Source->IsMedia());
}

// Changes where the item lies on the composition, with `timeMs` as its new start or its new end
// depending on `edge`. Items in a bin have no such place and are left alone, as are moves that
// come to nothing after snapping.
void Move(ItemStruct* item, Edge edge, int timeMs) {
    timeMs = SnapToFrame(timeMs);
    if (!item->OnComposition || timeMs == SnapToFrame(edge == Edge::In ? item->Start : item->End())) return;
    PushMoveUndo(nullptr, item);
    MoveLinkedItem(item, timeMs, edge == Edge::In, RippleNow());
    ForgetUnchangedEdit();
    // Result times belong to the timeline, so the composition is previewed here and not the clip
    // by itself.
    ShowEdge(item, edge, false);
}

// Cuts at a time in the source. On the Trim page that is FloaterPosition. While another page is
// showing, a placed item is cut at the timeline's cursor, converted to source time, and an item in
// a bin at FloaterPosition, unless that is still 0.
void Split(ItemStruct* item) {
    int cutMs = FloaterPosition;
    if (CurrentFloaterPage != IDM_FLOATER_TRIM_PAGE) {
        if (item->OnComposition) cutMs = SourceTimeAt(item, FramesToMs(CursorFrame));
        if (!item->OnComposition && cutMs == 0) return;
    }
    ItemStruct* const rest = SplitItem(item, cutMs, true);
    if (!rest) return;
    // The later commands then act on the part that was split off.
    StepToItem(rest);
    // The new part lives where the old one did, so either the composition's windows or the bins
    // need refreshing.
    rest->OnComposition ? UpdateItemWindows() : RefreshBinWindows(false);
}

// ThumbnailMode receives a source frame number here. It has to be stored before the icons are
// loaded and the item is repainted.
void TakeIcon(ItemStruct* item) {
    item->ThumbnailMode = SourceFrameOf(item, FloaterPosition);
    ProjectModified = true;
    LoadItemIcons(item);
    RepaintItem(item);
}

// Edits reach the item by three routes: typed times through ApplyField, buttons through Run and
// RunItemCommand, and spinners through OnScroll, which sends stepping commands. The first two end
// in Mark, Move or Split. The item acted on is CurrentItem, while Fill and Refresh show the one
// they are given.
class TrimPage final : public FloaterPage {
public:
    TrimPage() : FloaterPage(kControls) {}

private:
    void Fill(ItemStruct* item, bool multiSelection) override {
        // Kept because Refresh and ShowPosition are also called without this flag. It must be set
        // before the Refresh at the end.
        multiSelection_ = multiSelection;
        if (multiSelection) item = nullptr;
        const bool clip = item && item->Source->IsMedia();
        Items().Check(IDC_TRIM_RIPPLE, RelativeModeTrimming);
        Enable({IDM_SELECT_PREVIOUS_ITEM, IDM_SELECT_NEXT_ITEM, IDM_SELECT_ITEM_UP, IDM_SELECT_ITEM_DOWN},
               item);
        Enable({IDM_PLAY_AROUND_IN, IDM_PLAY_AROUND_OUT, IDM_PLAY_IN_TO_OUT, IDM_PLAY_AROUND_RESULT_IN,
                IDM_PLAY_AROUND_RESULT_OUT},
               item && item->OnComposition);
        Enable({IDC_TRIM_LOCK_IN, IDC_TRIM_LOCK_OUT, IDC_TRIM_LOCK_LENGTH, IDC_FLOATER_PREVIEW,
                IDC_FLOATER_TO_IN, IDC_FLOATER_TO_OUT, IDM_MARK_IN, IDM_MARK_OUT, IDM_SPLIT},
               clip);
        Enable({IDC_FLOATER_PLAY}, clip || multiSelection);
        // `clip` is tested first because it implies an item; `item` may be null here.
        Enable({IDC_TRIM_ICON}, clip && !item->OnComposition && item->IsVideo());
        Refresh(item);
    }

    // How much is shown depends on the item: a placed clip fills all five fields, a clip in a bin
    // the three source fields, and other items their length alone. Several items or a bin leave
    // everything blank.
    void Refresh(ItemStruct* item) override {
        if (multiSelection_ || (item && item->Source->IsBin())) item = nullptr;
        const ItemStruct* const clip = item && item->Source->IsMedia() ? item : nullptr;
        const ItemStruct* const placed = clip && clip->OnComposition ? clip : nullptr;
        for (const int id : {IDC_TRIM_SOURCE_IN, IDC_TRIM_SOURCE_OUT}) ShowField(id, clip);
        ShowField(IDC_TRIM_SOURCE_LENGTH, item);
        for (const int id : {IDC_TRIM_RESULT_IN, IDC_TRIM_RESULT_OUT}) ShowField(id, placed);
        for (int lock = 0; lock < std::ssize(kModeOfLock); ++lock) {
            Items().Check(IDC_TRIM_LOCK_IN + lock, clip && clip->EdgeMode == kModeOfLock[lock]);
        }
        FillSourceSlider(clip);
        ShowPosition();
    }

    void ShowPosition() override { ShowSourcePosition(multiSelection_ ? nullptr : CurrentItem); }

    struct FieldTime {
        TimeFormat format;
        int ms = 0;
    };

    // The format belongs to the field, and ApplyField reads an entry with the same one that
    // ShowField wrote it with. `item` must not be null.
    static FieldTime TimeOf(int id, const ItemStruct* item) {
        switch (id) {
            case IDC_TRIM_SOURCE_IN: return {TapeTime(item), item->In};
            case IDC_TRIM_SOURCE_OUT: return {TapeTime(item), item->Out};
            case IDC_TRIM_SOURCE_LENGTH: return {SourceLengthTime(item), item->Length()};
            case IDC_TRIM_RESULT_IN: return {TimeFormat::Position(), item->Start};
            default: return {TimeFormat::Position(), item->End()};
        }
    }

    void ShowField(int id, const ItemStruct* item) {
        const FieldTime time = item ? TimeOf(id, item) : FieldTime();
        WriteField(id, item ? TimeOrOpenEnd(time.format, time.ms) : "");
        // The field and its spinner go together. An endless time is shown but cannot be edited.
        Enable({id, id + 1}, item && !IsEndless(time.ms));
    }

    void ApplyField(int id) override {
        ItemStruct* const item = CurrentItem;
        if (!item) return;
        StopIfPlaying();
        const FieldTime time = TimeOf(id, item);
        const int ms = TimeField(Items().Item(id), time.format).ReadEntry(SnapToFrame(time.ms));
        if (id == IDC_TRIM_SOURCE_LENGTH) {
            // Asked before Mark, since it may release a locked length.
            const Edge edge = LengthEdge(item);
            const int lengthMs = std::max(ms, FramesToMs(1));
            // The edge that is not locked gives way. For a length of 1600, an item with In 1000
            // gets Out 2600; with Out locked at 5000 it gets In 3400.
            Mark(item, edge, edge == Edge::In ? SnapToFrame(item->Out) - lengthMs : item->In + lengthMs);
        } else if (id == IDC_TRIM_SOURCE_IN || id == IDC_TRIM_SOURCE_OUT) {
            Mark(item, id == IDC_TRIM_SOURCE_IN ? Edge::In : Edge::Out, ms);
        } else {
            Move(item, id == IDC_TRIM_RESULT_IN ? Edge::In : Edge::Out, ms);
        }
        // Writes back the times that resulted, which may differ from the entry after limiting and
        // snapping.
        RefreshFloaterPage(item);
    }

    void OnScroll(int id, int code) override {
        if (id == IDC_FLOATER_SLIDER) return ScrollSource(code);
        if (!CurrentItem) return;
        // The spinner's id is one above its field's.
        int field = id - 1;
        // The length has no stepping commands of its own, so its spinner steps the edge that may
        // move.
        if (field == IDC_TRIM_SOURCE_LENGTH)
            field = LengthEdge(CurrentItem) == Edge::In ? IDC_TRIM_SOURCE_IN : IDC_TRIM_SOURCE_OUT;
        const bool up = code == SB_LINEUP;
        // Holds RippleMode at this page's ripple setting while the commands below run, so it must
        // stay in scope until the last one is sent.
        const media::ScopedValue ripple(RippleMode, RelativeModeTrimming != 0);
        if (field == IDC_TRIM_SOURCE_IN) SendCommand(up ? IDM_IN_POINT_LATER : IDM_IN_POINT_EARLIER);
        if (field == IDC_TRIM_SOURCE_OUT) SendCommand(up ? IDM_OUT_POINT_LATER : IDM_OUT_POINT_EARLIER);
        if (field == IDC_TRIM_RESULT_IN) SendCommand(up ? IDM_START_LATER : IDM_START_EARLIER);
        if (field == IDC_TRIM_RESULT_OUT) SendCommand(up ? IDM_END_LATER : IDM_END_EARLIER);
    }

    LRESULT Run(const win::Command& command) override {
        const int id = command.id;
        ItemStruct* const item = CurrentItem && !CurrentItem->Source->IsBin() ? CurrentItem : nullptr;
        // The range also takes in the labels and spinners whose ids lie between the fields.
        if (id >= IDC_TRIM_SOURCE_IN && id <= IDC_TRIM_RESULT_OUT) {
            // Playback rewrites no field, so a change is the user's.
            if (command.code == EN_CHANGE && GetFocus() == command.Control()) StopIfPlaying();
            WatchTyping(command, kTypingPauseMs);
        } else if (id == IDC_TRIM_RIPPLE) {
            RelativeModeTrimming = !RelativeModeTrimming;
            Items().Check(id, RelativeModeTrimming);
        } else if (id == IDM_STEP_FORWARD || id == IDM_STEP_BACK) {
            if (item) ScrollSource(id == IDM_STEP_FORWARD ? TB_LINEDOWN : TB_LINEUP);
            // Mind the answers: stepping gives 1 when there was no item to step, whereas the jumps
            // below give 1 when there was one.
            return !item;
        } else if (id == IDC_FLOATER_TO_IN || id == IDC_FLOATER_TO_OUT) {
            if (item) GotoSourcePosition(item, id == IDC_FLOATER_TO_IN ? item->In : item->Out);
            return item != nullptr;
        } else if (item) {
            RunItemCommand(id, item);
        }
        return 0;
    }

    void RunItemCommand(int id, ItemStruct* item) {
        const auto mark = [&](Edge edge, int ms) {
            StopIfPlaying();
            Mark(item, edge, ms);
            RefreshFloaterPage(item);
        };
        switch (id) {
            case IDC_TRIM_LOCK_IN:
            case IDC_TRIM_LOCK_OUT:
            case IDC_TRIM_LOCK_LENGTH:
                SetTrimMode(item, kModeOfLock[id - IDC_TRIM_LOCK_IN]);
                return Refresh(item);
            case IDM_MARK_IN: return mark(Edge::In, FloaterPosition);
            case IDM_MARK_OUT: return mark(Edge::Out, FloaterPosition);
            case IDM_SELECT_TO_END: return mark(Edge::Out, item->MaterialLength);
            // The Out half runs here and the In half by falling through. Each is a Mark of its own
            // and so may push its own undo step.
            case IDM_SELECT_ALL: mark(Edge::Out, item->MaterialLength); [[fallthrough]];
            case IDM_SELECT_TO_BEGIN: return mark(Edge::In, 0);
            case IDM_ZOOM_FIT_HORIZONTAL: return ScrollSource(TB_TOP);
            case IDM_TRIM_SLIDER_TO_END: return ScrollSource(TB_BOTTOM);
            case IDM_SPLIT: StopIfPlaying(); return Split(item);
            case IDC_TRIM_ICON: return TakeIcon(item);
        }
        const auto within = [=](int first, int last) { return id >= first && id <= last; };
        // Passed on to the application. The ranges rest on the numeric order of the ids, so an id
        // inserted between two ends is forwarded as well.
        if (within(IDM_SELECT_NEXT_ITEM, IDM_SELECT_ITEM_DOWN) ||
            within(IDM_PLAY_AROUND_IN, IDM_FOCUS_SOURCE_LENGTH) ||
            within(IDM_FOCUS_RESULT_OUT, IDM_PLAY_AROUND_RESULT_OUT)) {
            SendCommand(id);
        }
    }

    bool multiSelection_ = false;
};

}  // namespace

const WNDPROC TrimPageProc = win::Window::Procedure<TrimPage>;

}  // namespace corvel
