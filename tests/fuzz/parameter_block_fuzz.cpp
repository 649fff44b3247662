/*
 * Parses a parameter block, evaluates each record with and without the Bezier flag, and checks
 * that writing and parsing give an equal block.
 */
#include <cstdlib>

#include "libs/media/parameter_block.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto block = media::ParseParameterBlock(std::span(data, size));
    if (!block) return 0;
    for (const media::ParameterRecord& record : block->records) {
        record.ValueAt(0.37);
        record.ValueAt(0.37, ParamFlags::kBezier);
    }
    std::vector<uint8_t> written = media::WriteParameterBlock(*block);
    // A failed second parse gives an empty optional, which is unequal to the filled one and aborts
    // too.
    if (media::ParseParameterBlock(written) != block) std::abort();
    // Comes after the comparison because it works on `written` itself.
    media::OverwriteParameter(written, 1, 1, 0);
    return 0;
}
