#include "editor/engine/zones.h"

#include <algorithm>
#include <utility>

#include "editor/model/item.h"

namespace corvel {

int ZoneFrame(Zone place) {
    return MsToFrames(kTimelineEndMs) - static_cast<int>(place);
}

int ZoneMs(Zone place) {
    return FramesToMs(ZoneFrame(place));
}

bool IsHiddenItem(const ItemStruct* item) {
    return item->Start > kHiddenItemsMs;
}

int CompositionLimitMs() {
    return SnapToFrame(kPreviewAreaStartMs);
}

int CompositionEndMs() {
    return std::max(ItemListEnd(VideoItems), ItemListEnd(AudioItems));
}

int CompositionStartMs() {
    return std::min(ItemListStart(VideoItems), ItemListStart(AudioItems));
}

std::vector<FrameRange> CutAtItemEdges(const ItemList& items, FrameRange range) {
    // Only the items that reach into the range have edges in it, and a short range of a long composition
    // should cost what the range holds.
    ItemList nearby;
    ItemsInRange(items, nearby, FramesToMs(range.start), FramesToMs(range.end));
    std::vector<int> ends{range.end};
    for (const ItemStruct* item : nearby) {
        ends.push_back(FirstFrameOfEdge(item->Start));
        ends.push_back(FirstFrameOfEdge(item->End()));
    }
    std::sort(ends.begin(), ends.end());

    std::vector<FrameRange> pieces;
    int start = range.start;
    for (const int end : ends) {
        if (end > start && end <= range.end) pieces.push_back({std::exchange(start, end), end});
    }
    return pieces;
}

}  // namespace corvel
