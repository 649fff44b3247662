/*
 * Renders a node of a playlist tree by recursion: a node with a reader becomes a picture from its
 * file or a solid colour, and one without renders its inputs first and then runs its effect over
 * them. The wanted format travels down, replaced at an effect by the one found for it, and
 * pictures travel back up. An empty frame means failure, and an effect with an empty input returns
 * empty too. The functions at the end run a plug-in's exports on a filled record and fall back to
 * its first input.
 */
#include "libs/render/video_walk.h"

#include <algorithm>
#include <cstring>

#include "libs/render/nodes.h"
#include "pluginhost/include/builtin_effects.h"

namespace render {
namespace {

bool SameSize(const ImageFormatStruct& a, const ImageFormatStruct& b) {
    return a.Width == b.Width && a.Height == b.Height;
}

void SetAlphaInvalid(ImageFormatStruct& format, bool invalid) {
    format.Flags = (format.Flags & ~ImageFlag::kAlphaInvalid) | (invalid ? ImageFlag::kAlphaInvalid : 0);
}

// What an effect's listed format leaves open comes from the one wanted.
ImageFormatStruct Completed(ImageFormatStruct format, const ImageFormatStruct& wanted) {
    if (format.Width == 0) format.Width = wanted.Width;
    if (format.Height == 0) format.Height = wanted.Height;
    if (format.ImageSize == 0) format.ImageSize = wanted.ImageSize;
    // Rate and Scale are replaced as a pair, since half of each would make a rate that neither
    // side has: 25 over 0 with 30000 over 1001 wanted becomes 30000 over 1001, not 25 over 1001.
    if (format.Rate == 0 || format.Scale == 0) {
        format.Rate = wanted.Rate;
        format.Scale = wanted.Scale;
    }
    return format;
}

bool ScalesByField(const PlaylistNode& node) {
    const auto block = media::ParseParameterBlock(node.Data, static_cast<int>(node.DataSize));
    // A block too short to hold the record counts as not fielded, and the size test must come
    // before the index.
    return block && block->records.size() > kScaleSourceFielded &&
           block->records[kScaleSourceFielded].ValueAt(0) != 0;
}

// Holds references to its arguments, so it must not outlive the call that makes it.
class Walk {
public:
    Walk(const VideoProducers& producers, const AddSegmentToPlaylistStruct& segment, int frame,
         const VideoOptions& options)
        : producers_(producers), segment_(segment), frame_(frame), options_(options) {}

    VideoFrame Render(const PlaylistNode& node, const ImageFormatStruct& wanted, FrameSize size) const {
        const std::optional<VideoReader> reader = producers_.Reader(node, wanted);
        return reader ? RenderLeaf(node, *reader, wanted, size) : RenderEffect(node, wanted);
    }

private:
    VideoFrame RenderLeaf(const PlaylistNode& node, const VideoReader& reader,
                          const ImageFormatStruct& wanted, FrameSize size) const {
        const bool opaque = node.Flags & NodeFlag::kOpaque;
        const bool background =
            (node.Flags & NodeFlag::kZoneSource) && !(node.Flags & NodeFlag::kNeedsRender);
        VideoFrame frame;
        if (background) {
            frame = SolidFrame(wanted, node.Background & 0xFFFFFF, opaque ? 0xFF : 0);
            // Replaces all the flags, so the opaque mark below has to come after it.
            frame.format.Flags = ImageFlag::kProgressive;
        }
        // Also reached when no solid frame could be made.
        if (!frame)
            frame = ReadItemFrame(reader, PositionInNode(node, segment_, frame_), wanted, size, options_);
        if (opaque) SetAlphaInvalid(frame.format, true);
        return frame;
    }

    VideoFrame RenderEffect(const PlaylistNode& node, const ImageFormatStruct& wanted) const {
        const std::span<const ImageFormatStruct> listed = producers_.EffectFormats(node);
        const ImageFormatStruct* const own = FindFormat(listed, wanted);
        if (!own && !(listed.empty() && wanted.Is(FormatId::kRgba))) return {};
        // Execute stores the inputs in the record by index without a check of its own.
        if (node.ChildCount > kMostEffectInputs) return {};
        const ImageFormatStruct format = own ? Completed(*own, wanted) : wanted;

        const bool scales = HasDeviceId(node, kScaleEffectId);
        std::vector<VideoFrame> inputs;
        inputs.reserve(node.ChildCount);
        for (const PlaylistNode* child : node.Inputs()) {
            // A scaling effect takes its inputs at whatever size the reader gives; others need the
            // exact one.
            inputs.push_back(Render(*child, format, scales ? FrameSize::Any : FrameSize::Exact));
            if (!inputs.back()) return {};
        }
        // The effect is skipped and its input handed on without a copy.
        if (inputs.size() == 1 && SameSize(inputs[0].format, format) && producers_.KeepsInput(node)) {
            return std::move(inputs[0]);
        }

        ImageFormatStruct outputFormat = format;
        // A listed ImageSize that is not zero survives Completed and may be below the wanted one:
        // 100 listed and 400 wanted allocates for 400.
        outputFormat.ImageSize = std::max(format.ImageSize, wanted.ImageSize);
        VideoFrame output = NewFrame(outputFormat);
        if (!output) return {};
        SetAlphaInvalid(output.format, node.Flags & NodeFlag::kOpaque);
        if (scales && !inputs.empty() && !inputs[0].reduced && ScalesByField(node)) {
            output.format.Flags |= ImageFlag::kInterleaved;
        }
        // Asked after the effect has run, so a picture finished during an abort is dropped.
        if (!Execute(node, inputs, output) || (options_.isAborted && options_.isAborted())) return {};
        return output;
    }

    bool Execute(const PlaylistNode& node, const std::vector<VideoFrame>& inputs, VideoFrame& output) const {
        auto* const segment = const_cast<AddSegmentToPlaylistStruct*>(&segment_);
        VideoEffectStruct record;
        DescribeNode(record, node, &segment, frame_);

        std::vector<ImageFormatStruct> formats;
        for (const VideoFrame& input : inputs) {
            record.Inputs[formats.size()] = input.Pixels();
            // The size told to the effect leaves out the last four bytes of the buffer: 1004
            // becomes 1000.
            record.InputSizes[formats.size()] = static_cast<uint32_t>(input.buffer.Size() - sizeof(uint32_t));
            formats.push_back(input.format);
        }
        // Taken only after the loop, because adding a format can move the array.
        record.InputFormats = formats.data();
        record.InputCount = static_cast<int32_t>(formats.size());
        record.OutputFormat = output.format;
        record.Output = output.Pixels();
        record.OutputSize = static_cast<uint32_t>(output.buffer.Size() - sizeof(uint32_t));
        if (!producers_.Execute(node, record)) return false;
        // Only the flags come back; other changes the effect makes to the output format are
        // ignored.
        output.format.Flags = record.OutputFormat.Flags;
        return true;
    }

    const VideoProducers& producers_;
    const AddSegmentToPlaylistStruct& segment_;
    const int frame_;
    const VideoOptions& options_;
};

void CopyFirstInput(VideoEffectStruct& record) {
    // A picture too large for the output is not copied even in part.
    const size_t bytes = PictureByteCount(record.InputFormats[0]);
    if (bytes <= record.OutputSize) std::memcpy(record.Output, record.Inputs[0], bytes);
}

}  // namespace

VideoFrame RenderVideoNode(const VideoProducers& producers, const AddSegmentToPlaylistStruct& segment,
                           const PlaylistNode& node, int frame, const ImageFormatStruct& wanted,
                           const VideoOptions& options) {
    return Walk(producers, segment, frame, options).Render(node, wanted, FrameSize::Exact);
}

void RunVideoEffect(const VideoEffectEntries& entries, void* instance, int number,
                    VideoEffectStruct& record) {
    if (!entries.execute || !entries.execute(instance, number, &record)) {
        OutputFirstInput(record);
    } else if ((entries.infoFlags & EffectInfoFlag::kResultInFirstInput) && record.InputCount > 0) {
        CopyFirstInput(record);
    }
    // Comes last, after failure too, because the copies above still read the record's pointers.
    if (entries.release) entries.release(instance, number, &record);
}

void OutputFirstInput(VideoEffectStruct& record) {
    if (record.InputCount > 0 && SameSize(record.InputFormats[0], record.OutputFormat)) {
        CopyFirstInput(record);
        // The mark is only ever added here, so one already on the output stays.
        record.OutputFormat.Flags |= record.InputFormats[0].Flags & ImageFlag::kAlphaInvalid;
    } else {
        std::memset(record.Output, 0, record.OutputSize);
    }
}

}  // namespace render
