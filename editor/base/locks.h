// The process-wide locks. All are re-entrant; take them with win::ScopedLock.
#pragma once

#include "libs/win/sync.h"

namespace corvel {

// Sending segments to and removing them from the open playlists, live parameter updates, and previews
// drawn from the playlists.
inline win::Mutex PlaylistSendMutex;

// Opening, closing and resetting the playlists, and the monitor workers that draw through them.
inline win::Mutex PlaylistDeviceMutex;

// Calls of readers and writers during an export; taken before FrameRenderMutex.
inline win::Mutex MediaReadMutex;

// Composing a display or export frame.
inline win::Mutex FrameRenderMutex;

// Running an effect that has a single entry point.
inline win::Mutex EffectExecuteMutex;

// Drawing with DrawDibContext.
inline win::Mutex DrawDibMutex;

// Opening, closing and redrawing an effect's parameter page.
inline win::Mutex EffectSetupMutex;

}  // namespace corvel
