/*
 * Parses the input as an edit list and writes the result out again.
 */
#include <cstdint>

#include "libs/media/cmx3600.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The parity of the length picks the rate: 3 bytes run at 25, 4 at 29.97.
    const double fps = size % 2 ? 25 : 29.97;
    WriteCmx3600(media::ParseCmx3600({reinterpret_cast<const char*>(data), size}, fps), "", fps);
    return 0;
}
