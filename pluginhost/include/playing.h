// Playback devices. Positions count frames in a video playlist and sample frames in an audio playlist.
#pragma once

#include "pluginhost/include/files.h"
#include "pluginhost/include/playlist_node.h"

namespace OpenPlaylistFlag {
// These are bits to be combined: video and audio printed to tape is 0x1 | 0x2 | 0x4 = 0x7.
inline constexpr uint32_t kVideoOn = 0x1;
inline constexpr uint32_t kAudioOn = 0x2;
inline constexpr uint32_t kPrintToTape = 0x4;
}  // namespace OpenPlaylistFlag

// Size comes from the initialiser, as in the other records here, so clearing one with memset would
// lose it. The pointers are null until the caller sets them.
struct OpenPlaylistStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    int32_t TimelineOffset = 0;  // frames
    ImageFormatStruct* ImageFormat = nullptr;
    AudioFormatStruct* AudioFormat = nullptr;
    // Module and handle go together, because a handle means something only to the module that
    // issued it.
    HMODULE PartnerModule = nullptr;  // the other kind's open playlist, if any
    void* PartnerHandle = nullptr;
    ImageFormatStruct* WritingImageFormat = nullptr;
    AudioFormatStruct* WritingAudioFormat = nullptr;
    HWND Window = nullptr;
    uint32_t Reserved = 0;
    WritingFileInfoStruct* VideoWritingInfo = nullptr;  // of the file written last
    WritingFileInfoStruct* AudioWritingInfo = nullptr;
};
CORVEL_RECORD_SIZE(OpenPlaylistStruct, 52);

// PlaylistInfoStruct::Flags, with the FieldFlag bits.
namespace PlaylistFlag {
inline constexpr uint32_t kScrubsFromPlaylist = 0x1;
inline constexpr uint32_t kDvOutput = 0x2;
inline constexpr uint32_t kNoPrintToTape = 0x200;
inline constexpr uint32_t kReopenAroundPrint = 0x400;
}  // namespace PlaylistFlag

namespace DisplayCapability {
inline constexpr uint32_t kDrawsInWindow = 0x1;
inline constexpr uint32_t kExternalMonitor = 0x2;
}  // namespace DisplayCapability

// The device fills in the two format arrays and their counts. They go back through
// AVFILE_ReleaseFormatsFromGetPlaylistInfo with the same handle, so the pointers and counts must
// still be as the device left them.
struct PlaylistInfoStruct {
    uint32_t Size = sizeof(*this);
    ImageFormatStruct* ImageFormats = nullptr;
    int32_t ImageFormatCount = 0;
    AudioFormatStruct* AudioFormats = nullptr;
    int32_t AudioFormatCount = 0;
    uint32_t Flags = 0;
    uint32_t DisplayCapabilities = 0;
    // The 28 bytes before the table and BoardDelayFrames at 1052 leave 1024 bytes, which is 256
    // floats.
    float MeterTable[kMeterTableLength] = {};  // decibels of each meter index
    int32_t BoardDelayFrames = 0;
    uint32_t Reserved[2] = {};
};
CORVEL_RECORD_SIZE(PlaylistInfoStruct, 1064);
CORVEL_FIELD_AT(PlaylistInfoStruct, BoardDelayFrames, 1052);

// Removes the segments that lie wholly inside the range.
struct ClearSegmentFromPlaylistStruct {
    // With Start 100 and Length 50 the range is 100 to 149. A segment over 120 to 139 goes, but
    // one over 140 to 159 stays whole, and its tree must then stay alive too.
    uint32_t Size = sizeof(*this);
    int32_t Start = 0;
    int32_t Length = 0;
};
CORVEL_RECORD_SIZE(ClearSegmentFromPlaylistStruct, 12);

// State is both question and answer, so an entry that is used again needs its State set afresh.
struct ValidatePlaylistEntry {
    uint32_t Size = sizeof(*this);
    int32_t Start = 0;
    int32_t Length = 0;
    int32_t State = 0;  // in: the editor's, 1 or 2; out: bit 0 when the device holds the range in state 1
};

struct ValidatePlaylistStruct {
    uint32_t Size = sizeof(*this);
    // Starts at 0 so that an untouched record can be told from an answered one. Without it, an
    // input State of 1 would read as bit 0 set by the device.
    int32_t Answered = 0;
    int32_t Count = 0;
    ValidatePlaylistEntry* Entries = nullptr;
};
CORVEL_RECORD_SIZE(ValidatePlaylistStruct, 16);

namespace QueueFlag {
inline constexpr uint32_t kFromFile = 0x2;
inline constexpr uint32_t kToTape = 0x4;
inline constexpr uint32_t kVideo = 0x8;
inline constexpr uint32_t kAudio = 0x10;
}  // namespace QueueFlag

struct QueuePlayingStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    int32_t Start = 0;
    int32_t Length = 0;
    // Speed is a fraction, so 1 over 2 is half speed. The denominator must not be 0.
    int32_t SpeedNumerator = 1;
    int32_t SpeedDenominator = 1;
    HWND Window = nullptr;
    uint32_t Reserved[7] = {};
    char Path[kPathLength] = {};  // with QueueFlag::kFromFile
};
CORVEL_RECORD_SIZE(QueuePlayingStruct, 1056);
CORVEL_FIELD_AT(QueuePlayingStruct, Path, 56);

struct SetBackgroundFileStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    HMODULE Module = nullptr;
    void* Handle = nullptr;
    int32_t Start = 0;
    const char* DeviceID = nullptr;
    const char* DeviceIID = nullptr;
    // The defaults describe one frame at 0, with End just past it (0 + 1 = 1). Whoever changes
    // Start or Length has to keep End in step.
    int32_t Length = 1;
    int32_t End = 1;
};
CORVEL_RECORD_SIZE(SetBackgroundFileStruct, 36);

struct UpdatePlaybackWindowStruct {
    uint32_t Size = sizeof(*this);
    HWND Window = nullptr;
};
CORVEL_RECORD_SIZE(UpdatePlaybackWindowStruct, 8);

// The flags of the drawing and scrubbing records.
namespace PreviewFlag {
// kExternal and kInWindow can be set together, giving 0x3 for a picture on both.
inline constexpr uint32_t kExternal = 0x1;
inline constexpr uint32_t kInWindow = 0x2;
inline constexpr uint32_t kRepaint = 0x4;  // no new picture: draw the last one again
inline constexpr uint32_t kVarispeed = 0x8;
}  // namespace PreviewFlag

// Where a picture goes. The order of the edges is not RECT's.
struct DrawTarget {
    HWND Window = nullptr;
    HDC Dc = nullptr;
    uint32_t Reserved[2] = {};
    // Fill these by name, never by copying a RECT. A RECT of left 0, top 0, right 640, bottom 480
    // would land here as Top 0, Bottom 0, Left 640, Right 480.
    int32_t Top = 0;
    int32_t Bottom = 0;
    int32_t Left = 0;
    int32_t Right = 0;
};

// Carries no picture and no tree, so Frame can only refer to what has already been added to the
// playlist.
struct DrawFrameStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    int32_t Frame = 0;
    DrawTarget Target;
};
CORVEL_RECORD_SIZE(DrawFrameStruct, 44);

// Brings its own tree, so a frame can be drawn from a segment that was not added to the playlist.
// Start and Length place that tree as they do in AddSegmentToPlaylistStruct.
struct DrawFrameFromSegmentStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    int32_t Frame = 0;
    DrawTarget Target;
    PlaylistNode* Tree = nullptr;
    int32_t Start = 0;
    int32_t Length = 0;
    uint32_t Reserved[2] = {};
    // Null unless the caller sets it, so it has to be tested before it is called.
    IsAbortedFunction* IsAborted = nullptr;
};
CORVEL_RECORD_SIZE(DrawFrameFromSegmentStruct, 68);

struct DisplayImageStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    const void* Pixels = nullptr;
    // Held by value, which puts Target at 12 + 236 = 248. Assigning a format here copies only the
    // ExtraData pointer, so the block still belongs to the format it came from and must outlive
    // the call.
    ImageFormatStruct Format;
    DrawTarget Target;
    int32_t Frame = 0;  // -1 for none
};
CORVEL_RECORD_SIZE(DisplayImageStruct, 284);
CORVEL_FIELD_AT(DisplayImageStruct, Target, 248);

struct PlayaudioStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    const void* Samples = nullptr;
    int32_t SampleCount = 0;
    int32_t ByteCount = 0;
    AudioFormatStruct Format;
    uint32_t Reserved[2] = {};
    // The default of 0 is a real position, so a caller that wants Samples played has to set -1
    // itself.
    int32_t Position = 0;  // in the device's own playlist; -1 to play Samples
};
CORVEL_RECORD_SIZE(PlayaudioStruct, 260);

// Replaces the data of the queued nodes that have this Instance and OldData. Times are the item's.
struct UpdateItemInPlaylistStruct {
    // Instance and OldData together pick the nodes, since one instance may be queued with several
    // parameter blocks. OldData is compared with what the nodes hold, so it must be the pointer
    // that was queued and not a copy of its contents.
    uint32_t Size = sizeof(*this);
    uint32_t Version = 4;
    void* Instance = nullptr;
    int32_t EffectNumber = 0;
    void* Data = nullptr;
    uint32_t DataSize = 0;
    char Name[kPathLength] = {};
    int32_t Start = 0;
    int32_t SourceLength = 0;
    int32_t In = 0;
    int32_t Out = 0;
    int32_t CompositionLength = 0;
    uint32_t Reserved1 = 0;
    const char* ProgramDirectory = nullptr;
    const char* GraphicsDirectory = nullptr;
    void* PlaylistHandle = nullptr;
    uint32_t Reserved2[2] = {};
    HMODULE PlaylistModule = nullptr;
    uint32_t Reserved3 = 0;
    // Set both fields to the same pointer, as a device may read either one.
    void* PreviousData = nullptr;  // the same as OldData
    void* OldData = nullptr;
};
CORVEL_RECORD_SIZE(UpdateItemInPlaylistStruct, 1084);
CORVEL_FIELD_AT(UpdateItemInPlaylistStruct, Start, 1024);
CORVEL_FIELD_AT(UpdateItemInPlaylistStruct, PlaylistModule, 1068);

extern "C" {
// C linkage leaves parameter types out of the exported names. A changed signature or record
// therefore still links or loads, and both sides have to be changed together.
int AVFILE_QueryInterfacePlaying(InterfaceInfoStruct* info);
int AVFILE_CloseInterfacePlaying();
int AVFILE_SetPlaylistSettings(SetSettingsStruct* settings);
// Takes the record that AVFILE_SetPlaylistSettings was given, so keep that record until its
// formats are released.
int AVFILE_ReleaseFormatsFromSetPlaylistSettings(SetSettingsStruct* settings);
// The handle comes back through the first argument, and the calls below that take a handle need it
// until AVFILE_ClosePlaylist ends its life.
int AVFILE_OpenPlaylist(void** handle, OpenPlaylistStruct* request);
int AVFILE_UpdatePlaybackWindow(void* handle, UpdatePlaybackWindowStruct* request);
int AVFILE_GetPlaylistInfo(void* handle, PlaylistInfoStruct* info);
int AVFILE_ReleaseFormatsFromGetPlaylistInfo(void* handle, PlaylistInfoStruct* info);
int AVFILE_SetBackgroundFile(void* handle, SetBackgroundFileStruct* request);
// The record itself is kept along with its tree, so a local variable that goes out of scope after
// the call will not do.
int AVFILE_AddSegmentToPlaylist(void* handle, AddSegmentToPlaylistStruct* segment);
int AVFILE_ValidatePlaylist(void* handle, ValidatePlaylistStruct* request);
int AVFILE_ClearSegmentFromPlaylist(void* handle, ClearSegmentFromPlaylistStruct* range);
int AVFILE_DisplayImageFromBuffer(void* handle, DisplayImageStruct* request);
int AVFILE_PlayAudioFromBuffer(void* handle, PlayaudioStruct* request);
int AVFILE_DrawFrameFromPlaylist(void* handle, DrawFrameStruct* request);
int AVFILE_DrawFrameFromSegment(void* handle, DrawFrameFromSegmentStruct* request);
int AVFILE_UpdateItemInPlaylist(void* handle, UpdateItemInPlaylistStruct* update);
int AVFILE_QueuePlaying(void* handle, QueuePlayingStruct* range);
// Takes no range, so what is to be played has to be handed over with AVFILE_QueuePlaying first.
int AVFILE_StartPlaying(void* handle);
int AVFILE_StopPlaying(void* handle);
// The unit follows the kind of playlist. At 48000 samples and 30 frames per second, audio position
// 1600 is the same moment as video position 1.
int AVFILE_GetPositionPlaying(void* handle, GetPositionStruct* position);
int AVFILE_GetVUMeterPlaying(void* handle, GetVUMeterStruct* meter);
int AVFILE_ClosePlaylist(void* handle);
}
