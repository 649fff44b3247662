// The process-wide locks. All are re-entrant; take them with win::ScopedLock. Each open
// reader has a lock of its own: ReaderLock.
#pragma once

#include "libs/win/sync.h"

namespace corvel {

// Sending segments to and removing them from the open playlists, live parameter updates, and previews
// drawn from the playlists.
inline win::Mutex PlaylistSendMutex;

// Opening, closing and resetting the playlists, and the monitor workers that draw through them.
inline win::Mutex PlaylistDeviceMutex;

// Running an effect that has a single entry point.
inline win::Mutex EffectExecuteMutex;

// Drawing with DrawDibContext.
inline win::Mutex DrawDibMutex;

// Opening, closing and redrawing an effect's parameter page.
inline win::Mutex EffectSetupMutex;

}  // namespace corvel
