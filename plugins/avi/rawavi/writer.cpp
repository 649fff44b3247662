// Writes uncompressed AVI files.
#include "libs/media/avi_video.h"
#include "plugins/avi/common/incoming_frame.h"
#include "plugins/avi/common/odml_video_writer.h"
#include "plugins/avi/rawavi/format_lists.h"
#include "plugins/avi/rawavi/settings.h"

namespace plugin {
namespace {

using namespace avi;

// stored_ holds no more than the layout until Begin adds size and field order from the first
// frame; Encode depends on that shape.
class RawWriter final : public OdmlVideoWriter {
public:
    RawWriter(const ImageFormatStruct& format, media::PixelLayout layout)
        : OdmlVideoWriter(format), fieldMode_(FieldModeOf(format)), stored_{layout} {
        OfferFormats(format);
    }

private:
    bool EvenFirst() const { return fieldMode_ == FieldMode::EvenFirst; }

    void OfferFormats(const ImageFormatStruct& model) {
        const FormatOrder order = FormatsForWriting(stored_.layout);
        std::vector<const char*> guids(order.begin(), order.end());
        guids.push_back(FormatId::kAnyFourCc);
        for (ImageFormatStruct& format : Offer(guids, model, model.Description, FieldFlagsOf(fieldMode_))) {
            // Sized for four bytes a pixel, whatever the format, plus the field word: 720 by 486
            // gives 1399680 + 4.
            format.ImageSize = FormatImageSize(FormatId::kRgba, model.Width, model.Height) + kFieldWordSize;
        }
    }

    bool Begin(const WriteNextVideoFrameStruct& first) override {
        const ImageFormatStruct& format = first.Format;
        // YV12 keeps the header of its pixel layout. For other formats with a FourCC the header
        // takes that code and the first frame's size.
        const auto code = format.Is(FormatId::kYv12) ? std::nullopt : GuidFourCc(format.Guid);
        OfferFormats(format);
        stored_ = media::PaddedShape(stored_.layout, format.Width, format.Height);
        // A single row cannot be split into two fields, so it is not stacked whatever the flags
        // say.
        if ((format.Flags & (ImageFlag::kInterleaved | ImageFlag::kStacked)) && format.Height > 1) {
            stored_.fields = StackedFields(EvenFirst());
        }
        // The dereference rests on OpenWriter having turned away layouts without a bitmap format.
        media::BitmapFormat bitmap = *media::AviBitmapFormat(stored_.layout, format.Width, format.Height);
        if (code) {
            bitmap.compression = *code;
            bitmap.imageSize = format.ImageSize;
        }
        return BeginVideo(media::StoreBitmapFormat(bitmap), EvenFirst(), code.has_value());
    }

    // Every frame is stored as the first one was, however its own fields are arranged.
    bool Encode(const WriteNextVideoFrameStruct& frame) override {
        const auto incoming = PixelsOf(frame, EvenFirst());
        if (!incoming) return false;
        const bool fielded = stored_.fields != media::FieldStorage::Woven;
        // Matching pixels are stored without a conversion. Fielded pictures go through scratch_
        // even when they match, because its extra bytes make room for the field word.
        if (!fielded && SameStorage(incoming->shape, stored_)) return Store(incoming->pixels);

        scratch_.resize(stored_.Bytes() + (fielded ? kFieldWordSize : 0));
        if (!media::ConvertPicture(incoming->shape, incoming->pixels, stored_, scratch_)) return false;
        return fielded ? Store(scratch_, stored_.SecondFieldOffset()) : Store(scratch_);
    }

    FieldMode fieldMode_;
    media::PictureShape stored_;
    media::Bytes scratch_;
};

}  // namespace

std::unique_ptr<Writer> OpenWriter(OpenFileForWriteStruct& request) {
    const ImageFormatStruct& format = request.ImageFormat;
    const auto layout = PixelLayoutOf(format.Guid);
    // GuidOf maps the layout back to a name, so another name for the same layout is refused.
    if (request.Size != sizeof request || !layout || !format.Is(GuidOf(*layout)) ||
        !media::AviBitmapFormat(*layout, 1, 1)) {
        return nullptr;
    }
    auto writer = std::make_unique<RawWriter>(format, *layout);
    // If Create fails, the writer is destroyed here and the caller gets nullptr.
    return writer->Create(request) ? std::move(writer) : nullptr;
}

}  // namespace plugin
