// The trees of the composition's pictures.
#include <algorithm>
#include <cmath>

#include "editor/engine/effect_host.h"
#include "editor/engine/host_callbacks.h"
#include "editor/engine/playlists.h"
#include "editor/engine/rendered.h"
#include "editor/engine/tree_node.h"
#include "editor/settings/preferences.h"
#include "pluginhost/include/builtin_effects.h"

namespace corvel {
namespace {

// The format must be able to carry alpha and must not be flagged as having invalid alpha. The
// segment builders make the background opaque when this is false.
bool HasValidAlpha(const ImageFormatStruct& format) {
    return !(format.Flags & ImageFlag::kAlphaInvalid) && FormatHasAlpha(format.Guid);
}

bool NeedsAttributes(const ItemStruct* item) {
    // An opacity graph at its maximum throughout, with no GraphsFlag and no crop, would change
    // nothing, so the extra node is saved. A single graph node below the maximum, or a crop of 1,
    // is enough to need it.
    const bool plain = item->GraphFlag[kOpacityGraph] && IsLevelAt(item->Graphs[kOpacityGraph], kGraphMax) &&
                       !item->GraphsFlag && item->CropH <= 0 && item->CropV <= 0;
    return item->PictureFlag && !plain;
}

// An effect that declares its own opacity is opaque when its item's transparency is switched off; any other
// when all its inputs are.
void ApplyOpaqueRule(TreeNode& node, const ItemStruct* deciding) {
    // Call this after the inputs are appended: a node with none counts as having only opaque ones.
    const auto opaque = [](const PlaylistNode* child) { return child->Flags & NodeFlag::kOpaque; };
    node.SetOpaque(deciding->EffectFlags & EffectInfoFlag::kOwnOpacity
                       ? !deciding->PictureFlag
                       : std::ranges::all_of(node.Inputs(), opaque));
}

// Gives a file's leaf, and the scale node that stretches it over the whole frame, the same opacity.
TreeNode& SetFileOpaque(TreeNode& root, bool opaque) {
    root.SetOpaque(opaque);
    // Returns the deepest first child, which is the leaf, so that Background can set the colour
    // there.
    return root.ChildCount > 0 ? SetFileOpaque(root.Child(0), opaque) : root;
}

class VideoTreeBuilder {
public:
    // The list and the format are kept by reference and must outlive the builder. The end frame is
    // exclusive.
    VideoTreeBuilder(const ItemList& list, const ImageFormatStruct& format, int start, int end,
                     unsigned flags)
        : list_(list), format_(format), start_(start), end_(end), flags_(flags) {}

    // The item with its opacity and crop.
    NodePtr Item(ItemStruct* item) const {
        NodePtr picture = Picture(item);
        if (!picture || !NeedsAttributes(item)) return picture;
        // The node runs the plug-in of VideoAttributesItem, but its data are this item's graphs,
        // so host and owner differ.
        NodePtr node = MakePluginNode(VideoAttributesItem, SourceTimes(item));
        node->owner = item;
        node->SetData(NodeData::OfGraphs(item));
        node->Append(std::move(picture));
        ApplyOpaqueRule(*node, VideoAttributesItem);
        return node;
    }

    NodePtr Background(bool opaque) const {
        ItemStruct* const item = FindRenderedItemAt(ZoneMs(Zone::Background), true);
        NodePtr root = item ? Item(item) : nullptr;
        // The leaf has its colour without an alpha byte. An opaque background adds it, turning
        // 0x102030 into 0xFF102030.
        if (root) SetFileOpaque(*root, opaque).Background |= opaque ? 0xFF000000 : 0;
        return root;
    }

    ItemList::Items Layers(const ItemList& candidates) const {
        if (PlacementFrameRate == 0)
            return LayersAt(candidates, list_, FramesToMs(start_), FramesToMs(end_ - 1));
        // At another rate than the items were placed at, the nearest frame to a cut may lie on either side of
        // it: an item shows from the first frame that is not before its start, as the segments are cut.
        const auto shows = [this](const ItemStruct& item) {
            return FirstFrameOfEdge(item.Start) < end_ && FirstFrameOfEdge(item.End()) > start_;
        };
        // The search is a frame wider on each side, and the filter then decides. For a segment
        // from 100 to 110, an item whose end edge falls on frame 100 is dropped, while one that
        // ends on 101 stays.
        return LayersAt(candidates, list_, FramesToMs(start_ - 1), FramesToMs(end_), shows);
    }

    // The layers over one another, without those that an opaque one hides.
    NodePtr Composite(const ItemList::Items& layers, bool opaqueBackground) const {
        const bool allLayers = flags_ & kTreeAllLayers;
        std::vector<NodePtr> topDown;
        bool covered = false;
        // Goes from the top row down and stops below the first opaque layer, unless the flags ask
        // for all layers.
        for (auto item = layers.rbegin(); item != layers.rend() && (allLayers || !covered); ++item) {
            NodePtr layer = Item(*item);
            // If the topmost layer can't be built, the whole composite fails. If a lower one
            // can't, the layers above it are kept and those beneath are left out.
            if (!layer && topDown.empty()) return nullptr;
            if (!layer) break;
            // When all layers are wanted, an opaque topmost layer doesn't count as covering, so
            // the background is still added unless a lower layer is opaque. The test relies on
            // running before the layer is pushed.
            covered |= layer->IsOpaque() && !(allLayers && topDown.empty());
            topDown.push_back(std::move(layer));
        }
        if (!covered) {
            if (NodePtr background = Background(opaqueBackground)) topDown.push_back(std::move(background));
        }
        if (topDown.empty()) return nullptr;
        // No overlay is needed for the background alone or for a single opaque layer. A single
        // translucent layer still gets one, to be laid over the background.
        if (layers.empty() || (covered && topDown.size() == 1)) return std::move(topDown[0]);

        NodePtr overlay = MakePluginNode(VideoOverlayItem, SegmentTimes());
        // Children go in from the bottom up. With an opaque middle layer of three, topDown holds
        // top and middle, and the overlay gets middle, then top. Combining the flags makes it
        // opaque if any child is, and passes on kNeedsRender.
        for (auto layer = topDown.rbegin(); layer != topDown.rend(); ++layer) {
            overlay->Flags |= (*layer)->Flags;
            overlay->Append(std::move(*layer));
        }
        return overlay;
    }

private:
    NodeTimes SegmentTimes() const { return {0, end_ - start_, end_ - start_}; }

    // Turns the segment's place on the timeline into the node's own time. For frames 100 to 130
    // and an origin at frame 40, the offset is 60 and the end 90. Hidden items start at 0 instead,
    // as their position on the timeline is only a parking place.
    NodeTimes Times(const ItemStruct* item, int originMs, int lengthMs) const {
        if (IsHiddenItem(item)) return SegmentTimes();
        const int origin = MsToFrames(originMs);
        return {start_ - origin, end_ - origin, MsToFrames(lengthMs)};
    }

    NodeTimes SourceTimes(const ItemStruct* item) const {
        // The origin is where the file's first frame would lie if nothing were trimmed. With Start
        // at 2000 ms and In at 1000 ms it is 1000 ms, so the item's first picture is read one
        // second into the file.
        return Times(item, item->Start - item->In, item->MaterialLength);
    }

    NodePtr Picture(ItemStruct* item) const {
        if (item->Source->IsEffectOrTransition()) return Effect(item);
        if (!item->Source->IsMedia()) return nullptr;
        // Hidden items are exempt because Background itself comes through here with one; without
        // the exemption the two could call each other endlessly.
        if (!item->GraphOn[kOpacityGraph] && !IsHiddenItem(item)) return Background(false);

        const bool fits = FitsOutput(*item->Source);
        if (!fits && !item->ParamBlock && item->Source->Open[CurrentQuality] && !OpenEffectInstance(item)) {
            return nullptr;
        }
        // Block and size are read only now, after OpenEffectInstance had its chance to run for an
        // item without a block.
        const int size = static_cast<int>(item->ParamBlockSize);
        if (!item->ParamBlock ||
            (fits && IsTransformDefault(item->ParamBlock, size, Fielded, item->Source->IsStill))) {
            return Leaf(item);
        }
        // Time in the scale node counts from the item's start, while the leaf below it counts from
        // the start of the file. MakeEffectNode made the item the host, so ScaleItem has to be put
        // in afterwards; the parameters remain the item's.
        NodePtr node = MakeEffectNode(item, Times(item, item->Start, item->Length()));
        node->host = ScaleItem;
        node->Append(Leaf(item));
        ApplyOpaqueRule(*node, ScaleItem);
        return node;
    }

    bool FitsOutput(const SourceStruct& source) const {
        const ImageFormatStruct* const own = source.FirstImageFormat();
        if (!own) return false;
        // An unknown width on either side counts as fitting, which also keeps the division below
        // from having a zero divisor.
        if (own->Width == 0 || format_.Width == 0) return true;
        if (own->Width == format_.Width && own->Height == format_.Height) return true;
        const auto shape = [](const ImageFormatStruct& of) {
            return static_cast<double>(of.Height) / of.Width;
        };
        // For such a reader the same proportions are enough: 360 by 240 fits 720 by 480, as both
        // give 0.667.
        return (source.ReaderFlags & ReadingFlag::kMotionJpeg) &&
               std::abs(shape(format_) - shape(*own)) < 0.001;
    }

    NodePtr Leaf(ItemStruct* item) const {
        // Comes before the leaf is made, because MakeMediaLeaf copies the source's reader into the
        // node.
        PrepareMediaForPlaylist(item);
        const bool still = item->Source->VideoLength[CurrentQuality] == 1;
        // A single picture has no position to seek to, so its time is simply that of the segment.
        NodePtr leaf = MakeMediaLeaf(item, still ? SegmentTimes() : SourceTimes(item));
        if (IsHiddenItem(item)) {
            const bool placeholder = item->End() < kTimelineEndMs;
            leaf->Flags = NodeFlag::kZoneSource | (placeholder ? NodeFlag::kNeedsRender : 0);
            leaf->Background = BackgroundColor & 0xFFFFFF;
        } else {
            const ImageFormatStruct* const own = item->Source->FirstImageFormat();
            leaf->SetOpaque(!item->PictureFlag || (own && (own->Flags & ImageFlag::kAlphaInvalid)));
        }
        return leaf;
    }

    NodePtr Effect(ItemStruct* item) const {
        if (!(flags_ & kTreeUnprepared)) PrepareEffectForPlaylist(item);
        NodePtr node = MakeEffectNode(item, Times(item, item->Start - item->In, item->Length()));
        // InputsA becomes the first child and InputsB the second, as far as InputCount allows. A
        // side without items gets the background, not opaque; if even that is missing, the effect
        // fails, since a gap would shift the inputs.
        for (const ItemList* inputs : {&item->InputsA, &item->InputsB}) {
            if (node->ChildCount >= item->InputCount) break;
            NodePtr input = Composite(Layers(*inputs), false);
            if (!input) return nullptr;
            node->Append(std::move(input));
        }
        ApplyOpaqueRule(*node, item);
        return node;
    }

    // Held as a member, so the lock lasts as long as the builder.
    const ListLock lock_;
    const ItemList& list_;
    const ImageFormatStruct& format_;
    const int start_;
    const int end_;
    const unsigned flags_;
};

}  // namespace

// Null means that a layer or file couldn't be built, whereas a segment with a null tree is a valid
// empty stretch. A pre-rendered file that covers the whole range is tried first and replaces the
// layers.
SegmentPtr BuildNodeTreeAt(const ItemList& list, const ImageFormatStruct& format, int start, int end,
                           unsigned flags) {
    const VideoTreeBuilder builder(list, format, start, end, flags);
    const bool opaque = !HasValidAlpha(format);
    if (ItemStruct* file =
            RenderedStandIn(list, FramesToMs(start), FramesToMs(end - 1), Medium::Video, flags)) {
        NodePtr root = builder.Item(file);
        if (!root) return nullptr;
        SetFileOpaque(*root, opaque);
        return MakeSegment(std::move(root), start, end, true);
    }
    const ItemList::Items layers = builder.Layers(list);
    if (layers.empty() && end >= ZoneFrame(Zone::VideoStart)) return MakeSegment(nullptr, start, end);
    NodePtr root = builder.Composite(layers, opaque);
    // A missing root is an error only if there were layers to show.
    return root || layers.empty() ? MakeSegment(std::move(root), start, end) : nullptr;
}

SegmentPtr MakeVideoSegment(ItemStruct* item, const ImageFormatStruct& format, int start, int end,
                            unsigned flags) {
    // Takes this one item whatever lies above or below it. VideoItems only limits which items may
    // serve as inputs of an effect.
    NodePtr root = VideoTreeBuilder(VideoItems, format, start, end, flags).Item(item);
    return root ? MakeSegment(std::move(root), start, end) : nullptr;
}

// Returns a segment even if the hidden item can't be had; its tree is then null.
SegmentPtr MakeHiddenVideoSegment(const ImageFormatStruct& format, int start, int end, Zone hiddenItem) {
    const VideoTreeBuilder builder(VideoItems, format, start, end, 0);
    const bool opaque = !HasValidAlpha(format);
    if (hiddenItem == Zone::Background) return MakeSegment(builder.Background(opaque), start, end);
    // The placeholder is rendered when a segment first needs it, which most starts never do.
    ItemStruct* const item = EnsureHiddenItem(hiddenItem, true);
    NodePtr root = item ? builder.Item(item) : nullptr;
    if (root) SetFileOpaque(*root, opaque);
    return MakeSegment(std::move(root), start, end);
}

// May write to the block, despite the question it asks: an outdated fielded setting is corrected
// in place. Only parameters present in both the block and the defaults are compared, and a block
// that can't be parsed isn't default.
bool IsTransformDefault(void* block, int blockSize, bool fielded, bool still) {
    const auto parsed = media::ParseParameterBlock(block, blockSize);
    if (!parsed) return false;
    for (size_t index = 0; index < std::min(parsed->records.size(), kScaleDefaults.size()); ++index) {
        const std::optional<float> value = parsed->records[index].ConstantValue();
        if (index != kScaleSourceFielded) {
            // A parameter that changes over time has no constant value, and an empty optional
            // differs from any number, so it ends the test here.
            if (value != kScaleDefaults[index]) return false;
        } else if (!still && value != (fielded ? 1.0f : 0.0f)) {
            // If the project became fielded and the block still holds 0, then with FieldedChanged
            // set 1 is written and the test goes on. Without FieldedChanged the 0 counts as a
            // deliberate difference, and the scale node stays.
            if (!FieldedChanged || !value) return false;
            media::OverwriteParameter({static_cast<uint8_t*>(block), static_cast<size_t>(blockSize)}, index,
                                      fielded ? 1.0f : 0.0f, kScaleParameterFlags[index]);
        }
    }
    return true;
}

}  // namespace corvel
