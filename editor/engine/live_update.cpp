// Hands changed parameters and graphs to the segments that a device already holds, even while it plays.
#include "editor/base/program.h"
#include "editor/engine/effect_calls.h"
#include "editor/engine/host_callbacks.h"
#include "editor/engine/playlist_steps.h"
#include "editor/engine/rendered.h"
#include "editor/engine/tree_node.h"
#include "editor/model/project.h"
#include "libs/media/text.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

// Decides both which nodes of an item are updated and which of its data is sent to them.
enum class Change { Parameters, Graphs };

// Points into the playlist's segments and their trees and owns neither, so it is valid only until
// a segment is removed.
struct QueuedNode {
    const AddSegmentToPlaylistStruct* segment;
    TreeNode* node;
};

// Visits the whole subtree and does not stop at a match, because an item may own more than one
// node in it.
void CollectNodes(const Segment& segment, TreeNode& node, const ItemStruct* item, Change change,
                  std::vector<QueuedNode>& found) {
    // Nodes hosted by these two built-in effects take graphs, the others a parameter block. A node
    // is picked only when its sort fits the change, so a parameter block never goes to a node that
    // expects graphs.
    const bool holdsGraphs = node.host == VideoAttributesItem || node.host == AudioLevelItem;
    if (node.owner == item && holdsGraphs == (change == Change::Graphs)) found.push_back({&segment, &node});
    for (int i = 0; i < node.ChildCount; ++i) CollectNodes(segment, node.Child(i), item, change, found);
}

// Every node has its own copy of the data, so each is updated by itself, over the times of its segment.
bool SendUpdate(Playlist& playlist, const QueuedNode& queued, const ItemStruct* item, Change change) {
    TreeNode& node = *queued.node;
    const bool graphs = change == Change::Graphs;
    // update.Data points into this object, so it must live until the call below returns. It moves
    // into the node only once the device has accepted it; after a refusal the node keeps its old
    // data.
    NodeData data = graphs ? NodeData::OfGraphs(item) : NodeData::OfParameters(item);

    UpdateItemInPlaylistStruct update;
    update.Instance = node.Instance;
    update.EffectNumber = graphs ? 0 : node.EffectNumber;
    update.Data = data.Get();
    update.DataSize = data.Size();
    if (!graphs) media::CopyText(update.Name, item->PrivateDataFile);
    update.Start = queued.segment->Start;
    update.SourceLength = node.Length;
    update.In = node.SourceOffset;
    update.Out = node.End;
    update.CompositionLength = PositionOf(playlist.medium, MsToFrames(CompositionEndMs()));
    update.ProgramDirectory = ProgramDirectory().c_str();
    update.GraphicsDirectory = GraphicsDirectoryPointers()[0];
    update.PlaylistHandle = playlist.handle;
    update.PlaylistModule = playlist.module;
    update.PreviousData = update.OldData = node.Data;
    // A node made with another data file is not updated in place; false makes the caller fall
    // back.
    if (!graphs && item->PrivateDataFile != node.Name) return false;
    if (!EXAVFILE_UpdateItemInPlaylist(playlist.module, playlist.handle, &update)) return false;
    node.SetData(std::move(data));
    return true;
}

// Tries to change the segments where they are, and otherwise rebuilds the item's span. The result
// tells whether the playlists held the item at all, not whether the change in place worked.
bool UpdateQueuedItem(ItemStruct* item, Change change) {
    ProjectModified = true;
    const SendLock lock;
    if (!lock) return false;
    Playlist& playlist = PlaylistOf(item->IsVideo() ? Medium::Video : Medium::Audio);
    const int start = PositionOf(playlist.medium, MsToFrames(item->Start));
    const int end = PositionOf(playlist.medium, MsToFrames(item->End()));

    std::vector<QueuedNode> nodes;
    bool realTime = false;
    bool rendered = false;
    bool queued = AloneItemOf(playlist.medium) == item;
    for (const auto& [record, kind] : playlist.segments) {
        const Segment& segment = AsSegment(*record);
        // Nodes are collected before the overlap test, so those of an item outside the composition
        // are found too.
        if (segment.root) CollectNodes(segment, *segment.root, item, change, nodes);
        // Both spans are half-open: for an item over 100 to 200, a segment that ends at 100 or
        // starts at 200 does not count.
        if (!item->OnComposition || segment.Start >= end || segment.Start + segment.Length <= start) continue;
        queued = true;
        realTime |= kind == SegmentKind::RealTime;
        rendered |= kind == SegmentKind::Rendered;
    }

    // Without a node of its own, the item was left out of the trees while its data changed nothing.
    const bool onlyPlaceholders = queued && !realTime && AloneItemOf(playlist.medium) != item;
    // A rendered segment has the old look fixed in its file, so a single one rules out a change in
    // place.
    bool inPlace = !rendered && (!nodes.empty() || onlyPlaceholders);
    // After the first refusal && skips the remaining nodes. For an item on the composition,
    // RefreshPlayback below then covers those already changed.
    for (const QueuedNode& node : nodes) inPlace = inPlace && SendUpdate(playlist, node, item, change);

    // Rendered files of the span are stale too while the playlists hold something else.
    if (item->OnComposition && !(inPlace && PlaylistsCurrent)) {
        if (inPlace) {
            RemoveRenderedItems(item->Start, item->End(), item->IsVideo());
        } else {
            RefreshPlayback(item->Start, item->End(), item->IsVideo());
        }
    }
    if (!inPlace) ForgetAloneItem(item);
    return queued || !nodes.empty();
}

}  // namespace

bool UpdatePlayingItem(ItemStruct* item, void* block, int size, const char* dataFile) {
    {
        // The list lock ends with this block, before UpdateQueuedItem asks for the send lock.
        const ListLock lock;
        item->ParamBlock = block;
        item->ParamBlockSize = size;
        if (dataFile && *dataFile) item->PrivateDataFile = dataFile;
    }
    return UpdateQueuedItem(item, Change::Parameters);
}

bool UpdatePlayingGraphs(ItemStruct* item) {
    return UpdateQueuedItem(item, Change::Graphs);
}

}  // namespace corvel
