/*
 * Puts a C interface in front of the media library's picture routines. Format names become pixel
 * layouts, and raw pointers become byte ranges of a known size, before a routine touches the
 * pixels. A bad argument or a lack of memory comes back as 0 or false.
 */
#include "callback/include/color_space.h"

#include "libs/media/avi_video.h"
#include "pluginhost/include/format_shape.h"

int ConvertColorSpace(const char* sourceGuid, const char* targetGuid, int width, int height, int sourcePitch,
                      int targetPitch, const void* source, void* target, int stacked) try {
    const auto shapeOf = [&](const char* guid, int pitch) -> std::optional<media::PictureShape> {
        const auto layout = guid ? PixelLayoutOf(guid) : std::nullopt;
        // The division needs a nonzero height, so the size check must run before this lambda is
        // called. The limit keeps pitch times height within half the int range: at height 1080 the
        // largest pitch is 994205.
        if (!layout || pitch < 0 || pitch > INT32_MAX / 2 / height) return std::nullopt;
        // Either field order will do, since both sides have the same.
        return media::PictureShape{*layout, width, height, static_cast<size_t>(pitch),
                                   stacked ? StackedFields(true) : media::FieldStorage::Woven};
    };
    if (!source || !target || !media::IsSanePictureSize(width, height)) return 0;
    const auto from = shapeOf(sourceGuid, sourcePitch), to = shapeOf(targetGuid, targetPitch);
    const bool converted = from && to &&
                           media::ConvertPicture(*from, media::AsBytes(source, from->Bytes()), *to,
                                                 {static_cast<uint8_t*>(target), to->Bytes()});
    return converted ? static_cast<int>(to->Bytes()) : 0;
} catch (const std::bad_alloc&) {
    return 0;
}

bool StackedToInterleaved(void* pixels, int bytesPerLine, int pitch, int height, int swap) try {
    if (!pixels || bytesPerLine <= 0) return false;
    // A pitch below the line length counts as tightly packed: with 1440 bytes per line, 0 becomes
    // 1440 while 1536 stays.
    media::WeaveFields(static_cast<uint8_t*>(pixels), bytesPerLine, std::max(pitch, bytesPerLine), height,
                       swap != 0);
    return true;
} catch (const std::bad_alloc&) {
    return false;
}

bool BuildBITMAPINFOHEADER(BITMAPINFOHEADER* header, const char* guid, int width, int height) {
    const auto layout = PixelLayoutOf(guid);
    if (!layout || !media::IsSanePictureSize(width, height)) return false;
    const auto format = media::AviBitmapFormat(*layout, width, height);
    // The header is written only after this last check, so it is untouched when the answer is
    // false.
    if (!format) return false;
    *header = {sizeof *header, width, height, 1, format->bitCount, format->compression, format->imageSize};
    return true;
}

uint32_t BigEndianToLocal(uint32_t value) {
    // The swap is unconditional: 0x12345678 becomes 0x78563412.
    return __builtin_bswap32(value);
}
