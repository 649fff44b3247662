/*
 * Passes the C entry points for reading a media file on to a Reader. Opening gives the caller a
 * Reader behind an opaque handle, the calls after it check handle and record before they reach its
 * virtual methods, and closing deletes it. The release calls only check their arguments, since
 * delivered formats belong to the reader.
 */
#include "plugins/common/reading.h"

using namespace plugin;

namespace {

// The outer record is tested first, because its two formats can be looked at only once it is known
// to be whole. A buffer size of 0 passes.
template <typename Request>
bool IsUsable(const Request* request) {
    return IsWhole(request) && IsWhole(&request->Requested) && IsWhole(&request->Delivered) &&
           request->Buffer && request->BufferSize >= 0;
}

}  // namespace

CORVEL_EXPORT int AVFILE_QueryInterfaceReading(InterfaceInfoStruct* info) {
    return Guarded([=] { return Describe(ReadingDevice(), info); });
}

CORVEL_EXPORT int AVFILE_CloseInterfaceReading() {
    return 1;
}

CORVEL_EXPORT int AVFILE_OpenFileForRead(void** handle, PluginPath* path) {
    // OpenReader sets this through the reference, and it is read only after HandOut has failed. A
    // null path skips the opening and also answers 0.
    int refusal = 0;
    return path && Reader::HandOut(handle, [&] { return OpenReader(*path, refusal); }) ? 1 : refusal;
}

CORVEL_EXPORT int AVFILE_GetReadingFileInfo(void* handle, ReadingFileInfoStruct* info) {
    if (!handle || !info) return ReadingDevice().missingHandleResult;
    // Clearing waits for Accept, so a record that fails the check keeps its contents, and it comes
    // before GetInfo so that fields the reader leaves alone read as empty.
    if (Reader::Accept(handle, info)) *info = {};
    return Reader::Call(handle, &Reader::GetInfo, info);
}

CORVEL_EXPORT int AVFILE_ReleaseFormatsFromGetReadingFileInfo(void* handle, ReadingFileInfoStruct* info) {
    return Reader::Accept(handle, info);
}

CORVEL_EXPORT int AVFILE_ReadImageFrame(void* handle, ReadImageFrameStruct* request) {
    return IsUsable(request) && Reader::Call(handle, &Reader::ReadFrame, request);
}

CORVEL_EXPORT int AVFILE_ReleaseFormatFromReadImageFrame(void* handle, ReadImageFrameStruct* request) {
    return Reader::Accept(handle, request);
}

CORVEL_EXPORT int AVFILE_ReadAudioSamples(void* handle, ReadAudioSamplesStruct* request) {
    return IsUsable(request) && Reader::Call(handle, &Reader::ReadSamples, request);
}

CORVEL_EXPORT int AVFILE_ReleaseFormatFromReadAudioSamples(void* handle, ReadAudioSamplesStruct* request) {
    return Reader::Accept(handle, request);
}

CORVEL_EXPORT int AVFILE_PrepareForAddMediaToPlaylist(void* handle) {
    return Reader::Call(handle, &Reader::PrepareForPlaylist);
}

CORVEL_EXPORT int AVFILE_PrepareForRemoveMediaFromPlaylist(void* handle) {
    return Reader::Call(handle, &Reader::LeavePlaylist);
}

CORVEL_EXPORT int AVFILE_CloseReadingFile(void* handle) {
    // The unique_ptr takes the reader back from its handle and deletes it on return, so the handle
    // must not be used again. When From gives null, nothing is deleted.
    const std::unique_ptr<Reader> reader(Reader::From(handle));
    return reader ? 1 : ReadingDevice().missingHandleResult;
}
