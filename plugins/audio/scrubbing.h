// Short pieces of sound, played as they come while the user drags through the composition. The output
// opens with the first piece, and closes when the pieces stop coming or something else needs it.
#pragma once

#include "libs/media/wave_file.h"

namespace audio {

bool PlayScrubPiece(const media::PcmLayout& layout, media::ByteSpan samples);

// False, after telling the user, when the driver does not let go.
bool StopScrubbing();

}  // namespace audio
