// A DV camcorder as the system's DV driver shows it: a COM server in the video input category whose objects
// speak the external-device interfaces. Every bind makes a new object over one process-wide tape. The test
// reads and steers that tape through the plain exports below. The tape is first parked where its recording
// starts (DV_CAMERA_TAPE_START, see camera_face.h).
#pragma once

#include <windows.h>

#include <cstdint>

// {6A3E2C51-0F7B-4E1D-9C3A-5B8D2E7F4A10}
inline constexpr GUID kDvCameraClassId = {
    0x6a3e2c51, 0x0f7b, 0x4e1d, {0x9c, 0x3a, 0x5b, 0x8d, 0x2e, 0x7f, 0x4a, 0x10}};

// One thing that the camera was told: a transport mode, or a raw AV/C command.
struct DvCameraEntry {
    long mode = 0;  // 0 for an AV/C command
    uint8_t command[16] = {};
    int length = 0;
    int frame = 0;  // of the tape when it came
};

extern "C" {
// A fresh tape at the frame, at 30 (standing for 29.97) or 25 frames a second, and an empty log.
__declspec(dllexport) void DvCameraReset(int framesPerSecond, int frame);
__declspec(dllexport) int DvCameraPosition();
__declspec(dllexport) int DvCameraLogSize();
__declspec(dllexport) DvCameraEntry DvCameraLogAt(int index);
// The timecode status command is answered as rejected.
__declspec(dllexport) void DvCameraRejectTimecode(bool reject);
// Unplugs the camera or plugs it in again: graphs that hold its filter hear of it, and no new graph can take
// it while it is out.
__declspec(dllexport) void DvCameraPlug(bool present);
// How many filter faces graphs hold.
__declspec(dllexport) int DvCameraFaceCount();
}

using DvCameraResetFunction = decltype(DvCameraReset);
using DvCameraPositionFunction = decltype(DvCameraPosition);
using DvCameraLogSizeFunction = decltype(DvCameraLogSize);
using DvCameraLogAtFunction = decltype(DvCameraLogAt);
using DvCameraPlugFunction = decltype(DvCameraPlug);
using DvCameraFaceCountFunction = decltype(DvCameraFaceCount);
