// Reads the picture that a clip shows at a moment: its speed, its fields and its size.
#pragma once

#include <limits>
#include <span>

#include "libs/render/media_blocks.h"
#include "pluginhost/include/files.h"

namespace render {

struct VideoOptions {
    uint32_t readFlags = 0;
    uint32_t fieldFlags = 0;  // the output's FieldFlag bits
    IsAbortedFunction* isAborted = nullptr;
};

// An open file with pictures.
struct VideoReader {
    void* handle = nullptr;
    decltype(AVFILE_ReadImageFrame)* read = nullptr;
    decltype(AVFILE_ReleaseFormatFromReadImageFrame)* release = nullptr;
    std::span<const ImageFormatStruct> formats;
    uint32_t flags = 0;  // of its file information
    int frameCount = 0;  // 1 for a still
    double speed = 1;
    // The item's Out, in ms of the item's own time from where its file starts, as `frame` below counts:
    // no field shows a frame from beyond it.
    int outMs = std::numeric_limits<int>::max();

    // Null when the file has no such format whose fields are in picture order.
    const ImageFormatStruct* Find(const ImageFormatStruct& wanted) const;

    // Frames per second at normal speed; a file that names no rate runs at the rate of `wanted`.
    double FrameRate(const ImageFormatStruct& wanted) const;
};

enum class FrameSize {
    Any,    // the file's own, or in a draft whatever smaller size the reader can make
    Exact,  // the one wanted; only an RGBA picture can be made to fit
};

// `frame` counts from the file's start at the rate of `wanted`.
VideoFrame ReadItemFrame(const VideoReader& reader, int frame, const ImageFormatStruct& wanted,
                         FrameSize size, const VideoOptions& options);

}  // namespace render
