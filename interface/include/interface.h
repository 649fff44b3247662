// interface.dll: a parameter page for an effect whose one parameter is a control of its own making, and whose
// parameter block is that control's alone. The block that the host keeps and hands to the effect is
//
//   u32 N, N further bytes (N = 0 from this library), then the control's own bytes
//
// The library opens the callback's parameter page over a block of the callback's kind, whose custom record
// carries the block above, and converts between the two wherever one crosses to the other side. It hosts the
// control behind the page's custom-control messages; the control asks the current frame of control
// kFrameTeller of its grandparent, and tells that grandparent of changes with kCustomControlChanged.
#pragma once

#include "callback/include/effect_parameters.h"

#ifdef interface_EXPORTS
#define INTERFACE_API extern "C" __declspec(dllexport)
#else
#define INTERFACE_API extern "C" __declspec(dllimport)
#endif

// InitParamsStruct without the custom records: the block is the control's alone.
struct InterfaceInitParamsStruct {
    uint32_t Size = sizeof(*this);
    int32_t Version = 4;
    uint32_t FieldFlags = 0;
    int32_t Count = 0;
    const float* StartValues = nullptr;
    const float* EndValues = nullptr;
    const uint32_t* Flags = nullptr;
    void* Params = nullptr;  // out
    int32_t ParamsSize = 0;
    const void* StoredParams = nullptr;
    int32_t StoredSize = 0;
    char DataFile[kPathLength] = {};
    const char* ProgramDirectory = nullptr;
    const char* const* GraphicsDirectories = nullptr;
};
CORVEL_RECORD_SIZE(InterfaceInitParamsStruct, 1052);

// The callback's request, field for field. RefreshPreview and ParamsChanged get blocks of the kind above.
using InterfaceSetupParamsTABStruct = SetupParamsTABStruct;

// The control of the grandparent that answers WM_USER with the current frame of the item.
inline constexpr int kFrameTeller = 133;
// What the control's bytes begin with in the host's block, when there is no prefix.
inline constexpr size_t kBlockPrefixBytes = 4;

// Keeps the stored block when it holds a whole prefix, else makes an empty one. 0 when memory runs out.
INTERFACE_API int InterFace_InitDefaultParams(InterfaceInitParamsStruct* request);
INTERFACE_API void InterFace_FreeParams(void* block);
// kSetupPageOpen, or 0. Only one page is open at a time.
INTERFACE_API int InterFace_SetupParamsTAB(InterfaceSetupParamsTABStruct* request);
INTERFACE_API int InterFace_SetupParamsTABClose(void* instance, int number);
// Makes the control's bytes the effect's parameters at once, through ParamsChanged. `bytes` stay the
// caller's. The result is the host's; 0 without an open page.
INTERFACE_API int InterFace_SetParamsNow(int frame, const void* bytes, int size);
// Moves the host's current frame, through RefreshPreview.
INTERFACE_API int InterFace_SetFrameScroll2(int frame);
