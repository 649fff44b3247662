/*
 * Makes fades by rewriting nodes in an item's graphs. FadeIn and FadeOut turn a duration into two
 * source times, and Fade puts the ramp between them; AudioCrossfade does one of each over the same
 * overlap. PublishGraphs comes last, so that playback, item window and preview get the finished
 * graphs.
 */
#include "editor/composition/fades.h"

#include <algorithm>

#include "editor/composition/feedback.h"
#include "editor/composition/item_windows.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/model/edit_state.h"
#include "editor/model/undo.h"

namespace corvel {
namespace {

// A straight ramp between nothing at silentMs and the graph's own level at fullMs.
void Fade(ItemStruct* item, int silentMs, int fullMs) {
    PushGraphUndo(item);
    silentMs = std::clamp(silentMs, 0, item->MaterialLength);
    fullMs = std::clamp(fullMs, 0, item->MaterialLength);
    const int graphCount = item->IsAudio() && IsStereoItem(item, CurrentQuality) ? 2 : 1;
    if (item->IsVideo()) item->PictureFlag = true;
    for (int slot = 0; slot < graphCount; ++slot) {
        Graph& graph = item->Graphs[slot];
        if (graph.empty()) continue;
        item->GraphFlag[slot] = false;
        // The margin keeps a level that is whole from losing a step to float rounding.
        const int level = static_cast<int>(GraphValueAt(graph, fullMs) * kGraphMax + 0.001f);
        // The level is read before this silent node goes in, since the node can change the graph's
        // value at fullMs.
        SetGraphValue(graph, silentMs, 0, false, true);
        SetGraphValue(graph, fullMs, level, false, true);
        const GraphNode* last = &graph.back();
        // The strict bounds spare the two nodes just set: in a ramp from 0 to 1000 a node at 400
        // goes, while those at 0 and 1000 stay. The graph's last node is kept wherever it lies.
        graph.remove_if([&](const GraphNode& node) {
            return &node != last && node.Position > std::min(silentMs, fullMs) &&
                   node.Position < std::max(silentMs, fullMs);
        });
    }
    PublishGraphs(item);
}

bool IsCompositionAudio(const ItemStruct* item) {
    return item && item->IsAudio() && item->OnComposition;
}

}  // namespace

void FadeIn(ItemStruct* item, int durationMs) {
    const int inMs = SnapToFrame(item->In);
    Fade(item, inMs, inMs + durationMs);
}

void FadeOut(ItemStruct* item, int durationMs) {
    const int outMs = SnapToFrame(item->Out);
    Fade(item, outMs, outMs - durationMs);
}

bool AudioCrossfade(ItemStruct* a, ItemStruct* b) {
    if (a == b || !IsCompositionAudio(a) || !IsCompositionAudio(b)) return false;
    ItemStruct* earlier = a->Start <= b->Start ? a : b;
    ItemStruct* later = earlier == a ? b : a;
    // An earlier end at 5000 and a later start at 4000 make both fades 1000 long. Items that only
    // touch give 0 and are refused.
    const int overlapMs = SnapToFrame(earlier->End()) - SnapToFrame(later->Start);
    if (overlapMs <= 0) return false;
    FadeOut(earlier, overlapMs);
    FadeIn(later, overlapMs);
    return true;
}

void PublishGraphs(ItemStruct* item) {
    UpdatePlayingGraphs(item);
    RepaintItem(item);
    if (!IsPlaying) PreviewComposition(FramesToMs(CursorFrame));
}

}  // namespace corvel
