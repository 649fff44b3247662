/*
 * Reads TGA pictures, in full or reduced to a smaller size. OpenReader lists formats from the
 * header of the file opened, and TgaReader parses the header again for the file it decodes. Decode
 * takes the full path when the frame has the size wanted and DecodeReduced otherwise. ReadFrame
 * may turn the finished frame over as its last step.
 */
#include "libs/media/text.h"
#include "libs/media/tga.h"
#include "plugins/sequences/common/sequence_reader.h"

namespace plugin {
namespace {

using namespace sequence;

// As a request's flags, this asks for the top row first.
constexpr uint32_t kTopRowFirst = 77;

// Takes the nearest pixel. Both shapes have the same depth.
void Reduce(const StillShape& from, ByteSpan source, const StillShape& to, MutableByteSpan target) {
    const size_t pixelBytes = BytesPerPixel(from.depth);
    auto out = target.begin();
    for (uint64_t y = 0; y < uint64_t(to.height); ++y) {
        // Multiplying before dividing keeps the precision, and 64 bits hold the product. From 1080
        // rows to 486, y = 1 takes row 2 and y = 485 row 1077, so the index stays below
        // from.height.
        const ByteSpan row =
            source.subspan(static_cast<size_t>(y * from.height / to.height) * from.RowBytes());
        for (uint64_t x = 0; x < uint64_t(to.width); ++x) {
            out = std::copy_n(&row[static_cast<size_t>(x * from.width / to.width) * pixelBytes], pixelBytes,
                              out);
        }
    }
}

bool DecodeReduced(ByteSpan file, const media::TgaHeader& header, Canvas& canvas) {
    const StillShape &own = header.shape, reduced = canvas.Wanted().At(Depth::Rgb24);
    // Pixels are picked straight from the file's bytes, hence the demand for a simple layout with
    // 24 bits. Pictures are not enlarged.
    const bool reducible = header.simplest && header.pixelBits == 24 && own.width >= reduced.width &&
                           own.height >= reduced.height;
    // The whole picture must lie in the file, as Reduce checks nothing.
    if (!reducible || header.pixelOffset + own.Bytes() > file.size()) return false;
    Reduce(own, file.subspan(header.pixelOffset), reduced, canvas.RoomFor(reduced));
    return true;
}

class TgaReader final : public ConvertingReader {
public:
    using ConvertingReader::ConvertingReader;

    bool ReadFrame(ReadImageFrameStruct& request) override {
        if (!ConvertingReader::ReadFrame(request)) return false;
        const StillShape shape = ShapeOfFormat(request.Delivered);
        // Without the flag the frame is left as it is and the result is true.
        return request.Flags != kTopRowFirst || OrientFrame(BufferOf(request), shape.width, shape.height,
                                                            media::Orientation::Flip, shape.depth);
    }

private:
    bool Decode(ByteSpan file, Canvas& canvas) const override {
        const auto header = media::ParseTgaHeader(file);
        if (!header) return false;
        if (!header->shape.HasSizeOf(canvas.Wanted())) return DecodeReduced(file, *header, canvas);
        // A 24-bit file wanted at 32 bits is decoded straight to 32; in other cases the file's own
        // depth is kept.
        const bool widen = header->shape.depth == Depth::Rgb24 && canvas.Wanted().depth == Depth::Rgba32;
        const StillShape decoded = widen ? canvas.Wanted() : header->shape;
        return DecodeTgaPixels(file, *header, decoded.depth, canvas.RoomFor(decoded));
    }
};

ImageFormats OfferFormats(const media::TgaHeader& header) {
    const std::string suffix = media::Format("%s %s .TGA", header.runLength ? "Compressed" : "Uncompressed",
                                             header.interleave > 1 ? "Interleaved" : "Non Interleaved");
    ImageFormats formats = Listing::Of(header.shape, suffix).Offer(WithYuv(DepthsFrom(header.shape.depth)));
    for (ImageFormatStruct& format : formats) {
        // The file's depth decides about alpha, not the offered one: a 32-bit format made from a
        // 24-bit file is still marked as having no valid alpha.
        format.Flags =
            ImageFlag::kInterleaved | (HasAlpha(header.shape.depth) ? 0 : ImageFlag::kAlphaInvalid);
    }
    return formats;
}

}  // namespace

std::unique_ptr<Reader> OpenReader(const PluginPath& path, int&) {
    const LoadedFile file(path.Text());
    const auto header = media::ParseTgaHeader(file.Bytes());
    if (!header) return nullptr;
    return std::make_unique<TgaReader>(
        OpenedSequence{SequenceFrom(path.Text()), file.LastWriteTime(), OfferFormats(*header)});
}

}  // namespace plugin
