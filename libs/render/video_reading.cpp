/*
 * Turns an output frame number into a moment in milliseconds, maps that to a frame and field of
 * the file, and reads the picture through the reader's function. ReadItemFrame leads: it picks a
 * format and reads the frame, and for fielded RGBA output it may read a second one to rebuild the
 * fields. Field order is then matched to the output, and scaling comes last. A failed read of
 * either frame gives an empty result.
 */
#include "libs/render/video_reading.h"

#include <algorithm>
#include <cmath>

#include "callback/include/reader_lock.h"
#include "libs/media/timecode.h"
#include "libs/render/pixels.h"

namespace render {
namespace {

constexpr uint32_t kLayoutBits = ImageFlag::kProgressive | ImageFlag::kFieldLayouts | ImageFlag::kSecondField;

using media::SourceFrame;

// Beyond the item's Out, or the file's end, the last field of the last frame before it is shown.
SourceFrame FieldAt(const VideoReader& reader, const ImageFormatStruct& wanted, int ms) {
    const double framesPerMs = reader.FrameRate(wanted) * reader.speed * 0.001;
    const double outFrames = std::round(framesPerMs * reader.outMs);
    // Comparing as doubles first keeps the cast in range, even for the unlimited default Out. An
    // Out that rounds to zero frames still leaves one to show.
    const int frameCount =
        outFrames < reader.frameCount ? std::max(static_cast<int>(outFrames), 1) : reader.frameCount;
    const SourceFrame at = media::SourceFrameAt(framesPerMs * std::max(ms, 0));
    // At 25 frames a second and speed 2, an Out of 1000 ms allows 50 frames of a longer file, so
    // later moments show field 1 of frame 49.
    return at.frame < frameCount ? at : SourceFrame{frameCount - 1, 1};
}

// A reader lists every field layout that it can deliver; a request names one.
ImageFormatStruct RequestFormat(ImageFormatStruct format, const ImageFormatStruct& wanted, bool reduce) {
    uint32_t layout = ImageFlag::kProgressive;
    // The last match wins, so interleaved is preferred to stacked, and stacked to a single field.
    for (const uint32_t better : {ImageFlag::kSingleField, ImageFlag::kStacked, ImageFlag::kInterleaved}) {
        if (format.Flags & better) layout = better;
    }
    if (reduce) {
        format.Width = wanted.Width;
        format.Height = wanted.Height;
        // A smaller picture is asked for as a single field where the format lists that, overriding
        // the choice above.
        if (format.Flags & ImageFlag::kSingleField) layout = ImageFlag::kSingleField;
    }
    format.Flags = (format.Flags & ~kLayoutBits) | layout;
    return format;
}

VideoFrame ReadOne(const VideoReader& reader, int index, const ImageFormatStruct& requested, int leastBytes,
                   uint32_t readFlags) {
    VideoFrame frame;
    // The buffer also has room for the output's size, though the reader is told just the requested
    // one, so that the picture can be converted in place later.
    frame.buffer =
        FrameBuffer(static_cast<size_t>(std::max(requested.ImageSize, leastBytes)) + sizeof(uint32_t));
    if (!frame) return {};

    ReadImageFrameStruct request;
    request.Frame = index;
    request.Flags = readFlags;
    request.Buffer = frame.Pixels();
    request.BufferSize = requested.ImageSize;
    request.Requested = requested;

    const ReaderLock lock(reader.handle);
    if (reader.read(reader.handle, &request) <= 0) return {};
    // Copied before the release below, after which the request's own format data can no longer be
    // relied on.
    frame.format = request.Delivered;
    if (reader.release) reader.release(reader.handle, &request);

    // The reader may deliver another size than requested, so the picture is measured before its
    // rows are walked.
    const bool overruns = static_cast<size_t>(PictureByteCount(frame.format)) > frame.buffer.Size();
    if (!frame.format.Is(requested.Guid) || overruns) return {};
    return frame;
}

Pixels PixelsOf(const VideoFrame& frame) {
    return {frame.Pixels(), frame.format.Width, frame.format.Height};
}

// Makes a frame's two fields show the moments `early` and `late`; it holds early's frame on entry.
template <typename Read>
bool RebuildFields(const VideoFrame& frame, SourceFrame early, SourceFrame late, bool evenFirst, Read read) {
    const int firstRow = evenFirst ? 1 : 0;
    const int secondRow = 1 - firstRow;
    if (early.frame == late.frame) {
        // Both fields show one moment: the field that holds it is kept and the other interpolated.
        // Two different fields of one frame are already in place.
        if (early.field == late.field) FillField(PixelsOf(frame), early.field ? secondRow : firstRow);
        return true;
    }
    const VideoFrame other = read(late.frame);
    if (!other || other.format.Width != frame.format.Width || other.format.Height != frame.format.Height) {
        return false;
    }
    // The rows of firstRow must show early and those of secondRow late. Where early is a second
    // field or late a first one, it sits on the wrong rows and is interpolated onto the right
    // ones.
    if (early.field) FillField(PixelsOf(frame), secondRow);
    if (!late.field) FillField(PixelsOf(other), firstRow);
    CopyField(PixelsOf(frame), PixelsOf(other), secondRow);
    return true;
}

}  // namespace

const ImageFormatStruct* VideoReader::Find(const ImageFormatStruct& wanted) const {
    constexpr uint32_t kInOrder = ImageFlag::kProgressive | ImageFlag::kInterleaved;
    for (const ImageFormatStruct& format : formats) {
        const bool onlyStacked = (format.Flags & ImageFlag::kStacked) && !(format.Flags & kInOrder);
        if (format.Is(wanted.Guid) && !onlyStacked) return &format;
    }
    return nullptr;
}

double VideoReader::FrameRate(const ImageFormatStruct& wanted) const {
    const ImageFormatStruct* timing = formats.empty() ? &wanted : &formats.front();
    // 1/1 counts as unset, like zero or negative values.
    if (timing->Rate <= 0 || timing->Scale <= 0 || (timing->Rate == 1 && timing->Scale == 1))
        timing = &wanted;
    return static_cast<double>(timing->Rate) / timing->Scale;
}

VideoFrame ReadItemFrame(const VideoReader& reader, int frame, const ImageFormatStruct& wanted,
                         FrameSize size, const VideoOptions& options) {
    const ImageFormatStruct* const own = reader.Find(wanted);
    if (!own || !reader.read || reader.frameCount < 1 || wanted.Rate <= 0 || wanted.Scale <= 0) return {};

    const bool draft = options.readFlags & kReadDraft;
    const bool reduce = (reader.flags & ReadingFlag::kMotionJpeg) && (draft || size == FrameSize::Exact) &&
                        wanted.Width > 0 && wanted.Width < own->Width && wanted.Height < own->Height;
    const ImageFormatStruct requested = RequestFormat(*own, wanted, reduce);
    const auto read = [&](int index) {
        return ReadOne(reader, index, requested, wanted.ImageSize, options.readFlags);
    };

    const double frameMs = 1000.0 * wanted.Scale / wanted.Rate;
    // Frame 10 at 25 a second is 400 ms; its second field falls 20 ms later.
    const int ms = media::RoundHalfAway(frame * frameMs);
    const SourceFrame early = FieldAt(reader, wanted, ms);
    VideoFrame picture = read(early.frame);
    if (!picture) return {};
    picture.reduced = picture.format.Width != own->Width || picture.format.Height != own->Height;

    const bool interleaved = picture.format.Flags & ImageFlag::kInterleaved;
    const bool outputEvenFirst = options.fieldFlags & FieldFlag::kEvenFirst;
    // An interleaved picture has a field order of its own; others take the output's and need no
    // shift.
    const bool evenFirst = interleaved ? (reader.flags & FieldFlag::kEvenFirst) != 0 : outputEvenFirst;
    // PixelsOf assumes four bytes a pixel, so fields are rebuilt for RGBA alone.
    if ((options.fieldFlags & FieldFlag::kFielded) && !draft && reader.frameCount > 1 &&
        wanted.Is(FormatId::kRgba)) {
        const SourceFrame late = FieldAt(reader, wanted, ms + media::RoundHalfAway(frameMs) / 2);
        if (!RebuildFields(picture, early, late, evenFirst, read)) return {};
    }
    // Comes after the rebuild, which works in the picture's own field order.
    if (evenFirst != outputEvenFirst) {
        PushImageUPOneLine(picture.Pixels(), ImageLinePitch(picture.format), picture.format.Height,
                           !FormatIsYUV(picture.format.Guid));
    }

    const bool fits = picture.format.Width == wanted.Width && picture.format.Height == wanted.Height;
    // Resized gives nothing for formats other than RGBA, so missing an exact size is a failure for
    // them. A wanted width of zero or less accepts the picture as read.
    if (size == FrameSize::Exact && !fits && wanted.Width > 0) return Resized(picture, wanted);
    return picture;
}

}  // namespace render
