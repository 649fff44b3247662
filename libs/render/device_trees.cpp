/*
 * Checks whether a segment's tree can play in a device's format and then renders it block by block
 * or frame by frame. Prepare walks the tree once, asks the plug-ins for their formats and entry
 * points and keeps the answers in a map keyed by node; it returns null when a node does not fit.
 * Render wraps that map in a producers object and passes it to RenderVideoNode or RenderAudioNode,
 * so the plug-ins are not questioned again. A prepared tree refers to the segment and its nodes
 * without copying them, so they must outlive it and stay in place.
 */
#include "libs/render/device_trees.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "callback/include/reader_lock.h"
#include "libs/win/module.h"

namespace render {
namespace {

// What a node's plug-in says of itself.
struct NodeInfo {
    // Decides which fields count: the frame and sample counts are filled for a reader and stay 0
    // for an effect.
    bool isReader = false;
    uint32_t flags = 0;  // of the file, or of the effect
    int frameCount = 0;
    int sampleCount = 0;
    std::vector<OwnedImageFormat> imageFormats;
    std::vector<OwnedAudioFormat> audioFormats;

    // Copies the lists out of the plug-in's record, because AskNode has the plug-in release them
    // right afterwards.
    template <typename Record>
    void TakeFormats(const Record& record) {
        flags = record.Flags;
        const auto images = FormatList(record.ImageFormats, record.ImageFormatCount);
        const auto sounds = FormatList(record.AudioFormats, record.AudioFormatCount);
        imageFormats.assign(images.begin(), images.end());
        audioFormats.assign(sounds.begin(), sounds.end());
    }
};

// The module's exports decide what a node is: one that exports AVFILE_GetReadingFileInfo is a
// reader and is never asked as an effect. Gives nothing when the plug-in refuses or has neither
// export.
std::optional<NodeInfo> AskNode(const PlaylistNode& node) {
    NodeInfo info;
    if (const auto getFileInfo = FIND_EXPORT(node.Module, AVFILE_GetReadingFileInfo)) {
        // Covers the query, the copying and the release, up to the return.
        const ReaderLock lock(node.Instance);
        ReadingFileInfoStruct file;
        if (getFileInfo(node.Instance, &file) <= 0) return std::nullopt;
        info.isReader = true;
        info.frameCount = file.FrameCount;
        info.sampleCount = file.SampleCount;
        info.TakeFormats(file);
        if (const auto release = FIND_EXPORT(node.Module, AVFILE_ReleaseFormatsFromGetReadingFileInfo)) {
            release(node.Instance, &file);
        }
        return info;
    }
    const auto getEffectInfo = FIND_EXPORT(node.Module, AVFILE_GetInfoEffect);
    EffectInfoRecord effect;
    if (!getEffectInfo || node.ChildCount > kMostEffectInputs ||
        !getEffectInfo(node.Instance, node.EffectNumber, &effect)) {
        return std::nullopt;
    }
    // Has to happen before the release below, while the plug-in's lists still exist.
    info.TakeFormats(effect);
    if (const auto release = FIND_EXPORT(node.Module, AVFILE_ReleaseFormatsFromGetInfoEffect)) {
        release(node.Instance, node.EffectNumber, &effect);
    }
    return info;
}

// Fills in what comes from the device at render time and is therefore not part of the bindings. A
// template, as video and audio records are separate types with the same field names.
template <typename Record>
void DescribeDevice(Record& record, const DeviceContext& context) {
    record.CompositionLength = context.compositionLength;
    record.RenderQuality = context.renderQuality;
    record.ProgramDirectory = context.programDirectory;
    record.PlaylistHandle = context.playlist;
    record.PlaylistModule = context.module;
}

// A successful Bind sets either the reader or the effect. The reader's formats are a view of the
// list in info, so info must not change once the reader is set.
struct VideoBinding {
    NodeInfo info;
    std::optional<VideoReader> reader;
    VideoEffectEntries effect;
};
using VideoBindings = std::unordered_map<const PlaylistNode*, VideoBinding>;

// A node says nothing of speed, but its length is its file's at that speed, to the nearest frame.
bool PlaysAtNormalSpeed(const PlaylistNode& node, const VideoReader& reader,
                        const ImageFormatStruct& format) {
    // The length of a still picture says nothing about speed, and zone sources are accepted
    // without the check.
    if (reader.frameCount == 1 || (node.Flags & NodeFlag::kZoneSource)) return true;
    // 250 frames at 25 per second last 10 seconds, or 299.7 frames at 30000/1001. A node of 300
    // frames passes, while one of 150, at double speed, does not.
    const double seconds = reader.frameCount / reader.FrameRate(format);
    return std::abs(seconds * format.Rate / format.Scale - node.Length) < 0.75;
}

// Binds a node and then, for an effect, its inputs, all in the one format. On false the map may be
// partly filled, and Prepare then discards the tree.
bool Bind(VideoBindings& bindings, const PlaylistNode& node, const ImageFormatStruct& format) {
    std::optional<NodeInfo> asked = AskNode(node);
    if (!asked) return false;
    // The recursion adds elements while this reference is in use. That works because an
    // unordered_map never moves its elements when it grows; a container that does would break this
    // and the views into info.
    VideoBinding& binding = bindings[&node];
    const NodeInfo& info = binding.info = std::move(*asked);
    if (info.isReader) {
        binding.reader = {.handle = node.Instance,
                          .read = FIND_EXPORT(node.Module, AVFILE_ReadImageFrame),
                          .release = FIND_EXPORT(node.Module, AVFILE_ReleaseFormatFromReadImageFrame),
                          .formats = Records<ImageFormatStruct>(info.imageFormats),
                          .flags = info.flags,
                          .frameCount = info.frameCount};
        // A file needs the read export, the very format and normal speed. The release export may
        // be missing.
        return binding.reader->read && binding.reader->Find(format) &&
               PlaysAtNormalSpeed(node, *binding.reader, format);
    }
    // One effect with either flag makes the whole tree unfit for this way of playing.
    if (info.flags & (EffectInfoFlag::kFetchesSource | EffectInfoFlag::kPrerendered)) return false;
    binding.effect = {FIND_EXPORT(node.Module, AVFILE_ExecuteEffectVideo),
                      FIND_EXPORT(node.Module, AVFILE_ReleaseMemoryFromExecuteEffectVideo), info.flags};
    // Inputs are asked for the same format as their parent, and the first that fails ends the
    // search. An effect without inputs passes.
    return binding.effect.execute && FindFormat(info.imageFormats, format) &&
           std::ranges::all_of(node.Inputs(), [&](auto* child) { return Bind(bindings, *child, format); });
}

// Answers the renderer from the bindings during one Render call. It holds references to the map
// and to that call's options and context, so it must not be kept longer. Looking up a node that
// Bind never saw would throw from at().
class BoundVideo final : public VideoProducers {
public:
    BoundVideo(const VideoBindings& bindings, const VideoOptions& options, const DeviceContext& context)
        : bindings_(bindings), options_(options), context_(context) {}

    std::optional<VideoReader> Reader(const PlaylistNode& node, const ImageFormatStruct&) const override {
        return bindings_.at(&node).reader;
    }

    std::span<const ImageFormatStruct> EffectFormats(const PlaylistNode& node) const override {
        return Records<ImageFormatStruct>(bindings_.at(&node).info.imageFormats);
    }

    bool Execute(const PlaylistNode& node, VideoEffectStruct& record) const override {
        DescribeDevice(record, context_);
        record.Flags = options_.fieldFlags;
        record.Host.IsAborted = options_.isAborted;
        RunVideoEffect(bindings_.at(&node).effect, node.Instance, node.EffectNumber, record);
        return true;
    }

private:
    const VideoBindings& bindings_;
    const VideoOptions& options_;
    const DeviceContext& context_;
};

// Render is const and only reads the bindings; options and context belong to the single call and
// are not stored.
struct PreparedVideo final : VideoTree {
    explicit PreparedVideo(const AddSegmentToPlaylistStruct& of) : segment(of) {}

    VideoFrame Render(int frame, const ImageFormatStruct& wanted, const VideoOptions& options,
                      const DeviceContext& context) const override {
        const BoundVideo producers(bindings, options, context);
        return RenderVideoNode(producers, segment, *segment.Tree, frame, wanted, options);
    }

    const AddSegmentToPlaylistStruct& segment;
    VideoBindings bindings;
};

// Unlike video, missing read or execute exports do not stop Bind here; they make the rendering of
// that node fail.
struct AudioBinding {
    NodeInfo info;
    std::optional<AudioReader> reader;
    decltype(AVFILE_ExecuteEffectAudio)* execute = nullptr;
    decltype(AVFILE_ReleaseMemoryFromExecuteEffectAudio)* release = nullptr;
};
using AudioBindings = std::unordered_map<const PlaylistNode*, AudioBinding>;

bool Bind(AudioBindings& bindings, const PlaylistNode& node, const AudioFormatStruct& format) {
    // Silent leaves get no binding. The lookups in BoundAudio would throw for them, so the walk
    // must keep testing IsSilentLeaf before it asks for a reader.
    if (IsSilentLeaf(node)) return true;
    std::optional<NodeInfo> asked = AskNode(node);
    if (!asked) return false;
    AudioBinding& binding = bindings[&node];
    const NodeInfo& info = binding.info = std::move(*asked);
    const AudioFormatStruct* const own = FindFormat(info.audioFormats, format);
    if (!own) return false;
    if (info.isReader) {
        // A file of a single sample counts as silent. It is given a length of 0, so ReadInto never
        // calls its read function, and its duration is not compared.
        const bool silent = info.sampleCount == 1;
        binding.reader = {node.Instance, FIND_EXPORT(node.Module, AVFILE_ReadAudioSamples),
                          FIND_EXPORT(node.Module, AVFILE_ReleaseFormatFromReadAudioSamples),
                          Records<AudioFormatStruct>(info.audioFormats), silent ? 0 : info.sampleCount};
        // Durations may differ by up to a second: 441000 samples at 44100 Hz are 10 seconds, so a
        // node of 528000 at 48000 Hz, 11 seconds, still passes and one of 12 does not.
        const double fileSeconds = static_cast<double>(info.sampleCount) / own->SamplesPerSecond;
        return silent ||
               std::abs(fileSeconds - static_cast<double>(node.Length) / format.SamplesPerSecond) <= 1;
    }
    binding.execute = FIND_EXPORT(node.Module, AVFILE_ExecuteEffectAudio);
    binding.release = FIND_EXPORT(node.Module, AVFILE_ReleaseMemoryFromExecuteEffectAudio);
    return std::ranges::all_of(node.Inputs(), [&](auto* child) { return Bind(bindings, *child, format); });
}

// The audio counterpart of BoundVideo, likewise made for one Render call. It has entries for the
// nodes that are not silent leaves.
class BoundAudio final : public AudioProducers {
public:
    BoundAudio(const AudioBindings& bindings, const DeviceContext& context)
        : bindings_(bindings), context_(context) {}

    std::optional<AudioReader> Reader(const PlaylistNode& node) const override {
        return bindings_.at(&node).reader;
    }

    std::span<const AudioFormatStruct> EffectFormats(const PlaylistNode& node) const override {
        return Records<AudioFormatStruct>(bindings_.at(&node).info.audioFormats);
    }

    bool Execute(const PlaylistNode& node, AudioEffectStruct& record) const override {
        const AudioBinding& binding = bindings_.at(&node);
        DescribeDevice(record, context_);
        if (!binding.execute || !binding.execute(node.Instance, node.EffectNumber, &record)) return false;
        // Released only after a successful run, and before the caller uses the output block, whose
        // samples are the caller's own.
        if (binding.release) binding.release(node.Instance, node.EffectNumber, &record);
        return true;
    }

private:
    const AudioBindings& bindings_;
    const DeviceContext& context_;
};

// The format is fixed when the tree is prepared, whereas a video tree is told the wanted format at
// each Render.
struct PreparedAudio final : AudioTree {
    PreparedAudio(const AddSegmentToPlaylistStruct& of, const AudioFormatStruct& in)
        : segment(of), format(in) {}

    AudioBlock Render(int position, int count, const DeviceContext& context) const override {
        // The temporary producers object lives until the whole call has returned, which is as long
        // as the walk needs it.
        return RenderAudioNode(BoundAudio(bindings, context), segment, *segment.Tree, position, count,
                               format);
    }

    const AddSegmentToPlaylistStruct& segment;
    // A copy, so the caller's format need not outlive the tree, while the segment must.
    const OwnedAudioFormat format;
    AudioBindings bindings;
};

}  // namespace

std::unique_ptr<VideoTree> VideoTree::Prepare(const AddSegmentToPlaylistStruct& segment,
                                              const ImageFormatStruct& format) {
    auto tree = std::make_unique<PreparedVideo>(segment);
    // The bindings are filled in place inside the heap object, so handing over the pointer later
    // moves neither the map nor what the readers view. A segment without a tree gives null.
    if (!segment.Tree || !Bind(tree->bindings, *segment.Tree, format)) return nullptr;
    return tree;
}

std::unique_ptr<AudioTree> AudioTree::Prepare(const AddSegmentToPlaylistStruct& segment,
                                              const AudioFormatStruct& format) {
    auto tree = std::make_unique<PreparedAudio>(segment, format);
    // Binds in the same format that the tree has stored, so every later Render asks for what was
    // checked here.
    if (!segment.Tree || !Bind(tree->bindings, *segment.Tree, format)) return nullptr;
    return tree;
}

}  // namespace render
