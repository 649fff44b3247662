// What the project files of the older product need beyond being read.
#pragma once

#include "editor/project/incoming_items.h"

namespace corvel {

// A graph value from the percentage that files before version 4 hold.
int GraphValueFromPercent(int percent, TrackKind track, int graph);

// For files before version 3.5: gives captured clips their separate sound files, and every media source a
// bin item. `mayRename` lets the project take the name of the clips' folder. False when the user declines.
bool RelinkProjectMedia(IncomingItems& incoming, bool mayRename);

}  // namespace corvel
