/*
 * Carries out undo and redo with the same step: Toggle exchanges what a record holds with what the
 * project has, so the next call reverses it. Positions and graphs are swapped in place, while
 * items that leave and return go through ParkItems and UnparkItems. The stretches touched are
 * gathered in ChangedSpans, and the caller asks for Rebuild after its last toggle, so that records
 * touching the same stretch share one update.
 */
#include "editor/model/undo_record.h"

#include <algorithm>
#include <climits>
#include <tuple>
#include <utility>

#include "callback/include/texts.h"
#include "callback/texts/model.h"
#include "editor/model/hooks.h"
#include "editor/model/library.h"

namespace corvel {
namespace {

class TimeSpan {
public:
    void Include(const ItemStruct& item) {
        start_ = std::min(start_, item.Start);
        end_ = std::max(end_, item.End());
    }

    void Refresh(bool video, ChangedSpans& spans) const {
        if (start_ < end_) spans.Refresh(start_, end_, video);
    }

private:
    int start_ = INT_MAX;
    int end_ = INT_MIN;
};

void RestorePositions(std::vector<ItemSnapshot>& positions, ChangedSpans& spans) {
    TimeSpan video;
    TimeSpan audio;
    bool rendersFollowed = false;
    for (ItemSnapshot& saved : positions) {
        ItemStruct& item = *saved.item;
        auto now = std::tie(item.Start, item.In, item.Out, item.Row);
        auto then = std::tie(saved.start, saved.in, saved.out, saved.row);
        if (now == then) continue;

        TimeSpan& changed = item.IsVideo() ? video : audio;
        // Counted before and after the swap, since both the place left and the place taken change:
        // from 5000-7000 back to 1000-3000 makes a span of 1000 to 7000.
        changed.Include(item);
        spans.Include(item);
        // Both tuples hold references, so this exchanges the item's own fields with the saved ones
        // and leaves the record ready for the opposite step.
        now.swap(then);
        changed.Include(item);
        spans.Include(item);
        rendersFollowed |= !item.OnComposition;
        InvalidateItemIndexes(&item);
        if (item.OnComposition && item.HasWindow()) hooks::PlaceItemWindow(&item);
    }

    // What was rendered of these stretches since the edit shows the items in the wrong places now.
    if (rendersFollowed) return;
    if (!RenderedVideo.empty()) video.Refresh(true, spans);
    if (!RenderedAudio.empty()) audio.Refresh(false, spans);
}

void SwapGraphs(ItemStruct* item, std::vector<Graph>& graphs) {
    // Swaps as many as were saved: one for a speed change, all the editable ones for a graph edit.
    std::swap_ranges(graphs.begin(), graphs.end(), item->Graphs.begin());
    if (item->HasWindow()) hooks::RedrawItemWindow(item);
    hooks::UpdatePlayingGraphs(item);
}

}  // namespace

void ChangedSpans::Include(const ItemStruct& item) {
    Span& span = item.IsVideo() ? video_ : audio_;
    span.start = std::min(span.start, item.Start);
    span.end = std::max(span.end, item.End());
    span.fresh = false;
}

void ChangedSpans::Refresh(int startMs, int endMs, bool video) {
    hooks::RefreshPlayback(startMs, endMs, video);
    Span& span = video ? video_ : audio_;
    // Fresh only when the refresh covers all that has changed so far: with changes from 1000 to
    // 7000, refreshing 2000 to 5000 leaves the rebuild due.
    span.fresh = startMs <= span.start && span.end <= endMs;
}

void ChangedSpans::Rebuild() const {
    if (video_.start < video_.end && !video_.fresh) hooks::RebuildChangedSpan(video_.start, video_.end, true);
    if (audio_.start < audio_.end && !audio_.fresh)
        hooks::RebuildChangedSpan(audio_.start, audio_.end, false);
}

std::vector<ItemSnapshot> SnapshotPositions(ItemStruct* lead) {
    std::vector<ItemSnapshot> positions;
    positions.reserve(VideoItems.size() + AudioItems.size());
    const auto add = [&](ItemStruct* item) {
        // PushUndo marks just the items a record names or groups, so those in a snapshot are
        // marked here.
        item->Remembered = true;
        positions.push_back({item, item->Start, item->In, item->Out, item->Row});
    };

    // The lead may be in a bin, or out of its list while it is dragged.
    ItemStruct* const partner = lead ? lead->Partner : nullptr;
    for (ItemStruct* item : {lead, partner}) {
        if (item) add(item);
    }
    const auto addOthers = [&](const ItemList& items) {
        for (ItemStruct* item : items) {
            // An item must be listed once. With two entries, a redo would move it by the first and
            // move it back by the second.
            if (item != lead && item != partner) add(item);
        }
    };
    addOthers(VideoItems);
    addOthers(AudioItems);
    for (const LibraryList* renders : {&RenderedAudio, &RenderedVideo}) {
        for (const SourceStruct* source : *renders) addOthers(source->Items);
    }
    return positions;
}

void UndoStruct::Toggle(ChangedSpans& changed) {
    switch (type) {
        case UndoType::Move:
        case UndoType::Trim: RestorePositions(positions, changed); break;
        case UndoType::GraphAdjust: SwapGraphs(item, graphs); break;
        case UndoType::ChangeSpeed:
            std::swap(item->Speed, speed);
            std::swap(item->MaterialLength, materialLength);
            // RestorePositions passes over an item whose times and row are equal, but at another
            // speed it still plays differently.
            changed.Include(*item);
            RestorePositions(positions, changed);
            SwapGraphs(item, graphs);
            break;
        case UndoType::SeparateAV:
            // Links the two again only while both are parked or neither is, and unlinks them only
            // if they are still partners. Otherwise just the undoable flag flips.
            if (undoable && item->Parked == partner->Parked) LinkPartner(item, partner);
            if (!undoable && item->Partner == partner) UnlinkPartner(item);
            break;
        case UndoType::Add:
        case UndoType::Paste:
        case UndoType::Delete:
        case UndoType::Cut:
            for (const ItemStruct* member : group) changed.Include(*member);
            // True when the items leave: undoing an add or paste, or redoing a delete or cut.
            if (undoable == (type == UndoType::Add || type == UndoType::Paste)) {
                placement = ParkItems(group);
                RestorePositions(positions, changed);
            } else {
                // The reverse order of the branch above, so that the items return to the layout
                // their placement was taken from.
                RestorePositions(positions, changed);
                UnparkItems(group, std::exchange(placement, {}),
                            type == UndoType::Cut || type == UndoType::Paste);
            }
            for (const ItemStruct* member : group) changed.Include(*member);
            break;
    }
    undoable = !undoable;
}

bool UndoStruct::Forget(const ItemStruct* gone) {
    std::erase_if(positions, [=](const ItemSnapshot& saved) { return saved.item == gone; });
    placement.Forget(gone);
    ItemListRemove(group, gone);
    if (item != gone && partner != gone) return true;
    item = nullptr;
    // A move or trim needs the item just for its menu name and lives on without it. For other
    // types the caller erases the record.
    return type == UndoType::Move || type == UndoType::Trim;
}

std::string UndoStruct::MenuText() const {
    const auto verb = [&](TextId undo, TextId redo) {
        return MyLoadString(undoable ? undo : redo) + (item ? item->Name : "");
    };
    // Reads item without a test: the types that use it are dropped by Forget when their item goes.
    const auto suffix = [&](TextId audio, TextId video) {
        return MyLoadString(item->IsAudio() ? audio : video);
    };
    switch (type) {
        case UndoType::Move: return verb(Text::UndoMove, Text::RedoMove);
        case UndoType::Trim: return verb(Text::UndoTrim, Text::RedoTrim);
        case UndoType::Delete:
            return verb(Text::UndoDelete, Text::RedoDelete) + suffix(Text::AudioSuffix, Text::VideoSuffix);
        case UndoType::GraphAdjust:
            return verb(Text::UndoAdjust, Text::RedoAdjust) +
                   suffix(Text::VolumeSuffix, Text::VideoLevelSuffix);
        case UndoType::Add:
            return verb(Text::UndoAdd, Text::RedoAdd) + suffix(Text::AudioSuffix, Text::VideoSuffix);
        case UndoType::SeparateAV: return verb(Text::UndoSeparate, Text::RedoSeparate);
        case UndoType::ChangeSpeed: return verb(Text::UndoChangeSpeed, Text::RedoChangeSpeed);
        case UndoType::Cut: return verb(Text::UndoCut, Text::RedoCut);
        case UndoType::Paste: return verb(Text::UndoPaste, Text::RedoPaste);
    }
    return {};
}

}  // namespace corvel
