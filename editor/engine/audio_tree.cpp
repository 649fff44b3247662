// The trees of the composition's sound.
#include <algorithm>

#include "editor/engine/effect_host.h"
#include "editor/engine/host_callbacks.h"
#include "editor/engine/rendered.h"
#include "editor/engine/tree_node.h"
#include "editor/model/device_formats.h"
#include "editor/settings/preferences.h"
#include "libs/render/nodes.h"

namespace corvel {
namespace {

constexpr double kLeastUnityGain = 0.996;
constexpr int kCentrePan = 128;

class AudioTreeBuilder {
public:
    AudioTreeBuilder(const ItemList& list, const AudioFormatStruct& format, int start, int end,
                     unsigned flags)
        : list_(list), format_(format), start_(start), end_(end), flags_(flags) {}

    // The item with its volume and pan, in the output's channels.
    NodePtr Item(ItemStruct* item) const {
        NodePtr sound = Sound(item);
        if (!sound || !NeedsLevel(item)) return sound;
        NodePtr node = Wrap(AudioLevelItem, item, std::move(sound));
        node->owner = item;
        node->SetData(NodeData::OfGraphs(item, !(flags_ & kTreeNoMasterGain)));
        return node;
    }

    NodePtr Silence() const {
        if (ItemStruct* item = FindRenderedItemAt(ZoneMs(Zone::Background), false)) return Item(item);
        auto leaf = std::make_unique<TreeNode>();
        leaf->SetIdentity(render::kSilenceDeviceId, render::kSilenceDeviceIid);
        leaf->End = end_ - start_;
        return leaf;
    }

    // The sum of the candidates that sound in the range.
    NodePtr Mix(const ItemList& candidates) const {
        const ItemList::Items items = LayersAt(candidates, list_, FirstMs(), LastMs());
        if (items.size() == 1) return Item(items[0]);
        NodePtr mix = MakePluginNode(AudioMixItem, SegmentTimes());
        for (ItemStruct* item : items) {
            NodePtr input = Item(item);
            if (!input) break;
            mix->Append(std::move(input));
        }
        return mix->ChildCount > 0 ? std::move(mix) : Silence();
    }

    // The starts of the first and the last frame of the range.
    int FirstMs() const { return SnapToFrame(SamplesToMsAt(format_, start_)); }
    int LastMs() const {
        return std::max(FirstMs(), SnapToFrame(SamplesToMsAt(format_, end_) - FramesToMs(1)));
    }

private:
    int Samples(int ms) const { return MsToSamplesAt(VideoWritingFormats[CurrentQuality], format_, ms); }

    NodeTimes SegmentTimes() const { return {0, end_ - start_, end_ - start_}; }

    static bool IsSingleSample(const ItemStruct* item) {
        return item->Source->AudioLength[CurrentQuality] == 1;
    }

    NodeTimes SourceTimes(const ItemStruct* item) const {
        if (IsHiddenItem(item)) return SegmentTimes();
        const int origin = Samples(item->Start - item->In);
        const bool wholeFile = item->Source->IsMedia() && !IsSingleSample(item);
        return {start_ - origin, end_ - origin, Samples(wholeFile ? item->MaterialLength : item->Length())};
    }

    bool IsUnity(const ItemStruct* item, int graph) const {
        const Graph& volume = item->Graphs[graph];
        if (volume.empty()) return true;
        const double masterGain = flags_ & kTreeNoMasterGain ? 0 : MasterGain;
        const double gain = GainFromDb(GraphValueDb(volume, 0) + masterGain);
        return item->GraphOn[graph] && item->GraphFlag[graph] && IsLevelAt(volume, volume.front().Value) &&
               gain >= kLeastUnityGain && gain <= 1;
    }

    // Only a level node that would change nothing is left out.
    bool NeedsLevel(const ItemStruct* item) const {
        const AudioFormatStruct* const own = item->Source->FirstAudioFormat();
        const int channels = own && own->Channels > 0 ? own->Channels : format_.Channels;
        if (channels != format_.Channels || !IsUnity(item, kLeftVolumeGraph)) return true;
        if (channels < 2) return !IsLevelAt(item->Graphs[kLeftPanGraph], kCentrePan);
        return !IsUnity(item, kRightVolumeGraph) || !IsLevelAt(item->Graphs[kLeftPanGraph], 0) ||
               !IsLevelAt(item->Graphs[kRightPanGraph], kGraphMax);
    }

    NodePtr Wrap(ItemStruct* builtIn, const ItemStruct* item, NodePtr input) const {
        NodePtr node = MakePluginNode(builtIn, SourceTimes(item));
        node->Row = item->Row;
        node->Append(std::move(input));
        return node;
    }

    // The item's own node at the output's sample rate.
    NodePtr Sound(ItemStruct* item) const {
        NodePtr node = item->Source->IsMedia() ? Leaf(item) : Effect(item);
        if (!node) return nullptr;
        node->Row = item->Row;
        const AudioFormatStruct* const own = item->Source->FirstAudioFormat();
        if (!own || own->SamplesPerSecond == 0 || own->SamplesPerSecond == format_.SamplesPerSecond)
            return node;
        return Wrap(AudioRateItem, item, std::move(node));
    }

    NodePtr Leaf(ItemStruct* item) const {
        const bool switchedOn = item->GraphOn[kLeftVolumeGraph] || item->GraphOn[kRightVolumeGraph];
        if (!switchedOn && !IsHiddenItem(item)) return Silence();
        if (!item->Source->HasVideo) PrepareMediaForPlaylist(item);
        const bool silent = IsSingleSample(item) || IsHiddenItem(item);
        NodePtr leaf = MakeMediaLeaf(item, silent ? SegmentTimes() : SourceTimes(item));
        if (silent) leaf->Flags = NodeFlag::kZoneSource;
        return leaf;
    }

    NodePtr Effect(ItemStruct* item) const {
        if (!(flags_ & kTreeUnprepared)) PrepareEffectForPlaylist(item);
        NodePtr node = MakeEffectNode(item, SourceTimes(item));
        for (const ItemList* inputs : {&item->InputsA, &item->InputsB}) {
            if (node->ChildCount >= std::max(item->InputCount, 1)) break;
            NodePtr input = Mix(*inputs);
            if (!input) return nullptr;
            node->Append(std::move(input));
        }
        return node;
    }

    const ListLock lock_;
    const ItemList& list_;
    const AudioFormatStruct& format_;
    const int start_;
    const int end_;
    const unsigned flags_;
};

}  // namespace

SegmentPtr BuildAudioNodeTreeAt(const ItemList& list, const AudioFormatStruct& format, int start, int end,
                                unsigned flags) {
    const AudioTreeBuilder builder(list, format, start, end, flags);
    ItemStruct* const file = RenderedStandIn(list, builder.FirstMs(), builder.LastMs(), Medium::Audio, flags);
    NodePtr root = file ? builder.Item(file) : builder.Mix(list);
    return root ? MakeSegment(std::move(root), start, end, file != nullptr) : nullptr;
}

SegmentPtr MakeAudioSegment(ItemStruct* item, const AudioFormatStruct& format, int start, int end,
                            unsigned flags) {
    NodePtr root = AudioTreeBuilder(AudioItems, format, start, end, flags).Item(item);
    return root ? MakeSegment(std::move(root), start, end) : nullptr;
}

SegmentPtr MakeSilentSegment(const AudioFormatStruct& format, int start, int end) {
    return MakeSegment(AudioTreeBuilder(AudioItems, format, start, end, 0).Silence(), start, end);
}

}  // namespace corvel
