/*
 * Classifies and builds the 8 and 16 bit PCM formats that the setup dialog and the writer share.
 */
#pragma once

#include "libs/media/text.h"
#include "pluginhost/include/format_catalogue.h"

namespace plugin::avi {

inline bool IsPcm(const AudioFormatStruct& format) {
    return format.Is(FormatId::kPcm16) || format.Is(FormatId::kPcm8);
}

// Everything except kPcm8 counts as 16 bits, so the answer means something only where IsPcm holds.
inline int BitsPerSample(const AudioFormatStruct& format) {
    return format.Is(FormatId::kPcm8) ? 8 : 16;
}

// With a description such as "44KHz 16bit Stereo".
inline AudioFormatStruct DescribedPcmFormat(int samplesPerSecond, int channels, int bitsPerSample) {
    AudioFormatStruct format = MakePcmFormat(samplesPerSecond, channels, bitsPerSample);
    // Whole division shortens the rate in the text: 22050 reads "22KHz".
    media::CopyText(format.Description, media::Format("%iKHz %ibit %s", samplesPerSecond / 1000,
                                                      bitsPerSample, channels == 2 ? "Stereo" : "Mono"));
    return format;
}

// The format itself, and for 8 bits also the same in 16.
inline std::vector<AudioFormatStruct> WithWidenedCopy(int samplesPerSecond, int channels, int bitsPerSample) {
    std::vector formats = {DescribedPcmFormat(samplesPerSecond, channels, bitsPerSample)};
    // Lets a caller deliver 16 bit sound for an 8 bit file; CodecWriter narrows it when it is
    // written.
    if (bitsPerSample == 8) formats.push_back(DescribedPcmFormat(samplesPerSecond, channels, 16));
    return formats;
}

}  // namespace plugin::avi
