// Writes Motion-JPEG AVI files at a chosen data rate.
#include "callback/include/jpeg.h"
#include "libs/media/avi_headers.h"
#include "plugins/avi/common/incoming_frame.h"
#include "plugins/avi/common/odml_video_writer.h"
#include "plugins/avi/motionjpeg/settings.h"

namespace plugin {
namespace {

using namespace avi;
using media::ByteSpan;
using media::JpegRows;

// Up to this height a frame is one picture, above it two fields: 240 lines make one JPEG, 480
// lines two.
constexpr int kTallestSinglePicture = 300;
constexpr int kDataRateWithoutSettings = 1000;
constexpr size_t kSmallestField = 200;
constexpr size_t kHeaderRoom = 2048;  // what the pictures of a tiny frame need beyond its pixels

// The two JPEG formats lead the list, because their frames can go into the file without being
// compressed again.
constexpr const char* kAcceptedFormats[] = {
    FormatId::kJfif422,    FormatId::kDvm422, FormatId::kYuy2Stride,  FormatId::kYuy2,
    FormatId::kUyvyStride, FormatId::kUyvy,   FormatId::kPvdStride,   FormatId::kPvd,
    FormatId::kYuva,       FormatId::kUyva,   FormatId::kRgb24Stride, FormatId::kRgb24,
    FormatId::kRgbaStride, FormatId::kRgba,   FormatId::kRgb16Stride, FormatId::kRgb16};

// The 40-byte bitmap header and seven words make the 68 bytes that `headerSize` states. The first
// word gives the offset of the JPEG block, 44, which is where the second word lies; the block's
// six words take 24 bytes.
media::Bytes StreamFormat(media::BitmapFormat bitmap) {
    constexpr uint32_t kJpegBlockOffset = 44, kJpegBlockSize = 24;
    constexpr uint32_t kBaseline = 0, kYCbCr = 2, kBitsPerSample = 8, kSubsamplingAcross = 2,
                       kSubsamplingDown = 1;
    bitmap.headerSize = kJpegBlockOffset + kJpegBlockSize;
    media::ByteWriter out;
    out.Write(media::StoreBitmapFormat(bitmap));
    for (const uint32_t word : {kJpegBlockOffset, kJpegBlockSize, kBaseline, kYCbCr, kBitsPerSample,
                                kSubsamplingAcross, kSubsamplingDown}) {
        out.U32(word);
    }
    return out.Take();
}

// Where the second field of a stacked frame starts, by its last word; nothing when that cannot be right.
std::optional<size_t> SecondFieldOf(ByteSpan frame) {
    // This also guards the arithmetic below against frames too short for it. In a frame of 50'000
    // bytes, offsets from 200 to 49'800 pass.
    if (frame.size() < 2 * kSmallestField) return std::nullopt;
    const size_t offset = media::ByteReader(frame.last(sizeof(uint32_t))).U32();
    if (offset < kSmallestField || offset > frame.size() - kSmallestField) return std::nullopt;
    return offset;
}

// The base calls Begin with the first frame, which fixes the number of pictures, the field order
// and the buffers. Encode then either stores a JPEG frame as it is or has Compress build one or
// two pictures in `work_`.
class JpegWriter final : public OdmlVideoWriter {
public:
    explicit JpegWriter(const OpenFileForWriteStruct& request)
        : OdmlVideoWriter(request.ImageFormat),
          settings_(JpegSettingsOf(request.ImageFormat).value_or(JpegSettings{kDataRateWithoutSettings})),
          fieldTarget_(settings_.kilobytesPerSecond * 1000 / 2 /
                       WholeFramesPerSecond(FramesPerSecond(request.ImageFormat))),
          mayRecompress_(!(request.Flags & OpenWriteFlag::kRealTime)) {
        OfferFormats(request.ImageFormat);
    }

private:
    // Runs for the requested format first and again for the first frame, whose height may lead to
    // another number of pictures.
    void OfferFormats(const ImageFormatStruct& model) {
        pictureCount_ = model.Height > kTallestSinglePicture ? 2 : 1;
        // A frame of two pictures needs a field order, so None is raised to OddFirst for the
        // offer.
        const FieldMode mode =
            pictureCount_ == 1 ? FieldMode::None : std::max(settings_.fieldMode, FieldMode::OddFirst);
        Offer(kAcceptedFormats, model, "MJPEG AVI writer", FieldFlagsOf(mode)).front().ImageSize =
            2 * fieldTarget_;
    }

    bool Begin(const WriteNextVideoFrameStruct& first) override {
        const ImageFormatStruct& format = first.Format;
        OfferFormats(format);
        // Pictures that have no field order of their own start with the top field, as most players assume.
        topFirst_ = settings_.fieldMode == FieldMode::EvenFirst ||
                    (settings_.fieldMode == FieldMode::None && !IsStacked(format));

        const size_t pixels = static_cast<size_t>(format.Width) * format.Height;
        // Three bytes a pixel plus room for the headers of two pictures, sized once for the whole
        // stream.
        work_.resize(3 * pixels + 2 * kHeaderRoom);
        // Small frames cannot use the full data rate: at 160 x 120 a target of 66'666 bytes is cut
        // to 40'448.
        const size_t frameTarget = std::min<size_t>(2 * fieldTarget_, 2 * pixels + kHeaderRoom);
        const auto record =
            settings_.code == JpegCode::Mjpa ? media::JpegFieldRecord::Mjpg : media::JpegFieldRecord::Avi1;
        compressor_.reset(CreateCJPEGcompressor(record, frameTarget / pictureCount_));

        // A format with a codec of its own gives the stream its code, and its frames are passed
        // through.
        const auto foreignCode = GuidFourCc(format.Guid);
        const media::BitmapFormat bitmap{
            .width = format.Width,
            .height = format.Height,
            .bitCount = 24,
            .compression =
                foreignCode.value_or(media::FourCc(kJpegCodeNames[static_cast<int>(settings_.code)])),
            .imageSize = static_cast<uint32_t>(fieldTarget_ + fieldTarget_ / 5) * 2};
        return compressor_ && BeginVideo(StreamFormat(bitmap), topFirst_, foreignCode.has_value());
    }

    bool Encode(const WriteNextVideoFrameStruct& frame) override {
        const ImageFormatStruct& format = frame.Format;
        if (format.Is(FormatId::kJfif422) || format.Is(FormatId::kDvm422)) return TakeJpeg(frame);
        const auto incoming = PixelsOf(frame, topFirst_);
        if (!incoming) return false;
        // A stacked frame that is one word longer than its pixels carries the second field's
        // offset there. If that offset is not plausible, the frame is refused.
        const size_t withWord = incoming->pixels.size() + kFieldWordSize;
        if (IsStacked(format) && static_cast<size_t>(format.ImageSize) == withWord &&
            !SecondFieldOf(media::AsBytes(frame.Buffer, withWord))) {
            return false;
        }
        return Compress(incoming->shape, incoming->pixels);
    }

    // Passes the frame on unless it is far above the data rate, or not divided as the file's frames are.
    bool TakeJpeg(const WriteNextVideoFrameStruct& frame) {
        const ByteSpan data = media::AsBytes(frame.Buffer, FrameDataSize(frame));
        const bool stacked = IsStacked(frame.Format);
        // An unstacked frame has no offset to check; 0 only marks it as valid.
        const auto second = stacked ? SecondFieldOf(data) : std::optional<size_t>(0);
        if (!second) return false;
        // With a field target of 33'333 bytes the limit is 41'666 for half a frame. Real-time
        // writing never recompresses for size.
        const bool tooLarge =
            mayRecompress_ && data.size() / 2 > static_cast<size_t>(fieldTarget_ + fieldTarget_ / 4);
        // A frame divided differently from the file's is recompressed even in real time, as the
        // stream's layout is fixed.
        if (!tooLarge && stacked == (pictureCount_ == 2)) return Store(frame);

        const media::PictureShape shape{media::PixelLayout::Yuy2, frame.Format.Width, frame.Format.Height};
        decoded_.resize(shape.Bytes());
        const auto decode = [&](ByteSpan jpeg, JpegRows rows) {
            return JPEGDecompress(jpeg.data(), jpeg.size(), &shape, rows, decoded_.data(), decoded_.size()) !=
                   0;
        };
        // Both fields are decoded into the same buffer, each into its own rows, which gives one
        // whole frame for Compress.
        const bool decoded =
            stacked ? decode(data.first(*second), FieldRows(0)) && decode(data.subspan(*second), FieldRows(1))
                    : decode(data, JpegRows::All);
        return decoded && Compress(shape, decoded_);
    }

    // Field 0 is the one stored first, field 1 the other: with `topFirst_` they are the top and
    // the bottom rows.
    JpegRows FieldRows(int field) const {
        return (field == 0) == topFirst_ ? JpegRows::TopField : JpegRows::BottomField;
    }

    bool Compress(const media::PictureShape& shape, ByteSpan pixels) {
        const media::MutableByteSpan work(work_);
        const auto compress = [&](JpegRows rows, size_t at) {
            // The last word of the buffer stays free for the second field's offset, however large
            // the pictures become. A compressed size of 0 means failure and gives an empty span.
            const size_t room = work.size() - kFieldWordSize - at;
            return work.subspan(
                at, compressor_->Compress(pixels.data(), pixels.size(), shape, rows, &work[at], room));
        };
        const auto first = compress(pictureCount_ == 1 ? JpegRows::All : FieldRows(0), 0);
        if (first.empty()) return false;
        if (pictureCount_ == 1) return Store(first);

        const auto second = compress(FieldRows(1), first.size());
        if (second.empty()) return false;
        // The fields are linked before they are stored, while both can still be changed in
        // `work_`. They lie directly behind each other, so the first one's size is the second
        // one's offset.
        media::LinkJpegFields(first, second, topFirst_);
        return Store(work.first(first.size() + second.size() + kFieldWordSize), first.size());
    }

    // Must stay ahead of `fieldTarget_`, whose initialiser reads it.
    JpegSettings settings_;
    int fieldTarget_;  // bytes: half of what a frame may take
    bool mayRecompress_;
    int pictureCount_ = 1;
    bool topFirst_ = false;
    Released<CJPEGcompressor> compressor_;
    media::Bytes work_;
    media::Bytes decoded_;
};

}  // namespace

std::unique_ptr<Writer> OpenWriter(OpenFileForWriteStruct& request) {
    // The size is checked before the constructor reads any other member of the request.
    if (request.Size != sizeof request) return nullptr;
    auto writer = std::make_unique<JpegWriter>(request);
    return writer->Create(request) ? std::move(writer) : nullptr;
}

}  // namespace plugin
