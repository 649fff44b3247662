// The playlists' time axis: the composition, then the preview area where one item lies alone, then the
// reserved zone of the hidden items.
#pragma once

#include <vector>

namespace corvel {

class ItemList;
struct ItemStruct;

inline constexpr int kPreviewAreaStartMs = 30'000'000;
inline constexpr int kPreviewAreaEndMs = 43'860'000;
inline constexpr int kTimelineEndMs = 44'000'000;
inline constexpr int kPlaylistEndMs = 44'140'000;

// Places in the reserved zone, in frames before the end of the time line.
enum class Zone {
    VideoStart = 6000,
    BlankStart = 4500,  // from here on the compositor draws no item
    Placeholder = 4000,
    PlaceholderEnd = 3500,
    AudioStart = 2000,
    Background = 100,
};

// At the project's frame rate.
int ZoneFrame(Zone place);
int ZoneMs(Zone place);

// Whatever starts after this is a hidden item, at any frame rate.
inline constexpr int kHiddenItemsMs = (kPreviewAreaStartMs + kTimelineEndMs) / 2;
bool IsHiddenItem(const ItemStruct* item);

// kPreviewAreaStartMs on a whole frame.
int CompositionLimitMs();

// Where the last video or audio item of the composition ends, and where the first starts.
int CompositionEndMs();
int CompositionStartMs();

struct FrameRange {
    int start = 0;
    int end = 0;
};

// The range, cut at every frame where an item starts or ends: one piece for each segment.
std::vector<FrameRange> CutAtItemEdges(const ItemList& items, FrameRange range);

}  // namespace corvel
