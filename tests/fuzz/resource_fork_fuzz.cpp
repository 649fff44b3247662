/*
 * Parses the input as a resource fork, and again from a fork appended to it if one is found.
 */
#include "libs/quicktime/quicktime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const media::ByteSpan bytes(data, size);
    qt::ParseResourceFork(bytes);
    if (const auto fork = qt::AppendedFork(bytes)) qt::ParseResourceFork(*fork);
    return 0;
}
