/*
 * Forwards the C entry points of an open recording to the virtual methods of the Recording behind
 * the handle. Recording::Call carries nearly all of them, given the handle, the method and, where
 * there is one, the record. Closing asks the recording first and destroys it only if it agrees.
 */
#include "plugins/common/recording.h"

using plugin::Recording;

CORVEL_EXPORT int AVFILE_GetRecordingInfo(void* handle, RecordingInfoStruct* record) {
    return Recording::Call(handle, &Recording::GetInfo, record);
}

CORVEL_EXPORT int AVFILE_EnablePassThrough(void* handle, EnablePassThroughStruct* record) {
    return Recording::Call(handle, &Recording::EnablePassThrough, record);
}

// AddFile answers with an int where its neighbours give a bool, so the result holds more than
// success or failure.
CORVEL_EXPORT int AVFILE_AddRecordingFile(void* handle, AddRecordingFileStruct* record) {
    return Recording::Call(handle, &Recording::AddFile, record);
}

CORVEL_EXPORT int AVFILE_RemoveRecordingFile(void* handle, RemoveRecordingFileStruct* record) {
    return Recording::Call(handle, &Recording::RemoveFile, record);
}

CORVEL_EXPORT int AVFILE_GrabImageToBuffer(void* handle, GrabImageToBufferStruct* record) {
    return Recording::Call(handle, &Recording::GrabImage, record);
}

CORVEL_EXPORT int AVFILE_GrabAudioToBuffer(void* handle, GrabAudioToBufferStruct* record) {
    return Recording::Call(handle, &Recording::GrabAudio, record);
}

CORVEL_EXPORT int AVFILE_QueueRecording(void* handle) {
    return Recording::Call(handle, &Recording::Queue);
}

CORVEL_EXPORT int AVFILE_StartRecording(void* handle) {
    return Recording::Call(handle, &Recording::Start);
}

CORVEL_EXPORT int AVFILE_StopRecording(void* handle) {
    return Recording::Call(handle, &Recording::Stop);
}

CORVEL_EXPORT int AVFILE_GetPositionRecording(void* handle, GetPositionStruct* record) {
    return Recording::Call(handle, &Recording::GetPosition, record);
}

CORVEL_EXPORT int AVFILE_GetVUMeterRecording(void* handle, GetVUMeterStruct* record) {
    return Recording::Call(handle, &Recording::GetMeter, record);
}

// Nothing is freed here, because the lists in the record belong to the recording.
CORVEL_EXPORT int AVFILE_ReleaseFormatsFromGetRecordingInfo(void* handle, RecordingInfoStruct* record) {
    return Recording::Accept(handle, record);
}

CORVEL_EXPORT int AVFILE_CloseRecording(void* handle) {
    // On 0 the recording is still open and its handle stays good, so the caller can close it again
    // later. Only after Close has agreed is the object deleted and the handle dead.
    if (!Recording::Call(handle, &Recording::Close)) return 0;
    delete Recording::From(handle);
    return 1;
}
