/*
 * Parses the input both as a filter name resource and as a property list name.
 */
#include "libs/media/filter_name.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    media::ParseFilterNameResource({data, size});
    media::ParsePropertyListName({data, size});
    return 0;
}
