/*
 * Keeps all edits in one list, newest first, in which undone and undoable records stand together.
 * A Push function saves what is needed to reverse the edit and hands it to PushUndo, which numbers
 * the record and moves the overflow to pushedOut. UndoToLevel toggles a record with those that
 * GoesWith ties to it and brings them to the front. ForgetUnchangedEdit takes back the latest
 * push, and relies on BeginUndoableEdit having run once for that edit.
 */
#include "editor/model/undo.h"

#include <algorithm>
#include <list>
#include <tuple>

#include "callback/include/texts.h"
#include "callback/texts/model.h"
#include "editor/model/hooks.h"
#include "editor/model/library.h"
#include "editor/model/project.h"
#include "editor/model/undo_record.h"
#include "editor/settings/preferences.h"

namespace corvel {
namespace {

constexpr int kEditableGraphCount = kRightDepthGraph + 1;

std::list<UndoStruct> history;
// The oldest records, which the newest push left no room for. They come back when that edit comes to
// nothing, and are let go at the next push.
std::list<UndoStruct> pushedOut;
unsigned lastSerial = 0;
bool modifiedBeforeEdit = false;  // ProjectModified before the newest BeginUndoableEdit

void Release(std::list<UndoStruct>& records) {
    while (!records.empty()) {
        // Copied because the record goes first, so that IsHeldByUndo no longer counts it when the
        // items are released.
        const ItemList held = records.back().group;
        records.pop_back();
        ReleaseParkedItems(held);
    }
}

// Keeps the newest recordCount records; none of the history can come back after this.
void TrimHistory(int recordCount) {
    Release(pushedOut);
    while (std::ssize(history) > recordCount) {
        pushedOut.splice(pushedOut.begin(), history, std::prev(history.end()));
        Release(pushedOut);
    }
}

int RecordLimit() {
    // Capped so that the menu ids stay within the kUndoIdCount reserved ones: level 1 keeps 2
    // records, levels 15 and 40 both keep 16, and level 0 keeps none.
    return UndoLevel < 1 ? 0 : std::min(UndoLevel, kUndoIdCount - 1) + 1;
}

std::vector<Graph> FirstGraphs(const ItemStruct* item, int count) {
    return {item->Graphs.begin(), item->Graphs.begin() + count};
}

// Whether choosing one record also acts on another that stands in front of it.
bool GoesWith(const UndoStruct& record, const UndoStruct& chosen) {
    // Graph edits have histories of their own, one for each item.
    if (record.type == UndoType::GraphAdjust || chosen.type == UndoType::GraphAdjust) {
        if (record.type != chosen.type || record.item != chosen.item) return false;
    }
    // With edits 1, 2 and 3 undoable, choosing 1 undoes all three. Redoing 1 and then 2 leaves 1
    // alone the second time, since its serial is lower.
    if (record.undoable == chosen.undoable) return true;
    // A redo first takes back the edits that were made in its place, but not those that led up to it.
    return record.undoable && record.serial > chosen.serial;
}

int ShortcutId(bool undoable) {
    const auto found = std::find_if(history.begin(), history.end(),
                                    [=](const UndoStruct& record) { return record.undoable == undoable; });
    return kFirstUndoId +
           (found == history.end() ? 0 : static_cast<int>(std::distance(history.begin(), found)));
}

// Whether every composition item is one of the snapshot's, where it was.
bool StandsAsSnapshot(const std::vector<ItemSnapshot>& positions) {
    std::vector<const ItemStruct*> known;
    known.reserve(positions.size());
    for (const ItemSnapshot& saved : positions) {
        const ItemStruct& item = *saved.item;
        if (std::tie(item.Start, item.In, item.Out, item.Row) !=
            std::tie(saved.start, saved.in, saved.out, saved.row))
            return false;
        known.push_back(saved.item);
    }
    std::sort(known.begin(), known.end());
    const auto isKnown = [&](const ItemStruct* item) {
        return std::binary_search(known.begin(), known.end(), item);
    };
    // An item that came onto the composition after the snapshot is unknown, so the edit counts as
    // a change even when nothing else moved.
    return std::all_of(VideoItems.begin(), VideoItems.end(), isKnown) &&
           std::all_of(AudioItems.begin(), AudioItems.end(), isKnown);
}

}  // namespace

bool BeginUndoableEdit() {
    // Read before it is set. A second call within the same edit would save true and lose the
    // earlier mark.
    modifiedBeforeEdit = ProjectModified;
    ProjectModified = true;
    return UndoLevel >= 1;
}

void PushUndo(UndoStruct record) {
    for (ItemStruct* item : {record.item, record.partner}) {
        if (item) item->Remembered = true;
    }
    for (ItemStruct* item : record.group) item->Remembered = true;
    record.serial = ++lastSerial;
    history.push_front(std::move(record));
    // What the previous push displaced goes first, so that pushedOut holds just this push's
    // overflow for ForgetUnchangedEdit to return.
    Release(pushedOut);
    while (std::ssize(history) > RecordLimit())
        pushedOut.splice(pushedOut.begin(), history, std::prev(history.end()));
    hooks::RebuildUndoMenu();
}

void PushMoveUndo(ItemStruct* lead, ItemStruct* named) {
    if (BeginUndoableEdit())
        PushUndo({.type = UndoType::Move, .item = named, .positions = SnapshotPositions(lead)});
}

void PushTrimUndo(ItemStruct* named) {
    if (BeginUndoableEdit())
        PushUndo({.type = UndoType::Trim, .item = named, .positions = SnapshotPositions(nullptr)});
}

void PushGraphUndo(ItemStruct* item) {
    if (!BeginUndoableEdit()) return;
    PushUndo({.type = UndoType::GraphAdjust, .item = item, .graphs = FirstGraphs(item, kEditableGraphCount)});
}

void PushSpeedUndo(ItemStruct* item) {
    if (!BeginUndoableEdit()) return;
    // The change cuts the first graph to the new length.
    PushUndo({.type = UndoType::ChangeSpeed,
              .item = item,
              .positions = SnapshotPositions(item),
              .graphs = FirstGraphs(item, 1),
              .speed = item->Speed,
              .materialLength = item->MaterialLength});
}

void PushAddUndo(ItemStruct* item) {
    // No placement yet: the first Toggle parks the item and fills it in.
    if (BeginUndoableEdit()) PushUndo({.type = UndoType::Add, .item = item, .group = ItemList::Items{item}});
}

void PushSeparateUndo(ItemStruct* item, ItemStruct* partner) {
    // The partner is tested second, so that the project is marked modified even without one.
    if (BeginUndoableEdit() && partner)
        PushUndo({.type = UndoType::SeparateAV, .item = item, .partner = partner});
}

void PushDeleteUndo(ItemStruct* item) {
    if (!BeginUndoableEdit()) return;
    const ItemList group = ItemList::Items{item};
    // ParkItems carries out the removal while the record is built. Its result is what Toggle later
    // gives to UnparkItems to put the item back.
    PushUndo({.type = UndoType::Delete, .item = item, .group = group, .placement = ParkItems(group)});
}

void ForgetUnchangedEdit() {
    if (history.empty()) return;
    const UndoStruct& newest = history.front();
    const bool positional = newest.type == UndoType::Move || newest.type == UndoType::Trim;
    // A record that stands undone, or an older one that a toggle brought to the front, is not the
    // edit that just ended and stays.
    if (!positional || !newest.undoable || newest.serial != lastSerial || !StandsAsSnapshot(newest.positions))
        return;
    history.pop_front();
    // They came off the end and kept their order, so they go back there in one piece.
    history.splice(history.end(), pushedOut);
    --lastSerial;
    ProjectModified = modifiedBeforeEdit;
    hooks::RebuildUndoMenu();
}

void ClearUndo() {
    TrimHistory(0);
    hooks::RebuildUndoMenu();
}

void UndoToLevel(int position) {
    if (position < 0 || position >= std::ssize(history)) return;
    const auto chosen = std::next(history.begin(), position);
    std::vector<std::list<UndoStruct>::iterator> records;
    // Collected before anything is toggled, because Toggle flips undoable, which GoesWith
    // compares, and the splice changes positions. List iterators stay valid through it.
    for (auto record = history.begin(); record != std::next(chosen); ++record) {
        if (GoesWith(*record, *chosen)) records.push_back(record);
    }

    ChangedSpans changed;
    for (const auto record : records) {
        record->Toggle(changed);
        // Moving each to the front reverses their order: undoing 3 and then 2 leaves 2 in front of
        // 3, so a later redo of 3 replays 2 first.
        history.splice(history.begin(), history, record);
    }
    ProjectModified = true;
    TrimHistory(RecordLimit());
    hooks::RebuildUndoMenu();
    changed.Rebuild();
}

bool IsRenderedItemHeld(const ItemStruct* item) {
    const auto holdsIt = [=](const SourceStruct* source) { return ItemListContains(item, source->Items); };
    return std::any_of(RenderedVideo.begin(), RenderedVideo.end(), holdsIt) ||
           std::any_of(RenderedAudio.begin(), RenderedAudio.end(), holdsIt);
}

std::vector<UndoMenuEntry> UndoMenuEntries() {
    if (history.empty()) return {{.text = MyLoadString(Text::NothingToUndo), .enabled = false}};
    std::vector<UndoMenuEntry> entries;
    for (const UndoStruct& record : history) {
        UndoMenuEntry entry{kFirstUndoId + static_cast<int>(entries.size()), record.MenuText()};
        // The first record in each state gets the shortcut. If the newest is undone and the next
        // is not, Ctrl+A goes to id 150 and Ctrl+Z to 151.
        if (entry.id == ShortcutId(record.undoable)) entry.text += record.undoable ? "\tCtrl+Z" : "\tCtrl+A";
        entries.push_back(std::move(entry));
    }
    return entries;
}

int UndoShortcutId() {
    return ShortcutId(true);
}

int RedoShortcutId() {
    return ShortcutId(false);
}

bool IsHeldByUndo(const ItemStruct* item) {
    // Just the group counts: an item that a record merely names or has a position for is not held.
    const auto holds = [=](const UndoStruct& record) { return ItemListContains(item, record.group); };
    return std::any_of(history.begin(), history.end(), holds) ||
           std::any_of(pushedOut.begin(), pushedOut.end(), holds);
}

void ForgetItemInUndo(const ItemStruct* item) {
    const auto isNamed = [=](const UndoStruct& record) {
        return record.item == item || record.partner == item;
    };
    // Asked before the loop, since Forget clears the name and erase removes the record. Records in
    // pushedOut are not in the menu.
    const bool menuChanges = std::any_of(history.begin(), history.end(), isNamed);
    for (std::list<UndoStruct>* records : {&history, &pushedOut}) {
        for (auto record = records->begin(); record != records->end();) {
            record = record->Forget(item) ? std::next(record) : records->erase(record);
        }
    }
    if (menuChanges) hooks::RebuildUndoMenu();
}

}  // namespace corvel
