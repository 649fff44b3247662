// Sinks take finished frames one at a time. The converter library makes a playback device of one.
//
// Order of calls: open, info, queue, start; for each frame get an empty buffer, fill it and add it (dropped
// frames too); stop, after which the sink can be queued again; close.
#pragma once

#include "pluginhost/include/playing.h"

inline constexpr char kConverterLibraryName[] = "VL.DLL";

namespace OpenSinkFlag {
inline constexpr uint32_t kAudioOn = 0x2;
inline constexpr uint32_t kRenderEffects = 0x4;
}  // namespace OpenSinkFlag

struct OpenSinkStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    ImageFormatStruct* OutputFormat = nullptr;  // from AVFILE_SetSinkSettings, with the sink's settings block
    uint32_t Reserved1[3] = {};
    ImageFormatStruct* ProgramFormat = nullptr;
    uint32_t Reserved2 = 0;
    HWND Window = nullptr;
    uint32_t Reserved3 = 0;
    HANDLE ReadyEvent = nullptr;  // out: signalled while the sink can take another frame
    uint32_t Reserved4 = 0;
    WritingFileInfoStruct* OfferedFormats = nullptr;
    uint32_t Reserved5 = 0;
};
CORVEL_RECORD_SIZE(OpenSinkStruct, 56);
CORVEL_FIELD_AT(OpenSinkStruct, ReadyEvent, 40);

// SinkInfoStruct::Flags, with the FieldFlag bits.
namespace SinkFlag {
inline constexpr uint32_t kRenderEffectsAhead = 0x80;
inline constexpr uint32_t kDvOutput = 0x100;
inline constexpr uint32_t kPreview = 0x200;
}  // namespace SinkFlag

struct SinkInfoStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    int32_t BufferCount = 0;
    ImageFormatStruct* ImageFormats = nullptr;  // in order of preference
    int32_t ImageFormatCount = 0;
    uint32_t Reserved1[2] = {};
    uint32_t DisplayCapabilities = 0;
    uint32_t Reserved2[259] = {};
};
CORVEL_RECORD_SIZE(SinkInfoStruct, 1068);
CORVEL_FIELD_AT(SinkInfoStruct, DisplayCapabilities, 28);

namespace SinkBufferFlag {
inline constexpr uint32_t kDrop = 0x1;
inline constexpr uint32_t kShowAtOnce = 0x2;  // what waits in the queue is thrown away
inline constexpr uint32_t kSkip = 0x4;
inline constexpr uint32_t kExactSize = 0x100;
}  // namespace SinkBufferFlag

struct SinkBufferStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    ImageFormatStruct Format;
    AudioFormatStruct AudioFormat;
    int64_t TimeUs = 0;  // since the sink was started
    void* Buffer = nullptr;
    uint32_t BufferSize = 0;
    uint32_t Reserved[2] = {};
};
CORVEL_RECORD_SIZE(SinkBufferStruct, 496);
CORVEL_FIELD_AT(SinkBufferStruct, TimeUs, 472);

extern "C" {
int AVFILE_QueryInterfaceSink(InterfaceInfoStruct* info);
int AVFILE_CloseInterfaceSink();
int AVFILE_SetSinkSettings(SetSettingsStruct* settings);
int AVFILE_ReleaseFormatFromSetSinkSettings(SetSettingsStruct* settings);
int AVFILE_OpenSink(void** handle, OpenSinkStruct* request);
int AVFILE_GetSinkInfo(void* handle, SinkInfoStruct* info);
int AVFILE_ReleaseFormatsFromGetSinkInfo(void* handle, SinkInfoStruct* info);
int AVFILE_QueueSink(void* handle);
int AVFILE_StartSink(void* handle);
int AVFILE_StopSink(void* handle);
int AVFILE_SinkGetEmptyBuffer(void* handle, SinkBufferStruct* buffer);
int AVFILE_SinkAddFullBuffer(void* handle, SinkBufferStruct* buffer);
int AVFILE_CloseSink(void* handle);

// The converter library's own exports; it also has those of a playback device's open playlist.
int AVFILE_OpenSinkPlaylist(void** handle, HMODULE sinkModule, OpenPlaylistStruct* request);
int UnloadConverterFactory();
}
