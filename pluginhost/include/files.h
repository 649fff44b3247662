// Reading, writing and managing media files: the records, and the exports that a plug-in may offer.
#pragma once

#include "pluginhost/include/device.h"
#include "pluginhost/include/plugin_path.h"

// Declares the boundary between the editor and plug-ins that read, write or manage media files.
// Each group of exports starts with a query for identification and ends with a matching close.
// Between them, an open call fills in a handle, which the information, read or write, and close
// calls then take. Arguments travel in records that the caller constructs and the plug-in reads
// and fills, and format lists or formats that a call hands out go back through the release export
// that takes the same record. The file utilities need no handle.
struct PlaylistNode;

// An opening call's result when the user cancelled a question about the file, or has been told why it
// cannot be opened.
inline constexpr int kOpenCancelled = -7;
// An opening call's result when the user chose not to write over an existing file: nothing failed.
inline constexpr int kOpenDeclined = -8;

struct OpenFileForRead2Struct {
    // The initialiser fills this in, so a record that is cleared with memset after construction
    // loses its size.
    uint32_t Size = sizeof(*this);
    int32_t Option = 0;
    ImageFormatStruct* ImageFormat = nullptr;  // wanted, or null
    AudioFormatStruct* AudioFormat = nullptr;
};
// Four fields of 4 bytes make 16, which holds only where pointers are 4 bytes wide. Plug-ins are
// separate binaries, so a changed layout would make both sides read different fields.
CORVEL_RECORD_SIZE(OpenFileForRead2Struct, 16);

// ReadingFileInfoStruct::Flags, with the FieldFlag bits.
namespace ReadingFlag {
// Bits belong to their own record and can't be carried over: drop-frame is 0x1 here but 0x4 in
// OpenWriteFlag, and 0x4 here is kMotionJpeg.
inline constexpr uint32_t kDropFrame = 0x1;
inline constexpr uint32_t kMotionJpeg = 0x4;
}  // namespace ReadingFlag

struct ReadingFileInfoStruct {
    uint32_t Size = sizeof(*this);
    FILETIME FileTime = {};
    char TapeName[kIdLength] = {};
    uint32_t Flags = 0;
    // In milliseconds, so 00:01:30 is 90000. As 0 means none, a start at exactly zero can't be
    // told from a missing one.
    int32_t StartMs = 0;  // on the tape; 0 for none
    int32_t EndMs = 0;
    uint32_t Reserved1[2] = {};
    int32_t FrameCount = 0;
    // A signed 32-bit count ends at 2147483647, about 12.4 hours at 48000 a second.
    int32_t SampleCount = 0;
    ImageFormatStruct* ImageFormats = nullptr;
    int32_t ImageFormatCount = 0;
    AudioFormatStruct* AudioFormats = nullptr;
    int32_t AudioFormatCount = 0;
    uint32_t Reserved2[2] = {};
    const char* Path = nullptr;
    uint32_t Reserved3[2] = {};
};
CORVEL_RECORD_SIZE(ReadingFileInfoStruct, 176);
// 4 bytes of Size, 8 of FILETIME and 100 of TapeName put Flags at 112.
CORVEL_FIELD_AT(ReadingFileInfoStruct, Flags, 112);
CORVEL_FIELD_AT(ReadingFileInfoStruct, FrameCount, 132);
CORVEL_FIELD_AT(ReadingFileInfoStruct, Path, 164);

inline constexpr uint32_t kReadDraft = 0x10;

struct ReadImageFrameStruct {
    uint32_t Size = sizeof(*this);
    int32_t Frame = 0;
    uint32_t Flags = 0;
    void* Buffer = nullptr;
    int32_t BufferSize = 0;
    ImageFormatStruct Requested;
    // Describes what Buffer holds after the call. Interpret the pixels by this and not by
    // Requested, as the record doesn't promise that the two agree.
    ImageFormatStruct Delivered;
};
CORVEL_RECORD_SIZE(ReadImageFrameStruct, 492);

struct ReadAudioSamplesStruct {
    uint32_t Size = sizeof(*this);
    int32_t FirstSample = 0;
    int32_t SampleCount = 0;
    // Kept apart from SampleCount so that a read can report fewer samples than were asked for.
    int32_t DeliveredCount = 0;  // out
    void* Buffer = nullptr;
    int32_t BufferSize = 0;
    uint32_t Reserved = 0;
    AudioFormatStruct Requested;
    AudioFormatStruct Delivered;
};
CORVEL_RECORD_SIZE(ReadAudioSamplesStruct, 484);

namespace OpenWriteFlag {
inline constexpr uint32_t kAskBeforeOverwrite = 0x1;
inline constexpr uint32_t kDropFrame = 0x4;
inline constexpr uint32_t kRealTime = 0x10;  // a capture: spend no time that can be saved
inline constexpr uint32_t kFromEditor = 0x20;
inline constexpr uint32_t kOnRequest = 0x40;
}  // namespace OpenWriteFlag

struct OpenFileForWriteStruct {
    uint32_t Size = sizeof(*this);
    // Since the name can change during the open, later calls such as AVFILE_DeleteFile need the
    // path as it stands afterwards.
    PluginPath* Path = nullptr;  // the writer adds its extension and writes the final name back
    uint32_t Flags = 0;
    int32_t FrameCount = 0;   // 0: no video
    int32_t SampleCount = 0;  // 0: no audio
    char TapeName[kIdLength] = {};
    int32_t StartMs = 0;
    int32_t EndMs = 0;
    // Both formats are held by value, so there is no null to mark a missing stream; the zero
    // counts above do that.
    ImageFormatStruct ImageFormat;
    AudioFormatStruct AudioFormat;
};
// 128 bytes precede the formats, which take 236 and 228: 592 in all. A change to either format
// record shifts every record that embeds it.
CORVEL_RECORD_SIZE(OpenFileForWriteStruct, 592);
CORVEL_FIELD_AT(OpenFileForWriteStruct, ImageFormat, 128);

// WritingFileInfoStruct::Flags, with the FieldFlag bits.
namespace WritingFlag {
inline constexpr uint32_t kTakesSegments = 0x2;
inline constexpr uint32_t kDecidesOnLibrary = 0x40;
// A writer that keeps its file out of the library sets both bits, 0xC0.
inline constexpr uint32_t kKeepOutOfLibrary = 0x80;  // with kDecidesOnLibrary
}  // namespace WritingFlag

struct WritingFileInfoStruct {
    uint32_t Size = sizeof(*this);
    ImageFormatStruct* ImageFormats = nullptr;
    int32_t ImageFormatCount = 0;
    AudioFormatStruct* AudioFormats = nullptr;
    int32_t AudioFormatCount = 0;
    uint32_t Flags = 0;
    uint8_t* ImageFormatMarks = nullptr;  // a byte for each image format, or null
    uint32_t Reserved[3] = {};
    // The writer's answer; the Pass field of the two write records tells which pass a buffer
    // belongs to.
    int32_t PassCount = 0;
};
CORVEL_RECORD_SIZE(WritingFileInfoStruct, 44);

inline constexpr uint32_t kWriteUnchanged = 0x1;

struct WriteNextVideoFrameStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    void* Buffer = nullptr;  // the writer may convert in place, up to the ImageSize that it listed
    int32_t ByteCount = 0;
    ImageFormatStruct Format;
    int32_t Pass = 0;
};
CORVEL_RECORD_SIZE(WriteNextVideoFrameStruct, 256);

struct WriteNextAudioSamplesStruct {
    uint32_t Size = sizeof(*this);
    int32_t SampleCount = 0;
    void* Buffer = nullptr;
    int32_t ByteCount = 0;
    uint32_t Reserved = 0;
    AudioFormatStruct Format;
    int32_t Pass = 0;
};
CORVEL_RECORD_SIZE(WriteNextAudioSamplesStruct, 252);

inline constexpr uint32_t kShowWhileWriting = 0x1;

struct WriteSegmentStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    // Only a pointer crosses here, so the forward declaration is enough and the node's header
    // isn't needed.
    PlaylistNode* Tree = nullptr;
    // With FirstFrame 100 and FrameCount 50 the segment covers frames 100 to 149.
    int32_t FirstFrame = 0;
    int32_t FrameCount = 0;
    uint32_t Reserved[2] = {};
    IsAbortedFunction* IsAborted = nullptr;
};
CORVEL_RECORD_SIZE(WriteSegmentStruct, 32);

// The order fixes the numbers that plug-ins receive, 0 to 2, so new choices belong at the end. The
// int32_t base keeps the field at 4 bytes.
enum class DirectoryChoice : int32_t { Browse, FirstFixedDrive, NextFixedDrive };

struct GetTempFileDirectoryStruct {
    uint32_t Size = sizeof(*this);
    HWND Owner = nullptr;
    // The record carries no length for this buffer, so the caller must provide the full size.
    char* Directory = nullptr;  // kPathLength characters
    DirectoryChoice Mode = DirectoryChoice::Browse;
};
CORVEL_RECORD_SIZE(GetTempFileDirectoryStruct, 16);

struct GetTempFileNameStruct {
    uint32_t Size = sizeof(*this);
    HWND Owner = nullptr;
    const char* const* Directories = nullptr;  // ends with null
    // The answer replaces the wish. Reset it before using the record again, or the last result
    // becomes the next wanted name.
    char Name[kPathLength] = {};               // in: the wanted name, or empty; out: a free one
    char SourceName[104] = {};
};
CORVEL_RECORD_SIZE(GetTempFileNameStruct, 1116);

namespace FileNameFlag {
// Path doesn't grow for a multiple selection: everything chosen has to fit its kPathLength
// characters.
inline constexpr uint32_t kMultiple = 0x1;
inline constexpr uint32_t kSave = 0x4;
}  // namespace FileNameFlag

struct GetFileNameStruct {
    uint32_t Size = sizeof(*this);
    HWND Owner = nullptr;
    char Path[kPathLength] = {};
    uint32_t Flags = 0;
};
CORVEL_RECORD_SIZE(GetFileNameStruct, 1012);

extern "C" {
int AVFILE_QueryInterfaceReading(InterfaceInfoStruct* info);
int AVFILE_CloseInterfaceReading();
int AVFILE_OpenFileForRead(void** handle, PluginPath* path);
// C linkage allows no overloads, so the form that takes a request record needs its own name.
int AVFILE_OpenFileForRead2(void** handle, PluginPath* path, OpenFileForRead2Struct* request);
int AVFILE_GetReadingFileInfo(void* handle, ReadingFileInfoStruct* info);
int AVFILE_ReleaseFormatsFromGetReadingFileInfo(void* handle, ReadingFileInfoStruct* info);
int AVFILE_ReadImageFrame(void* handle, ReadImageFrameStruct* request);
int AVFILE_ReleaseFormatFromReadImageFrame(void* handle, ReadImageFrameStruct* request);
int AVFILE_ReadAudioSamples(void* handle, ReadAudioSamplesStruct* request);
int AVFILE_ReleaseFormatFromReadAudioSamples(void* handle, ReadAudioSamplesStruct* request);
int AVFILE_PrepareForAddMediaToPlaylist(void* handle);
int AVFILE_PrepareForRemoveMediaFromPlaylist(void* handle);
int AVFILE_CloseReadingFile(void* handle);

int AVFILE_QueryInterfaceWriting(InterfaceInfoStruct* info);
int AVFILE_CloseInterfaceWriting();
int AVFILE_SetWritingSettings(SetSettingsStruct* settings);
int AVFILE_ReleaseFormatFromSetWritingSettings(SetSettingsStruct* settings);
int AVFILE_GetFreeTimeOnDrive(GetFreeTimeOnDriveStruct* request);
int AVFILE_OpenFileForWrite(void** handle, OpenFileForWriteStruct* request);
int AVFILE_GetWritingFileInfo(void* handle, WritingFileInfoStruct* info);
int AVFILE_ReleaseFormatsFromGetWritingFileInfo(void* handle, WritingFileInfoStruct* info);
int AVFILE_WriteNextVideoFrame(void* handle, WriteNextVideoFrameStruct* frame);
int AVFILE_WriteNextAudioSamples(void* handle, WriteNextAudioSamplesStruct* samples);
// For writers that report kTakesSegments; it takes a playlist tree and a frame range instead of
// finished frames.
int AVFILE_WriteSegment(void* handle, WriteSegmentStruct* segment);
int AVFILE_CloseFileForWrite(void* handle);

int AVFILE_QueryInterfaceFileUtilities(InterfaceInfoStruct* info);
int AVFILE_CloseInterfaceFileUtilities();
int AVFILE_DeleteFile(PluginPath* path);
int AVFILE_Exist(PluginPath* path);
int AVFILE_CreateDirectory(const char* path);
int AVFILE_GetTempFileDirectory(GetTempFileDirectoryStruct* request);
int AVFILE_GetTempFileName(GetTempFileNameStruct* request);
int AVFILE_GetFileName(GetFileNameStruct* request);
}
