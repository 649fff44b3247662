/*
 * Stretches or shrinks PCM sound to the byte size of the target; both functions end in the same
 * resampler call.
 */
#include "plugins/audio/audiofit.h"

#include "libs/media/resample.h"

namespace audio {

void SuperSampleSound(media::MutableByteSpan target, media::ByteSpan source, const media::PcmLayout& layout) {
    if (target.empty() || source.empty()) return;
    // Byte sizes become whole frames: 4800 bytes of 16-bit stereo, at 4 bytes a frame, are 1200
    // frames.
    const media::SampleRates frames{static_cast<int>(source.size()) / layout.BlockAlign(),
                                    static_cast<int>(target.size()) / layout.BlockAlign()};
    if (layout.bitsPerSample == 8) return media::Resample(source, target, layout.channels, frames);
    // Any depth other than 8 is read as 16-bit samples, so callers pass only those two.
    media::Resample(
        std::span(reinterpret_cast<const int16_t*>(source.data()), source.size() / sizeof(int16_t)),
        std::span(reinterpret_cast<int16_t*>(target.data()), target.size() / sizeof(int16_t)),
        layout.channels, frames);
}

void InterpolateSound(media::MutableByteSpan target, media::ByteSpan source, const media::PcmLayout& layout) {
    // The resampler picks its method by the direction.
    SuperSampleSound(target, source, layout);
}

}  // namespace audio
