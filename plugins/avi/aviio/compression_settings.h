// How aviio compresses and lays out a file. It travels as the extra data of the writer's image format.
#pragma once

#include <optional>

#include "libs/media/bytes.h"
#include "pluginhost/include/formats.h"

namespace plugin::avi {

struct AviCompressionSettings {
    // Qualities up to this are taken for no quality at all.
    static constexpr int kUnsetQuality = 100;

    uint32_t fccHandler = 0;
    int Quality = 0;  // to 10000; 0 while a data rate is set
    int PaddingSize = 0;
    int KeyFrameRate = 0;
    int DataRate = 0;  // kilobytes a second; 0 for none
    bool offsetAudioandVideo = false;
    int FieldRendering = 0;
    bool recompressAlways = false;
    bool recompressToMatch = false;
    std::string description;
    media::Bytes state;  // the compressor's own

    bool IsUncompressed() const;
};

// The first four characters as a code; a shorter text is padded with blanks.
uint32_t CodeOf(std::string_view text);

// Nothing when the format's extra data is too short for them.
std::optional<AviCompressionSettings> CompressionSettingsOf(const ImageFormatStruct& format);
// For a format that owns no extra data.
void AttachCompressionSettings(ImageFormatStruct& format, const AviCompressionSettings& settings);

}  // namespace plugin::avi
