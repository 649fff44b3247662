// What is known about each format GUID, and the building, copying and releasing of format records.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "pluginhost/include/formats.h"

bool FormatHasAlpha(std::string_view guid);
// Pixels come in pairs, so the width must be even.
bool FormatIs422(std::string_view guid);
// The YUV formats whose rows decide the sense of the field order; not PVD, 4:1:1 or 4:4:4.
bool FormatIsYUV(std::string_view guid);
// The record carries a pitch in place of extra data.
bool FormatHasStride(std::string_view guid);

// 0 for compressed and unknown formats.
int FormatBytesPerLine(std::string_view guid, int width);
int ImageBytesPerLine(const ImageFormatStruct& format);
// The distance between lines. A stride format's pitch that is too short for a line is raised.
int ImageLinePitch(ImageFormatStruct& format);
// ImageSize for such a frame; 0 when the dimensions are negative or too large for it.
int FormatImageSize(std::string_view guid, int width, int height);

// The GUID text that stands for a four-character code, and back.
std::string FourCcGuid(uint32_t code);
std::optional<uint32_t> GuidFourCc(std::string_view guid);

// Fills all of `format` but Rate and Scale. `source`, which may be null, ends the description.
ImageFormatStruct& BuildImageFormat(ImageFormatStruct& format, std::string_view guid, const char* source,
                                    int width, int height, uint32_t flags, int extraSize);
ImageFormatStruct MakeImageFormat(std::string_view guid, int width, int height, uint32_t flags = 0);
// 8- or 16-bit PCM, without a description.
AudioFormatStruct MakePcmFormat(int samplesPerSecond, int channels, int bitsPerSample = 16);

void ReleaseImageFormatExtra(ImageFormatStruct& format);
void ReleaseAudioFormatExtra(AudioFormatStruct& format);

// Gives a format that owns no block a copy of `bytes`.
void AttachExtra(ImageFormatStruct& format, std::span<const uint8_t> bytes);
void AttachExtra(AudioFormatStruct& format, std::span<const uint8_t> bytes);

template <typename Format>
std::span<const uint8_t> ExtraBytes(const Format& format) {
    if (format.ExtraSize <= 0 || !format.ExtraData) return {};
    return {static_cast<const uint8_t*>(format.ExtraData), static_cast<size_t>(format.ExtraSize)};
}

// A copy with an extra-data block of its own, which the caller releases.
template <typename Format>
[[nodiscard]] Format CloneFormat(Format format) {
    if (format.ExtraSize != 0) AttachExtra(format, ExtraBytes(format));
    return format;
}

// A format record that copies and frees its extra data by itself. It is no larger than the record, so
// an array of them can be handed to a plug-in as an array of records.
template <typename Format, void (&Release)(Format&)>
struct OwnedFormat : Format {
    OwnedFormat() = default;
    OwnedFormat(const Format& format) : Format(CloneFormat(format)) {}
    OwnedFormat(const OwnedFormat& other) : Format(CloneFormat<Format>(other)) {}
    OwnedFormat& operator=(OwnedFormat other) {
        std::swap<Format>(*this, other);
        return *this;
    }
    ~OwnedFormat() { Release(*this); }
};

using OwnedImageFormat = OwnedFormat<ImageFormatStruct, ReleaseImageFormatExtra>;
using OwnedAudioFormat = OwnedFormat<AudioFormatStruct, ReleaseAudioFormatExtra>;

// A record's pointer and count as a range.
template <typename Format>
std::span<Format> FormatList(Format* formats, int count) {
    return {formats, formats && count > 0 ? static_cast<size_t>(count) : 0};
}
