/*
 * Puts the ODML writer behind the steps that its codecs share. Create opens the writer and must
 * succeed before anything is stored. Offer builds the list that GetInfo reports. The first
 * WriteFrame fixes the picture size through Begin, and frames then go to Store as they came or
 * through Encode.
 */
#include "plugins/avi/common/odml_video_writer.h"

#include "libs/media/picture.h"
#include "pluginhost/include/format_catalogue.h"
#include "plugins/avi/common/video_settings.h"
#include "plugins/common/output_file.h"

namespace plugin::avi {

// At least 1 each, so that the rate is never zero and never divides by zero.
OdmlVideoWriter::OdmlVideoWriter(const ImageFormatStruct& format)
    : rate_(std::max(format.Rate, 1)), scale_(std::max(format.Scale, 1)) {}

bool OdmlVideoWriter::Create(OpenFileForWriteStruct& request) {
    // If the path cannot be claimed file_ stays empty, which is reported as failure.
    if (ClaimOutputPath(request, "avi")) file_.reset(CreateODMLwriter(&request));
    return file_ != nullptr;
}

bool OdmlVideoWriter::GetInfo(WritingFileInfoStruct& info) {
    info = info_;
    return true;
}

std::span<ImageFormatStruct> OdmlVideoWriter::Offer(std::span<const char* const> guids,
                                                    const ImageFormatStruct& model, const char* source,
                                                    uint32_t fieldFlags) {
    // Identifiers beyond kMaxFormats are dropped. The span returned points into this object, so a
    // caller can still adjust the entries.
    const std::span list(formats_, std::min(guids.size(), kMaxFormats));
    for (size_t i = 0; i < list.size(); ++i) {
        BuildImageFormat(list[i], guids[i], source, model.Width, model.Height,
                         FieldLayoutsOf(guids[i], fieldFlags != 0), 0);
        list[i].Rate = rate_;
        list[i].Scale = scale_;
    }
    info_ = {.ImageFormats = formats_,
             .ImageFormatCount = static_cast<int>(list.size()),
             .Flags = fieldFlags,
             .ImageFormatMarks = marks_};
    return list;
}

bool OdmlVideoWriter::BeginVideo(media::ByteSpan format, bool evenFirst, bool passThrough) {
    passThrough_ = passThrough;
    return file_->BeginVideo(format.data(), format.size(), evenFirst);
}

bool OdmlVideoWriter::WriteFrame(WriteNextVideoFrameStruct& frame) {
    const ImageFormatStruct& format = frame.Format;
    // A zero width means not begun. It is set only after Begin succeeds, so the next frame tries a
    // failed start again.
    if (width_ == 0) {
        if (!media::IsSanePictureSize(format.Width, format.Height) || !Begin(frame)) return false;
        width_ = format.Width;
        height_ = format.Height;
    }
    // Unchanged frames skip the size comparison that guards Encode.
    if (frame.Flags & kWriteUnchanged) return Store(frame);
    // Compressed lines cannot be sorted into fields.
    if (passThrough_) return !(format.Flags & ImageFlag::kInterleaved) && Store(frame);
    return format.Width == width_ && format.Height == height_ && Encode(frame);
}

bool OdmlVideoWriter::Store(media::ByteSpan picture) {
    return StoreBytes(picture, ImageFlag::kProgressive);
}

bool OdmlVideoWriter::Store(media::MutableByteSpan fields, size_t secondField) {
    const auto word = static_cast<uint32_t>(secondField);
    // The second field's offset overwrites the last kFieldWordSize bytes, so the caller must leave
    // that room behind the picture data.
    std::memcpy(fields.last(kFieldWordSize).data(), &word, kFieldWordSize);
    return StoreBytes(fields, ImageFlag::kStacked);
}

bool OdmlVideoWriter::StoreBytes(media::ByteSpan bytes, uint32_t flags) {
    // The cast only satisfies the record's pointer type. Of the format, just the byte count and
    // the flags are filled in.
    return Store(
        WriteNextVideoFrameStruct{.Buffer = const_cast<uint8_t*>(bytes.data()),
                                  .Format = {.ImageSize = static_cast<int>(bytes.size()), .Flags = flags}});
}

}  // namespace plugin::avi
