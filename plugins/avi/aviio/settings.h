// The formats that aviio writes in, and their defaults in "AVIIO.ini" beside the program.
#pragma once

#include "callback/include/ini.h"
#include "pluginhost/include/device.h"
#include "plugins/avi/aviio/compression_settings.h"

namespace plugin::avi {

inline constexpr char kVideoSection[] = "VideoWritingSettings";
inline constexpr char kQualityKey[] = "Quality";
inline constexpr char kDataRateKey[] = "DataRate";
inline constexpr int kDefaultQuality = 7500;
inline constexpr int kDefaultDataRate = 800;

struct WritingFormats {
    ImageFormatStruct image;  // without extra data
    std::optional<AviCompressionSettings> compression;
    AudioFormatStruct audio;
};

// Fills the output formats from the stored settings or the inputs, and shows the dialog if asked.
bool NegotiateCodecFormats(SetSettingsStruct& settings);

// Gives the format the image size and description that its size and depth call for.
void DescribeImage(ImageFormatStruct& image, int bitCount);

// Edits the picture's formats, the sound's or both. After Cancel they are in no useful state.
bool RunSetupDialog(WritingFormats& formats, bool video, bool audio, CVexilIni& ini, HWND owner);

}  // namespace plugin::avi
