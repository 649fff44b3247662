// The DV capture plug-in: one recording device for the DV camcorders and decks on FireWire.
#include <cmath>
#include <cstdio>
#include <memory>

#include "callback/include/file_names.h"
#include "callback/include/texts.h"
#include "libs/media/text.h"
#include "pluginhost/include/format_catalogue.h"
#include "plugins/dv/dvingest/recorder.h"
#include "plugins/dv/dvingest/resource.h"

using plugin::Recording;

namespace {

constexpr char kDeviceId[] = "18E3DE0E-ED1C-4d16-8685-9EAE385AFEAE";
constexpr int kPriority = 3;
constexpr uint32_t kCapabilities = 51;
constexpr char kCaptureFormat[] = "D23BA5F1-D024-11d0-AA10-000094753D70";
// Bytes of one DV frame with picture and sound. Both come to the same data rate: 120000 at 30
// frames and 144000 at 25 are each 3600000 bytes a second.
constexpr int kDvBytesNtsc = 120000, kDvBytesPal = 144000;
// 48000 samples of two 16-bit channels, 192000 bytes a second.
constexpr int kSoundBytesPerSecond = 48000 * 4;

// Made at the plug-in's query, gone at its close.
std::unique_ptr<dv::CDVIngestSettingsDlg>& SettingsObject() {
    static std::unique_ptr<dv::CDVIngestSettingsDlg> settings;
    return settings;
}

// Created on first use, so any entry point may ask for it, even after a close. Creation reads the
// settings file and enumerates the devices.
dv::CDVIngestSettingsDlg& Settings() {
    auto& settings = SettingsObject();
    if (!settings) settings = std::make_unique<dv::CDVIngestSettingsDlg>();
    return *settings;
}

// DirectX 8.1 or later: the DirectShow of that release is the first with DV capture.
bool HasDirectX81() {
    char version[32] = {};
    DWORD bytes = sizeof(version);
    // A missing value, or one too long for the buffer, counts as no suitable DirectX.
    if (RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\DirectX", "Version", RRF_RT_REG_SZ, nullptr,
                     version, &bytes) != ERROR_SUCCESS)
        return false;
    int major = 0, minor = 0, revision = 0, build = 0;
    // Parts that cannot be read stay 0. The %d matters: "08" is read as decimal 8, whereas %i
    // would take the leading zero for octal.
    std::sscanf(version, "%d.%d.%d.%d", &major, &minor, &revision, &build);
    // "4.08.01.0881" gives 4, 8, 1 and passes; "4.08.00.0400" fails on the revision; "4.09" passes
    // on the minor number alone.
    return major > 4 || (major == 4 && (minor > 8 || (minor == 8 && revision >= 1)));
}

bool IsNtscTape() {
    const auto ntsc = Settings().Devices().IsDeviceNTSC(Settings().Settings().port);
    // A device that cannot tell its standard counts as NTSC.
    return !ntsc || *ntsc;
}

InterfaceInfoStruct Identity() {
    InterfaceInfoStruct info;
    media::CopyText(info.DeviceID, kDeviceId);
    media::CopyText(info.DeviceIID, kDeviceId);
    media::CopyText(info.DeviceName, dv::OwnText(IDS_DEVICE_NAME));
    info.Priority = kPriority;
    info.Capabilities = kCapabilities;
    return info;
}

void DefaultFormats(SetSettingsStruct& request) {
    if (request.Flags & SettingsFlag::kVideo) {
        ImageFormatStruct& format = request.OutputImageFormat;
        // The size is the NTSC one for now; AVFILE_SetRecordingSettings puts in the height and
        // rate of the actual tape afterwards.
        BuildImageFormat(format, kCaptureFormat, nullptr, 720, 480, 2, 0);
        media::CopyText(format.Description, "DV capture");
        format.Scale = 1;
        format.ImageSize = 0;
        format.Flags = 2;
        request.Result = 1;
    }
    if (request.Flags & SettingsFlag::kAudio) request.OutputAudioFormat = MakePcmFormat(48000, 2, 16);
}

}  // namespace

extern "C" {
__declspec(dllexport) int EXPORTRECORD = 0;
}

CORVEL_EXPORT int AVFILE_QueryInterfaceRecording(InterfaceInfoStruct* info) {
    if (!info) return 0;
    *info = Identity();
    // The identity is already filled in at this point, so the caller gets the name even when the
    // answer is 0. The settings, and with them the search for devices, come only after this test.
    if (!HasDirectX81()) return 0;
    Settings();
    return 1;
}

CORVEL_EXPORT int AVFILE_CloseInterfaceRecording() {
    // Recorders are given this object by reference, so they have to be closed before it goes.
    SettingsObject().reset();
    return 1;
}

// Works in three steps: the formats are taken from the defaults or the input, the dialog is shown
// if asked for, and the picture format is then fitted to the tape. Cancelling the dialog does not
// change the result.
CORVEL_EXPORT int AVFILE_SetRecordingSettings(SetSettingsStruct* request) {
    if (!plugin::IsWholeSettings(request)) return 0;
    return plugin::Guarded([&] {
        if (request->Flags & SettingsFlag::kUseDefaults) {
            DefaultFormats(*request);
        } else {
            if (request->Flags & SettingsFlag::kVideo) {
                // The output gets a clone instead of the input's own format, because output
                // formats are released separately through
                // AVFILE_ReleaseFormatsFromSetRecordingSettings.
                request->OutputImageFormat = CloneFormat(request->InputImageFormat);
            }
            if (request->Flags & SettingsFlag::kAudio) request->OutputAudioFormat = request->InputAudioFormat;
            request->Result = 0;
        }
        if (request->Flags & SettingsFlag::kShowDialog) {
            const win::ComApartment apartment;
            // The flag holds only while the dialog is open.
            Settings().openedForBatch = (request->Flags & SettingsFlag::kForBatchCapture) != 0;
            Settings().DoModal(request->Parent);
            Settings().openedForBatch = false;
        }
        request->OutputImageFormat.Width = 720;
        if (request->Flags & SettingsFlag::kVideo) {
            // Asked after the dialog, in which the user may have picked another device: NTSC gives
            // 30 and 480 lines, PAL 25 and 576.
            const bool ntsc = IsNtscTape();
            request->OutputImageFormat.Rate = ntsc ? 30 : 25;
            request->OutputImageFormat.Height = ntsc ? 480 : 576;
        }
        request->Result |= 1;
        return 1;
    });
}

CORVEL_EXPORT int AVFILE_ReleaseFormatsFromSetRecordingSettings(SetSettingsStruct* request) {
    return plugin::ReleaseOutputFormats(request);
}

// The room counts whole DV frames, and in Type 2 the sound stream beside them.
CORVEL_EXPORT int AVFILE_GetRecordFreeTimeOnDrive(GetFreeTimeOnDriveStruct* request) {
    if (!request || request->Size != sizeof(GetFreeTimeOnDriveStruct)) {
        dv::ShowOwnMessage(IDS_INCOMPATIBLE);
        return 0;
    }
    // Both numbers are divisors below, directly or through the frame rate, so zero must be refused
    // here.
    if (!request->ImageFormat || request->ImageFormat->Rate <= 0 || request->ImageFormat->Scale <= 0)
        return 0;
    ImageFormatStruct format = *request->ImageFormat;
    const double framesPerSecond = static_cast<double>(format.Rate) / format.Scale;
    // 27 lies between the two standards, so that 29.97 as well as 30 counts as NTSC and 25 as PAL.
    int bytes = framesPerSecond > 27 ? kDvBytesNtsc : kDvBytesPal;
    // Type 2 stores the sound a second time in its own stream. At 30 frames that adds 192000 / 30
    // = 6400 bytes, 126400 in all; at 25 it adds 7680, 151680 in all. Fractions are rounded up, so
    // the room is not overstated.
    if (Settings().Settings().aviType == dv::AviType::Type2)
        bytes += static_cast<int>(std::ceil(kSoundBytesPerSecond / framesPerSecond));
    format.ImageSize = bytes;
    ImageFormatStruct* callers = request->ImageFormat;
    // The count works on a local copy that carries the computed frame size. The caller's pointer
    // must be put back before returning, or the request would point to a dead local and the caller
    // would lose its own format.
    request->ImageFormat = &format;
    GetNumSamplesLeftOnDrive(request);
    request->ImageFormat = callers;
    return 1;
}

CORVEL_EXPORT int AVFILE_OpenRecording(void** handle, OpenRecordingStruct* request) {
    return Recording::HandOut(handle, [&]() -> std::unique_ptr<Recording> {
        // The request is checked before it is dereferenced; an incomplete one yields no recorder.
        if (!IsWhole(request)) return nullptr;
        return std::make_unique<dv::CDVRecorder>(*request, Settings());
    });
}

CORVEL_EXPORT int AVFILE_QueryInterfaceRecording2(InterfaceInfoStruct** list, int* count) {
    // The list points to this static, which stays valid after the call and is not the caller's to
    // free. DirectX is not tested here.
    static InterfaceInfoStruct identity = Identity();
    if (list) *list = &identity;
    if (count) *count = 1;
    return 1;
}

CORVEL_EXPORT int AVFILE_CloseInterfaceRecording2() {
    // Nothing is released here; the settings object stays until AVFILE_CloseInterfaceRecording.
    return 1;
}

// This and the following variants ignore their extra pointer and share all behaviour with the
// plain calls.
CORVEL_EXPORT int AVFILE_OpenRecording2(void** handle, OpenRecordingStruct* request, void*) {
    return AVFILE_OpenRecording(handle, request);
}

CORVEL_EXPORT int AVFILE_SetRecordingSettings2(SetSettingsStruct* request, void*) {
    return AVFILE_SetRecordingSettings(request);
}

CORVEL_EXPORT int AVFILE_ReleaseFormatsFromSetRecordingSettings2(SetSettingsStruct* request, void*) {
    return AVFILE_ReleaseFormatsFromSetRecordingSettings(request);
}

CORVEL_EXPORT int AVFILE_GetRecordFreeTimeOnDrive2(GetFreeTimeOnDriveStruct* request, void*) {
    return AVFILE_GetRecordFreeTimeOnDrive(request);
}
