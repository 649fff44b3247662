// Effects' parameter blocks (libs/media/parameter_block.h has the format) and the page that edits them.
// Blocks made here are malloc blocks. Only the page's functions are tied to the user-interface thread.
#pragma once

#include "callback/include/api.h"
#include "libs/media/parameter_block.h"
#include "pluginhost/include/effects.h"

struct InitParamsStruct {
    uint32_t Size = sizeof(*this);
    int32_t Version = 4;
    uint32_t FieldFlags = 0;
    int32_t Count = 0;
    const float* StartValues = nullptr;
    const float* EndValues = nullptr;
    const uint32_t* Flags = nullptr;  // ParamFlags
    void* Params = nullptr;           // out: the new block
    int32_t ParamsSize = 0;
    const void* StoredParams = nullptr;  // a block to take the values from, if any; stays the caller's
    int32_t StoredSize = 0;
    char DataFile[kPathLength] = {};
    const char* ProgramDirectory = nullptr;
    const char* const* GraphicsDirectories = nullptr;
    // The first records of the kCustomControl parameters, one after the other. The last may be cut short.
    const void* CustomRecords = nullptr;
    int32_t CustomSize = 0;
};
CORVEL_RECORD_SIZE(InitParamsStruct, 1060);

// Makes a block in which each parameter runs from its start to its end value, unless the stored block has
// keys for it. Further stored records are kept; a damaged stored block is ignored. 0 on failure.
CALLBACK_API int AVEff_InitDefaultParams(InitParamsStruct* request);

// Carries the values of `block` over into the block at `*fresh`, which is replaced. Answers 0 when it did,
// and otherwise a BlockVersion, with `*fresh` unchanged.
CALLBACK_API int AVEff_ConvertParamBlock(const void* block, int size, void** fresh, int* freshSize);

// Effects only ever append parameters, so a block's record count is its version.
enum BlockVersion : int { kBlockIsCurrent, kBlockIsOlder, kBlockIsDamaged, kBlockIsNewer };

// Nonzero when `block` has the version of `fresh`; `*version` says how they compare.
CALLBACK_API int AVEff_CurrentVersionNumber(const void* block, int size, const void* fresh, int freshSize,
                                            int* version);
// A block carries no other stamp than its count, so this changes nothing; nonzero for a block.
CALLBACK_API int AVEff_SetCurrentVersionNumber(void* block);

CALLBACK_API void AVEff_FreeParams(void* block);

// The value of parameter `number` (from 1) when the fraction `time` of the item has passed. 0, with `*value`
// unchanged, when the block has no such keys. Without the flags, Bezier handles count as keys.
CALLBACK_API int AVEff_GetParamValue(int number, float time, const void* block, float* value, int blockSize);

// What the page sends to a control of a module's own making; lParam points at a record, count first.
inline constexpr UINT kCustomControlLoad = WM_USER + 5;
inline constexpr UINT kCustomControlStore = WM_USER + 6;
inline constexpr UINT kCustomControlGetCount = WM_USER + 7;  // the record takes 4 + 8 * the answer bytes
inline constexpr UINT kCustomControlReset = WM_USER + 17;
// The WM_COMMAND id with which such a control tells its parent's parent of a change.
inline constexpr int kCustomControlChanged = 126;

// What the host sends to the open page. wParam: the current frame of the item; lParam: its frame count.
inline constexpr UINT kParameterPageShowFrame = WM_USER + 100;
// Answers the MonitorFlag of the monitors in which the user is about to pick a colour, or 0.
inline constexpr UINT kParameterPageGetPickSide = WM_USER + 101;
inline constexpr UINT kParameterPagePickColor = WM_USER + 102;  // lParam: a COLORREF

// What the pointers lead to is valid during the call; the page copies what it keeps.
struct SetupParamsTABStruct {
    uint32_t Size = sizeof(*this);
    int32_t Version = 4;
    void* Params = nullptr;  // with the next two, handed back when the result is not kSetupPageOpen
    int32_t ParamsSize = 0;
    char DataFile[kPathLength] = {};
    uint32_t FieldFlags = 0;
    HWND Parent = nullptr;
    int32_t Count = 0;
    const float* MinValues = nullptr;
    const float* MaxValues = nullptr;
    const char* const* Names = nullptr;
    const uint32_t* Flags = nullptr;  // ParamFlags
    const char* Title = nullptr;
    const char* EffectName = nullptr;
    const char* ProgramDirectory = nullptr;
    const char* const* GraphicsDirectories = nullptr;
    const ImageFormatStruct* InputFormats = nullptr;
    ImageFormatStruct OutputFormat;
    int32_t InputCount = 0;
    int32_t FrameCount = 0;
    int32_t Frame = 0;
    int (*RefreshPreview)(ParamChangeRecord* change) = nullptr;
    int (*ParamsChanged)(ParamChangeRecord* change) = nullptr;
    HWND (*CreateControl)(HWND parent, int id) = nullptr;  // of the kCustomControl parameters
};
CORVEL_RECORD_SIZE(SetupParamsTABStruct, 1324);
CORVEL_FIELD_AT(SetupParamsTABStruct, OutputFormat, 1064);

// Opens the one parameter page, as the child kParameterPageId of the parent. kSetupPageOpen, or 0.
CALLBACK_API int AVEff_SetupParamsTAB(SetupParamsTABStruct* request);
// 0 when no page is open.
CALLBACK_API int AVEff_SetupParamsTABClose(void* instance, int number);

// The open page's first `count` values at a frame of the item. Any thread. 0 when no page is open, or
// while its position buttons hide the preview tools.
CALLBACK_API int AVEff_GetParamsNow(int count, int frame, int frameCount, float* values);
// Changes them as the user would on the page. 0 when no page is open.
CALLBACK_API int AVEff_SetParamsNow(int count, int frame, const float* values);
