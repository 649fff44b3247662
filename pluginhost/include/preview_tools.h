// The handles that an effect draws on the monitors while its parameter page is open.
#pragma once

#include <windows.h>

#include "pluginhost/include/formats.h"

// Which monitors a tool wants, and which kind is calling.
namespace MonitorFlag {
inline constexpr uint32_t kSource = 0x1;
inline constexpr uint32_t kResult = 0x2;
inline constexpr uint32_t kToolDrawsFrame = 0x4;   // registration only
inline constexpr uint32_t kOptimizeDrawing = 0x8;  // notification only: store values when the drag ends
}  // namespace MonitorFlag

// The window longs of a monitor (class "Preview"), for GetWindowLongPtr. A tool that subclasses a monitor
// may keep a pointer of its own in kToolData.
namespace PreviewLong {
inline constexpr int kRecord = 0;                 // the editor's own
inline constexpr int kNumber = sizeof(LONG_PTR);  // 1 playback, 2 result, 3 source 1, 4 source 2
inline constexpr int kToolData = 2 * sizeof(LONG_PTR);
inline constexpr int kExtraBytes = 4 * sizeof(LONG_PTR);
}  // namespace PreviewLong

// To the playback monitor, from a device: lParam is nonzero while the device shows the picture on an output
// of its own. The monitor shows the logo meanwhile.
inline constexpr UINT kPreviewExternalDisplay = 10212;

// PreviewToolsNotifyStruct::Message for a repaint; the others are Windows' mouse messages.
inline constexpr UINT kPreviewToolsPaint = WM_USER + 1;

struct PreviewToolsNotifyStruct {
    uint32_t Size = sizeof(*this);
    ImageFormatStruct Format;  // of the monitor's frame
    int32_t FrameTop = 0;
    int32_t FrameHeight = 0;
    int32_t FrameLeft = 0;
    int32_t FrameWidth = 0;
    int32_t PictureHeight = 0;  // of the picture's area in the window
    int32_t PictureWidth = 0;
    uint32_t MonitorFlags = 0;
    HWND Window = nullptr;
    HDC WindowDc = nullptr;
    HDC MemoryDc = nullptr;
    uint32_t Reserved1[2] = {};
    void* Pixels = nullptr;
    uint32_t PixelsCapacity = 0;
    int32_t PictureTop = 0;  // client coordinates
    int32_t PictureBottom = 0;
    int32_t PictureLeft = 0;
    int32_t PictureRight = 0;
    uint32_t Reserved3[4] = {};
    uint32_t Message = 0;
    uint32_t KeyState = 0;  // MK_ flags
    POINTS Mouse = {};
    int32_t Frame = 0;  // from the item's start
    int32_t FrameCount = 0;
    int32_t StartFrame = 0;
    int32_t CompositionLength = 0;
    int32_t RenderQuality = 0;
    const char* ProgramDirectory = nullptr;
    const char* const* GraphicsDirectories = nullptr;
    uint32_t Reserved4[2] = {};
};
CORVEL_RECORD_SIZE(PreviewToolsNotifyStruct, 376);
CORVEL_FIELD_AT(PreviewToolsNotifyStruct, Pixels, 288);
CORVEL_FIELD_AT(PreviewToolsNotifyStruct, Message, 328);

extern "C" int AVFILE_PreviewToolsNotify(void* instance, int number, PreviewToolsNotifyStruct* notification);

struct PreviewToolsRegistration {
    uint32_t Size = sizeof(*this);
    decltype(AVFILE_PreviewToolsNotify)* Notify = nullptr;
    uint32_t Flags = 0;
};
CORVEL_RECORD_SIZE(PreviewToolsRegistration, 12);
