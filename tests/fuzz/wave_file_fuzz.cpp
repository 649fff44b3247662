/*
 * Parses a wave file and traps if the sound it describes would end beyond the input.
 */
#include "libs/media/wave_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parsed = media::ParseWaveFile(media::MemorySource({data, size}));
    if (const auto* wave = std::get_if<media::WaveFile>(&parsed)) {
        // The leading 64-bit factor makes the product 64-bit, so a large frame count cannot wrap
        // and pass.
        if (wave->dataPosition + uint64_t{1} * wave->frameCount * wave->layout.BlockAlign() > size)
            __builtin_trap();
    }
    return 0;
}
