// What the readers and writers of media files share: the file, its description, and the OpenDML writer.
#pragma once

#include <memory>

#include "callback/include/api.h"
#include "libs/media/bytes.h"
#include "pluginhost/include/files.h"

// Owns an object of this library.
struct ObjectReleaser {
    void operator()(auto* object) const { object->Release(); }
};
template <typename Object>
using Released = std::unique_ptr<Object, ObjectReleaser>;

// A file of any size, open for reading.
class CKSfile : public media::ByteSource {
public:
    virtual void Release() = 0;
    virtual FILETIME LastWriteTime() const = 0;
};

// Null when the file cannot be opened.
CALLBACK_API CKSfile* CreateCKSfile(const char* path);

// Builds a reader's ReadingFileInfoStruct and owns what it points to.
class ReadingFileInfoClass {
public:
    virtual void Release() = 0;
    // What all formats that are added afterwards have in common. `source` ends their descriptions.
    virtual void Setup(const char* source, int width, int height, int rate, int scale) = 0;
    // The new entry, valid until the next is added; null when the list is full.
    virtual ImageFormatStruct* AddImageFormat(const char* guid, uint32_t flags) = 0;
    virtual ReadingFileInfoStruct& Info() = 0;

protected:
    ~ReadingFileInfoClass() = default;
};

// Null when memory is short.
CALLBACK_API ReadingFileInfoClass* CreateReadingFileInfo(const char* path);

// The bytes that a frame really has: the smaller of the two sizes that its record may state.
inline size_t FrameDataSize(const WriteNextVideoFrameStruct& frame) {
    const int stated = std::max(frame.Format.ImageSize, 0);
    return frame.ByteCount > 0 && (stated == 0 || frame.ByteCount < stated) ? frame.ByteCount : stated;
}

class CODMLwriter {
public:
    // Comes before the first frame. `format` is a BITMAPINFOHEADER and what follows it.
    virtual bool BeginVideo(const void* format, size_t formatSize, bool evenFirst) = 0;
    // Stores the frame's bytes as they are. The first frame decides whether the file has fields: it has when
    // that frame is stacked. After a failure writing may go on.
    virtual bool WriteFrame(const WriteNextVideoFrameStruct& frame) = 0;
    // Completes and closes the file, or removes it when it has no frame. False when it could not be
    // completed.
    virtual bool Finish() = 0;
    // Finishes, if that was not done.
    virtual void Release() = 0;

protected:
    ~CODMLwriter() = default;
};

// Creates the file of the request, replacing any that is there, with the request's frame rate, tape name and
// start time. Null when that fails.
CALLBACK_API CODMLwriter* CreateODMLwriter(const OpenFileForWriteStruct* request);
