/*
 * Builds the nodes and segments that are handed to the playlists, and picks the items that they
 * are made from. A node is both a plain record with raw pointers and the owner of what those
 * pointers refer to: its identity strings, its data and its children. The setters therefore change
 * the owned value first and then refresh the public pointer. The node makers build on one another,
 * from MakeNode through MakePluginNode to MakeEffectNode, and MakeSegment finally takes over the
 * finished root.
 */
#include "editor/engine/tree_node.h"

#include <algorithm>
#include <cstring>

#include "callback/texts/engine.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/playlists.h"
#include "editor/engine/rendered.h"
#include "editor/settings/messages.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

NodePtr MakeNode(ItemStruct* host, NodeTimes times) {
    auto node = std::make_unique<TreeNode>();
    node->host = host;
    node->SourceOffset = times.offset;
    node->End = times.end;
    node->Length = times.length;
    node->EffectNumber = host->EffectNumber;
    return node;
}

}  // namespace

// Leaves owner and data unset; a caller that attaches parameters or graphs sets both. The effect
// number from MakeNode is replaced by the one that EffectNumberOf gives.
NodePtr MakePluginNode(ItemStruct* item, NodeTimes times) {
    NodePtr node = MakeNode(item, times);
    node->Module = item->Source->Module;
    node->Instance = item->EffectInstance;
    node->EffectNumber = EffectNumberOf(item);
    node->SetIdentity(item->Source->Query.DeviceID, item->Source->Query.DeviceIID);
    return node;
}

// The copy lets the node keep its values when the item's block changes later. No block, or one of
// size 0, gives empty data whose Get() is null.
NodeData NodeData::OfParameters(const ItemStruct* item) {
    NodeData data;
    if (!item->ParamBlock || item->ParamBlockSize == 0) return data;
    data.size_ = item->ParamBlockSize;
    if (!item->Source->UsesGlobalParamBlocks()) {
        const auto* const bytes = static_cast<const uint8_t*>(item->ParamBlock);
        data.bytes_.assign(bytes, bytes + data.size_);
        return data;
    }
    // GPTR memory is fixed and zeroed: its handle is also its address, and it stays all zeros if
    // the item's block can't be locked. The item's block may be movable, hence the lock around the
    // copy.
    data.global_.Reset(GlobalAlloc(GPTR, data.size_));
    if (!data.global_) throw std::bad_alloc();
    if (const void* const bytes = GlobalLock(item->ParamBlock)) {
        std::memcpy(data.global_.Get(), bytes, data.size_);
        GlobalUnlock(item->ParamBlock);
    }
    return data;
}

NodeData NodeData::OfGraphs(const ItemStruct* item, bool masterGain) {
    NodeData data;
    data.bytes_ = BuildItemGraphsBuffer(item, masterGain);
    data.size_ = static_cast<uint32_t>(data.bytes_.size());
    return data;
}

void TreeNode::SetIdentity(std::string_view deviceId, std::string_view deviceIid) {
    DeviceID = deviceId_.assign(deviceId).c_str();
    DeviceIID = deviceIid_.assign(deviceIid).c_str();
}

// Data must be taken from data_ after the move, because the node, not the argument, owns the bytes
// from then on.
void TreeNode::SetData(NodeData data) {
    data_ = std::move(data);
    Data = data_.Get();
    DataSize = data_.Size();
}

void TreeNode::Append(NodePtr child) {
    childPointers_.push_back(child.get());
    children_.push_back(std::move(child));
    // Adding a pointer may reallocate the array, so Children is set again each time. The child
    // nodes themselves stay at their addresses.
    Children = childPointers_.data();
    ChildCount = static_cast<int32_t>(childPointers_.size());
}

void SegmentDeleter::operator()(AddSegmentToPlaylistStruct* segment) const {
    // Deleting through the base type would not destroy the root and its tree. This holds only for
    // segments that came from MakeSegment.
    delete &AsSegment(*segment);
}

SegmentPtr MakeSegment(NodePtr root, int start, int end, bool prerendered) {
    // The raw pointer is read before the root is moved into the segment. Since end is exclusive,
    // 100 to 130 gives a length of 30; a null root gives a segment without a tree.
    const AddSegmentToPlaylistStruct record{.Tree = root.get(), .Start = start, .Length = end - start};
    return SegmentPtr(new Segment{record, std::move(root), prerendered});
}

NodePtr MakeEffectNode(ItemStruct* item, NodeTimes times) {
    NodePtr node = MakePluginNode(item, times);
    node->owner = item;
    // The message doesn't stop the build: the node is still made, with empty data.
    if (item->ParamBlock && item->ParamBlockSize == 0 && item->IsVideo())
        ShowMessage(Text::BadParameterBlock);
    node->SetData(NodeData::OfParameters(item));
    media::CopyText(node->Name, item->PrivateDataFile);
    return node;
}

NodePtr MakeMediaLeaf(ItemStruct* item, NodeTimes times) {
    NodePtr node = MakeNode(item, times);
    const DeviceReader reader = ReaderForDevices(*item->Source);
    node->Module = reader.module;
    node->Instance = reader.handle;
    node->SetIdentity(reader.deviceId, reader.deviceIid);
    return node;
}

// The second reader is used only if the source has one at this quality and the video playlist is a
// sink. The result refers to strings inside the source, so it must not outlive it.
DeviceReader ReaderForDevices(const SourceStruct& source) {
    const int q = CurrentQuality;
    if (source.Reader2Module[q] && VideoPlaylist.isSink) {
        return {source.Reader2Module[q], source.Reader2[q], source.Reader2DeviceID[q],
                source.Reader2DeviceIID[q]};
    }
    return {source.ReaderModule[q], source.Reader[q], source.ReaderDeviceID[q], source.ReaderDeviceIID[q]};
}

ItemList::Items LayersAt(const ItemList& candidates, const ItemList& list, int firstMs, int lastMs,
                         const std::function<bool(const ItemStruct&)>& shows) {
    ItemList present;
    ItemsInRange(candidates, present, firstMs, lastMs);
    if (&candidates != &list) ItemListKeepCommon(list, present);
    // Filtering comes before the topmost items are picked, so that an effect which isn't shown
    // can't take the place of the items that feed it.
    if (shows) {
        for (ItemStruct* item : ItemsByStart(present))
            if (!shows(*item)) ItemListRemove(present, item);
    }
    ItemList tops;
    TopmostItems(present, tops);
    return ItemsByRow(tops);
}

ItemStruct* RenderedStandIn(const ItemList& list, int firstMs, int lastMs, Medium medium, unsigned flags) {
    const bool video = medium == Medium::Video;
    // The files show the whole composition, so they can't stand in for a choice of its items.
    if ((flags & (kTreeAllLayers | kTreeNoRendered)) || &list != (video ? &VideoItems : &AudioItems)) {
        return nullptr;
    }
    // One item found at both ends also covers the time between them. Two different files at the
    // ends give null.
    ItemStruct* const item = FindRenderedItemAt(firstMs, video);
    return item && item == FindRenderedItemAt(lastMs, video) ? item : nullptr;
}

bool IsLevelAt(const Graph& graph, int value) {
    return std::ranges::all_of(graph, [value](const GraphNode& node) { return node.Value == value; });
}

}  // namespace corvel
