// The commands that add, remove, link and select items, and undo.
#include <algorithm>
#include <cstdlib>

#include "callback/texts/shell.h"
#include "editor/bins/bin_contents.h"
#include "editor/bins/bin_window.h"
#include "editor/composition/dialogs.h"
#include "editor/composition/edit_operations.h"
#include "editor/composition/fades.h"
#include "editor/composition/item_selection.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/paste_overlay.h"
#include "editor/composition/sections.h"
#include "editor/composition/shuttle.h"
#include "editor/composition/time_ruler.h"
#include "editor/dialogs/settings_dialogs.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/playlists.h"
#include "editor/floater/floater.h"
#include "editor/model/clipboard.h"
#include "editor/model/edit_state.h"
#include "editor/model/hooks.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/project.h"
#include "editor/model/undo.h"
#include "editor/settings/messages.h"
#include "editor/shell/command_dispatch.h"
#include "editor/shell/command_steps.h"
#include "editor/ui/command_table.h"
#include "editor/ui/edit_modes.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

// Deleting and the clipboard

void Delete(UINT id) {
    DeleteSelectedItems(id == IDM_DELETE_AND_COLLAPSE);
    // Only the plain delete goes on to the bins; Delete and Collapse ends with the timeline
    // selection.
    if (id == IDM_DELETE) DeleteBinItem();
    // The current item may be among those just deleted, so it is dropped before the windows below
    // are refreshed.
    ForgetCurrentItem();
    RefreshBinWindows(false);
    UpdateItemWindows();
    RedrawSections();
}

void Cut(UINT id) {
    CutSelection(id == IDM_CUT_AND_COLLAPSE);
    UpdateItemWindows();
    RedrawSections();
    AnnounceCurrentItem();
}

void Paste(UINT id) {
    const ItemList* items = CurrentClipboard();
    if (!items || items->empty()) return;
    // Each kind is looked up by itself. kNoRow stands for a kind the clipboard does not hold; its
    // section is then not scrolled, but the value is still handed to the paste window.
    const int videoRow = ItemListFirstRowOfKind(*items, false);
    const int audioRow = ItemListFirstRowOfKind(*items, true);
    RevealFrame(CursorFrame);
    if (videoRow != kNoRow) RevealRow(VideoSection(), videoRow);
    if (audioRow != kNoRow) RevealRow(AudioSection(), audioRow);
    // The function ends with a window placed at the cursor, which is why the cursor and the target
    // rows were scrolled into view first.
    CreatePasteWindow(FramesToMs(CursorFrame), videoRow, audioRow, id == IDM_PASTE_INSERT);
}

void Duplicate() {
    if (!CurrentItem) return;
    // The duplicate is made by the split routine, with the item's own In as the place of the
    // split.
    SplitItem(CurrentItem, CurrentItem->In, false);
    UpdateItemWindows();
    RefreshBinWindows(false);
}

// Undo

HMENU UndoMenu() {
    // The undo list is found by position: the second menu of the bar, then the first entry in it.
    // A menu put before Edit, or an entry put before the undo list, would make RebuildUndoMenu
    // empty and fill the wrong one.
    constexpr int kEditMenuPosition = 1;
    return GetSubMenu(GetSubMenu(MainMenu, kEditMenuPosition), 0);
}

void UndoToEntry(UINT id) {
    // The level is the distance from the first entry's id, so IDM_UNDO_ENTRY_FIRST means level 0
    // and the id three above it level 3. The undo and redo shortcuts pass through here too, so
    // their ids have to lie in the same range.
    UndoToLevel(id - IDM_UNDO_ENTRY_FIRST);
    UpdateItemWindows();
    AnnounceCurrentItem();
}

void ShowUndoList(UINT id) {
    const HWND button = GetDlgItem(CompositionWindow, id);
    // The list drops down from the bottom edge of the button that has the command's id. Without
    // such a button it opens at the top left corner of the composition window.
    const RECT anchor = win::WindowRect(button ? button : CompositionWindow);
    TrackPopupMenu(UndoMenu(), 0, anchor.left, button ? anchor.bottom : anchor.top, 0, MainWindow, nullptr);
}

// Partners

void Separate() {
    if (!CurrentItem || !CurrentItem->Partner) return;
    // The undo entry is pushed while Partner still names the other item; after the unlinking there
    // would be nothing to record.
    PushSeparateUndo(CurrentItem, CurrentItem->Partner);
    UnlinkPartner(CurrentItem);
    AnnounceCurrentItem();
}

void TrimToCommonSpan(ItemStruct* a, ItemStruct* b) {
    // The common span runs from the later start to the earlier end. With one item at 0 to 1000 and
    // the other at 200 to 900 it is 200 to 900: the first loses 200 at its In edge and 100 at its
    // Out edge, and the second stays as it is.
    const int startMs = std::max(a->Start, b->Start);
    const int endMs = std::min(a->End(), b->End());
    for (ItemStruct* item : {a, b}) {
        if (item->Start < startMs) TrimItem(item, Edge::In, startMs - item->Start);
        if (item->End() > endMs) TrimItem(item, Edge::Out, endMs - item->End());
    }
}

void Attach() {
    constexpr int kLengthToleranceMs = 10;
    if (!CurrentItem || SelectedItems.size() != 2) return;
    ItemStruct* a = SelectedItems[0];
    ItemStruct* b = SelectedItems[1];
    // Both items must be free of a partner, lie on different tracks, and be either both on the
    // composition or both off it.
    if (a->Partner || b->Partner || a->Track == b->Track || a->OnComposition != b->OnComposition) return;

    // The starts must match exactly, but the lengths may differ a little: 1000 and 1010 ms are
    // attached without a question, while 1000 and 1011 ms bring up the message, and OK there
    // agrees to the trim.
    const bool aligned = a->Start == b->Start && std::abs(a->Length() - b->Length()) <= kLengthToleranceMs;
    if (!aligned && AskMessage(Text::NotTheSameTrimLength, MB_OKCANCEL | MB_ICONSTOP) != IDOK) return;
    // The entry goes in before the trim and the link change the items.
    PushMoveUndo(nullptr, CurrentItem);
    if (!aligned) TrimToCommonSpan(a, b);
    LinkPartner(a, b);
    AnnounceCurrentItem();
}

void CrossfadeSelection() {
    // A copy keeps the pairs the same even if a crossfade alters the selection while the loops
    // run.
    const ItemList items = SelectedItems;
    // Every pair is visited once: three items give 0 with 1, 0 with 2, and 1 with 2.
    for (int i = 0; i < items.size(); ++i) {
        for (int j = i + 1; j < items.size(); ++j) AudioCrossfade(items[i], items[j]);
    }
    UpdateItemWindows();
}

// The current item

void ChangeParameters() {
    ItemStruct* item = CurrentCompositionItem();
    if (!item || !item->Source->IsEffectOrTransition()) return;
    ShowEffectParameters(item);
}

// Builds a handler for the command table. Kind and pick command are captured by value, because the
// handler runs long after this call has returned. The two Swap commands share IDM_PICK_SWAP, and
// the check of the kind keeps each from acting on the other's items.
auto InputCommand(SourceKind kind, int pickCommand) {
    return [=] {
        if (CurrentCompositionItem() && CurrentItemKind() == kind) RunInputCommand(CurrentItem, pickCommand);
    };
}

void AboutEffect() {
    if (!CurrentItem || !CurrentItem->Source->IsEffectOrTransition()) return;
    // The table lets this command run during playback, so the stop happens here, once it is known
    // that there is an effect to show.
    StopPlaybackFirst();
    ShowEffectAbout(CurrentItem);
}

void ChangeSpeed() {
    ItemStruct* item = CurrentItem;
    if (!item || !item->Source->Open[CurrentQuality]) return;
    // The old span is noted first, because the change of speed moves the end. An item at 1000 to
    // 3000 played twice as fast ends at 2000, but playback has to be refreshed up to 3000, or the
    // part it gave up would stay stale. For a slowed item the new end is the later one.
    const int oldStartMs = item->Start;
    const int oldEndMs = item->End();
    if (!ChangeItemSpeed(item)) return;
    // The partner is treated like the item itself; it is null for an item that is not linked, and
    // the loop passes over it.
    for (ItemStruct* changed : {item, item->Partner}) {
        if (!changed || !changed->OnComposition) continue;
        DestroyItemWindow(changed);
        RefreshPlayback(oldStartMs, std::max(oldEndMs, changed->End()), changed->IsVideo());
    }
    UpdateItemWindows();
    UpdateItemFloater(item);
}

void TogglePictureFlag(UINT id) {
    if (!CurrentItem) return;
    TogglePreference(CurrentItem->PictureFlag, id);
    ProjectModified = true;
    // An item in a bin has no span on the timeline to refresh.
    if (CurrentItem->OnComposition) RefreshItemSpan(CurrentItem);
    UpdateItemFloater(CurrentItem);
}

void NarrowImage() {
    if (!CurrentItem) return;
    OpenNarrowImageDialog(MainWindow, CurrentItem);
    UpdateItemFloater(CurrentItem);
}

void ShiftRows(UINT id) {
    if (ItemStruct* item = CurrentCompositionItem()) (id == IDM_ADD_ROW ? AddRow : CompactRow)(item);
}

void ToggleMode(UINT id) {
    // A reference, so that the toggle below changes the global mode itself and not a copy.
    bool& mode = id == IDM_RIPPLE_MODE ? RippleMode : CutToolOn;
    TogglePreference(mode, id);
    ShowCommandState(id);
}

// Selecting

ItemStruct* Neighbour(const ItemStruct* item, UINT id) {
    const ItemList& list = CompositionListOf(item);
    // Next and previous stay on the item's row, while up and down move among the items at the
    // cursor. IDM_SELECT_ITEM_DOWN arrives at the default.
    switch (id) {
        case IDM_SELECT_NEXT_ITEM: return NextItemOnRow(item, list, false);
        case IDM_SELECT_PREVIOUS_ITEM: return PreviousItemOnRow(item, list);
        case IDM_SELECT_ITEM_UP: return PreviousItemAtCursor(item, list);
        default: return NextItemAtCursor(item, list);
    }
}

void SelectNeighbour(CommandCall& call) {
    if (!CurrentItem) return;
    if (!CurrentItem->OnComposition) {
        const BinWindowRecord* bin = FrontmostBinWindow();
        // For an item in a bin the same command is passed on to the frontmost bin window. It is
        // posted, so it runs after this handler has returned.
        if (bin) win::PostCommand(bin->window, call.id, call.lParam);
        return;
    }
    ItemStruct* item = Neighbour(CurrentItem, call.id);
    if (!item) return;
    ClearSelection();
    SelectItem(CompositionListOf(item), item);
    MakeCurrent(item);
    AnnounceCurrentItem();
    const bool backwards = call.id == IDM_SELECT_PREVIOUS_ITEM || call.id == IDM_SELECT_ITEM_UP;
    // Going back or up puts the cursor on the item's end, going on or down on its start. For an
    // item at 1000 to 3000, Next goes to 1000 and Previous to 3000.
    GotoPosition(MsToFrames(backwards ? item->End() : item->Start));
    RevealRow(SectionOf(item), item->Row);
}

void SelectTimeRange(UINT id) {
    const int positionMs = FramesToMs(CursorFrame);
    const int endMs = CompositionEndMs();
    // A start that lies after the end marks a composition without items. Select All then covers
    // the stretch from 0 to the cursor.
    const bool empty = CompositionStartMs() > endMs;
    const int startMs = empty ? 0 : std::max(0, SnapToFrame(CompositionStartMs()));
    const int fromMs = id == IDM_SELECT_TO_END ? positionMs : startMs;
    int toMs = endMs;
    if (id == IDM_SELECT_ALL) toMs = empty ? positionMs : SnapToFrame(endMs);
    if (id == IDM_SELECT_TO_BEGIN) toMs = positionMs;
    // The cursor may lie outside the items, so the two ends are put in order. With items from 1000
    // to 9000 and the cursor at 4000, Select to Begin gives 1000 to 4000; with the cursor at 500
    // it gives 500 to 1000.
    SelectionStart = std::min(fromMs, toMs);
    SelectionEnd = std::max(fromMs, toMs);
    InvalidateTimeRuler();
}

}  // namespace

void hooks::RebuildUndoMenu() {
    // The menu is emptied from the front before it is filled, since the whole list is appended
    // anew each time.
    const HMENU menu = UndoMenu();
    while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
    for (const UndoMenuEntry& entry : UndoMenuEntries()) {
        AppendMenuA(menu, entry.enabled ? MF_ENABLED : MF_GRAYED, entry.id, MenuLiteral(entry.text).c_str());
    }
}

void hooks::EnablePasteCommands(bool enable) {
    EnableCommand(IDM_PASTE_INSERT, enable);
    EnableCommand(IDM_PASTE, enable);
}

CommandGroup EditCommands() {
    // Two ids in inner braces stand for a range and all ids between them: the entry from
    // IDM_SELECT_TO_BEGIN to IDM_SELECT_ALL also serves IDM_SELECT_TO_END. Renumbering the
    // commands must keep such groups together. Entries with kKeepPlaying leave any stopping to
    // their handler.
    static const CommandEntry commands[] = {
        {IDM_DELETE, kStopFirst, Delete},
        {IDM_DELETE_AND_COLLAPSE, kStopFirst, Delete},
        {{IDM_CUT, IDM_CUT_AND_COLLAPSE}, kStopFirst, Cut},
        {IDM_COPY, kKeepPlaying, CopySelection},
        {{IDM_PASTE_INSERT, IDM_PASTE}, kStopFirst, Paste},
        {IDM_DUPLICATE, kStopFirst, Duplicate},

        {{IDM_UNDO_ENTRY_FIRST, IDM_UNDO_ENTRY_LAST}, kStopFirst, UndoToEntry},
        {IDM_UNDO_LAST, kStopFirst, [] { UndoToEntry(UndoShortcutId()); }},
        {IDM_REDO_LAST, kStopFirst, [] { UndoToEntry(RedoShortcutId()); }},
        {IDM_UNDO_LIST, kStopFirst, ShowUndoList},

        {IDM_SEPARATE_AUDIO_VIDEO, kKeepPlaying, Separate},
        {IDM_ATTACH_AUDIO_VIDEO, kKeepPlaying, Attach},
        {IDM_AUDIO_CROSSFADE, kKeepPlaying, CrossfadeSelection},

        {IDM_TRANSITION_PARAMETERS, kStopFirst, ChangeParameters},
        {IDM_TRANSITION_CHOOSE_INPUT, kStopFirst, InputCommand(SourceKind::Transition, IDM_PICK_INPUT)},
        {IDM_TRANSITION_CHOOSE_OUTPUT, kStopFirst, InputCommand(SourceKind::Transition, IDM_PICK_OUTPUT)},
        {IDM_TRANSITION_SWAP, kStopFirst, InputCommand(SourceKind::Transition, IDM_PICK_SWAP)},
        {IDM_EFFECT_PARAMETERS, kStopFirst, ChangeParameters},
        {IDM_EFFECT_CHOOSE_SOURCE1, kStopFirst, InputCommand(SourceKind::Effect, IDM_PICK_SOURCE1)},
        {IDM_EFFECT_CHOOSE_SOURCE2, kStopFirst, InputCommand(SourceKind::Effect, IDM_PICK_SOURCE2)},
        {IDM_EFFECT_SWAP, kStopFirst, InputCommand(SourceKind::Effect, IDM_PICK_SWAP)},
        {IDM_ABOUT_EFFECT, kKeepPlaying, AboutEffect},
        {IDM_CHANGE_SPEED, kStopFirst, ChangeSpeed},
        {IDM_PICTURE_FLAG, kStopFirst, TogglePictureFlag},
        {IDM_NARROW_IMAGE, kStopFirst, NarrowImage},
        {{IDM_ADD_ROW, IDM_COMPACT_ROW}, kStopFirst, ShiftRows},

        {IDM_RIPPLE_MODE, kKeepPlaying, ToggleMode},
        {IDM_CUT_TOOL, kStopFirst, ToggleMode},

        {{IDM_SELECT_NEXT_ITEM, IDM_SELECT_ITEM_DOWN}, kStopFirst, SelectNeighbour},
        {{IDM_SELECT_TO_BEGIN, IDM_SELECT_ALL}, kStopFirst, SelectTimeRange},
        {IDM_CHANGE_SELECTION, kStopFirst, [] { RunChangeSelectionDialog(MainWindow); }},
    };
    return commands;
}

}  // namespace corvel
