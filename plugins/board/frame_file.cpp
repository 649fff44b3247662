/*
 * Works out frame sizes, knows the frame sizes of the board, and ties a file name to the object
 * that handles its format. Opening builds that object from the name's last extension and keeps it
 * only once its own open has succeeded. Closing hands back the object's result and drops it, so
 * the same holder can then open another file.
 */
#include "plugins/board/frame_file.h"

#include <string_view>

#include "libs/media/text.h"
#include "plugins/board/formats/formats.h"

namespace board {

int64_t FrameBytesOf(int width, int height, int32_t family, int32_t bitDepth) {
    // Widened before the multiplication, so that the product is not computed in 32 bits.
    const int64_t pixels = int64_t{width} * height;
    if (width <= 0 || height <= 0) return 0;
    switch (family) {
        // At 10 bits six pixels take 16 bytes: 1920 by 1080 gives 2073600 * 8 / 3 = 5529600.
        // Multiplying first keeps the fraction until the end.
        case Family::kYuv422: return bitDepth == 8 ? pixels * 2 : bitDepth == 10 ? pixels * 8 / 3 : 0;
        case Family::kRgb:
        case Family::kBgr: return bitDepth == 8 ? pixels * 3 : bitDepth == 10 ? pixels * 4 : 0;
        case Family::kRgba:
        case Family::kBgra: return bitDepth == 8 ? pixels * 4 : 0;
        default: return 0;
    }
}

bool IsBoardSize(int width, int height) {
    switch (width) {
        case 1920: return height == 1080 || height == 1035;
        case 1280: return height == 720;
        case 720: return height == 486 || height == 576;
        case 2048: return height == 1556;
        default: return false;
    }
}

std::unique_ptr<ZarnFormatFile> MakeFormatFile(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return nullptr;
    // The dot stays in the compared text. A dot in a folder name with none after it gives
    // something like ".B\CLIP", which matches no format.
    const std::string extension = media::ToUpper(std::string_view(path).substr(dot));
    if (extension == ".ZARN") return MakeNativeFile();
    if (extension == ".TGA") return MakeTgaFile();
    if (extension == ".BMP") return MakeBmpFile();
    if (extension == ".AVI") return MakeAviFile();
    if (extension == ".MOV") return MakeMovFile();
    if (extension == ".YUV") return MakeYuvFile();
    if (extension == ".DPX") return MakeDpxFile();
    if (extension == ".CIN") return MakeCineonFile();
    return nullptr;
}

uint32_t ZarnMediaFile::Open(const std::string& path, uint32_t access, ZarnFrameFileInfo& info) {
    if (format_) return Result::kAlreadyOpen;
    std::unique_ptr<ZarnFormatFile> format = MakeFormatFile(path);
    if (!format) return Result::kUnknownExtension;
    // The new object is still local here, so a failure leaves format_ empty and a later Open may
    // try again.
    if (const uint32_t result = format->Open(path, access, info); result != Result::kOk) {
        format->Close();
        return result;
    }
    format_ = std::move(format);
    return Result::kOk;
}

uint32_t ZarnMediaFile::Close() {
    if (!format_) return Result::kNotOpen;
    // The object goes even when its close fails, so the result must be taken first; a second Close
    // gives kNotOpen.
    const uint32_t result = format_->Close();
    format_.reset();
    return result;
}

}  // namespace board
