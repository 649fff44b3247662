/*
 * Parses a graph buffer, evaluates its records, and aborts if the buffer no longer parses once
 * written back.
 */
#include <cstdlib>

#include "libs/media/graph_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto buffer = media::ParseGraphBuffer({data, size});
    if (!buffer) return 0;
    for (const media::GraphRecord& record : buffer->records) record.ValueAt(500);
    if (!media::ParseGraphBuffer(media::WriteGraphBuffer(*buffer))) std::abort();
    return 0;
}
