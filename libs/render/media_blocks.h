// What rendering gives: one picture, or one block of samples. An empty one stands for a failure.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

#include "libs/render/frame_pool.h"
#include "pluginhost/include/format_catalogue.h"

namespace render {

struct VideoFrame {
    // Holds 4 bytes more than the ImageSize that was asked for, so a writer can convert in place.
    FrameBuffer buffer;
    OwnedImageFormat format;
    bool reduced = false;  // read at less than its file's size

    explicit operator bool() const { return static_cast<bool>(buffer); }
    std::uint8_t* Pixels() const { return buffer.Data(); }
};

// The bytes that a frame's picture takes. Readers and writers pad the ImageSize that they list, so it counts
// only for compressed frames and stacked fields.
int PictureByteCount(const ImageFormatStruct& format);

// A frame of undefined content.
VideoFrame NewFrame(const ImageFormatStruct& format);

// A frame of one colour, in a format of four bytes a pixel.
VideoFrame SolidFrame(const ImageFormatStruct& format, COLORREF color, std::uint8_t alpha);

// An RGBA frame scaled to the size of `wanted`.
VideoFrame Resized(const VideoFrame& frame, const ImageFormatStruct& wanted);

struct AudioBlock {
    std::vector<std::uint8_t> samples;
    OwnedAudioFormat format;
    int count = 0;  // sample frames

    explicit operator bool() const { return count > 0; }
};

// Of 8- or 16-bit PCM; a block of any other format is zeroed.
AudioBlock SilentBlock(const AudioFormatStruct& format, int count);

// Gives a PCM format the BlockAlign of its channels, and leaves any other as it is.
void SetPcmBlockAlign(AudioFormatStruct& format);

// A list of formats that own their extra data, seen as plain records.
template <typename Format, typename Owned>
std::span<const Format> Records(const std::vector<Owned>& formats) {
    static_assert(sizeof(Owned) == sizeof(Format));
    return {static_cast<const Format*>(formats.data()), formats.size()};
}

// The first format of the list that has the GUID of `wanted`, or null.
template <typename Formats, typename Format>
const Format* FindFormat(const Formats& formats, const Format& wanted) {
    for (const Format& format : formats) {
        if (format.Is(wanted.Guid)) return &format;
    }
    return nullptr;
}

}  // namespace render
