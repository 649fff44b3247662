// The device's two sample formats, in the three forms in which they travel.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <optional>

#include "libs/media/wave_file.h"
#include "pluginhost/include/formats.h"

namespace audio {

// Nothing unless the format is 8- or 16-bit PCM with a usable rate and channel count.
std::optional<media::PcmLayout> LayoutOf(const AudioFormatStruct& format);
// With a description such as "48KHz 16bit Stereo".
AudioFormatStruct FormatOf(const media::PcmLayout& layout);
WAVEFORMATEX WaveFormatOf(const media::PcmLayout& layout);

// A device's position in sample frames; nothing when it is given neither in those nor in bytes.
std::optional<int64_t> FramesOf(const MMTIME& time, const media::PcmLayout& layout);

// `samples` with another depth. `scratch` holds the result if they had to be converted.
media::ByteSpan WithDepth(media::ByteSpan samples, int bitsPerSample, int wantedBits, media::Bytes& scratch);

}  // namespace audio
