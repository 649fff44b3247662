/*
 * Exposes an open playlist as C functions, each taking the handle that the opening call gave out.
 * Except for the release call, every export goes through Playlist::Call, which answers 0 when the
 * handle is not a playlist, the record is too short or the method throws. Otherwise the method's
 * own result is passed on, with true as 1 and false as 0. The handle is valid until the closing
 * call succeeds.
 */
#include "plugins/common/playlist.h"

using plugin::Playlist;

CORVEL_EXPORT int AVFILE_GetPlaylistInfo(void* handle, PlaylistInfoStruct* record) {
    return Playlist::Call(handle, &Playlist::GetInfo, record);
}

CORVEL_EXPORT int AVFILE_UpdatePlaybackWindow(void* handle, UpdatePlaybackWindowStruct* record) {
    return Playlist::Call(handle, &Playlist::UpdateWindow, record);
}

// The method returns an int, so its -1 for a background that is not used reaches the caller
// unchanged and stays distinct from the 0 of a refused call.
CORVEL_EXPORT int AVFILE_SetBackgroundFile(void* handle, SetBackgroundFileStruct* record) {
    return Playlist::Call(handle, &Playlist::SetBackground, record);
}

CORVEL_EXPORT int AVFILE_AddSegmentToPlaylist(void* handle, AddSegmentToPlaylistStruct* record) {
    return Playlist::Call(handle, &Playlist::AddSegment, record);
}

CORVEL_EXPORT int AVFILE_ClearSegmentFromPlaylist(void* handle, ClearSegmentFromPlaylistStruct* record) {
    return Playlist::Call(handle, &Playlist::ClearSegments, record);
}

// A playlist that does not override Validate answers 0 here, the same as for a wrong handle.
CORVEL_EXPORT int AVFILE_ValidatePlaylist(void* handle, ValidatePlaylistStruct* record) {
    return Playlist::Call(handle, &Playlist::Validate, record);
}

CORVEL_EXPORT int AVFILE_UpdateItemInPlaylist(void* handle, UpdateItemInPlaylistStruct* record) {
    return Playlist::Call(handle, &Playlist::UpdateItem, record);
}

CORVEL_EXPORT int AVFILE_DisplayImageFromBuffer(void* handle, DisplayImageStruct* record) {
    return Playlist::Call(handle, &Playlist::DisplayImage, record);
}

CORVEL_EXPORT int AVFILE_PlayAudioFromBuffer(void* handle, PlayaudioStruct* record) {
    return Playlist::Call(handle, &Playlist::PlayAudio, record);
}

CORVEL_EXPORT int AVFILE_DrawFrameFromPlaylist(void* handle, DrawFrameStruct* record) {
    return Playlist::Call(handle, &Playlist::DrawFrame, record);
}

CORVEL_EXPORT int AVFILE_DrawFrameFromSegment(void* handle, DrawFrameFromSegmentStruct* record) {
    return Playlist::Call(handle, &Playlist::DrawSegmentFrame, record);
}

CORVEL_EXPORT int AVFILE_QueuePlaying(void* handle, QueuePlayingStruct* record) {
    return Playlist::Call(handle, &Playlist::Queue, record);
}

// There is no record to check, so this uses the overload of Call that tests the handle alone.
CORVEL_EXPORT int AVFILE_StartPlaying(void* handle) {
    return Playlist::Call(handle, &Playlist::Start);
}

CORVEL_EXPORT int AVFILE_StopPlaying(void* handle) {
    return Playlist::Call(handle, &Playlist::Stop);
}

// The result is a code rather than a yes or no, so callers should compare it with 1 and the
// position constants.
CORVEL_EXPORT int AVFILE_GetPositionPlaying(void* handle, GetPositionStruct* record) {
    return Playlist::Call(handle, &Playlist::GetPosition, record);
}

CORVEL_EXPORT int AVFILE_GetVUMeterPlaying(void* handle, GetVUMeterStruct* record) {
    return Playlist::Call(handle, &Playlist::GetMeter, record);
}

// Frees nothing, because the lists in the record still belong to the playlist. It only confirms
// that the handle and the record are valid.
CORVEL_EXPORT int AVFILE_ReleaseFormatsFromGetPlaylistInfo(void* handle, PlaylistInfoStruct* record) {
    return Playlist::Accept(handle, record);
}

CORVEL_EXPORT int AVFILE_ClosePlaylist(void* handle) {
    // A false or an exception from Close ends here, and the playlist stays open with its handle
    // still usable. A null or foreign handle also gives 0, so it never reaches the delete.
    if (!Playlist::Call(handle, &Playlist::Close)) return 0;
    delete Playlist::From(handle);
    return 1;
}
