/*
 * Delivers the frames of a sequence by loading, decoding and converting one file per request.
 * ReadFrame checks the request and tries the still cache; failing that, the module's Decode fills
 * a Canvas, asking RoomFor for the memory, and Finish converts the picture to the wanted depth.
 * The cache holds something only between PrepareForPlaylist and LeavePlaylist.
 */
#include "plugins/sequences/common/sequence_reader.h"

#include "libs/media/text.h"
#include "plugins/common/depth_conversion.h"

namespace plugin::sequence {

SequenceReader::SequenceReader(OpenedSequence opened)
    : opened_(std::move(opened)), firstPath_(Files().PathOf(0)) {}

// The pointers lead into this reader's own members and hold as long as it lives.
bool SequenceReader::GetInfo(ReadingFileInfoStruct& info) {
    info.FileTime = opened_.time;
    info.FrameCount = Files().count;
    info.ImageFormats = opened_.formats.data();
    info.ImageFormatCount = static_cast<int>(opened_.formats.size());
    info.Path = firstPath_.c_str();
    return true;
}

bool SequenceReader::PrepareForPlaylist() {
    // The cache tells pictures apart by shape, not by frame number, so it suits one file only.
    if (Files().count == 1) still_.Enable();
    return true;
}

bool SequenceReader::LeavePlaylist() {
    still_.Disable();
    return true;
}

MutableByteSpan SequenceReader::BufferOf(const ReadImageFrameStruct& request) {
    return {static_cast<uint8_t*>(request.Buffer), static_cast<size_t>(request.BufferSize)};
}

MutableByteSpan Canvas::RoomFor(const StillShape& decoded) {
    if (!decoded.HasSizeOf(wanted_)) return {};
    decoded_ = decoded.depth;
    const bool fits = decoded.Bytes() <= buffer_.size();
    // The spare is larger than the caller's buffer, which ReadFrame has found big enough for the
    // wanted shape, so the conversion can run in place in either.
    if (!fits) spare_ = WorkBuffer(decoded.Bytes());
    return room_ = fits ? buffer_ : spare_.Span();
}

bool Canvas::Finish() {
    if (!ConvertPixelDepth(room_, wanted_.width, wanted_.height, decoded_, wanted_.depth)) return false;
    if (room_.data() != buffer_.data()) std::memcpy(buffer_.data(), room_.data(), wanted_.Bytes());
    return true;
}

bool ConvertingReader::ReadFrame(ReadImageFrameStruct& request) {
    const StillShape wanted = ShapeAt(RequestedDepth(request.Requested));
    const MutableByteSpan buffer = BufferOf(request);
    if (!Files().Has(request.Frame) || !wanted.IsSane() || buffer.size() < wanted.Bytes()) return false;

    if (!Still().Fetch(wanted, buffer)) {
        const LoadedFile file(Files().PathOf(request.Frame));
        Canvas canvas(wanted, buffer);
        if (!file || !Decode(file.Bytes(), canvas) || !canvas.Finish()) return false;
        Still().Keep(wanted, buffer);
    }
    request.Delivered = MakeFormat(wanted, FileHasAlpha(), media::FieldText(request.Requested.Description));
    // MakeFormat counts a spare pixel per 4:2:2 row; the delivered size leaves it out.
    request.Delivered.ImageSize = static_cast<int>(wanted.Bytes());
    return true;
}

}  // namespace plugin::sequence
