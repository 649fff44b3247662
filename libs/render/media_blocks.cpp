/*
 * Allocates, fills and resizes the pictures and sample blocks that rendering passes on. NewFrame
 * is the common allocator behind SolidFrame and Resized, which hand back an empty frame when it
 * yields nothing. Failures come back as empty values, so callers must test the result before using
 * it.
 */
#include "libs/render/media_blocks.h"

#include <algorithm>

#include "libs/media/scaler.h"
#include "libs/render/pixels.h"

namespace render {

int PictureByteCount(const ImageFormatStruct& format) {
    // A size computed from the rows leaves out any padding in ImageSize, but needs a known row
    // length, no stride and unstacked fields.
    const bool plainRows = FormatBytesPerLine(format.Guid, format.Width) > 0 &&
                           !FormatHasStride(format.Guid) && !(format.Flags & ImageFlag::kStacked);
    return plainRows ? FormatImageSize(format.Guid, format.Width, format.Height) : format.ImageSize;
}

VideoFrame NewFrame(const ImageFormatStruct& format) {
    // The larger of the two leaves room for a padded ImageSize and makes up for one that is too
    // small or zero.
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

VideoFrame Resized(const VideoFrame& frame, const ImageFormatStruct& wanted) {
    if (!wanted.Is(FormatId::kRgba)) return {};
    VideoFrame result = NewFrame(wanted);
    if (!result) return {};
    // Of the source's flags just the alpha one carries over; the result counts as progressive
    // whatever field layout the source had.
    result.format.Flags = (frame.format.Flags & ImageFlag::kAlphaInvalid) | ImageFlag::kProgressive;
    result.reduced = true;
    const auto view = [](const VideoFrame& of) {
        return media::PictureView::Packed(reinterpret_cast<uint32_t*>(of.Pixels()), of.format.Width,
                                          of.format.Height);
    };
    media::ScaleJob job = media::WholePictureJob(view(frame), view(result));
    job.sourceOpaque = frame.format.Flags & ImageFlag::kAlphaInvalid;
    media::ScalePicture(view(frame), view(result), job);
    return result;
}

void SetPcmBlockAlign(AudioFormatStruct& format) {
    if (format.Is(FormatId::kPcm16)) format.BlockAlign = 2 * format.Channels;
    if (format.Is(FormatId::kPcm8)) format.BlockAlign = format.Channels;
}

AudioBlock SilentBlock(const AudioFormatStruct& format, int count) {
    AudioBlock block{{}, format, count};
    SetPcmBlockAlign(block.format);
    if (count <= 0 || block.format.BlockAlign <= 0) return {};
    // Unsigned 8-bit samples rest at 0x80, not at zero. 480 stereo frames of 16 bits take 480 * 4
    // = 1920 bytes.
    block.samples.assign(static_cast<size_t>(count) * block.format.BlockAlign,
                         format.Is(FormatId::kPcm8) ? 0x80 : 0);
    return block;
}

}  // namespace render
