/*
 * Puts the media library's JPEG encoder and decoder behind a plain interface. The coding calls
 * report failure as a size of 0, running out of memory included. The two conversions between JFIF
 * and DVM leave the bytes as they are.
 */
#include "callback/include/jpeg.h"

#include <new>

#include "libs/media/bytes.h"

namespace {

class Compressor final : public CJPEGcompressor {
public:
    Compressor(media::JpegFieldRecord record, size_t targetBytes) : encoder_(record, targetBytes) {}

    // The object comes from new in CreateCJPEGcompressor, so it frees itself here and must not be
    // used afterwards.
    void Release() override { delete this; }

    size_t Compress(const void* frame, size_t frameSize, const media::PictureShape& shape,
                    media::JpegRows rows, uint8_t* jpeg, size_t room) override try {
        const media::ByteSpan picture = encoder_.Encode(shape, media::AsBytes(frame, frameSize), rows);
        // Tested before the copy, so a picture that does not fit leaves the caller's buffer
        // untouched.
        if (picture.size() > room) return 0;
        std::ranges::copy(picture, jpeg);
        return picture.size();
    } catch (const std::bad_alloc&) {
        return 0;
    }

private:
    media::JpegEncoder encoder_;
};

}  // namespace

int JPEGDecompress(const uint8_t* jpeg, size_t jpegSize, const media::PictureShape* shape,
                   media::JpegRows rows, void* frame, size_t frameSize) try {
    const bool decoded =
        media::DecodeJpeg({jpeg, jpegSize}, *shape, {static_cast<uint8_t*>(frame), frameSize}, rows);
    return decoded ? static_cast<int>(shape->Bytes()) : 0;
} catch (const std::bad_alloc&) {
    return 0;
}

CJPEGcompressor* CreateCJPEGcompressor(media::JpegFieldRecord record, size_t targetBytes) {
    return new (std::nothrow) Compressor(record, targetBytes);
}

size_t JFIF_to_DVM_in_place(uint8_t*, size_t size) {
    return size;
}

size_t DVM_to_JFIF(const uint8_t* dvm, size_t size, uint8_t* jfif, size_t room) {
    if (size > room) return 0;
    // The two buffers may overlap, which memcpy would not allow.
    std::memmove(jfif, dvm, size);
    return size;
}
