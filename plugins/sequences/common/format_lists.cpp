/*
 * Turns a file's shape into the lists of image formats that readers offer and writers accept. A
 * Listing holds size, bit count and suffix; Offer and Accept hand it to List, which names each
 * depth with DepthName and fills the struct with MakeFormat. The depths come from DepthsFrom or
 * from a module's own list, and their order is kept, so a file's own depth stays first where
 * DepthsFrom put it there.
 */
#include "plugins/sequences/common/format_lists.h"

#include "libs/media/text.h"
#include "plugins/common/depth_conversion.h"

namespace plugin::sequence {
namespace {

ImageFormats List(const Listing& listing, const std::vector<Depth>& depths, Wording wording) {
    ImageFormats formats;
    for (const Depth depth : depths) {
        const std::string description = media::Format("%s from %d bit %s", DepthName(depth, wording),
                                                      listing.fileBits, listing.suffix.c_str());
        formats.push_back(
            MakeFormat({listing.width, listing.height, depth}, listing.fileHasAlpha, description));
    }
    return formats;
}

}  // namespace

int ImageSizeOf(const StillShape& shape) {
    if (!shape.IsSane()) return 0;
    // Two bytes more for each 4:2:2 row, the spare pixel: 480 rows add 960 bytes.
    return static_cast<int>(shape.Bytes()) + (shape.depth == Depth::Yuv422 ? 2 * shape.height : 0);
}

ImageFormatStruct MakeFormat(const StillShape& shape, bool fileHasAlpha, std::string_view description) {
    // Alpha counts when both the file and this depth have it; a depth without alpha is flagged
    // invalid whatever the file holds.
    ImageFormatStruct format{.Width = shape.width,
                             .Height = shape.height,
                             .ImageSize = ImageSizeOf(shape),
                             .Flags = fileHasAlpha && HasAlpha(shape.depth) ? 0 : ImageFlag::kAlphaInvalid};
    media::CopyText(format.Guid, FormatOfDepth(shape.depth));
    media::CopyText(format.Description, description);
    return format;
}

// Only grey and 64 bit vary: Rgba64 reads RGBA when offered or a default, RGB when accepted or
// chosen.
const char* DepthName(Depth depth, Wording wording) {
    using enum Wording;
    switch (depth) {
        case Depth::Grey:
            return wording == Offered || wording == Accepted ? "8 bit greyscale-8" : "8 bit mono-8";
        case Depth::Rgb24: return "24 bit RGB-888";
        case Depth::Rgba32: return "32 bit RGBA-8888";
        case Depth::Rgba64:
            return wording == Offered || wording == Default ? "64 bit RGBA-88_88_88_88"
                                                            : "64 bit RGB-88_88_88_88";
        case Depth::Yuv422: return "YUV 4:2:2";
        default: return "";
    }
}

Listing Listing::Of(const StillShape& file, std::string suffix) {
    return {file.width, file.height, static_cast<int>(file.depth), HasAlpha(file.depth), std::move(suffix)};
}

ImageFormats Listing::Offer(const std::vector<Depth>& depths) const {
    return List(*this, depths, Wording::Offered);
}

ImageFormats Listing::Accept(const std::vector<Depth>& depths) const {
    return List(*this, depths, Wording::Accepted);
}

// An unlisted depth such as Rgb48 gives no formats, and OpenConvertingWriter refuses an empty
// accepted list.
std::vector<Depth> DepthsFrom(Depth file) {
    using enum Depth;
    switch (file) {
        case Grey: return {Grey, Rgb24, Rgba32, Rgba64};
        case Rgb24: return {Rgb24, Rgba32, Rgba64};
        case Rgba32: return {Rgba32, Rgba64};
        case Rgba64: return {Rgba64, Rgba32};
        default: return {};
    }
}

std::vector<Depth> WithYuv(std::vector<Depth> depths) {
    depths.push_back(Depth::Yuv422);
    return depths;
}

}  // namespace plugin::sequence
