// Records that every kind of device shares: identification, settings and free space.
#pragma once

#include <windows.h>

#include "pluginhost/include/formats.h"

namespace Capability {
inline constexpr uint32_t kAudio = 0x1;
inline constexpr uint32_t kVideo = 0x2;
inline constexpr uint32_t kSortsLast = 0x8;
inline constexpr uint32_t kInterleaves = 0x10;     // audio and video go into one file
inline constexpr uint32_t kPairsWithVideo = 0x20;  // records audio beside the video recorder of its DeviceID
}  // namespace Capability

// In a writer's Priority: it may be chosen as a default.
inline constexpr int32_t kDefaultWriterPriority = 0x1;

// The DeviceID and DeviceIID that stand for no device.
inline constexpr char kNoDevice[] = "NONE";

// Filled by AVFILE_QueryInterface<Kind>. The texts stay valid until AVFILE_CloseInterface<Kind>.
struct InterfaceInfoStruct {
    uint32_t Size = sizeof(*this);
    char DeviceID[kIdLength] = {};
    char DeviceIID[kIdLength] = {};  // the implementation, shared by a family of devices
    int32_t Priority = 0;            // larger sorts first
    char DeviceName[kIdLength] = {};
    uint32_t Capabilities = 0;
    int32_t ExtensionCount = 0;
    const char* const* Extensions = nullptr;  // without the dot
    const char* const* ExtensionDescriptions = nullptr;
};
CORVEL_RECORD_SIZE(InterfaceInfoStruct, 324);
CORVEL_FIELD_AT(InterfaceInfoStruct, Priority, 204);
CORVEL_FIELD_AT(InterfaceInfoStruct, Capabilities, 308);

namespace SettingsFlag {
inline constexpr uint32_t kShowDialog = 0x1;
inline constexpr uint32_t kUseDefaults = 0x2;
inline constexpr uint32_t kAudio = 0x4;
inline constexpr uint32_t kVideo = 0x8;
inline constexpr uint32_t kForExport = 0x10;
inline constexpr uint32_t kForBatchCapture = 0x20;
}  // namespace SettingsFlag

// The caller proposes formats; the device answers with those it will use.
struct SetSettingsStruct {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    int32_t Result = 0;  // out: 1 when the output formats were set, 0 when the user cancelled
    HWND Parent = nullptr;
    ImageFormatStruct InputImageFormat;
    ImageFormatStruct OutputImageFormat;
    AudioFormatStruct InputAudioFormat;
    AudioFormatStruct OutputAudioFormat;
};
CORVEL_RECORD_SIZE(SetSettingsStruct, 944);
CORVEL_FIELD_AT(SetSettingsStruct, OutputImageFormat, 252);
CORVEL_FIELD_AT(SetSettingsStruct, OutputAudioFormat, 716);

struct GetFreeTimeOnDriveStruct {
    uint32_t Size = sizeof(*this);
    int32_t Percent = 0;  // of the drive that may be filled
    const char* Directory = nullptr;
    ImageFormatStruct* ImageFormat = nullptr;  // a writer may fill in the frame size that the count assumes
    int32_t FrameCount = 0;                    // out
    const AudioFormatStruct* AudioFormat = nullptr;
    int32_t SampleCount = 0;  // out
};
CORVEL_RECORD_SIZE(GetFreeTimeOnDriveStruct, 28);

// Negative results of the position calls.
inline constexpr int kPositionStopped = -1;
inline constexpr int kPositionPastEnd = -2;

struct GetPositionStruct {
    uint32_t Size = sizeof(*this);
    int32_t Position = 0;  // out: frames or sample frames
};
CORVEL_RECORD_SIZE(GetPositionStruct, 8);

// Each array takes one index into the device's meter table for each channel.
struct GetVUMeterStruct {
    uint32_t Size = sizeof(*this);
    uint8_t* Levels = nullptr;
    int32_t Channels = 0;  // out
    int32_t Clipped = 0;   // set to 1 by the device, cleared by the caller
    uint8_t* Peaks = nullptr;
    uint8_t* Averages = nullptr;
    uint32_t Reserved = 0;
};
CORVEL_RECORD_SIZE(GetVUMeterStruct, 28);
