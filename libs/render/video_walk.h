// Renders one frame of a PlaylistNode tree. The editor and the playback devices differ only in how they reach
// the plug-ins behind the nodes, so what is played is what is exported.
#pragma once

#include <optional>

#include "libs/render/video_reading.h"
#include "pluginhost/include/effects.h"
#include "pluginhost/include/playlist_node.h"

namespace render {

// The plug-ins behind the nodes of a tree. Called on every thread that renders.
class VideoProducers {
public:
    // The file of a leaf; nothing for an effect node.
    virtual std::optional<VideoReader> Reader(const PlaylistNode& node,
                                              const ImageFormatStruct& wanted) const = 0;

    // The formats that an effect lists. With none it takes RGBA.
    virtual std::span<const ImageFormatStruct> EffectFormats(const PlaylistNode& node) const = 0;

    // Whether an effect would give back its one input unchanged when that has the output's size.
    virtual bool KeepsInput(const PlaylistNode&) const { return false; }

    // Completes the record with what only the host knows, runs the effect and releases what it allocated.
    virtual bool Execute(const PlaylistNode& node, VideoEffectStruct& record) const = 0;

protected:
    ~VideoProducers() = default;
};

// The picture of `node`, which belongs to the segment's tree, at a frame of the playlist. `wanted` gives the
// pixel format, the size and the rate.
VideoFrame RenderVideoNode(const VideoProducers& producers, const AddSegmentToPlaylistStruct& segment,
                           const PlaylistNode& node, int frame, const ImageFormatStruct& wanted,
                           const VideoOptions& options);

// An effect module's per-frame exports, for one instance.
struct VideoEffectEntries {
    decltype(AVFILE_ExecuteEffectVideo)* execute = nullptr;
    decltype(AVFILE_ReleaseMemoryFromExecuteEffectVideo)* release = nullptr;
    uint32_t infoFlags = 0;
};

// Leaves the effect's picture in the record's output or, when the effect fails, OutputFirstInput's.
void RunVideoEffect(const VideoEffectEntries& entries, void* instance, int number, VideoEffectStruct& record);

// Copies the first input to the output; clears the output when there is none of that size.
void OutputFirstInput(VideoEffectStruct& record);

}  // namespace render
