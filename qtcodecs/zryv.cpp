// 8-bit Y'CbCr 4:2:2: bytes Cb, Y0, Cr, Y1 for each pair of pixels.
#include "plugins/board/coefficients/coefficients.h"
#include "qtcodecs/codec.h"

namespace qtcodec {
namespace {

qt::ComponentResult Compress(ZarnCodecGlobals& globals, const qt::ImageDescription& d,
                             const qt::PixMap& source, char* data) {
    // Two pixels share four bytes, so a row of 720 pixels takes 1440 bytes and the next row
    // follows at once.
    const size_t rowBytes = static_cast<size_t>(d.width) * 2;
    for (int y = 0; y < d.height; ++y) {
        // Each row is encoded straight into its place in the frame, so no work buffer is needed
        // and nothing here can run out of memory.
        media::board::EncodePairs(reinterpret_cast<const uint8_t*>(RowOf(source, d.width, y)),
                                  media::board::PixelOrder::Argb, d.width / 2,
                                  reinterpret_cast<uint8_t*>(data) + y * rowBytes, globals.encode);
    }
    return qt::Error::kNone;
}

qt::ComponentResult Decompress(const ZarnCodecGlobals& globals, const qt::ImageDescription& d,
                               const char* data, const qt::PixMap& target) {
    const size_t rowBytes = static_cast<size_t>(d.width) * 2;
    for (int y = 0; y < d.height; ++y) {
        // The stored row is read in place, with the tables that the instance already holds; they
        // must be ready before the first frame.
        media::board::DecodePairs(reinterpret_cast<const uint8_t*>(data) + y * rowBytes, d.width / 2,
                                  reinterpret_cast<uint8_t*>(RowOf(target, d.width, y)), globals.decode);
    }
    return qt::Error::kNone;
}

}  // namespace

const CodecKind& ThisCodec() {
    static constexpr CodecKind kind{
        .registryKey = board::kCodecKey,
        .decodeShift = 6,
        .compressedDepth = 16,
        .acceptsDepth = [](int16_t depth) { return depth == 16; },
        .compressedBytes = [](int width, int height, int16_t) { return int64_t{width} * height * 2; },
        .compress = Compress,
        .decompress = Decompress};
    return kind;
}

}  // namespace qtcodec
