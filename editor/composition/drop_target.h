// The composition window's side of a drag out of a bin.
#pragma once

#include "libs/win/window.h"

namespace corvel {

// False for any message that is not one of the three of a bin drag.
bool HandleBinDrag(const win::Message& message);

// Removes the ghosts and forgets where the items would have landed.
void ClearDropGhosts();

}  // namespace corvel
