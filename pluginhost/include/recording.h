// Recording devices, which capture from hardware into files that a writer has opened.
#pragma once

#include "pluginhost/include/files.h"

namespace RecordFlag {
inline constexpr uint32_t kAudio = 0x1;
inline constexpr uint32_t kVideo = 0x2;
inline constexpr uint32_t kVideoWithAudio = 0x8;  // in one file
}  // namespace RecordFlag

struct OpenRecordingStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    ImageFormatStruct ImageFormat;
    AudioFormatStruct AudioFormat;
    HMODULE PartnerModule = nullptr;  // the other kind's open recording, if any
    void* PartnerHandle = nullptr;
    ImageFormatStruct* WritingImageFormat = nullptr;
    AudioFormatStruct* WritingAudioFormat = nullptr;
};
CORVEL_RECORD_SIZE(OpenRecordingStruct, 488);
CORVEL_FIELD_AT(OpenRecordingStruct, WritingImageFormat, 480);

namespace RecordingFlag {
inline constexpr uint32_t kHasMeter = 0x2;
inline constexpr uint32_t kWritesOwnFiles = 0x40;
inline constexpr uint32_t kRecordsAudioWithVideo = 0x80;
}  // namespace RecordingFlag

struct RecordingInfoStruct {
    uint32_t Size = sizeof(*this);
    int32_t BoardDelayFrames = 0;
    ImageFormatStruct* ImageFormats = nullptr;
    int32_t ImageFormatCount = 0;
    AudioFormatStruct* AudioFormats = nullptr;
    int32_t AudioFormatCount = 0;
    uint32_t Flags = 0;
    float MeterTable[kMeterTableLength] = {};
    uint32_t Reserved[2] = {};
};
CORVEL_RECORD_SIZE(RecordingInfoStruct, 1060);

namespace PassThroughFlag {
inline constexpr uint32_t kVideo = 0x1;
inline constexpr uint32_t kAudio = 0x2;
}  // namespace PassThroughFlag

struct EnablePassThroughStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;  // 0 switches it off
    ImageFormatStruct ImageFormat;
    HWND Window = nullptr;
    uint32_t Reserved[4] = {};
    AudioFormatStruct AudioFormat;
};
CORVEL_RECORD_SIZE(EnablePassThroughStruct, 492);

struct AddRecordingFileStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    int32_t FrameLimit = 0;  // 0 for none
    int32_t SampleLimit = 0;
    HMODULE WriterModule = nullptr;
    void* WriterHandle = nullptr;
    const char* WriterDeviceID = nullptr;
    const char* WriterDeviceIID = nullptr;
    PluginPath* Path = nullptr;  // a device that writes its own files puts the final name here
};
CORVEL_RECORD_SIZE(AddRecordingFileStruct, 36);

struct RemoveRecordingFileStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    HMODULE WriterModule = nullptr;
    void* WriterHandle = nullptr;
};
CORVEL_RECORD_SIZE(RemoveRecordingFileStruct, 16);

struct GrabImageToBufferStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    void* Buffer = nullptr;
    int32_t BufferSize = 0;
    ImageFormatStruct Format;
};
CORVEL_RECORD_SIZE(GrabImageToBufferStruct, 252);

struct GrabAudioToBufferStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    void* Buffer = nullptr;
    int32_t BufferSize = 0;
    int32_t SampleCount = 0;
    AudioFormatStruct Format;
};
CORVEL_RECORD_SIZE(GrabAudioToBufferStruct, 248);

extern "C" {
int AVFILE_QueryInterfaceRecording(InterfaceInfoStruct* info);
int AVFILE_CloseInterfaceRecording();
int AVFILE_SetRecordingSettings(SetSettingsStruct* settings);
int AVFILE_ReleaseFormatsFromSetRecordingSettings(SetSettingsStruct* settings);
int AVFILE_GetRecordFreeTimeOnDrive(GetFreeTimeOnDriveStruct* request);
int AVFILE_OpenRecording(void** handle, OpenRecordingStruct* request);
int AVFILE_QueueRecording(void* handle);
int AVFILE_EnablePassThrough(void* handle, EnablePassThroughStruct* request);
int AVFILE_GetRecordingInfo(void* handle, RecordingInfoStruct* info);
int AVFILE_ReleaseFormatsFromGetRecordingInfo(void* handle, RecordingInfoStruct* info);
int AVFILE_AddRecordingFile(void* handle, AddRecordingFileStruct* file);
int AVFILE_RemoveRecordingFile(void* handle, RemoveRecordingFileStruct* file);
int AVFILE_GrabImageToBuffer(void* handle, GrabImageToBufferStruct* request);
int AVFILE_GrabAudioToBuffer(void* handle, GrabAudioToBufferStruct* request);
int AVFILE_StartRecording(void* handle);
int AVFILE_GetPositionRecording(void* handle, GetPositionStruct* position);
int AVFILE_GetVUMeterRecording(void* handle, GetVUMeterStruct* meter);
int AVFILE_StopRecording(void* handle);
int AVFILE_CloseRecording(void* handle);
}
