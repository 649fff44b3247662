// Frames between the layouts of the board's files and the host's. Host RGBA and RGB rows run from the
// bottom; the board's Y'CbCr rows from the top.
#pragma once

#include "libs/media/board_color.h"
#include "plugins/board/frame_file.h"

namespace board {

// Built once, from the user's coefficients.
struct BoardTables {
    media::board::EncodeTables encode;
    media::board::DecodeTables decode;
};
const BoardTables& Tables();

// A picture of `width` × `height` taken from a file's frame at every `step`-th pixel and line.
struct Reduction {
    int width;
    int height;
    int step;
};
// By a whole factor, to the size asked for or the next larger; nothing for a width of 0 or wider than the
// file's. Y'CbCr keeps whole pairs.
std::optional<Reduction> ReductionOf(const ZarnFrameFileInfo& file, int requestedWidth, int requestedHeight);

// From a frame in the file's layout. Y'CbCr of 8 or 10 bits, or blue-green-red rows (with or without a fourth
// byte, which is dropped) stored as the host's.
void ToHostRgba(const uint8_t* frame, const ZarnFrameFileInfo& file, const Reduction& size, bool rowsFromTop,
                uint8_t* rgba);
void TenBitToUyvy(const uint8_t* frame, const ZarnFrameFileInfo& file, const Reduction& size, uint8_t* uyvy);

// Into a frame of the file's own size and layout. `scratch` holds width × height × 2 bytes.
void FromHostRgba(const uint8_t* rgba, const ZarnFrameFileInfo& file, bool rowsFromTop, uint8_t* frame,
                  uint8_t* scratch);

// Reverses the order of rows of `rowBytes` bytes, from `source` into `target`.
void CopyRows(const uint8_t* source, size_t rowBytes, int rows, bool reverse, uint8_t* target);

}  // namespace board
