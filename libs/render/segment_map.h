// The segments that a playback device holds, each with the VideoTree or AudioTree prepared from it. The
// device does the locking.
#pragma once

#include <map>
#include <memory>

#include "pluginhost/include/playing.h"

namespace render {

template <typename Tree>
class SegmentMap {
public:
    struct Segment {
        int Start() const { return record->Start; }
        int64_t End() const { return int64_t{record->Start} + record->Length; }

        AddSegmentToPlaylistStruct* record;
        std::unique_ptr<Tree> tree;
    };

    bool Empty() const { return segments_.empty(); }
    int64_t End() const { return Empty() ? 0 : segments_.rbegin()->second.End(); }

    // The segment that holds the position, else the next one; null beyond the last.
    const Segment* FirstEndingAfter(int position) const {
        auto at = segments_.upper_bound(position);
        if (at != segments_.begin() && std::prev(at)->second.End() > position) --at;
        return at != segments_.end() ? &at->second : nullptr;
    }

    void Add(AddSegmentToPlaylistStruct& record, std::unique_ptr<Tree> tree) {
        segments_.emplace(record.Start, Segment{&record, std::move(tree)});
    }

    void Clear(const ClearSegmentFromPlaylistStruct& range) {
        const int64_t end = int64_t{range.Start} + range.Length;
        for (auto at = segments_.lower_bound(range.Start); at != segments_.end() && at->first < end;) {
            at = at->second.End() <= end ? segments_.erase(at) : std::next(at);
        }
    }

    // False when no node took the new data. The old block is about to be freed, so no node anywhere may keep
    // it; without one, only the item's times tell its nodes from another's.
    bool Update(const UpdateItemInPlaylistStruct& update) {
        const int64_t itemEnd = int64_t{update.Start} - update.In + update.Out;
        bool changed = false;
        for (const auto& [start, segment] : segments_) {
            const bool inItem = segment.End() > update.Start && start <= itemEnd;
            if (inItem || update.OldData) changed |= Replace(segment.record->Tree, update);
        }
        return changed;
    }

private:
    static bool Replace(PlaylistNode* node, const UpdateItemInPlaylistStruct& update) {
        if (!node) return false;
        bool changed = node->Instance == update.Instance && node->Data == update.OldData;
        if (changed) {
            node->Data = update.Data;
            node->DataSize = update.DataSize;
        }
        for (PlaylistNode* child : node->Inputs()) changed |= Replace(child, update);
        return changed;
    }

    std::multimap<int, Segment> segments_;  // by start
};

}  // namespace render
