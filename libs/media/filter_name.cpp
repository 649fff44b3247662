/*
 * Finds a filter's menu name either as the text behind a 16-bit number or by walking a list of
 * properties until one has the name key.
 */
#include "libs/media/filter_name.h"

#include <algorithm>

namespace media {
namespace {

constexpr uint32_t kNameKey = 0x6E616D65;

std::string TextOf(ByteSpan bytes) {
    // Ends at the first zero, or takes all bytes if there is none.
    return {bytes.begin(), std::ranges::find(bytes, 0)};
}

}  // namespace

std::optional<std::string> ParseFilterNameResource(ByteSpan resource) {
    if (resource.size() <= sizeof(uint16_t)) return std::nullopt;
    return TextOf(resource.subspan(sizeof(uint16_t)));
}

std::optional<std::string> ParsePropertyListName(ByteSpan resource) {
    ByteReader reader(resource);
    reader.U16();  // signature
    reader.U32();  // version
    for (uint32_t left = reader.U32(); left > 0 && reader.Ok(); --left) {
        reader.U32();  // vendor
        const uint32_t key = reader.U32();
        reader.U32();  // identifier
        const ByteSpan data = reader.Take(reader.U32());
        if (key == kNameKey && !data.empty()) {
            // The first byte is a length, held to what is there: a length of 9 in 5 bytes of data
            // yields at most 4 characters.
            return TextOf(data.subspan(1, std::min<size_t>(data[0], data.size() - 1)));
        }
        // Data is padded to a multiple of four: 3 bytes follow a property of 5.
        reader.Skip((4 - data.size() % 4) % 4);
    }
    return std::nullopt;
}

}  // namespace media
