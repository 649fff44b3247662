// Effect and transition modules. A module holds effects numbered from 1; the editor opens one instance for
// each item. Execute calls come from several threads at once, also for one instance.
#pragma once

#include "pluginhost/include/formats.h"
#include "pluginhost/include/playlist_node.h"
#include "pluginhost/include/preview_tools.h"

inline constexpr int kMostEffectInputs = 100;
inline constexpr int kEffectIconWidth = 80;
inline constexpr int kEffectIconHeight = 60;

inline constexpr int kDraftQuality = 500;  // anything above counts as high
inline constexpr int kMediumQuality = 750;
inline constexpr int kBestQuality = 1000;

// Results of AVFILE_SetupEffectParamsVideo.
inline constexpr int kSetupFinished = 1;
inline constexpr int kSetupPageOpen = 2;
// The control id of a parameter page inside its parent.
inline constexpr int kParameterPageId = 1101;

struct EffectQueryRecord {
    uint32_t Size = sizeof(*this);
    char DeviceID[kIdLength] = {};
    char DeviceIID[kIdLength] = {};
    int32_t Priority = 0;
    uint32_t Capabilities = 0;
    int32_t EffectCount = 0;
    uint32_t Reserved[2] = {};
};
CORVEL_RECORD_SIZE(EffectQueryRecord, 224);

namespace EffectInfoFlag {
inline constexpr uint32_t kResultInFirstInput = 0x2;  // the host copies that input to the output
inline constexpr uint32_t kOwnOpacity = 0x8;          // opaque inputs do not make the result opaque
inline constexpr uint32_t kPrerendered = 0x20;
inline constexpr uint32_t kFetchesSource = 0x40;  // calls Host.GetSource, so only the editor can run it
}  // namespace EffectInfoFlag

struct EffectInfoRecord {
    uint32_t Size = sizeof(*this);
    int32_t MinInputs = 0;  // 0 generator, 1 effect, 2 transition
    int32_t MaxInputs = 0;
    const char* Name = nullptr;
    const char* Description = nullptr;
    int32_t Version = 4;  // modules answer 2
    uint32_t Reserved1 = 0;
    int32_t HasIcon = 0;
    const void* IconPixels = nullptr;  // 24-bit, bottom row first
    uint32_t Reserved2[7] = {};
    uint32_t Flags = 0;
    void* Params = nullptr;  // in and out, like the next two
    int32_t ParamsSize = 0;
    char DataFile[kPathLength] = {};
    ImageFormatStruct* ImageFormats = nullptr;
    int32_t ImageFormatCount = 0;
    AudioFormatStruct* AudioFormats = nullptr;
    int32_t AudioFormatCount = 0;
    uint32_t Reserved3[10] = {};
};
CORVEL_RECORD_SIZE(EffectInfoRecord, 1132);
CORVEL_FIELD_AT(EffectInfoRecord, Flags, 64);
CORVEL_FIELD_AT(EffectInfoRecord, ImageFormats, 1076);

// For AVFILE_OpenEffect.
struct EffectInstanceRecord {
    uint32_t Size = sizeof(*this);
    int32_t Version = 6;
    void* Params = nullptr;  // out: the instance's working block
    int32_t ParamsSize = 0;
    void* StoredParams = nullptr;  // the block saved with the item, if any; stays the caller's
    int32_t StoredSize = 0;
    char DataFile[kPathLength] = {};  // in and out: the instance's private file
    uint32_t FieldFlags = 0;
    const char* ProgramDirectory = nullptr;
    const char* const* GraphicsDirectories = nullptr;
};
CORVEL_RECORD_SIZE(EffectInstanceRecord, 1036);

// For AVFILE_CloseEffect. The module frees the block; the editor deletes the file.
struct EffectCloseRecord {
    uint32_t Size = sizeof(*this);
    int32_t Version = 4;
    void* Params = nullptr;
    int32_t ParamsSize = 0;
    char DataFile[kPathLength] = {};
    uint32_t FieldFlags = 0;
    const char* ProgramDirectory = nullptr;
    const char* const* GraphicsDirectories = nullptr;
};
CORVEL_RECORD_SIZE(EffectCloseRecord, 1028);

// As the input of a request to the host: everything beneath the effect.
inline constexpr int32_t kWholeComposition = -1;

struct SourceFrameRequest {
    uint32_t Size = sizeof(*this);
    int32_t Input = 0;
    int32_t Frame = 0;  // of the composition
    uint32_t Flags = 0;
    void* Buffer = nullptr;
    uint32_t BufferSize = 0;
    ImageFormatStruct Requested;
    ImageFormatStruct Delivered;
    uint32_t Reserved[4] = {};
};
CORVEL_RECORD_SIZE(SourceFrameRequest, 512);

struct SourceSampleRequest {
    uint32_t Size = sizeof(*this);
    int32_t Input = 0;
    int32_t Position = 0;
    int32_t SampleCount = 0;
    int32_t DeliveredCount = 0;
    void* Buffer = nullptr;
    uint32_t BufferSize = 0;
    uint32_t Reserved = 0;
    AudioFormatStruct Requested;
    AudioFormatStruct Delivered;
};
CORVEL_RECORD_SIZE(SourceSampleRequest, 488);

namespace ParamChangeFlag {
inline constexpr uint32_t kParamsChanged = 0x1;
inline constexpr uint32_t kNoRefresh = 0x2;  // move the cursor but leave the monitors
}  // namespace ParamChangeFlag

// What a parameter page tells the host.
struct ParamChangeRecord {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    void* Params = nullptr;
    int32_t ParamsSize = 0;
    char DataFile[kPathLength] = {};
    uint32_t Reserved[2] = {};
    int32_t Frame = 0;  // in the effect
};
CORVEL_RECORD_SIZE(ParamChangeRecord, 1028);

// The host's functions, the same in every call. A playback device leaves those it can't serve null.
template <typename SourceRequest>
struct EffectCallbacks {
    int (*GetSource)(void* instance, int number, SourceRequest* request) = nullptr;
    int (*RegisterPreviewTools)(void* instance, int number, PreviewToolsRegistration* tools) = nullptr;
    int (*RefreshPreview)(void* instance, int number, ParamChangeRecord* change) = nullptr;
    int (*ParamsChanged)(void* instance, int number, ParamChangeRecord* change) = nullptr;
    IsAbortedFunction* IsAborted = nullptr;
};

// In EffectCall::Flags, with the FieldFlag bits: the item being set up lies in a bin.
inline constexpr uint32_t kEffectInBin = 0x1;

// The head of the three records below. Times are frames for video and sample frames for audio.
struct EffectCall {
    uint32_t Size = 0;
    uint32_t Version = 4;
    void* Params = nullptr;
    int32_t ParamsSize = 0;
    char DataFile[kPathLength] = {};
    int32_t Position = 0;           // in the effect
    int32_t Length = 0;             // of the effect
    int32_t Start = 0;              // of the effect, in the composition
    int32_t CompositionLength = 0;  // 0 for an item that is not on the composition
    int32_t RenderQuality = 0;
    uint32_t Flags = 0;
    HWND Parent = nullptr;
    const char* ProgramDirectory = nullptr;            // ends with a backslash
    const char* const* GraphicsDirectories = nullptr;  // ends with null
    uint32_t Reserved[2] = {};
    void* PlaylistHandle = nullptr;
    AddSegmentToPlaylistStruct* const* Segments = nullptr;  // those that concern the effect
    int32_t SegmentCount = 0;
};
CORVEL_RECORD_SIZE(EffectCall, 1072);
CORVEL_FIELD_AT(EffectCall, Position, 1016);
CORVEL_FIELD_AT(EffectCall, PlaylistHandle, 1060);

struct PrepareForAddToPlaylistStruct : EffectCall {
    PrepareForAddToPlaylistStruct() { Size = sizeof(*this); }

    HMODULE PlaylistModule = nullptr;
};
CORVEL_RECORD_SIZE(PrepareForAddToPlaylistStruct, 1076);

// The buffers are the host's; a module may overwrite its inputs.
struct VideoEffectStruct : EffectCall {
    VideoEffectStruct() { Size = sizeof(*this); }

    ImageFormatStruct* InputFormats = nullptr;
    ImageFormatStruct OutputFormat;
    int32_t InputCount = 0;
    void* Inputs[kMostEffectInputs] = {};
    uint32_t InputSizes[kMostEffectInputs] = {};
    void* Output = nullptr;
    uint32_t OutputSize = 0;
    HMODULE PlaylistModule = nullptr;
    EffectCallbacks<SourceFrameRequest> Host;
    uint32_t Reserved2[4] = {};
    HWND Page = nullptr;  // out, of a setup call; null for the parent's control kParameterPageId
};
CORVEL_RECORD_SIZE(VideoEffectStruct, 2168);

struct AudioEffectStruct : EffectCall {
    AudioEffectStruct() { Size = sizeof(*this); }

    AudioFormatStruct* InputFormats = nullptr;
    AudioFormatStruct OutputFormat;
    int32_t InputCount = 0;
    uint32_t Reserved2[2][kMostEffectInputs + 1] = {};
    void* Inputs[kMostEffectInputs] = {};
    int32_t InputSampleCount = 0;  // in each input
    void* Output = nullptr;
    int32_t OutputSampleCount = 0;
    HMODULE PlaylistModule = nullptr;
    EffectCallbacks<SourceSampleRequest> Host;
};
CORVEL_RECORD_SIZE(AudioEffectStruct, 2552);

extern "C" {
int AVFILE_QueryInterfaceEffect(EffectQueryRecord* query);
int AVFILE_CloseInterfaceEffect();
int AVFILE_AboutEffect(void* instance, int number);
int AVFILE_OpenEffect(void** instance, int number, EffectInstanceRecord* record);
int AVFILE_GetInfoEffect(void* instance, int number, EffectInfoRecord* info);
int AVFILE_ReleaseFormatsFromGetInfoEffect(void* instance, int number, EffectInfoRecord* info);
int AVFILE_PrepareForAddToPlaylist(void* instance, int number, PrepareForAddToPlaylistStruct* call);
int AVFILE_PrepareForRemoveFromPlaylist(void* instance, int number, PrepareForAddToPlaylistStruct* call);
int AVFILE_ExecuteEffectVideo(void* instance, int number, VideoEffectStruct* call);
int AVFILE_ReleaseMemoryFromExecuteEffectVideo(void* instance, int number, VideoEffectStruct* call);
int AVFILE_ExecuteEffectAudio(void* instance, int number, AudioEffectStruct* call);
int AVFILE_ReleaseMemoryFromExecuteEffectAudio(void* instance, int number, AudioEffectStruct* call);
int AVFILE_SetupEffectParamsVideo(void* instance, int number, VideoEffectStruct* call);
int AVFILE_SetupEffectParamsAudio(void* instance, int number, AudioEffectStruct* call);
int AVFILE_CloseSetupEffectParams(void* instance, int number);
int AVFILE_CloseEffect(void* instance, int number, EffectCloseRecord* record);
}
