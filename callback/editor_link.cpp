/*
 * Holds the library's one copy of what the editor shares: where its main window handle is kept,
 * and its callback table.
 */
#include "callback/include/editor_link.h"

namespace {

constexpr int kMainWindowSlot = 4;

// Points at the editor's own variable, which must outlive its use here; a handle that changes
// later is seen at the next call.
const HWND* mainWindow = nullptr;
HostCallbackTable hostCallbacks;

}  // namespace

void SetWndHandles(const int*, const void*, const int*, const HWND*, HWND* const* slots, int*) {
    // Message boxes find the other windows through their thread.
    mainWindow = slots ? slots[kMainWindowSlot] : nullptr;
}

HWND EditorMainWindow() {
    return mainWindow ? *mainWindow : nullptr;
}

void FillPointers(const HostCallbackTable* table) {
    hostCallbacks = table ? *table : HostCallbackTable{};
}

void EmptyPointers() {
    hostCallbacks = {};
}

const HostCallbackTable* HostCallbacks() {
    return &hostCallbacks;
}

SkinsModule* CreateSkinsModule() {
    return nullptr;
}

void DestroySkinsModule(SkinsModule*) {}
