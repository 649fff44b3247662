#include "editor/engine/compositor.h"

#include <algorithm>
#include <cmath>

#include "callback/include/texts.h"
#include "callback/texts/engine.h"
#include "editor/base/abort.h"
#include "editor/base/program.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/filter_host.h"
#include "editor/engine/hooks.h"
#include "editor/engine/host_callbacks.h"
#include "editor/engine/playlists.h"
#include "editor/engine/tree_node.h"
#include "editor/model/edit_state.h"
#include "editor/model/thumbnails.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "libs/render/audio_walk.h"
#include "libs/render/video_walk.h"

namespace corvel {

thread_local bool PreviewRendering = false;

namespace {

constexpr double kSpeedTolerance = 0.001;

bool ReadNeedsRenderPicture(void* pixels, const ImageFormatStruct& format) {
    return format.Is(FormatId::kRgba) &&
           ReadPictureFile(static_cast<uint8_t*>(pixels), ProgramDirectory() + "Render.dat", format.Width,
                           format.Height);
}

// Thumbnails stand in for pictures only while the final file is closed; sound is of the current quality.
int ReadQuality(const SourceStruct& source, bool video) {
    return video && source.Open[kFinalFiles] ? kFinalFiles : CurrentQuality;
}

// A second reader of the file serves the requests for another width than the file's own.
render::VideoReader ReaderOf(const ItemStruct& item, const ImageFormatStruct& wanted) {
    const SourceStruct& source = *item.Source;
    const int q = ReadQuality(source, true);
    if (!source.Open[q]) return {};
    const auto& secondFormats = source.Reader2ImageFormats[q];
    const bool second =
        source.Reader2Module[q] && !secondFormats.empty() && secondFormats[0].Width != wanted.Width;
    return {.handle = second ? source.Reader2[q] : source.Reader[q],
            .read = second ? source.Reader2ReadImageFrame[q] : source.ReadImageFrame[q],
            .release = second ? source.Reader2ReleaseImageFrame[q] : source.ReleaseImageFrame[q],
            .formats = render::Records<ImageFormatStruct>(second ? secondFormats : source.ImageFormats[q]),
            .flags = second ? source.Reader2Flags : source.ReaderFlags,
            .frameCount = source.VideoLength[q],
            .speed = item.Speed,
            .outMs = item.Out};
}

// A module lists its formats once, whatever the quality.
std::span<const ImageFormatStruct> ImageFormatsOf(const ItemStruct& effect) {
    return render::Records<ImageFormatStruct>(effect.Source->ImageFormats[kFinalFiles]);
}

std::span<const AudioFormatStruct> AudioFormatsOf(const ItemStruct& item) {
    const int quality = item.Source->IsMedia() ? CurrentQuality : kFinalFiles;
    return render::Records<AudioFormatStruct>(item.Source->AudioFormats[quality]);
}

render::VideoOptions OptionsFor(unsigned readFlags) {
    return {.readFlags = readFlags, .fieldFlags = OutputFieldFlags(), .isAborted = IsAborted};
}

// The item that the user knows a node by.
const ItemStruct* ShownItem(const TreeNode& node) {
    if (node.host == VideoOverlayItem) return ShownItem(node.Child(0));
    return node.owner ? node.owner : node.host;
}

void FeedMonitor(hooks::EffectMonitor monitor, TextId title, const ItemStruct* shown,
                 const ImageFormatStruct& format, const void* pixels) {
    if (!PreviewRendering || !FloaterWindow || shown != CurrentItem) return;
    hooks::ShowInMonitor(monitor, format, pixels, shown->Name + " - " + MyLoadString(title));
}

// Effects may overwrite their inputs, so the monitors get them first.
void FeedSourceMonitors(const TreeNode& node, const VideoEffectStruct& record) {
    const bool wrapsEffect = node.host == VideoAttributesItem && node.Child(0).ChildCount > 0;
    if (node.host == VideoOverlayItem || wrapsEffect) return;
    if (record.InputCount > 0) {
        FeedMonitor(hooks::EffectMonitor::Source1, Text::Source1Title, ShownItem(node),
                    record.InputFormats[0], record.Inputs[0]);
    }
    if (record.InputCount > 1) {
        FeedMonitor(hooks::EffectMonitor::Source2, Text::Source2Title, ShownItem(node),
                    record.InputFormats[1], record.Inputs[1]);
    }
}

class ItemPictures final : public render::VideoProducers {
public:
    std::optional<render::VideoReader> Reader(const PlaylistNode& node,
                                              const ImageFormatStruct& wanted) const override {
        const ItemStruct& host = *AsTreeNode(node).host;
        if (!host.Source->IsMedia()) return std::nullopt;
        return ReaderOf(host, wanted);
    }

    std::span<const ImageFormatStruct> EffectFormats(const PlaylistNode& node) const override {
        return ImageFormatsOf(*AsTreeNode(node).host);
    }

    bool KeepsInput(const PlaylistNode& node) const override {
        const ItemStruct* const host = AsTreeNode(node).host;
        return host == VideoOverlayItem ||
               (host == ScaleItem && !(PreviewRendering && AsTreeNode(node).owner == CurrentItem) &&
                IsTransformDefault(node.Data, static_cast<int>(node.DataSize), Fielded, node.Length == 1));
    }

    bool Execute(const PlaylistNode& played, VideoEffectStruct& record) const override {
        const TreeNode& node = AsTreeNode(played);
        InitVideoEffectRecord(record);
        record.CompositionLength = MsToFramesAt(record.OutputFormat, CompositionEndMs());
        FeedSourceMonitors(node, record);
        if (!ApplyEffectToFrame(node.host, record)) return false;
        FeedMonitor(hooks::EffectMonitor::Result, Text::ResultTitle, ShownItem(node), record.OutputFormat,
                    record.Output);
        return true;
    }
};

class ItemSounds final : public render::AudioProducers {
public:
    std::optional<render::AudioReader> Reader(const PlaylistNode& node) const override {
        const ItemStruct& host = *AsTreeNode(node).host;
        const SourceStruct& source = *host.Source;
        const int q = ReadQuality(source, false);
        if (!source.IsMedia()) return std::nullopt;
        if (!source.Open[q]) return render::AudioReader{};
        return render::AudioReader{source.Reader[q], source.ReadAudioSamples[q],
                                   source.ReleaseAudioSamples[q], AudioFormatsOf(host),
                                   source.AudioLength[q]};
    }

    std::span<const AudioFormatStruct> EffectFormats(const PlaylistNode& node) const override {
        return AudioFormatsOf(*AsTreeNode(node).host);
    }

    bool Execute(const PlaylistNode& node, AudioEffectStruct& record) const override {
        ItemStruct* const host = AsTreeNode(node).host;
        InitAudioEffectRecord(record);
        if (host->OnComposition) record.CompositionLength = MsToSamples(CompositionEndMs());
        ExecuteAudioEffect(host, record);
        return true;
    }
};

bool CanDeliver(const TreeNode& node, const ImageFormatStruct& wanted) {
    const ItemStruct& host = *node.host;
    if (host.Source->IsMedia()) {
        const render::VideoReader reader = ReaderOf(host, wanted);
        if (reader.formats.empty()) return wanted.Is(FormatId::kRgba);
        const ImageFormatStruct* const own = reader.Find(wanted);
        if (!own) return false;
        // Fields are rebuilt and sizes changed in RGBA only.
        const bool resized =
            wanted.Width != 0 && (own->Width != wanted.Width || own->Height != wanted.Height);
        return wanted.Is(FormatId::kRgba) || (!resized && std::abs(host.Speed - 1) <= kSpeedTolerance);
    }
    const auto formats = ImageFormatsOf(host);
    if (formats.empty() ? !wanted.Is(FormatId::kRgba) : !render::FindFormat(formats, wanted)) return false;
    return std::ranges::all_of(node.Inputs(),
                               [&](auto* child) { return CanDeliver(AsTreeNode(*child), wanted); });
}

bool CanDeliver(const TreeNode& node, const AudioFormatStruct& wanted) {
    if (!node.host || AudioFormatsOf(*node.host).empty()) return wanted.Is(FormatId::kPcm16);
    return render::FindFormat(AudioFormatsOf(*node.host), wanted) &&
           std::ranges::all_of(node.Inputs(),
                               [&](auto* child) { return CanDeliver(AsTreeNode(*child), wanted); });
}

const SourceStruct* ClosedSourceIn(const TreeNode& node, bool video) {
    if (node.host && node.host->Source->IsMedia()) {
        const SourceStruct& source = *node.host->Source;
        // The background's leaves are painted, not read.
        const bool painted =
            video && (node.Flags & NodeFlag::kZoneSource) && !(node.Flags & NodeFlag::kNeedsRender);
        return painted || source.Open[ReadQuality(source, video)] ? nullptr : &source;
    }
    for (const PlaylistNode* child : node.Inputs()) {
        if (const SourceStruct* closed = ClosedSourceIn(AsTreeNode(*child), video)) return closed;
    }
    return nullptr;
}

}  // namespace

const SourceStruct* FindClosedSource(const AddSegmentToPlaylistStruct& segment, bool video) {
    return segment.Tree ? ClosedSourceIn(AsTreeNode(*segment.Tree), video) : nullptr;
}

std::string ClosedFileName(const SourceStruct& source, bool video) {
    const std::string& wanted = source.FileName[ReadQuality(source, video)];
    return wanted.empty() ? source.FileName[kFinalFiles] : wanted;
}

bool MatchVideoFormat(const PlaylistNode* node, const ImageFormatStruct& wanted, int timeMs) {
    if ((wanted.Width != 0 || wanted.Height != 0) && wanted.ImageSize == 0) return false;
    if (!node || timeMs > ZoneMs(Zone::BlankStart)) return wanted.Is(FormatId::kRgba);
    return CanDeliver(AsTreeNode(*node), wanted);
}

bool MatchAudioFormat(const PlaylistNode* node, const AudioFormatStruct& wanted, int timeMs) {
    if (!node || timeMs > ZoneMs(Zone::BlankStart)) return wanted.Is(FormatId::kPcm16);
    return CanDeliver(AsTreeNode(*node), wanted);
}

VideoFrame BlankFrame(const ImageFormatStruct& wanted) {
    return wanted.Is(FormatId::kRgba) ? render::SolidFrame(wanted, BackgroundColor, 0) : VideoFrame{};
}

VideoFrame RenderNodeTreeVideo(const AddSegmentToPlaylistStruct& segment, int frame,
                               const ImageFormatStruct& wanted, unsigned readFlags,
                               const PlaylistNode* node) {
    if (!node) node = segment.Tree;
    const int framesLeft = MsToFramesAt(wanted, kTimelineEndMs) - frame;
    const bool blankZone = framesLeft < static_cast<int>(Zone::BlankStart);
    if (node && !blankZone) {
        return render::RenderVideoNode(ItemPictures(), segment, *node, frame, wanted, OptionsFor(readFlags));
    }
    VideoFrame blank = BlankFrame(wanted);
    if (blank && blankZone && framesLeft > static_cast<int>(Zone::PlaceholderEnd)) {
        ReadNeedsRenderPicture(blank.Pixels(), wanted);
    }
    return blank;
}

AudioBlock RenderNodeTreeAudio(const AddSegmentToPlaylistStruct& segment, int position, int count,
                               const AudioFormatStruct& wanted, const PlaylistNode* node) {
    if (!node) node = segment.Tree;
    if (node && SamplesToMsAt(wanted, position) <= ZoneMs(Zone::BlankStart)) {
        return render::RenderAudioNode(ItemSounds(), segment, *node, position, count, wanted);
    }
    return wanted.Is(FormatId::kPcm16) ? render::SilentBlock(wanted, count) : AudioBlock{};
}

VideoFrame ReadSourceFrame(const ItemStruct* item, int frame, const ImageFormatStruct& wanted,
                           unsigned readFlags) {
    return render::ReadItemFrame(ReaderOf(*item, wanted), frame, wanted, render::FrameSize::Any,
                                 OptionsFor(readFlags));
}

bool ApplyEffectToFrame(ItemStruct* item, VideoEffectStruct& record) {
    if (PreviewRendering && (item->EffectFlags & EffectInfoFlag::kPrerendered)) {
        return ReadNeedsRenderPicture(record.Output, record.OutputFormat);
    }
    if (!item->Source->IsFilterModule()) {
        ExecuteVideoEffect(item, record);
    } else if (!RunFilter(item, record)) {
        render::OutputFirstInput(record);
    }
    return true;
}

void FreeFrameBufferPool() {
    render::FreeIdleFrameBuffers();
}

}  // namespace corvel
