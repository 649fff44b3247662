// What the matte's module shares between its instances, its tool window and its monitor tools.
#pragma once

#include <windows.h>

#include "libs/win/sync.h"
#include "pluginhost/include/effects.h"
#include "plugins/effects/mattecut/matte_document.h"

namespace plugin::matte {

// Every render holds it, and so does every change of the tool window's matte that is handed to the host, so
// that a render never meets a block half replaced.
win::Mutex& MatteLock();
inline constexpr DWORD kMatteWaitMs = 10000;

// The parameter page that is open, as the last setup call left it. User-interface thread only.
struct MatteSetup {
    int openPages = 0;
    void* instance = nullptr;
    int number = 0;
    EffectCallbacks<SourceFrameRequest> host;
    HWND toolWindow = nullptr;
};
MatteSetup& Setup();

// The tool window's matte while the page is open; null otherwise.
MatteDocument* ToolMatte();

// Saves the matte and makes it the effect's parameters, under the lock. False when the lock was not had.
bool HandOver(MatteDocument& matte, int frame);

}  // namespace plugin::matte
