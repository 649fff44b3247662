// Reads uncompressed and Motion-JPEG AVI files that have no sound.
#include "callback/include/ini.h"
#include "callback/include/jpeg.h"
#include "callback/include/media_files.h"
#include "callback/include/numbers.h"
#include "libs/media/avi_video.h"
#include "libs/media/cached_source.h"
#include "libs/media/text.h"
#include "libs/media/timecode.h"
#include "libs/render/frame_pool.h"
#include "pluginhost/include/format_shape.h"
#include "plugins/avi/common/video_settings.h"
#include "plugins/avi/rawavi/format_lists.h"
#include "plugins/common/reading.h"

// Lists the chunks in the first `length` bytes of an AVI file.
CORVEL_EXPORT bool FlattenAvi(const CKSfile* file, uint64_t length, media::AviChunkMap* map) {
    return plugin::Guarded([=] { return media::MapAviChunks(*file, length, *map); });
}

namespace plugin {
namespace {

using namespace avi;
using media::ByteSpan;
using media::MutableByteSpan;
using media::PictureShape;
using media::PixelLayout;

// Size of the word that follows a stacked picture and gives the offset of its second field.
// OfferFormats adds it to each format's ImageSize, and ReadFrame writes it where the buffer has
// room.
constexpr int kFieldWordSize = sizeof(uint32_t);
// Rows read at a time into a buffer that stays in the cache until they are converted: a third of an HD BGR24
// frame, since smaller bands cost more in reads than they save.
constexpr size_t kBandBytes = size_t{2} << 20;

// How a request wants the frame's fields.
enum class Delivery { Whole, Stacked, FirstField, SecondField };

// Empty when the request does not fit the file. The progressive flag has to be the opposite of
// fielded: a fielded file asked for progressive frames and a progressive file asked without that
// flag are both refused by the first test.
std::optional<Delivery> DeliveryOf(uint32_t flags, bool fielded) {
    if (fielded == ((flags & ImageFlag::kProgressive) != 0)) return std::nullopt;
    if (!fielded) return Delivery::Whole;
    if (flags & ImageFlag::kStacked) return Delivery::Stacked;
    if (flags & ImageFlag::kInterleaved) return Delivery::Whole;
    if (!(flags & ImageFlag::kSingleField)) return std::nullopt;
    return flags & ImageFlag::kSecondField ? Delivery::SecondField : Delivery::FirstField;
}

bool IsOneField(Delivery delivery) {
    return delivery == Delivery::FirstField || delivery == Delivery::SecondField;
}

const char* DeliveryName(Delivery delivery) {
    if (!IsOneField(delivery)) return "Both Fields";
    return delivery == Delivery::FirstField ? "Seperated - First Field" : "Seperated - Second Field";
}

std::string ReaderName(std::optional<PixelLayout> layout) {
    constexpr std::pair<PixelLayout, const char*> kNames[] = {
        {PixelLayout::Yuy2, "YUY2"},     {PixelLayout::Uyvy, "UYVY"},   {PixelLayout::Yv12, "YV12"},
        {PixelLayout::Yuva, "YUVA"},     {PixelLayout::Uyva, "UYVA"},   {PixelLayout::Bgr24, "RGB24"},
        {PixelLayout::Bgra32, "RGBA32"}, {PixelLayout::Rgb555, "RGB16"}};
    for (const auto& [known, name] : kNames) {
        if (known == layout) return media::Format("uncompressed %s .AVI reader", name);
    }
    return "MJPG .AVI reader";
}

// For files that do not tell their field order. The answer is stored, so that the user finds the key to
// change.
bool EvenFirstByDefault(const media::AviVideo& video) {
    constexpr char kSection[] = "DEFAULT_READ_SETTINGS";
    // Whole division drops the fraction: 30000/1001 gives 29 and counts as NTSC, while 25 and also
    // 60000/1001, which gives 59, use the PAL key. The scale must not be zero here.
    const int perSecond = video.rate / video.scale;
    const bool ntsc = perSecond == 29 || perSecond == 30;
    const char* const key = ntsc ? "NtscFieldDominance" : "PalFieldDominance";
    const Ini ini = OpenIni();
    // The setting of the Motion-JPEG section is only the default for a key that this section
    // lacks, and 1 or 2 is the last resort.
    const int mode =
        ini->GetInt(kSection, key, ini->GetInt(kMotionJpegSection, kFieldModeKey, ntsc ? 1 : 2, 0, 2), 0, 2);
    ini->SetInt(kSection, key, mode);
    return ToFieldMode(mode) == FieldMode::EvenFirst;
}

// What a request received.
struct Delivered {
    size_t bytes = 0;  // 0 for a failure
    size_t secondField = 0;
};

// Serves one file's frames. video_.layout decides the path: with a layout the frames are stored
// pixels and go through ReadPixels, without one they are JPEG pictures and go through ReadJpeg. No
// frame is kept between requests, so their order does not matter.
class RawReader final : public Reader {
public:
    RawReader(Released<CKSfile> file, media::AviVideo video, Released<ReadingFileInfoClass> description)
        : file_(std::move(file)),
          video_(std::move(video)),
          description_(std::move(description)),
          evenFirst_(video_.fielded && (video_.topFirst ? *video_.topFirst : EvenFirstByDefault(video_))) {
        OfferFormats();
        DescribeFile();
    }

    bool GetInfo(ReadingFileInfoStruct& info) override {
        info = description_->Info();
        return true;
    }

    bool ReadFrame(ReadImageFrameStruct& request) override {
        const auto delivery = DeliveryOf(request.Requested.Flags, video_.fielded);
        // The cast turns a negative frame number into a huge one, so one comparison catches both
        // ends of the range.
        if (!delivery || static_cast<size_t>(request.Frame) >= video_.frames.size()) return false;
        const media::AviVideo::Frame& frame = video_.frames[request.Frame];
        if (!video_.IsPresent(frame)) return false;
        if (video_.fieldPairs) OutputDebugStringA(DeliveryName(*delivery));

        ImageFormatStruct format = request.Requested;
        if (!FormatHasStride(format.Guid) || format.ExtraSize != 0) format = WithoutExtra(format);
        format.Width = video_.width;
        format.Height = IsOneField(*delivery) ? video_.height / 2 : video_.height;
        ImageLinePitch(format);
        auto shape = ShapeOf(format);
        if (shape)
            shape->fields = *delivery == Delivery::Stacked ? StoredFields() : media::FieldStorage::Woven;

        const MutableByteSpan target(static_cast<uint8_t*>(request.Buffer), request.BufferSize);
        Delivered delivered;
        // JPEG pictures are decoded into a pixel shape or, for these two formats, handed over
        // undecoded. Stored pixels need a shape; without one delivered.bytes stays 0 and the
        // request fails.
        if (!video_.layout && (shape || format.Is(FormatId::kJfif422) || format.Is(FormatId::kDvm422))) {
            delivered = ReadJpeg(frame, *delivery, shape, target);
        } else if (shape) {
            delivered = ReadPixels(frame, *delivery, *shape, target);
        }
        if (delivered.bytes == 0) return false;

        // Two undecoded fields of 60000 and 58000 bytes make 118000 bytes; the word 60000 goes
        // behind them and ImageSize becomes 118004. Without room for the word the picture is still
        // delivered. The subtraction is unsigned, so delivered.bytes must not exceed the buffer
        // size.
        if (*delivery == Delivery::Stacked && target.size() - delivered.bytes >= kFieldWordSize) {
            const auto word = static_cast<uint32_t>(delivered.secondField);
            std::memcpy(&target[delivered.bytes], &word, kFieldWordSize);
            delivered.bytes += kFieldWordSize;
        }
        format.ImageSize = static_cast<int>(delivered.bytes);
        request.Delivered = format;
        return true;
    }

private:
    // The fields of an interlaced file are taken to lie stacked, in the order that evenFirst_
    // gives. ReadPixels uses this for the file's side and ReadFrame for a stacked request, so both
    // agree on which field leads.
    media::FieldStorage StoredFields() const {
        return video_.fielded ? StackedFields(evenFirst_) : media::FieldStorage::Woven;
    }

    void OfferFormats() {
        description_->Setup(ReaderName(video_.layout).c_str(), video_.width, video_.height, video_.rate,
                            video_.scale);
        const auto offer = [&](const char* guid, uint32_t flags, int leastBytes) {
            ImageFormatStruct& format =
                *description_->AddImageFormat(guid, flags | FieldLayoutsOf(guid, video_.fielded));
            format.ImageSize = std::max(format.ImageSize, leastBytes) + kFieldWordSize;
        };
        if (!video_.layout) {
            constexpr uint32_t kFlags = ImageFlag::kAlphaInvalid | ImageFlag::kHalfResolution |
                                        ImageFlag::kQuarterResolution | ImageFlag::kEighthResolution;
            for (const char* guid : kFormatsFromJpeg) offer(guid, kFlags, 0);
            return;
        }
        // The floor is two bytes a pixel even when the stored rows are shorter: a 720 by 486 file
        // asks for at least 1440 * 486 = 699840 bytes, and the field word makes it 699844.
        const size_t rowBytes =
            std::max<size_t>(media::RowBytes(*video_.layout, video_.width), 2 * video_.width);
        const uint32_t flags = FormatHasAlpha(GuidOf(*video_.layout)) ? 0 : ImageFlag::kAlphaInvalid;
        for (const char* guid : FormatsForReading(*video_.layout)) {
            offer(guid, flags, static_cast<int>(rowBytes) * video_.height);
        }
    }

    void DescribeFile() {
        ReadingFileInfoStruct& info = description_->Info();
        info.FileTime = file_->LastWriteTime();
        info.FrameCount = info.EndMs = static_cast<int>(video_.frames.size());
        media::CopyText(info.TapeName, video_.reelName);
        if (!video_.layout) info.Flags |= ReadingFlag::kMotionJpeg;
        if (video_.fielded)
            info.Flags |= FieldFlagsOf(evenFirst_ ? FieldMode::EvenFirst : FieldMode::OddFirst);
        if (video_.timecode.empty()) return;

        const bool dropFrame = video_.timecode.find_first_of(",;") != std::string::npos;
        const double framesPerSecond = static_cast<double>(video_.rate) / video_.scale;
        const int start = string_to_frame(video_.timecode.c_str(), 0, TimeField::Plain, dropFrame,
                                          WholeFramesPerSecond(framesPerSecond), -1);
        if (start < 0) return;
        // Counts in double, since the product outgrows 32 bits: one hour of NTSC drop-frame,
        // 107892 frames at 30000/1001, is 107892 * 1001 * 1000 / 30000 = 3599996.4, so 3599996 ms.
        const auto toMs = [&](double frames) {
            return media::RoundHalfAway(frames * video_.scale * 1000 / video_.rate);
        };
        if (dropFrame) info.Flags |= ReadingFlag::kDropFrame;
        info.StartMs = toMs(start);
        info.EndMs = toMs(static_cast<double>(start) + info.FrameCount);
    }

    // Empty when the frame cannot be read.
    render::FrameBuffer LoadFrame(const media::AviVideo::Frame& frame) const {
        render::FrameBuffer data(frame.Size());
        if (!data || !media::ReadAviFrame(*file_, frame, {data.Data(), frame.Size()})) return {};
        return data;
    }

    std::optional<bool> ReadBanded(const media::AviVideo::Frame& frame, const PictureShape& stored,
                                   const PictureShape& shape, MutableByteSpan target) const {
        const render::FrameBuffer band(kBandBytes);
        if (!band) return std::nullopt;
        return media::ReadConvertedAviFrame(*file_, frame, stored, shape, target, {band.Data(), kBandBytes});
    }

    // Tries the most direct route first: straight into the target, then in bands, and last through
    // a buffer for the whole frame, which serves single fields and frames that ReadBanded gave no
    // answer for.
    Delivered ReadPixels(const media::AviVideo::Frame& frame, Delivery delivery, const PictureShape& shape,
                         MutableByteSpan target) const {
        if (target.size() < shape.Bytes()) return {};
        const PictureShape stored = video_.StoredShape(frame.Size(), StoredFields());
        bool read = false;
        std::optional<bool> banded;
        // The sizes must agree too, so that a frame of another length is not taken as a full
        // picture.
        if (SameStorage(stored, shape) && frame.Size() == shape.Bytes()) {
            read = media::ReadAviFrame(*file_, frame, target.first(frame.Size()));
        } else if (!IsOneField(delivery) && (banded = ReadBanded(frame, stored, shape, target))) {
            read = *banded;
        } else if (const auto data = LoadFrame(frame)) {
            const ByteSpan source(data.Data(), frame.Size());
            read = IsOneField(delivery)
                       ? media::ExtractField(stored, source, delivery == Delivery::SecondField, shape, target)
                       : media::ConvertPicture(stored, source, shape, target);
        }
        return read ? Delivered{shape.Bytes(), shape.SecondFieldOffset()} : Delivered{};
    }

    // Without a shape the pictures are delivered as they are.
    Delivered ReadJpeg(const media::AviVideo::Frame& frame, Delivery delivery,
                       const std::optional<PictureShape>& shape, MutableByteSpan target) const {
        const auto data = LoadFrame(frame);
        if (!data) return {};
        ByteSpan first(data.Data(), frame.Size()), second;
        const auto pictures = media::LocateJpegPictures(first.first(frame.first.size));
        if (!pictures) return {};
        if (video_.fielded) {
            // Where the second field begins: at the second chunk for files that keep each field in
            // its own, else at the second picture found in the first chunk, or 0 when there is
            // none.
            const size_t split = video_.fieldPairs ? frame.first.size : pictures->second;
            // A frame that lost a field shows the other twice.
            second = first.subspan(split ? split : pictures->first);
            // With pictures at 0 and 52000 in 100000 bytes, second takes bytes 52000 onwards and
            // first keeps those before. first is cut only after second was taken from it.
            if (split) first = first.first(split);
        }
        // Drops what precedes the picture. This comes last because split is counted from the start
        // of the frame.
        first = first.subspan(pictures->first);
        // Moves the wanted field into first and empties second, so that DecodePictures fills all
        // rows of the half-height shape with it.
        if (IsOneField(delivery)) {
            if (delivery == Delivery::SecondField) first = second;
            second = {};
        }
        if (shape) return DecodePictures(first, second, *shape, target);

        // Two separate JPEG pictures cannot be woven without decoding them, so an undecoded
        // fielded frame is given only stacked or as one field.
        const bool interleaved = video_.fielded && delivery == Delivery::Whole;
        if (interleaved || first.size() + second.size() > target.size()) return {};
        std::ranges::copy(second, std::ranges::copy(first, target.begin()).out);
        return {first.size() + second.size(), first.size()};
    }

    // One picture fills all rows. Of two, the earlier goes to the top rows if the even field
    // leads, otherwise to the bottom rows; both calls write into the same target, and if either
    // fails the whole frame counts as failed.
    Delivered DecodePictures(ByteSpan first, ByteSpan second, const PictureShape& shape,
                             MutableByteSpan target) const {
        using enum media::JpegRows;
        const auto decode = [&](ByteSpan jpeg, media::JpegRows rows) {
            return JPEGDecompress(jpeg.data(), jpeg.size(), &shape, rows, target.data(), target.size()) != 0;
        };
        const bool decoded = second.empty() ? decode(first, All)
                                            : decode(first, evenFirst_ ? TopField : BottomField) &&
                                                  decode(second, evenFirst_ ? BottomField : TopField);
        return decoded ? Delivered{shape.Bytes(), shape.SecondFieldOffset()} : Delivered{};
    }

    Released<CKSfile> file_;
    media::AviVideo video_;
    Released<ReadingFileInfoClass> description_;
    // Must stay declared after video_, which its initialiser reads.
    bool evenFirst_;
};

}  // namespace

std::unique_ptr<Reader> OpenReader(const PluginPath& path, int&) {
    Released<CKSfile> file(CreateCKSfile(path.Text()));
    media::AviChunkMap chunks;
    if (!file || !FlattenAvi(file.get(), file->Size(), &chunks)) return nullptr;
    // The walk through the chunks reads through a block, not the file for every header.
    const media::CachedSource cached(*file);
    auto video = media::ReadAviVideo(cached, chunks);
    Released<ReadingFileInfoClass> description(CreateReadingFileInfo(path.Text()));
    if (!video || !description) return nullptr;
    return std::make_unique<RawReader>(std::move(file), std::move(*video), std::move(description));
}

}  // namespace plugin
