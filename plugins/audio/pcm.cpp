/*
 * Translates between the editor's format record, the PCM layout used for calculation and the
 * WAVEFORMATEX of Windows, and converts samples between 8 and 16 bits. LayoutOf is the gate for
 * foreign formats; the other functions rely on a valid layout and check nothing.
 */
#include "plugins/audio/pcm.h"

#include "callback/include/numbers.h"
#include "callback/include/texts.h"
#include "callback/texts/audio_device.h"
#include "callback/texts/format_words.h"
#include "libs/media/text.h"
#include "pluginhost/include/format_catalogue.h"

namespace audio {

std::optional<media::PcmLayout> LayoutOf(const AudioFormatStruct& format) {
    // A depth of 0 stands for every other format and makes the layout invalid.
    const int bits = format.Is(FormatId::kPcm16) ? 16 : format.Is(FormatId::kPcm8) ? 8 : 0;
    const media::PcmLayout layout{format.SamplesPerSecond, format.Channels, bits};
    return layout.IsValid() ? std::optional(layout) : std::nullopt;
}

AudioFormatStruct FormatOf(const media::PcmLayout& layout) {
    AudioFormatStruct format = MakePcmFormat(layout.samplesPerSecond, layout.channels, layout.bitsPerSample);
    media::CopyText(
        format.Description,
        media::Format("%iKHz%s%s", layout.samplesPerSecond / 1000,
                      MyLoadString(layout.bitsPerSample == 8 ? Text::Pcm8Suffix : Text::Pcm16Suffix),
                      MyLoadString(layout.channels == 2 ? Text::StereoSuffix : Text::MonoSuffix)));
    return format;
}

WAVEFORMATEX WaveFormatOf(const media::PcmLayout& layout) {
    // For 48000 Hz 16-bit stereo the block is 4 bytes and the rate 192000 bytes a second. The
    // unnamed cbSize becomes 0.
    return {.wFormatTag = WAVE_FORMAT_PCM,
            .nChannels = static_cast<WORD>(layout.channels),
            .nSamplesPerSec = static_cast<DWORD>(layout.samplesPerSecond),
            .nAvgBytesPerSec = static_cast<DWORD>(layout.samplesPerSecond * layout.BlockAlign()),
            .nBlockAlign = static_cast<WORD>(layout.BlockAlign()),
            .wBitsPerSample = static_cast<WORD>(layout.bitsPerSample)};
}

std::optional<int64_t> FramesOf(const MMTIME& time, const media::PcmLayout& layout) {
    // A Windows wave device may answer in another unit than the one asked for, so the type
    // decides.
    if (time.wType == TIME_SAMPLES) return time.u.sample;
    if (time.wType == TIME_BYTES) return time.u.cb / layout.BlockAlign();
    return std::nullopt;
}

media::ByteSpan WithDepth(media::ByteSpan samples, int bitsPerSample, int wantedBits, media::Bytes& scratch) {
    // No copy is made here: the result is a view of the input, or else of the scratch buffer, and
    // lives no longer than that.
    if (bitsPerSample == wantedBits) return samples;
    // Both converters take a count of samples, not bytes: 1000 bytes of 8-bit sound fill 2000
    // bytes, and 2000 bytes of 16-bit sound fill 1000, each with a count of 1000.
    scratch.resize(wantedBits == 16 ? samples.size() * 2 : samples.size() / 2);
    if (wantedBits == 16) {
        ConvertAudio8To16(reinterpret_cast<int16_t*>(scratch.data()), samples.data(),
                          static_cast<int>(samples.size()));
    } else {
        ConvertAudio16To8(reinterpret_cast<const int16_t*>(samples.data()), scratch.data(),
                          static_cast<int>(scratch.size()));
    }
    return scratch;
}

}  // namespace audio
