/*
 * Turns a renderer's frame into one that GDI can draw directly. The format is checked against its
 * stated size, then each row is copied to a padded one and, where alpha counts, blended until it
 * is opaque.
 */
#include "editor/bins/monitors/monitor_frame.h"

#include <cstring>

#include "editor/bins/monitors/monitor.h"

namespace corvel {
namespace {

constexpr int kSquareSize = 5;

int BitsPerPixel(const ImageFormatStruct& format) {
    return format.Is(FormatId::kRgba)    ? 32
           : format.Is(FormatId::kRgb24) ? 24
           : format.Is(FormatId::kRgb16) ? 16
                                         : 0;
}

// Alpha is straight, and adding 127 rounds to the nearest value: 200 at alpha 128 over a 255
// square gives 58112 / 255 = 227.
void LayOverCheckerboard(uint8_t* row, int width, int y) {
    for (int x = 0; x < width; ++x, row += 4) {
        const int alpha = row[3];
        if (alpha == 255) continue;
        const int square = (x / kSquareSize + y / kSquareSize) % 2 == 0 ? 255 : 128;
        for (int channel = 0; channel < 3; ++channel) {
            row[channel] = static_cast<uint8_t>((row[channel] * alpha + square * (255 - alpha) + 127) / 255);
        }
        row[3] = 255;
    }
}

}  // namespace

bool IsMonitorFormat(const ImageFormatStruct& format) {
    return BitsPerPixel(format) != 0;
}

std::shared_ptr<const MonitorFrame> MakeMonitorFrame(const ImageFormatStruct& format, const void* pixels) {
    const int bits = BitsPerPixel(format);
    const int64_t packedRow = int64_t{format.Width} * bits / 8;
    // A format that is not supported has 0 bits and fails here too. Dividing the size avoids an
    // overflowing product.
    if (packedRow <= 0 || format.Height <= 0 || packedRow > format.ImageSize / format.Height) return nullptr;
    // DIB rows start on four-byte boundaries: five 24-bit pixels take 15 bytes packed and 16 here.
    const size_t dibRow = (packedRow + 3) / 4 * 4;

    auto frame = std::make_shared<MonitorFrame>(
        MonitorFrame{format, bits, render::FrameBuffer(dibRow * format.Height)});
    if (!frame->pixels) return nullptr;
    // The block stays the renderer's, and goes when its result does.
    frame->format.ExtraData = nullptr;
    frame->format.ExtraSize = 0;

    const bool transparent = bits == 32 && !(format.Flags & ImageFlag::kAlphaInvalid);
    for (int y = 0; y < format.Height; ++y) {
        uint8_t* row = frame->pixels.Data() + y * dibRow;
        std::memcpy(row, static_cast<const uint8_t*>(pixels) + y * packedRow, packedRow);
        if (transparent) LayOverCheckerboard(row, format.Width, y);
    }
    return frame;
}

}  // namespace corvel
