// Base of the writers that put one video stream into an OpenDML file.
#pragma once

#include "callback/include/media_files.h"
#include "plugins/common/writing.h"

namespace plugin::avi {

class OdmlVideoWriter : public Writer {
public:
    // Asks before replacing a file, if the request says so, and creates it.
    bool Create(OpenFileForWriteStruct& request);

    bool GetInfo(WritingFileInfoStruct& info) final;
    bool WriteFrame(WriteNextVideoFrameStruct& frame) final;
    bool Finish() final { return file_->Finish(); }

protected:
    static constexpr size_t kFieldWordSize = sizeof(uint32_t);

    explicit OdmlVideoWriter(const ImageFormatStruct& format);

    // The first frame fixes the picture size and the stream's format: call BeginVideo.
    virtual bool Begin(const WriteNextVideoFrameStruct& first) = 0;
    // Brings a frame of the stream's size into the file's form and calls Store.
    virtual bool Encode(const WriteNextVideoFrameStruct& frame) = 0;

    // Lists the accepted formats anew and returns the list. `fieldFlags` are FieldFlag bits.
    std::span<ImageFormatStruct> Offer(std::span<const char* const> guids, const ImageFormatStruct& model,
                                       const char* source, uint32_t fieldFlags);
    // With `passThrough` the frames are of a codec of their own and go to the file as they are.
    bool BeginVideo(media::ByteSpan format, bool evenFirst, bool passThrough);
    // Stores a frame of one picture.
    bool Store(media::ByteSpan picture);
    // Stores a frame of two fields. Its last kFieldWordSize bytes are room for the second field's offset.
    bool Store(media::MutableByteSpan fields, size_t secondField);
    bool Store(const WriteNextVideoFrameStruct& frame) { return file_->WriteFrame(frame); }

private:
    static constexpr size_t kMaxFormats = 16;

    bool StoreBytes(media::ByteSpan bytes, uint32_t flags);

    Released<CODMLwriter> file_;
    int rate_, scale_;
    int width_ = 0, height_ = 0;  // 0 until the first frame
    bool passThrough_ = false;
    WritingFileInfoStruct info_;
    // The host keeps pointing at these while they are listed anew.
    ImageFormatStruct formats_[kMaxFormats];
    uint8_t marks_[kMaxFormats] = {};
};

}  // namespace plugin::avi
