// Fades on an item's opacity or volume graphs. Each pushes a graph undo record and updates playback.
#pragma once

namespace corvel {

struct ItemStruct;

void FadeIn(ItemStruct* item, int durationMs);
void FadeOut(ItemStruct* item, int durationMs);

// Fades the earlier item out and the later one in over their overlap. False, and no change, unless they
// are two different overlapping audio items of the composition.
bool AudioCrossfade(ItemStruct* a, ItemStruct* b);

// Hands the item's changed graphs to the playlists, repaints it, and previews the position when stopped.
void PublishGraphs(ItemStruct* item);

}  // namespace corvel
