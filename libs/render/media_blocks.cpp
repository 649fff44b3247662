#include "libs/render/media_blocks.h"

#include <algorithm>

#include "libs/render/pixels.h"

namespace render {

int PictureByteCount(const ImageFormatStruct& format) {
    const bool plainRows = FormatBytesPerLine(format.Guid, format.Width) > 0 &&
                           !FormatHasStride(format.Guid) && !(format.Flags & ImageFlag::kStacked);
    return plainRows ? FormatImageSize(format.Guid, format.Width, format.Height) : format.ImageSize;
}

VideoFrame NewFrame(const ImageFormatStruct& format) {
    const int size = std::max(format.ImageSize, FormatImageSize(format.Guid, format.Width, format.Height));
    if (size <= 0) return {};
    return {FrameBuffer(static_cast<size_t>(size) + sizeof(uint32_t)), format};
}

VideoFrame SolidFrame(const ImageFormatStruct& format, COLORREF color, std::uint8_t alpha) {
    if (FormatBytesPerLine(format.Guid, format.Width) != 4 * format.Width) return {};
    VideoFrame frame = NewFrame(format);
    if (frame) FillImageColor({frame.Pixels(), format.Width, format.Height}, format.Guid, color, alpha);
    return frame;
}

void SetPcmBlockAlign(AudioFormatStruct& format) {
    if (format.Is(FormatId::kPcm16)) format.BlockAlign = 2 * format.Channels;
    if (format.Is(FormatId::kPcm8)) format.BlockAlign = format.Channels;
}

AudioBlock SilentBlock(const AudioFormatStruct& format, int count) {
    AudioBlock block{{}, format, count};
    SetPcmBlockAlign(block.format);
    if (count <= 0 || block.format.BlockAlign <= 0) return {};
    block.samples.assign(static_cast<size_t>(count) * block.format.BlockAlign,
                         format.Is(FormatId::kPcm8) ? 0x80 : 0);
    return block;
}

}  // namespace render
