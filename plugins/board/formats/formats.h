// The file formats of the board, each made empty and opened by the facade.
#pragma once

#include <memory>

#include "plugins/board/frame_file.h"

namespace board {

std::unique_ptr<ZarnFormatFile> MakeMovFile();
std::unique_ptr<ZarnFormatFile> MakeNativeFile();
std::unique_ptr<ZarnFormatFile> MakeAviFile();
std::unique_ptr<ZarnFormatFile> MakeTgaFile();
std::unique_ptr<ZarnFormatFile> MakeYuvFile();
std::unique_ptr<ZarnFormatFile> MakeBmpFile();
std::unique_ptr<ZarnFormatFile> MakeCineonFile();
std::unique_ptr<ZarnFormatFile> MakeDpxFile();

}  // namespace board
