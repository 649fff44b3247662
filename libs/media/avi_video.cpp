/*
 * Finds the one picture stream of an AVI file, settles how its pictures are stored, and reads
 * single frames from it. ReadAviVideo goes from the headers to the stream, its layout and its
 * index, and gives up at the first step that fails. Its result holds places in the file, not
 * pixels, so the same source is needed again when frames are read. Places come from the index and
 * may lie outside the file, which IsPresent tests and the frame readers do not.
 * ReadConvertedAviFrame handles simple layouts band by band and declines the rest.
 */
#include "libs/media/avi_video.h"

#include <algorithm>

#include "libs/media/jpeg.h"
#include "libs/media/pixel_rows.h"

namespace media {
namespace {

constexpr uint32_t kQuickTimeJpeg = FourCc("mjpa");
// Room for the nine leading words of "vprp" and two field descriptions of eight words: 36 + 2 * 32
// = 100 bytes.
constexpr size_t kMaxPropertyBytes = 100;
constexpr size_t kMaxTimecodeLength = 31;
constexpr size_t kMaxReelNameLength = 99;
constexpr size_t kMaxFrameBytes = INT32_MAX;

struct StoredLayout {
    PixelLayout layout;
    uint32_t code;  // 0 for RGB
    uint16_t bitCount;
};
// Searched in both directions, by code or bit count in AviPixelLayout and by layout in
// AviBitmapFormat. The first match wins, so a layout, a code, or an RGB bit count should stand
// here once.
constexpr StoredLayout kStoredLayouts[] = {
    {PixelLayout::Rgb555, 0, 16},
    {PixelLayout::Bgr24, 0, 24},
    {PixelLayout::Bgra32, 0, 32},
    {PixelLayout::Yuy2, FourCc("YUY2"), 16},
    {PixelLayout::Uyvy, FourCc("UYVY"), 16},
    {PixelLayout::Yv12, FourCc("YV12"), 12},
    {PixelLayout::Yuva, FourCc("YUVA"), 32},
    {PixelLayout::Uyva, FourCc("UYVA"), 32},
};

const AviStream* ChooseVideoStream(const AviFile& file) {
    const AviStream* video = nullptr;
    for (const AviStream& stream : file.streams) {
        if (!video && stream.header.type == avi::kVideoStream) video = &stream;
        if (stream.header.type != avi::kAudioStream) continue;
        const auto format = video ? ParseBitmapFormat(video->format) : std::nullopt;
        // Sound is accepted only beside a preceding video stream whose format names
        // kQuickTimeJpeg. An audio stream that comes before the video has no format to test
        // against and rejects the file as well.
        if (!format || format->compression != kQuickTimeJpeg) return nullptr;
    }
    return video;
}

std::vector<AviVideo::Frame> CollectFrames(std::span<const AviSample> samples, bool fieldPairs) {
    // In pairs, an odd sample at the end is dropped: five samples make two frames.
    std::vector<AviVideo::Frame> frames(samples.size() / (fieldPairs ? 2 : 1));
    for (size_t i = 0; i < frames.size(); ++i) {
        AviVideo::Frame& frame = frames[i];
        frame =
            fieldPairs ? AviVideo::Frame{samples[2 * i], samples[2 * i + 1]} : AviVideo::Frame{samples[i]};
        if (!fieldPairs) continue;
        // An empty field borrows its partner. If both are empty the frame stays empty and is
        // filled in below.
        if (frame.first.size == 0) frame.first = frame.second;
        if (frame.second.size == 0) frame.second = frame.first;
    }
    const auto filled = std::ranges::find_if(frames, [](const auto& frame) { return frame.first.size != 0; });
    if (filled == frames.end()) return {};
    // An empty frame repeats the one before it, and empty frames at the start take the first
    // filled one: sizes 0, A, 0, B become A, A, A, B. Afterwards no frame has an empty first
    // sample.
    AviVideo::Frame last = *filled;
    for (AviVideo::Frame& frame : frames) {
        if (frame.first.size == 0) frame = last;
        last = frame;
    }
    return frames;
}

bool ReadFrameIndex(const ByteSource& source, const AviChunkMap& map, const AviStream& stream,
                    AviVideo& video) {
    const auto parsed = ReadAviFieldInfo(source, map);
    // Fails on a "vprp" chunk with an unusable field count. A file without that chunk passes, as
    // one field per frame.
    if (!parsed) return false;
    const AviFieldInfo& fields = *parsed;
    auto index = ReadAviIndex(source, map, stream);
    // The reading has judged which chunks are the stream's pictures: each sample keeps its place.
    if (!index) return false;

    // Chunks are paired when the index lists fields, or when "vprp" says two fields and there are
    // twice as many chunks as the header counts frames, such as 500 chunks for a length of 250.
    // The 64-bit factor keeps the doubling from wrapping.
    video.fieldPairs = index->fieldIndex || (fields.fieldsPerFrame == 2 &&
                                             index->samples.size() == uint64_t{2} * stream.header.length);
    video.fielded = video.fieldPairs;
    video.topFirst = fields.topFirst;
    video.frames = CollectFrames(index->samples, video.fieldPairs);
    return !video.frames.empty();
}

bool ExamineFirstJpeg(const ByteSource& source, AviVideo& video) {
    // Needs at least one frame, which ReadFrameIndex has ensured by the time this is called.
    const AviSample& sample = video.frames.front().first;
    if (!LiesInside(sample, video.fileSize)) return false;
    const auto pictures = LocateJpegPictures(source.ReadUpTo(sample.position, sample.size));
    // Two pictures in one chunk are the two fields of a frame. Only `fielded` is raised;
    // `fieldPairs` stays as it is, since the frame is still a single sample.
    if (pictures && pictures->second != 0) video.fielded = true;
    return pictures.has_value();
}

std::string ReadText(const ByteSource& source, const ChunkPlace* chunk, size_t longest) {
    const Bytes bytes = ReadChunkBody(source, chunk, longest);
    return ByteReader(bytes).Text(bytes.size());
}

int PositiveInt(uint32_t value) {
    // Keeps rate and scale usable as divisors and within int: 0 becomes 1, and 0x80000000 becomes
    // 2147483647.
    return static_cast<int>(std::clamp<uint32_t>(value, 1, INT32_MAX));
}

}  // namespace

bool AviVideo::IsPresent(const Frame& frame) const {
    return LiesInside(frame.first, fileSize) && LiesInside(frame.second, fileSize) &&
           frame.Size() <= kMaxFrameBytes;
}

PictureShape AviVideo::StoredShape(size_t frameBytes, FieldStorage fields) const {
    // Dereferences the layout, so it must not be called for a Motion JPEG stream, which has none.
    PictureShape shape = PaddedShape(*layout, width, height);
    shape.fields = fields;
    shape.flipped = flipped;
    // A frame with fewer bytes than padded rows would need cannot have been stored with them, so
    // the padded pitch is dropped.
    if (frameBytes < shape.Bytes()) shape.pitch = 0;
    return shape;
}

std::optional<AviVideo> ReadAviVideo(const ByteSource& source, const AviChunkMap& map) {
    const auto file = ReadAviFile(source, map);
    const AviStream* const stream = file ? ChooseVideoStream(*file) : nullptr;
    const auto format = stream ? ParseBitmapFormat(stream->format) : std::nullopt;
    if (!format) return std::nullopt;

    // Widened first, because the absolute value of the smallest 32-bit integer does not fit in 32
    // bits. The sign that matters for row order is taken from the stream's format, not from this
    // header.
    const int64_t height = std::abs(int64_t{file->header.height});
    const uint32_t handler = VideoHandlerOf(stream->header, *format);
    const auto layout = AviPixelLayout(handler, format->bitCount);
    if (!IsSanePictureSize(file->header.width, height) || (!layout && !IsMotionJpeg(handler)))
        return std::nullopt;

    AviVideo video{.width = file->header.width,
                   .height = static_cast<int>(height),
                   .rate = PositiveInt(stream->header.rate),
                   .scale = PositiveInt(stream->header.scale),
                   .layout = layout,
                   .flipped = layout && !IsYuv(*layout) && format->height < 0,
                   .fileSize = source.Size()};
    // The order matters: the JPEG check looks at the first frame and may raise `fielded`, both of
    // which ReadFrameIndex sets.
    if (!ReadFrameIndex(source, map, *stream, video) || (!layout && !ExamineFirstJpeg(source, video))) {
        return std::nullopt;
    }
    const ChunkPlace* const timecode = map.First(avi::kTimecode);
    // The second chunk is consulted when the first is absent, not when it is merely empty.
    video.timecode =
        ReadText(source, timecode ? timecode : map.First(avi::kInfoTimecode), kMaxTimecodeLength);
    video.reelName = ReadText(source, map.First(avi::kReelName), kMaxReelNameLength);
    return video;
}

bool ReadAviFrame(const ByteSource& source, const AviVideo::Frame& frame, MutableByteSpan target) {
    // One read suffices for a single sample or for fields that touch, such as 400 bytes at 1000
    // followed by a field at 1400. Otherwise the target is split at the first field's size, so it
    // must be at least that long, and the second field fills the rest.
    if (frame.second.size == 0 || frame.second.position == frame.first.position + frame.first.size) {
        return source.ReadAt(frame.first.position, target);
    }
    return source.ReadAt(frame.first.position, target.first(frame.first.size)) &&
           source.ReadAt(frame.second.position, target.subspan(frame.first.size));
}

std::optional<bool> ReadConvertedAviFrame(const ByteSource& source, const AviVideo::Frame& frame,
                                          const PictureShape& stored, const PictureShape& shape,
                                          MutableByteSpan target, MutableByteSpan band) {
    // An empty result means that this path does not apply and nothing was read, so the caller can
    // take another. False means that a read or conversion failed, possibly with part of the target
    // already written.
    const bool inOnePiece =
        frame.second.size == 0 || frame.second.position == frame.first.position + frame.first.size;
    const auto banded = [](const PictureShape& picture) {
        // A band must be one unbroken run of rows in the file, which planar pictures and
        // separately stored fields do not offer.
        return picture.fields == FieldStorage::Woven && !IsPlanar(picture.layout) &&
               IsSanePictureSize(picture.width, picture.height);
    };
    if (!inOnePiece || !banded(stored) || !banded(shape) || frame.Size() < stored.Bytes())
        return std::nullopt;
    // Whole rows that fit the band: 65536 bytes at a pitch of 2560 hold 25, so 480 rows take 20
    // passes, the last with 5 rows.
    const int bandRows = static_cast<int>(std::min<size_t>(band.size() / stored.Pitch(), INT32_MAX));
    if (bandRows < 1 || stored.height != shape.height || target.size() < shape.Bytes()) return std::nullopt;

    // The stored rows of a band land in one block of the target, at the other end when the directions differ.
    const bool reversed = StoredRow(shape, PictureRow(stored, 0)) != 0;
    for (int row = 0; row < stored.height; row += bandRows) {
        const int rows = std::min(bandRows, stored.height - row);
        // Each band is converted as a small picture of its own, with the pitch and direction of
        // the whole one.
        PictureShape from = stored, to = shape;
        from.height = to.height = rows;
        // When reversed, the target fills from its far end: of 480 rows, the first band of 25 goes
        // to row 455 and the last 5 rows go to row 0.
        const int targetRow = reversed ? stored.height - row - rows : row;
        const MutableByteSpan pixels = band.first(from.Bytes());
        if (!source.ReadAt(frame.first.position + row * stored.Pitch(), pixels) ||
            !ConvertPicture(from, pixels, to, target.subspan(targetRow * shape.Pitch(), to.Bytes()))) {
            return false;
        }
    }
    return true;
}

std::optional<PixelLayout> AviPixelLayout(uint32_t handler, int bitCount) {
    for (const StoredLayout& stored : kStoredLayouts) {
        // The bit count matters for RGB alone; a YUV code matches whatever count the format
        // states.
        const bool matches = stored.code ? handler == stored.code
                                         : handler == avi::kUncompressed && bitCount == stored.bitCount;
        if (matches) return stored.layout;
    }
    return std::nullopt;
}

std::optional<BitmapFormat> AviBitmapFormat(PixelLayout layout, int width, int height) {
    const auto stored = std::ranges::find(kStoredLayouts, layout, &StoredLayout::layout);
    if (stored == std::end(kStoredLayouts)) return std::nullopt;
    return BitmapFormat{.width = width,
                        .height = height,
                        .bitCount = stored->bitCount,
                        .compression = stored->code,
                        .imageSize = static_cast<uint32_t>(PaddedShape(layout, width, height).Bytes())};
}

PictureShape PaddedShape(PixelLayout layout, int width, int height) {
    return {layout, width, height, PaddedRowBytes(layout, width)};
}

std::optional<AviFieldInfo> ReadAviFieldInfo(const ByteSource& source, const AviChunkMap& map) {
    const ChunkPlace* chunk = map.First(avi::kVideoProperties);
    // No chunk yields the defaults, one field and no known order, which differs from the empty
    // result for a chunk that cannot be used.
    if (!chunk) return AviFieldInfo{};
    const Bytes bytes = ReadChunkBody(source, chunk, kMaxPropertyBytes);
    return ParseAviFieldInfo(bytes);
}

bool IsMotionJpeg(uint32_t handler) {
    return handler == FourCc("MJPG") || handler == FourCc("dmb1") || handler == kQuickTimeJpeg;
}

}  // namespace media
