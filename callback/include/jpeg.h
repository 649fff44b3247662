// Baseline JPEG for the Motion-JPEG readers and writers.
#pragma once

#include "callback/include/api.h"
#include "libs/media/jpeg.h"

// Decodes one picture into the chosen rows of a frame. Answers the frame's bytes, or 0.
CALLBACK_API int JPEGDecompress(const uint8_t* jpeg, size_t jpegSize, const media::PictureShape* shape,
                                media::JpegRows rows, void* frame, size_t frameSize);

class CJPEGcompressor {
public:
    virtual void Release() = 0;
    // Compresses the chosen rows of a frame. Answers the picture's bytes; 0 when it fails or has no room.
    virtual size_t Compress(const void* frame, size_t frameSize, const media::PictureShape& shape,
                            media::JpegRows rows, uint8_t* jpeg, size_t room) = 0;

protected:
    ~CJPEGcompressor() = default;
};

// Each picture comes close to `targetBytes`. Null when memory is short.
CALLBACK_API CJPEGcompressor* CreateCJPEGcompressor(media::JpegFieldRecord record, size_t targetBytes);

// A DVM picture has the bytes of a JFIF picture. Each answers the result's length; 0 when there is no room.
CALLBACK_API size_t JFIF_to_DVM_in_place(uint8_t* picture, size_t size);
CALLBACK_API size_t DVM_to_JFIF(const uint8_t* dvm, size_t size, uint8_t* jfif, size_t room);
