// The plug-in host: finds the .vxf plug-ins beside itself and forwards requests to them.
//
// A device is named by DeviceID and DeviceIID, an open object by its module and handle. Every text that
// the host writes to is a buffer of kIdLength characters unless stated. A call answers 0 when its device,
// module or export is missing. The host takes no locks: its tables change only in the first two calls.
#pragma once

#include "pluginhost/include/effects.h"
#include "pluginhost/include/playing.h"
#include "pluginhost/include/recording.h"

#ifdef vxfile_EXPORTS
#define VXFILE_API CORVEL_EXPORT
#else
#define VXFILE_API extern "C"
#endif

inline constexpr int kMostDevices = 49;  // of each kind
inline constexpr size_t kFilesFilterLength = 10000;

// Scans once, and proposes default devices. A pair for which there is no device is left as it was.
VXFILE_API long LoadAllFileDlls(char* audioPlayerId, char* audioPlayerIid, char* videoPlayerId,
                                char* videoPlayerIid, char* audioRecorderId, char* audioRecorderIid,
                                char* videoRecorderId, char* videoRecorderIid, char* audioWriterId,
                                char* audioWriterIid, char* videoWriterId, char* videoWriterIid,
                                const char* commandLine);
VXFILE_API long FILE_CloseAllFileDlls();

// The index-th device that has any of the capabilities.
VXFILE_API int FILE_GetDeviceIDReading(uint32_t capabilities, char* id, char* iid, char* name, int index);
VXFILE_API int FILE_GetDeviceIDFileUtilities(uint32_t capabilities, char* id, char* iid, char* name,
                                             int index);
VXFILE_API int FILE_GetDeviceIDRecording(uint32_t capabilities, char* id, char* iid, char* name, int index);
VXFILE_API int FILE_GetDeviceIDPlaylist(uint32_t capabilities, char* id, char* iid, char* name, int index);
VXFILE_API int FILE_GetDeviceIDWriting(uint32_t capabilities, int minPriority, char* id, char* iid,
                                       char* name, int index);
VXFILE_API int FILE_GetDeviceIDReadingFromExtension(char* id, const char* extension, int index);

// A device's position among those with all of `must` and, unless it is 0, some of `any`; else their count.
VXFILE_API int FILE_GetReadingDeviceNum(uint32_t must, uint32_t any, const char* id);
VXFILE_API int FILE_GetFileUtilitiesDeviceNum(uint32_t must, uint32_t any, const char* id);

// These two, unlike all others, compare the DeviceID with its letter case.
VXFILE_API int FILE_FindImplementationIdWriting(uint32_t capabilities, const char* id, char* iid);
VXFILE_API int FILE_FindRecording(uint32_t capabilities, const char* id, const char* unused);

VXFILE_API int EXAVFILE_FindPlaylistDevice(const char* id);
VXFILE_API int EXAVFILE_FindRecordingDevice(const char* id);
VXFILE_API int EXAVFILE_FindWritingDevice(const char* id);

// Writes the module's file name, without folder, into kPathLength characters. It lies beside the host.
VXFILE_API int EX_OpenEffectDeviceFromID(const char* id, const char* iid, char* fileName);

// Writes a file dialog's filter into kFilesFilterLength characters, leaving out the types that don't fit.
VXFILE_API int FILE_MakeFilesFilter(uint32_t must, uint32_t any, char* filter);

// The three settings calls write the DeviceIID of the device that answered back.
VXFILE_API int EXAVFILE_SetWritingSettings(const char* id, char* iid, SetSettingsStruct* settings);
VXFILE_API int EXAVFILE_SetRecordingSettings(const char* id, char* iid, SetSettingsStruct* settings);
VXFILE_API int EXAVFILE_SetPlaylistSettings(const char* id, char* iid, SetSettingsStruct* settings);
VXFILE_API int EXAVFILE_ReleaseFormatFromSetWritingSettings(const char* id, const char* iid,
                                                            SetSettingsStruct* settings);
VXFILE_API int EXAVFILE_ReleaseFormatsFromSetRecordingSettings(const char* id, const char* iid,
                                                               SetSettingsStruct* settings);
VXFILE_API int EXAVFILE_ReleaseFormatsFromSetPlaylistSettings(const char* id, const char* iid,
                                                              SetSettingsStruct* settings);
VXFILE_API int EXAVFILE_GetFreeTimeOnDrive(const char* id, const char* iid,
                                           GetFreeTimeOnDriveStruct* request);
VXFILE_API int EXAVFILE_GetRecordFreeTimeOnDrive(const char* id, const char* iid,
                                                 GetFreeTimeOnDriveStruct* request);

// Tries the readers with this DeviceID, then those that list the path's extension, and writes back the one
// that opened the file. The four unused arguments may be null.
VXFILE_API int EXAVFILE_OpenFileForRead(char* id, char* iid, HMODULE* module, void** handle, char* unused1,
                                        char* unused2, void** unused3, void** unused4, PluginPath* path,
                                        ImageFormatStruct* imageFormat, AudioFormatStruct* audioFormat,
                                        int option);
// For these any result but 0 counts as open.
VXFILE_API int EXAVFILE_OpenFileForWrite(const char* id, const char* iid, HMODULE* module, void** handle,
                                         OpenFileForWriteStruct* request);
VXFILE_API int EXAVFILE_OpenRecording(const char* id, const char* iid, HMODULE* module, void** handle,
                                      OpenRecordingStruct* request);
VXFILE_API int EXAVFILE_OpenPlaylist(const char* id, const char* iid, HMODULE* module, void** handle,
                                     OpenPlaylistStruct* request);

// Calls that go to the open object unchanged: EXAVFILE_<Name>(module, handle[, record]).
#define VXFILE_PLAIN_CALLS(CALL) \
    CALL(CloseReadingFile)       \
    CALL(CloseFileForWrite)      \
    CALL(QueueRecording)         \
    CALL(StartRecording)         \
    CALL(StopRecording)          \
    CALL(CloseRecording)         \
    CALL(StartPlaying)           \
    CALL(StopPlaying)            \
    CALL(ClosePlaylist)

#define VXFILE_RECORD_CALLS(CALL)                                     \
    CALL(GetReadingFileInfo, ReadingFileInfoStruct)                   \
    CALL(ReleaseFormatsFromGetReadingFileInfo, ReadingFileInfoStruct) \
    CALL(ReadImageFrame, ReadImageFrameStruct)                        \
    CALL(ReleaseFormatFromReadImageFrame, ReadImageFrameStruct)       \
    CALL(ReadAudioSamples, ReadAudioSamplesStruct)                    \
    CALL(ReleaseFormatFromReadAudioSamples, ReadAudioSamplesStruct)   \
    CALL(GetWritingFileInfo, WritingFileInfoStruct)                   \
    CALL(ReleaseFormatsFromGetWritingFileInfo, WritingFileInfoStruct) \
    CALL(WriteNextVideoFrame, WriteNextVideoFrameStruct)              \
    CALL(WriteNextAudioSamples, WriteNextAudioSamplesStruct)          \
    CALL(WriteSegment, WriteSegmentStruct)                            \
    CALL(EnablePassThrough, EnablePassThroughStruct)                  \
    CALL(GetRecordingInfo, RecordingInfoStruct)                       \
    CALL(ReleaseFormatsFromGetRecordingInfo, RecordingInfoStruct)     \
    CALL(RemoveRecordingFile, RemoveRecordingFileStruct)              \
    CALL(GrabImageToBuffer, GrabImageToBufferStruct)                  \
    CALL(GrabAudioToBuffer, GrabAudioToBufferStruct)                  \
    CALL(GetPositionRecording, GetPositionStruct)                     \
    CALL(GetVUMeterRecording, GetVUMeterStruct)                       \
    CALL(UpdatePlaybackWindow, UpdatePlaybackWindowStruct)            \
    CALL(ValidatePlaylist, ValidatePlaylistStruct)                    \
    CALL(ClearSegmentFromPlaylist, ClearSegmentFromPlaylistStruct)    \
    CALL(DisplayImageFromBuffer, DisplayImageStruct)                  \
    CALL(PlayAudioFromBuffer, PlayaudioStruct)                        \
    CALL(DrawFrameFromPlaylist, DrawFrameStruct)                      \
    CALL(DrawFrameFromSegment, DrawFrameFromSegmentStruct)            \
    CALL(UpdateItemInPlaylist, UpdateItemInPlaylistStruct)            \
    CALL(GetPositionPlaying, GetPositionStruct)                       \
    CALL(GetVUMeterPlaying, GetVUMeterStruct)

#define VXFILE_DECLARE_PLAIN(Name) VXFILE_API int EXAVFILE_##Name(HMODULE module, void* handle);
#define VXFILE_DECLARE(Name, Record) \
    VXFILE_API int EXAVFILE_##Name(HMODULE module, void* handle, Record* record);
VXFILE_PLAIN_CALLS(VXFILE_DECLARE_PLAIN)
VXFILE_RECORD_CALLS(VXFILE_DECLARE)

// Calls to which the host adds a rule of its own.
VXFILE_API int EXAVFILE_AddRecordingFile(HMODULE module, void* handle, AddRecordingFileStruct* file);
// A device that can't answer is said to play RGBA.
VXFILE_API int EXAVFILE_GetPlaylistInfo(HMODULE module, void* handle, PlaylistInfoStruct* info,
                                        unsigned* isSink);
VXFILE_API int EXAVFILE_ReleaseFormatsFromGetPlaylistInfo(HMODULE module, void* handle,
                                                          PlaylistInfoStruct* info);
// -1 when the device has no such export.
VXFILE_API int EXAVFILE_SetBackgroundFile(HMODULE module, void* handle, SetBackgroundFileStruct* request);
// Both warn of a range that makes no sense, and forward it all the same.
VXFILE_API int EXAVFILE_AddSegmentToPlaylist(HMODULE module, void* handle,
                                             AddSegmentToPlaylistStruct* segment);
VXFILE_API int EXAVFILE_QueuePlaying(HMODULE module, void* handle, QueuePlayingStruct* range);

VXFILE_API int EXAVFILE_ReleaseMemoryFromExecuteEffectVideo(HMODULE module, void* instance, int number,
                                                            VideoEffectStruct* call);
VXFILE_API int EXAVFILE_ReleaseMemoryFromExecuteEffectAudio(HMODULE module, void* instance, int number,
                                                            AudioEffectStruct* call);

// File utilities: the device's own if it has any, else the host's. Given a path without a dot, the first
// two try the device's extensions and leave the name they settled on in `path`.
VXFILE_API int EXAVFILE_DeleteFile(const char* id, const char* iid, PluginPath* path);
VXFILE_API int EXAVFILE_Exist(const char* id, const char* iid, PluginPath* path);
VXFILE_API int EXAVFILE_CreateDirectory(const char* id, const char* iid, const char* path);
VXFILE_API int EXAVFILE_GetTempFileDirectory(const char* id, const char* iid,
                                             GetTempFileDirectoryStruct* request);
VXFILE_API int EXAVFILE_GetTempFileName(const char* id, const char* iid, GetTempFileNameStruct* request);
VXFILE_API int EXAVFILE_GetFileName(const char* id, const char* iid, GetFileNameStruct* request);
