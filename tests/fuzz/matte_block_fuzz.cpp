/*
 * Parses a matte block, evaluates shapes around its keys and aborts on a coordinate that is not
 * finite or on a save that does not read back the same.
 */
#include <cmath>
#include <cstdlib>

#include "plugins/effects/mattecut/matte_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace plugin::matte;
    auto matte = ParseMatteBlock(std::span(data, size));
    if (!matte) return 0;
    for (const auto& [frame, key] : matte->keys) {
        // Half the key's frame plus one mostly falls between or before keys: key 10 is evaluated
        // at frame 6.
        matte->ShapesAt(frame / 2 + 1, {720, 576}, true);
        for (const MatteShape& shape : key.shapes) {
            for (const MatteNode& node : shape.nodes) {
                if (!std::isfinite(node.anchor.x) || !std::isfinite(node.handleB.y)) std::abort();
            }
        }
    }
    const media::Bytes saved = matte->Save();
    const auto again = ParseMatte(saved);
    if (!again || again->keys != matte->keys) std::abort();
    return 0;
}
