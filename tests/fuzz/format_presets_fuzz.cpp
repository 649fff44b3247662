/*
 * Parses the input, taken as text, as a list of format presets.
 */
#include "libs/media/format_presets.h"

#include "libs/media/bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    media::ParseFormatPresets(media::AsText({data, size}));
    return 0;
}
