// Pre-rendered files: what the playback devices cannot play in real time, and the hidden background and
// placeholder items. Main thread, except for the look-up.
#pragma once

#include "editor/engine/zones.h"

namespace corvel {

struct ItemStruct;

// The rendered item that covers the time, or null.
ItemStruct* FindRenderedItemAt(int timeMs, bool video);

// Renders one medium of the range into a temporary file and enters it as a rendered item. Null when the
// render failed or was aborted; no file is left then.
ItemStruct* PrerenderSegment(int startMs, int endMs, bool video);

// Cuts [startMs, endMs) out of the rendered items and deletes the files that nothing uses any longer.
void RemoveRenderedItems(int startMs, int endMs, bool video);

// The hidden item at Zone::Background or Zone::Placeholder, rendered first when it does not exist yet.
ItemStruct* EnsureHiddenItem(Zone place, bool video);

}  // namespace corvel
