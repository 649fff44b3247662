// Fitting captured sound to a slightly different number of frames.
#pragma once

#include "libs/media/wave_file.h"

namespace audio {

// Both fill all of `target` from all of `source`: the first with fewer frames, the second with more.
void SuperSampleSound(media::MutableByteSpan target, media::ByteSpan source, const media::PcmLayout& layout);
void InterpolateSound(media::MutableByteSpan target, media::ByteSpan source, const media::PcmLayout& layout);

}  // namespace audio
