/*
 * Decodes the chunks of a video stream by one of three routes: raw rows, an installed codec, or
 * the JPEG decoder. Open and Probe choose the route once, and Decode sends each request down it.
 * Codec frames build on earlier ones, so that route first agrees on an output shape in Negotiate,
 * then feeds chunks in order and remembers its place in pictureFrame_. The pixels handed back
 * point into chunk_ or picture_, which later calls reuse.
 */
#include "plugins/avi/aviio/frame_decoder.h"

#include "libs/media/avi_video.h"
#include "libs/media/bmp.h"
#include "libs/media/jpeg.h"

namespace plugin::avi {
namespace {

using media::PictureShape;
using media::PixelLayout;

// In bytes. DecodeChunk takes a chunk this small as "no change", and Decode will not start a run
// from one even if it is marked as a key frame.
constexpr uint32_t kLargestEmptyChunk = 2;
// Spare bytes kept after each chunk in chunk_, so that a codec reading a little past its input
// stays inside the buffer.
constexpr size_t kCodecOverread = 64;

// Depths whose pixels are indexes into a colour table; uncompressed frames of these go through
// ExpandPalette.
bool HasPalette(int bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8;
}

DibFormat FormatOf(const PictureShape& shape) {
    return {shape.layout, shape.width, shape.height};
}

}  // namespace

std::unique_ptr<FrameDecoder> FrameDecoder::Open(const media::AviStream& stream,
                                                 std::vector<media::AviSample> chunks) {
    const auto format = media::ParseBitmapFormat(stream.format);
    // The height is widened before its sign is dropped, because the absolute value of INT_MIN does
    // not fit an int.
    if (!format || !media::IsSanePictureSize(format->width, std::abs(int64_t{format->height})))
        return nullptr;

    std::unique_ptr<FrameDecoder> decoder(new FrameDecoder);
    decoder->source_ = DibFormat(stream.format);
    decoder->width_ = format->width;
    // A negative height marks rows stored top first. source_ keeps the sign for the uncompressed
    // route; the rest works with the magnitude.
    decoder->height_ = std::abs(format->height);
    decoder->handler_ = media::VideoHandlerOf(stream.header, *format);

    // Some run-length files call themselves uncompressed; their frames are too short for that.
    const auto first =
        std::ranges::find_if(chunks, [](const media::AviSample& chunk) { return chunk.size != 0; });
    // At 320 x 240, a full 8-bit frame takes 76,800 bytes, so a first chunk of 50,000 must be
    // run-length data. Empty chunks are passed over, as they say nothing about frame size.
    if (decoder->handler_ == media::avi::kUncompressed && format->bitCount == 8 && first != chunks.end() &&
        first->size < static_cast<uint32_t>(decoder->width_ * decoder->height_)) {
        decoder->handler_ = media::avi::kRunLength;
        // The codec is questioned with source_, so its compression field has to agree with the new
        // handler.
        decoder->source_->biCompression = BI_RLE8;
    }
    decoder->chunks_ = std::move(chunks);
    return decoder->Probe() ? std::move(decoder) : nullptr;
}

// Fills description_ and layouts_; false means that no route can decode the stream. For
// uncompressed streams the layouts are only advice, since ReadUncompressed ignores the wanted one.
bool FrameDecoder::Probe() {
    if (handler_ == media::avi::kUncompressed) {
        description_ = kUncompressedName;
        layouts_ = {PixelLayout::Bgr24, PixelLayout::Bgra32};
        // ReadUncompressed dereferences the same AviPixelLayout result without a test, so a depth
        // it does not know must be refused here.
        return HasPalette(BitCount()) || media::AviPixelLayout(handler_, BitCount());
    }
    if (const Codec codec(handler_, ICMODE_DECOMPRESS); codec) {
        description_ = DescriptionOf(codec.Info());
        for (const PixelLayout layout : {PixelLayout::Yuy2, PixelLayout::Bgr24, PixelLayout::Bgra32}) {
            const bool accepted =
                codec.Send(ICM_DECOMPRESS_QUERY, source_, DibFormat(layout, width_, height_)) == ICERR_OK;
            // Bgra32 is listed after any accepted layout even if the codec refuses it: one that
            // takes only Yuy2 gives Yuy2, Bgra32. Negotiate then settles on another layout, and
            // the caller must convert.
            if (accepted || (layout == PixelLayout::Bgra32 && !layouts_.empty())) layouts_.push_back(layout);
        }
    }
    if (layouts_.empty() && media::IsMotionJpeg(handler_)) {
        // Such files are common, and Windows need not have a codec that can read them: we decode them
        // ourselves.
        ownJpeg_ = true;
        description_ = kMotionJpegName;
        layouts_ = {PixelLayout::Yuy2, PixelLayout::Bgr24, PixelLayout::Bgra32};
    }
    return !layouts_.empty();
}

std::optional<DecodedPicture> FrameDecoder::Decode(const media::ByteSource& file, int frame,
                                                   const PictureShape& wanted) {
    if (handler_ == media::avi::kUncompressed) return ReadUncompressed(file, frame);
    if (ownJpeg_) return DecodeJpeg(file, frame, wanted.layout);
    if ((!begun_ || wanted != wanted_) && !Negotiate(wanted)) return std::nullopt;

    if (frame != pictureFrame_) {
        // Walks back to the nearest place decoding can start: just after the held picture, a key
        // frame with data, or frame 0. Holding 10 and asked for 13, it decodes 11 to 13, or only
        // 12 and 13 if 12 is a key frame.
        int next = frame;
        while (next > 0 && next != pictureFrame_ + 1 &&
               !(chunks_[next].keyFrame && chunks_[next].size > kLargestEmptyChunk)) {
            --next;
        }
        // A run from the very start must not build on pixels left by a later frame.
        if (next == 0) std::ranges::fill(picture_, 0);
        // picture_ is overwritten in place, so a run that fails midway leaves no valid frame; the
        // next call then starts afresh.
        pictureFrame_ = -1;
        for (; next <= frame; ++next) {
            if (!DecodeChunk(file, chunks_[next])) return std::nullopt;
        }
        pictureFrame_ = frame;
    }
    return DecodedPicture{shape_, picture_};
}

// Picks the first output shape the codec accepts and starts decompression into it. The choice may
// differ from `wanted` in layout and size, so callers go by shape_.
bool FrameDecoder::Negotiate(const PictureShape& wanted) {
    if (!codec_) codec_ = Codec(handler_, ICMODE_DECOMPRESS);
    if (!codec_) return false;

    std::vector<PictureShape> candidates;
    const auto add = [&](PixelLayout layout, int width, int height) {
        if (media::AviBitmapFormat(layout, 1, 1))
            candidates.push_back(media::PaddedShape(layout, width, height));
    };
    // A codec that works in 16 bits keeps its previous frame reliably only in that form; widening is ours.
    const DibFormat own;
    if (codec_.Send(ICM_DECOMPRESS_GET_FORMAT, source_, own) == ICERR_OK && own->biCompression == BI_RGB &&
        own->biBitCount == 16) {
        add(PixelLayout::Rgb555, width_, height_);
    }
    // The requested size comes first, in case the codec can scale; the stream's own size follows
    // in several layouts. Repeated candidates do no harm, because the first accepted one wins.
    add(wanted.layout, wanted.width, wanted.height);
    for (const PixelLayout layout :
         {wanted.layout, PixelLayout::Bgr24, PixelLayout::Bgra32, PixelLayout::Yuy2}) {
        add(layout, width_, height_);
    }
    const auto chosen = std::ranges::find_if(candidates, [&](const PictureShape& shape) {
        return codec_.Send(ICM_DECOMPRESS_QUERY, source_, FormatOf(shape)) == ICERR_OK;
    });
    // Nothing has been changed yet, so an earlier agreement still serves requests of its own
    // shape.
    if (chosen == candidates.end()) return false;

    wanted_ = wanted;
    // The same output suits the new request: codec and picture_ carry on without going back to a
    // key frame.
    if (begun_ && *chosen == shape_) return true;
    if (begun_) {
        CloseCodec();
        codec_ = Codec(handler_, ICMODE_DECOMPRESS);
    }
    shape_ = *chosen;
    output_ = FormatOf(shape_);
    picture_.assign(shape_.Bytes(), 0);
    // The old picture had another shape, so the next run cannot continue from it.
    pictureFrame_ = -1;
    begun_ = codec_ && codec_.Send(ICM_DECOMPRESS_BEGIN, source_, output_) == ICERR_OK;
    return begun_;
}

void FrameDecoder::CloseCodec() {
    // The end message goes out only after a successful begin, and clearing the flag keeps a second
    // call from sending it again.
    if (std::exchange(begun_, false)) codec_.Send(ICM_DECOMPRESS_END);
    codec_ = {};
}

bool FrameDecoder::LoadChunk(const media::ByteSource& file, const media::AviSample& chunk) {
    // Checked before the buffer grows, so a false size in the index cannot demand memory the file
    // could never fill.
    if (!LiesInside(chunk, file.Size())) return false;
    chunk_.resize(chunk.size + kCodecOverread);
    return file.ReadAt(chunk.position, media::MutableByteSpan(chunk_).first(chunk.size));
}

bool FrameDecoder::DecodeChunk(const media::ByteSource& file, const media::AviSample& chunk) {
    if (chunk.size <= kLargestEmptyChunk) return true;
    if (!LoadChunk(file, chunk)) return false;
    // Chunk sizes vary, so the header is updated before each call.
    source_->biSizeImage = chunk.size;
    const DWORD result = ICDecompress(codec_.Get(), chunk.keyFrame ? 0 : ICDECOMPRESS_NOTKEYFRAME,
                                      source_.Get(), chunk_.data(), output_.Get(), picture_.data());
    // Errors are negative; positive codes such as ICERR_DONTDRAW count as success.
    return static_cast<LONG>(result) >= 0;
}

// With chunk sizes 0, 0, 900, 0, frames 0 and 1 show chunk 2, and so does frame 3. If all are
// empty, the last is returned with its size of 0.
const media::AviSample& FrameDecoder::ShownChunk(int frame) const {
    // A dropped frame shows the one before; at the start, the first that there is.
    int shown = frame;
    while (shown > 0 && chunks_[shown].size == 0) --shown;
    while (shown + 1 < FrameCount() && chunks_[shown].size == 0) ++shown;
    return chunks_[shown];
}

std::optional<DecodedPicture> FrameDecoder::ReadUncompressed(const media::ByteSource& file, int frame) {
    const media::AviSample& chunk = ShownChunk(frame);
    if (!LoadChunk(file, chunk)) return std::nullopt;

    // Only the chunk's size tells whether its rows are padded.
    const size_t tight = (static_cast<size_t>(width_) * BitCount() + 7) / 8,
                 padded = (tight + 3) & ~size_t{3};
    // A 24-bit row 5 pixels wide takes 15 bytes, or 16 padded. For 4 rows, a chunk of 64 bytes or
    // more is read as padded, 60 to 63 as tight, and less is refused.
    const size_t rowBytes = chunk.size >= padded * height_ ? padded : tight;
    if (chunk.size < rowBytes * height_) return std::nullopt;
    if (HasPalette(BitCount())) return ExpandPalette(rowBytes);
    const PixelLayout layout = *media::AviPixelLayout(handler_, BitCount());
    return DecodedPicture{
        {layout, width_, height_, rowBytes, media::FieldStorage::Woven, source_->biHeight < 0}, chunk_};
}

std::optional<DecodedPicture> FrameDecoder::DecodeJpeg(const media::ByteSource& file, int frame,
                                                       PixelLayout wanted) {
    const PictureShape shape{
        std::ranges::find(layouts_, wanted) != layouts_.end() ? wanted : PixelLayout::Bgr24, width_, height_};
    if (frame == pictureFrame_ && shape == shape_) return DecodedPicture{shape_, picture_};
    // shape_ and picture_ are about to be overwritten, so a failure below must not leave the old
    // frame marked as held.
    pictureFrame_ = -1;
    const media::AviSample& chunk = ShownChunk(frame);
    if (!LoadChunk(file, chunk)) return std::nullopt;
    const media::ByteSpan data = media::ByteSpan(chunk_).first(chunk.size);
    const auto pictures = media::LocateJpegPictures(data);
    if (!pictures) return std::nullopt;

    shape_ = shape;
    // A `second` of 0 means a single picture. Otherwise it is where the second picture starts and
    // the first one ends, and both are decoded into the same picture_, each filling its own
    // field's rows.
    picture_.resize(shape_.Bytes());
    using enum media::JpegRows;
    // A frame of two pictures holds its two fields.
    const bool decoded =
        pictures->second == 0
            ? media::DecodeJpeg(data.subspan(pictures->first), shape_, picture_)
            : media::DecodeJpeg(data.subspan(pictures->first, pictures->second - pictures->first), shape_,
                                picture_, topFirst_ ? TopField : BottomField) &&
                  media::DecodeJpeg(data.subspan(pictures->second), shape_, picture_,
                                    topFirst_ ? BottomField : TopField);
    if (!decoded) return std::nullopt;
    pictureFrame_ = frame;
    return DecodedPicture{shape_, picture_};
}

// Expects the chunk that ReadUncompressed has just loaded, and looks its indexes up into picture_.
std::optional<DecodedPicture> FrameDecoder::ExpandPalette(size_t rowBytes) {
    media::BmpHeader header{.width = width_,
                            .height = height_,
                            .topDown = source_->biHeight < 0,
                            .bitCount = BitCount(),
                            .rowBytes = rowBytes};
    // The fourth byte of an RGBQUAD is reserved and usually 0, which would read as fully
    // transparent.
    constexpr uint32_t kOpaque = 0xFF000000;
    for (const RGBQUAD color : source_.Colors())
        header.palette.push_back(std::bit_cast<uint32_t>(color) | kOpaque);
    // Files may store a short table: 16 colours at 8 bits are filled up to 256 with opaque black,
    // so that every index finds an entry.
    header.palette.resize(size_t{1} << BitCount(), kOpaque);

    const PictureShape shape{PixelLayout::Bgra32, width_, height_};
    picture_.resize(shape.Bytes());
    if (!media::DecodeBmpPixels(chunk_, header, 4, picture_)) return std::nullopt;
    return DecodedPicture{shape, picture_};
}

}  // namespace plugin::avi
