// The editor's side of a node tree, and the steps that its video and its audio builder share.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/engine/node_tree.h"
#include "libs/win/handle.h"

namespace corvel {

// A node's own copy of a parameter block or of an item's graphs.
class NodeData {
public:
    NodeData() = default;
    static NodeData OfParameters(const ItemStruct* item);
    static NodeData OfGraphs(const ItemStruct* item, bool masterGain = true);

    void* Get() { return global_ ? global_.Get() : bytes_.empty() ? nullptr : bytes_.data(); }
    uint32_t Size() const { return size_; }

private:
    std::vector<uint8_t> bytes_;
    win::GlobalMemory global_;  // for modules with a single entry point
    uint32_t size_ = 0;
};

struct TreeNode;
using NodePtr = std::unique_ptr<TreeNode>;

struct TreeNode : PlaylistNode {
    ItemStruct* host = nullptr;   // whose plug-in makes the output; null in a leaf of silence
    ItemStruct* owner = nullptr;  // whose parameters or graphs are its data

    void SetIdentity(std::string_view deviceId, std::string_view deviceIid);
    void SetData(NodeData data);
    void Append(NodePtr child);
    TreeNode& Child(int index) const { return *children_[index]; }
    bool IsOpaque() const { return Flags & NodeFlag::kOpaque; }
    void SetOpaque(bool opaque) { Flags = (Flags & ~NodeFlag::kOpaque) | (opaque ? NodeFlag::kOpaque : 0); }

private:
    std::string deviceId_;
    std::string deviceIid_;
    NodeData data_;
    std::vector<NodePtr> children_;
    std::vector<PlaylistNode*> childPointers_;
};

// Every node and segment that the engine hands out is one of its own.
inline const TreeNode& AsTreeNode(const PlaylistNode& node) {
    return static_cast<const TreeNode&>(node);
}

struct Segment : AddSegmentToPlaylistStruct {
    NodePtr root;
    bool prerendered = false;
};

inline Segment& AsSegment(AddSegmentToPlaylistStruct& segment) {
    return static_cast<Segment&>(segment);
}

SegmentPtr MakeSegment(NodePtr root, int start, int end, bool prerendered = false);

// A stretch of a node's own time.
struct NodeTimes {
    int offset = 0;
    int end = 0;
    int length = 0;
};

// A node that runs the item's effect on the item's parameters.
NodePtr MakeEffectNode(ItemStruct* item, NodeTimes times);

// A node of the item's effect without any data, as the built-in effects start out.
NodePtr MakePluginNode(ItemStruct* item, NodeTimes times);

// A leaf that reads the item's file.
NodePtr MakeMediaLeaf(ItemStruct* item, NodeTimes times);

// The reader that a playback device is to use for a source.
struct DeviceReader {
    HMODULE module;
    void* handle;
    const std::string& deviceId;
    const std::string& deviceIid;
};
DeviceReader ReaderForDevices(const SourceStruct& source);

// The items of `candidates` between the two times that `list` holds and that feed no other, lowest row first.
// With `shows`, only those of them that it takes.
ItemList::Items LayersAt(const ItemList& candidates, const ItemList& list, int firstMs, int lastMs,
                         const std::function<bool(const ItemStruct&)>& shows = nullptr);

// The pre-rendered file's item that may stand in for the list's items between the two times, or null.
ItemStruct* RenderedStandIn(const ItemList& list, int firstMs, int lastMs, Medium medium, unsigned flags);

// Whether every node of the graph has that value.
bool IsLevelAt(const Graph& graph, int value);

// The segment of the hidden item at Zone::Background or Zone::Placeholder, and of silence.
SegmentPtr MakeHiddenVideoSegment(const ImageFormatStruct& format, int start, int end, Zone hiddenItem);
SegmentPtr MakeSilentSegment(const AudioFormatStruct& format, int start, int end);

}  // namespace corvel
