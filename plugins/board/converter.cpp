/*
 * Converts frames between the file layouts and the host's bottom-up, blue-first rows of four
 * bytes. ReductionOf first settles the size and step, and the reading functions then take every
 * step-th line and pixel or pair. Y'CbCr goes through GatherPairs, which brings 8-bit and 10-bit
 * files to the same 8-bit pairs, and through colour tables shared by both directions. The other
 * layouts are copied byte by byte.
 */
#include "plugins/board/converter.h"

#include <cstring>
#include <vector>

#include "plugins/board/coefficients/coefficients.h"

namespace board {
namespace {

using media::board::PixelOrder;

BoardTables BuildTables() {
    // The codecs' key is kept complete too, though nothing here reads it.
    LoadCoefficients(kCodec10Key);
    const Coefficients coefficients = LoadCoefficients(kCodecKey);
    return {media::board::BuildEncodeTables(coefficients.rgbToYuv),
            media::board::BuildDecodeTables(coefficients.yuvToRgb, PixelOrder::Bgra, 0)};
}

// Row `y` of the picture, counted from the top, in a picture whose rows are stored as `rowsFromTop` says.
size_t StoredRow(int y, int height, bool rowsFromTop) {
    // The mapping is its own inverse, so it serves sources and targets alike: with 1080 rows from
    // the bottom, row 0 is stored as 1079 and row 1079 as 0.
    return static_cast<size_t>(rowsFromTop ? y : height - 1 - y);
}

// The pairs of source line `line` that the reduction keeps, as 8-bit Cb, Y0, Cr, Y1.
void GatherPairs(const uint8_t* frame, const ZarnFrameFileInfo& file, const Reduction& size, int line,
                 std::vector<uint8_t>& row, uint8_t* pairs) {
    const size_t filePairs = static_cast<size_t>(file.Width / 2);
    const size_t count = static_cast<size_t>(size.width / 2);
    const uint8_t* source;
    if (file.BitDepth == 10) {
        row.resize(filePairs * 4);
        media::board::UnpackTenBit({frame, static_cast<size_t>(file.FrameBytes)}, line * filePairs, filePairs,
                                   row.data());
        source = row.data();
    } else {
        source = frame + line * filePairs * 4;
    }
    if (size.step == 1) {
        std::memcpy(pairs, source, count * 4);
        return;
    }
    // Whole pairs are skipped, not pixels, so both Y samples stay with the Cb and Cr they share.
    // Step 2 on a 1920-wide file keeps pairs 0, 2, 4 and so on, 480 in all.
    for (size_t i = 0; i < count; ++i) std::memcpy(pairs + i * 4, source + i * size.step * 4, 4);
}

}  // namespace

const BoardTables& Tables() {
    // Built at the first call and kept until the process ends; coefficients changed in the
    // registry later have no effect on it.
    static const BoardTables tables = BuildTables();
    return tables;
}

std::optional<Reduction> ReductionOf(const ZarnFrameFileInfo& file, int requestedWidth, int requestedHeight) {
    if (requestedWidth <= 0 || requestedWidth > file.Width || file.Width <= 0 || file.Height <= 0)
        return std::nullopt;
    // The smaller of the two factors wins, so neither side falls below the request. From 1920 ×
    // 1080, asking for 700 × 400 gives step 2 and 960 × 540; 800 × 600 gives factors 2 and 1, so
    // full size. A height of 0 or less leaves the width to decide.
    const int step =
        std::max(1, std::min(file.Width / requestedWidth,
                             requestedHeight > 0 ? file.Height / std::min(requestedHeight, file.Height)
                                                 : file.Width / requestedWidth));
    Reduction size{file.Width / step, file.Height / step, step};
    if (file.PixelFamily == Family::kYuv422) size.width &= ~1;
    return size.width > 0 && size.height > 0 ? std::optional(size) : std::nullopt;
}

void ToHostRgba(const uint8_t* frame, const ZarnFrameFileInfo& file, const Reduction& size, bool rowsFromTop,
                uint8_t* rgba) {
    const size_t rowBytes = static_cast<size_t>(size.width) * 4;
    // `rowsFromTop` plays no part here, since Y'CbCr rows are stored from the top.
    if (file.PixelFamily == Family::kYuv422) {
        const BoardTables& tables = Tables();
        std::vector<uint8_t> row, pairs(static_cast<size_t>(size.width) * 2);
        for (int y = 0; y < size.height; ++y) {
            GatherPairs(frame, file, size, y * size.step, row, pairs.data());
            media::board::DecodePairs(pairs.data(), size.width / 2,
                                      rgba + StoredRow(y, size.height, false) * rowBytes, tables.decode);
        }
        return;
    }
    const size_t pixelBytes = file.PixelFamily == Family::kBgra ? 4 : 3;
    const size_t fileRowBytes = static_cast<size_t>(file.Width) * pixelBytes;
    for (int y = 0; y < size.height; ++y) {
        // The source row is counted in the file's full height, the target row in the reduced one;
        // mixing them up would read or write the wrong lines.
        const uint8_t* source = frame + StoredRow(y * size.step, file.Height, rowsFromTop) * fileRowBytes;
        uint8_t* target = rgba + StoredRow(y, size.height, false) * rowBytes;
        for (int x = 0; x < size.width; ++x, target += 4, source += pixelBytes * size.step) {
            target[0] = source[0];
            target[1] = source[1];
            target[2] = source[2];
            target[3] = 0;
        }
    }
}

void TenBitToUyvy(const uint8_t* frame, const ZarnFrameFileInfo& file, const Reduction& size, uint8_t* uyvy) {
    std::vector<uint8_t> row;
    for (int y = 0; y < size.height; ++y)
        GatherPairs(frame, file, size, y * size.step, row, uyvy + static_cast<size_t>(y) * size.width * 2);
}

void FromHostRgba(const uint8_t* rgba, const ZarnFrameFileInfo& file, bool rowsFromTop, uint8_t* frame,
                  uint8_t* scratch) {
    const size_t width = static_cast<size_t>(file.Width);
    const size_t rowBytes = width * 4;
    if (file.PixelFamily == Family::kYuv422) {
        const BoardTables& tables = Tables();
        // 8-bit pairs are encoded straight into the frame. 10-bit ones wait in `scratch`, because
        // packing runs over the whole frame without a break between rows.
        uint8_t* pairs = file.BitDepth == 10 ? scratch : frame;
        for (int y = 0; y < file.Height; ++y) {
            media::board::EncodePairs(rgba + StoredRow(y, file.Height, false) * rowBytes, PixelOrder::Bgra,
                                      width / 2, pairs + y * width * 2, tables.encode);
        }
        if (file.BitDepth == 10) media::board::PackTenBit(scratch, width / 2 * file.Height, frame);
        return;
    }
    for (int y = 0; y < file.Height; ++y) {
        const uint8_t* source = rgba + StoredRow(y, file.Height, false) * rowBytes;
        uint8_t* target = frame + StoredRow(y, file.Height, rowsFromTop) * width * 3;
        for (size_t x = 0; x < width; ++x, source += 4, target += 3) std::memcpy(target, source, 3);
    }
}

void CopyRows(const uint8_t* source, size_t rowBytes, int rows, bool reverse, uint8_t* target) {
    if (!reverse) {
        std::memcpy(target, source, rowBytes * rows);
        return;
    }
    // Row 0 goes to the last place, so the buffers must not overlap: an early write would destroy
    // rows not yet read.
    for (int y = 0; y < rows; ++y)
        std::memcpy(target + (rows - 1 - y) * rowBytes, source + y * rowBytes, rowBytes);
}

}  // namespace board
