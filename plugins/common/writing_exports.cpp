/*
 * Passes the C entry points for writing a media file on to the module's own functions and to the
 * Writer behind a handle. Opening hands out a Writer, frames, samples and segments go to it, and
 * closing finishes and then destroys it. The reason for a failed opening travels beside the null
 * result, in a per-thread flag and in the note that TakeDeclinedWriteOver collects, and the
 * opening call turns these into its answer.
 */
#include "plugins/common/writing.h"

#include "plugins/common/output_file.h"

using namespace plugin;

namespace {

template <typename Request>
bool IsUsable(const Request* request) {
    return IsWhole(request) && IsWhole(&request->Format) && request->Buffer;
}

// Kept per thread so that openings running at once on different threads don't mix up their
// reasons.
thread_local bool toldUser = false;  // during an opening call

}  // namespace

void plugin::ToldUserWhyNotOpened() {
    toldUser = true;
}

CORVEL_EXPORT int AVFILE_QueryInterfaceWriting(InterfaceInfoStruct* info) {
    return Guarded([=] { return Describe(WritingDevice(), info); });
}

CORVEL_EXPORT int AVFILE_CloseInterfaceWriting() {
    return 1;
}

CORVEL_EXPORT int AVFILE_SetWritingSettings(SetSettingsStruct* settings) {
    return WritingDevice().Accepts(settings) && IsWholeSettings(settings) &&
           Guarded([=] { return SetWritingSettings(*settings); });
}

CORVEL_EXPORT int AVFILE_ReleaseFormatFromSetWritingSettings(SetSettingsStruct* settings) {
    const DeviceDescription& device = WritingDevice();
    if (!device.Accepts(settings)) return 0;
    // Extra data that the device does not recognise is left alone. A device that supplies no such
    // test goes straight to the release.
    if (device.recognisesExtra && !device.recognisesExtra(settings->OutputImageFormat)) return 0;
    return ReleaseOutputFormats(settings);
}

CORVEL_EXPORT int AVFILE_GetFreeTimeOnDrive(GetFreeTimeOnDriveStruct* request) {
    return IsWhole(request) && Guarded([=] { return GetFreeTime(*request); });
}

CORVEL_EXPORT int AVFILE_OpenFileForWrite(void** handle, OpenFileForWriteStruct* request) {
    // Both notes are cleared first, so that a reason left by an earlier opening can't be reported
    // for this one.
    toldUser = false;
    TakeDeclinedWriteOver();
    // A record that is not whole, or has no path, ends in null just as a failed opening does.
    const int opened = Writer::HandOut(
        handle, [=] { return IsWhole(request) && request->Path ? OpenWriter(*request) : nullptr; });
    // Taken even after a successful opening, so that the note does not outlive this call.
    const bool declined = TakeDeclinedWriteOver();
    if (opened != 0) return opened;
    // A declined overwrite takes precedence over toldUser if both are set. A plain 0 means that
    // neither reason was given.
    return declined ? kOpenDeclined : toldUser ? kOpenCancelled : 0;
}

CORVEL_EXPORT int AVFILE_GetWritingFileInfo(void* handle, WritingFileInfoStruct* info) {
    if (!handle) return WritingDevice().missingHandleResult;
    if (Writer::Accept(handle, info)) *info = {};
    return Writer::Call(handle, &Writer::GetInfo, info);
}

CORVEL_EXPORT int AVFILE_ReleaseFormatsFromGetWritingFileInfo(void* handle, WritingFileInfoStruct* info) {
    return Writer::Accept(handle, info);
}

CORVEL_EXPORT int AVFILE_WriteNextVideoFrame(void* handle, WriteNextVideoFrameStruct* frame) {
    return IsUsable(frame) && Writer::Call(handle, &Writer::WriteFrame, frame);
}

CORVEL_EXPORT int AVFILE_WriteNextAudioSamples(void* handle, WriteNextAudioSamplesStruct* samples) {
    // A count of 0 is let through to the writer, while a negative one never reaches it.
    return IsUsable(samples) && samples->SampleCount >= 0 &&
           Writer::Call(handle, &Writer::WriteSamples, samples);
}

CORVEL_EXPORT int AVFILE_WriteSegment(void* handle, WriteSegmentStruct* segment) {
    return Writer::Call(handle, &Writer::WriteSegment, segment);
}

CORVEL_EXPORT int AVFILE_CloseFileForWrite(void* handle) {
    if (!handle) return WritingDevice().missingHandleResult;
    // Ownership is taken before Finish runs, and the writer is destroyed after Finish has
    // answered. The handle is therefore dead even when the answer is a failure, unlike a recording
    // that declines to close.
    const std::unique_ptr<Writer> writer(Writer::From(handle));
    return Writer::Call(handle, &Writer::Finish);
}
