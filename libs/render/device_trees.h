// A segment as a playback device holds it: its nodes bound to their plug-ins' exports, ready to be rendered
// on any number of threads at once. The segment must outlive it. Node data is read anew for each render, so
// the device keeps a live parameter update apart from its renders.
#pragma once

#include <memory>

#include "libs/render/audio_walk.h"
#include "libs/render/video_walk.h"

namespace render {

// What a device tells the effects that it runs.
struct DeviceContext {
    HMODULE module = nullptr;
    void* playlist = nullptr;
    const char* programDirectory = "";  // ends with a backslash
    int compositionLength = 0;
    int renderQuality = kBestQuality;
};

class VideoTree {
public:
    // Null when the nodes do not say enough to play the segment in `format`: a clip whose speed was changed,
    // a file that is not open, a filter, an effect that needs the editor, or a plug-in without that pixel
    // format.
    static std::unique_ptr<VideoTree> Prepare(const AddSegmentToPlaylistStruct& segment,
                                              const ImageFormatStruct& format);
    virtual ~VideoTree() = default;

    // `wanted` has the pixel format and rate that the tree was prepared for, and any size when that is RGBA.
    virtual VideoFrame Render(int frame, const ImageFormatStruct& wanted, const VideoOptions& options,
                              const DeviceContext& context) const = 0;
};

class AudioTree {
public:
    // Null when a plug-in lacks the sample format, or a file's length is not the one its node expects.
    static std::unique_ptr<AudioTree> Prepare(const AddSegmentToPlaylistStruct& segment,
                                              const AudioFormatStruct& format);
    virtual ~AudioTree() = default;

    // Exactly `count` sample frames in the format that the tree was prepared for, or nothing.
    virtual AudioBlock Render(int position, int count, const DeviceContext& context) const = 0;
};

}  // namespace render
