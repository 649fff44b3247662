/*
 * Finds the resource fork behind a component library's image and turns a fork into a flat list of
 * resources. AppendedFork checks the trailer in the library's last 1024 bytes and returns the
 * range it names; ParseResourceFork follows a fork's offsets from the header through the type and
 * reference lists to names and data. The data spans point into the bytes passed in, which must
 * outlive the list. A read out of bounds fails the whole parse instead of dropping one resource.
 */
#include <string>

#include "libs/quicktime/quicktime.h"

namespace qt {
namespace {

constexpr size_t kBlockBytes = 1024;
constexpr size_t kTrailerAt = 988;
constexpr char kMark[] = "mkQuickTime\xAA";

}  // namespace

std::optional<std::vector<Resource>> ParseResourceFork(media::ByteSpan fork) {
    media::ByteReader header(fork, std::endian::big);
    const uint32_t dataAt = header.U32(), mapAt = header.U32(), dataBytes = header.U32(),
                   mapBytes = header.U32();
    // Added in 64 bits, so that an offset near the top of 32 bits cannot wrap round and pass.
    if (!header.Ok() || uint64_t{dataAt} + dataBytes > fork.size() ||
        uint64_t{mapAt} + mapBytes > fork.size())
        return std::nullopt;
    const media::ByteSpan data = fork.subspan(dataAt, dataBytes), map = fork.subspan(mapAt, mapBytes);
    media::ByteReader reader(map, std::endian::big);
    reader.Seek(24);
    const uint16_t typeListAt = reader.U16(), nameListAt = reader.U16();
    reader.Seek(typeListAt);
    // Counts are stored less one: 0 means one type, and -1 means none.
    const int types = reader.I16() + 1;
    std::vector<Resource> resources;
    for (int t = 0; t < types && reader.Ok(); ++t) {
        const OSType type = reader.U32();
        const int count = reader.I16() + 1;
        const uint16_t referencesAt = reader.U16();
        media::ByteReader references(map, std::endian::big);
        // Reference lists are placed relative to the type list, not to the map.
        references.Seek(uint64_t{typeListAt} + referencesAt);
        for (int r = 0; r < count && references.Ok(); ++r) {
            Resource resource{.type = type, .id = references.I16()};
            const int16_t nameAt = references.I16();
            // The attributes share a word with a 24-bit data offset: 0x20000100 is attributes 0x20
            // at offset 0x100.
            const uint32_t word = references.U32();
            references.Skip(4);
            resource.attributes = static_cast<uint8_t>(word >> 24);
            media::ByteReader body(data, std::endian::big);
            body.Seek(word & 0xFFFFFF);
            resource.data = body.Take(body.U32());
            // A negative offset marks a resource without a name.
            if (nameAt >= 0) {
                media::ByteReader name(map, std::endian::big);
                name.Seek(uint64_t{nameListAt} + static_cast<uint16_t>(nameAt));
                resource.name = std::string(media::AsText(name.Take(name.U8())));
                if (!name.Ok()) return std::nullopt;
            }
            if (!body.Ok()) return std::nullopt;
            resources.push_back(std::move(resource));
        }
        if (!references.Ok()) return std::nullopt;
    }
    if (!reader.Ok()) return std::nullopt;
    return resources;
}

// The first match wins. The pointer leads into the vector and lasts until that is changed or
// destroyed.
const Resource* FindForkResource(const std::vector<Resource>& resources, OSType type, int16_t id) {
    for (const Resource& resource : resources)
        if (resource.type == type && resource.id == id) return &resource;
    return nullptr;
}

std::optional<media::ByteSpan> AppendedFork(media::ByteSpan library) {
    if (library.size() < kBlockBytes) return std::nullopt;
    const media::ByteSpan block = library.last(kBlockBytes);
    if (media::AsText(block.last(12)) != std::string_view(kMark, 12)) return std::nullopt;
    // The block's last 36 bytes are 24 of fields and the 12-byte mark checked above.
    media::ByteReader trailer(block.subspan(kTrailerAt), std::endian::big);
    if (trailer.U32() != Code("data")) return std::nullopt;
    trailer.Skip(8);
    if (trailer.U32() != Code("rsrc")) return std::nullopt;
    const uint32_t at = trailer.U32(), bytes = trailer.U32();
    if (uint64_t{at} + bytes > library.size()) return std::nullopt;
    return library.subspan(at, bytes);
}

}  // namespace qt
