/*
 * Renders a block of sound by walking a playlist tree down from the given node: leaves are read
 * from their files, and effects run on the blocks of their inputs. The wanted format travels down,
 * each effect asking its inputs for the format it has settled on, and finished blocks come back
 * up. An empty block means failure and ends the walk, while silence is a block like any other. A
 * node may answer in another rate or channel count than it was asked for, so the final result is
 * compared with the request.
 */
#include "libs/render/audio_walk.h"

#include <algorithm>

#include "callback/include/reader_lock.h"
#include "libs/media/resample.h"
#include "libs/render/nodes.h"
#include "pluginhost/include/builtin_effects.h"

namespace render {
namespace {

// Samples that the reader does not deliver stay silent.
bool ReadInto(AudioBlock& block, const AudioReader& reader, int64_t first) {
    // With 5000 samples in the file, a block of 1000 from 4600 on reads 400 and leaves 600 silent.
    // A start at or past the end succeeds without a call to the reader.
    const int64_t available = std::min<int64_t>(block.count, reader.sampleCount - first);
    if (available <= 0) return true;
    if (first < 0 || !reader.read) return false;

    ReadAudioSamplesStruct request;
    request.FirstSample = static_cast<int32_t>(first);
    request.SampleCount = static_cast<int32_t>(available);
    request.Buffer = block.samples.data();
    request.BufferSize = static_cast<int32_t>(block.samples.size());
    request.Requested = block.format;

    // Held until the function returns, so the release below happens under the same lock as the
    // read.
    const ReaderLock lock(reader.handle);
    if (reader.read(reader.handle, &request) <= 0) return false;
    // Must be compared before the release, which may free the delivered format.
    const bool asRequested = request.Delivered.Is(block.format.Guid);
    if (reader.release) reader.release(reader.handle, &request);
    return asRequested;
}

class Walk {
public:
    Walk(const AudioProducers& producers, const AddSegmentToPlaylistStruct& segment, int position, int count)
        : producers_(producers), segment_(segment), position_(position), count_(count) {}

    AudioBlock Render(const PlaylistNode& node, const AudioFormatStruct& wanted) const {
        // Has to come first, as the producers may have no entry for a silent leaf.
        if (IsSilentLeaf(node)) return SilentBlock(wanted, count_);
        const std::optional<AudioReader> reader = producers_.Reader(node);
        return reader ? RenderLeaf(node, *reader, wanted) : RenderEffect(node, wanted);
    }

private:
    // A file of another rate delivers what the rate converter above it needs.
    AudioBlock RenderLeaf(const PlaylistNode& node, const AudioReader& reader,
                          const AudioFormatStruct& wanted) const {
        // The block returned has the file's own rate. If that differs from the wanted one,
        // position and count are converted here, but the samples are not.
        const AudioFormatStruct* const own = FindFormat(reader.formats, wanted);
        if (!own || own->SamplesPerSecond <= 0) return {};
        const media::SampleRates rates{own->SamplesPerSecond, wanted.SamplesPerSecond};
        const int64_t count = rates.input == rates.output ? count_ : media::InputFramesNeeded(count_, rates);
        AudioBlock block = SilentBlock(*own, static_cast<int>(count));
        const int64_t first = media::FirstInputFrame(PositionInNode(node, segment_, position_), rates);
        if (!block || !ReadInto(block, reader, first)) return {};
        return block;
    }

    AudioBlock RenderEffect(const PlaylistNode& node, const AudioFormatStruct& wanted) const {
        const std::span<const AudioFormatStruct> listed = producers_.EffectFormats(node);
        const AudioFormatStruct* const own = FindFormat(listed, wanted);
        // An effect that lists no formats is run as 16-bit PCM, and fails for any other wanted
        // format.
        if (!own && !(listed.empty() && wanted.Is(FormatId::kPcm16))) return {};
        // Execute fills record.Inputs without a check of its own, so the number of inputs is
        // limited here.
        if (node.ChildCount > kMostEffectInputs) return {};
        AudioFormatStruct format = own ? *own : wanted;
        // Zero channels or a zero rate in a listed format means that the effect takes what is
        // wanted: a rate of 0 becomes 48000 when 48000 is asked for.
        const bool anyChannels = !own || own->Channels == 0;
        if (anyChannels) format.Channels = wanted.Channels;
        if (format.SamplesPerSecond == 0) format.SamplesPerSecond = wanted.SamplesPerSecond;

        std::vector<AudioBlock> inputs;
        for (const PlaylistNode* child : node.Inputs()) {
            inputs.push_back(Render(*child, format));
            if (!inputs.back()) return {};
        }
        const bool convertsRate = HasDeviceId(node, kAudioRateEffectId);
        // A rate converter that is free in its channels passes on those its first input really
        // delivered, not those requested.
        if (anyChannels && convertsRate && !inputs.empty()) format.Channels = inputs[0].format.Channels;

        AudioBlock output = SilentBlock(format, count_);
        if (!output || !Execute(node, inputs, output)) return {};
        return output;
    }

    bool Execute(const PlaylistNode& node, std::vector<AudioBlock>& inputs, AudioBlock& output) const {
        auto* const segment = const_cast<AddSegmentToPlaylistStruct*>(&segment_);
        AudioEffectStruct record;
        DescribeNode(record, node, &segment, position_);

        std::vector<AudioFormatStruct> formats;
        for (AudioBlock& input : inputs) {
            record.Inputs[formats.size()] = input.samples.data();
            // The shortest input sets the count, so inputs of 4410 and 4800 frames give 4410.
            record.InputSampleCount =
                formats.empty() ? input.count : std::min(record.InputSampleCount, input.count);
            formats.push_back(input.format);
        }
        // Taken after the loop, since push_back may move the array.
        record.InputFormats = formats.data();
        record.InputCount = static_cast<int32_t>(formats.size());
        record.OutputFormat = output.format;
        record.Output = output.samples.data();
        record.OutputSampleCount = output.count;
        return producers_.Execute(node, record);
    }

    const AudioProducers& producers_;
    const AddSegmentToPlaylistStruct& segment_;
    const int position_;
    const int count_;
};

}  // namespace

bool IsSilentLeaf(const PlaylistNode& node) {
    const bool silenceDevice = HasDeviceId(node, kSilenceDeviceId);
    return node.ChildCount == 0 && (silenceDevice || (node.Flags & NodeFlag::kZoneSource));
}

AudioBlock RenderAudioNode(const AudioProducers& producers, const AddSegmentToPlaylistStruct& segment,
                           const PlaylistNode& node, int position, int count,
                           const AudioFormatStruct& wanted) {
    if (wanted.SamplesPerSecond <= 0) return {};
    AudioBlock block = Walk(producers, segment, position, count).Render(node, wanted);
    // Catches, for example, a 44100 Hz file at the root when 48000 Hz is wanted, with no rate
    // converter above it.
    if (block.count != count || block.format.Channels != wanted.Channels ||
        block.format.SamplesPerSecond != wanted.SamplesPerSecond) {
        return {};
    }
    return block;
}

}  // namespace render
