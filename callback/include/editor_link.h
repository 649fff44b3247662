// What the editor hands to the library at start-up, for plug-ins to reach it by.
#pragma once

#include <windows.h>

#include "callback/include/api.h"
#include "pluginhost/include/record.h"

// The editor's windows. `slots` holds the addresses of five handles: the composition window, the floater's
// info page, the floater, the VU meter and the main window. All are read as they stand when needed.
CALLBACK_API void SetWndHandles(const int* binCount, const void* bins, const int* monitorCount,
                                const HWND* monitors, HWND* const* slots, int* modalNestingCount);
// Null outside the editor.
CALLBACK_API HWND EditorMainWindow();

struct HostCallbackTable {
    uint32_t Version = 3;
    // An RGBA frame, counted from the item's start, of an input of the effect being set up or run.
    int (*GetCurrentFrame)(int frame, int input, void* buffer, int width, int height, int unused) = nullptr;
    int (*Progress)(int done, int total) = nullptr;
    IsAbortedFunction* CheckAbort = nullptr;
    // The key-frame dialog. On OK it answers 1 and has replaced the block in `params`.
    int (*RunParamsDialogAtProjectSize)(int count, const int* minimums, const int* maximums,
                                        const int* starts, const int* ends, const char* const* names,
                                        uint32_t* flags, const char* description, const char* title,
                                        HGLOBAL* params) = nullptr;
    int (*RunParamsDialog)(int count, const int* minimums, const int* maximums, const int* starts,
                           const int* ends, const char* const* names, uint32_t* flags,
                           const char* description, const char* title, HGLOBAL* params, int sourceWidth,
                           int sourceHeight, int resultWidth, int resultHeight) = nullptr;
};
CORVEL_RECORD_SIZE(HostCallbackTable, 24);

// Copies the table, and withdraws it.
CALLBACK_API void FillPointers(const HostCallbackTable* table);
CALLBACK_API void EmptyPointers();
// Never null; its entries are while no editor has filled them.
CALLBACK_API const HostCallbackTable* HostCallbacks();

// The product ships without skins, so there is never a module.
class SkinsModule {
public:
    virtual void SkinWindow(HWND window, int flag) = 0;
    virtual void ApplySkin(HWND window, const char* name) = 0;
    virtual void GetSkinFrameMetrics(HWND window, RECT* frame, RECT* bar) = 0;

protected:
    ~SkinsModule() = default;
};
CALLBACK_API SkinsModule* CreateSkinsModule();
CALLBACK_API void DestroySkinsModule(SkinsModule* skins);
