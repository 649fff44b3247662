/*
 * A held key sets the top bit of GetKeyState's SHORT, making it negative.
 */
#include "editor/ui/edit_modes.h"

#include <windows.h>

namespace corvel {

bool IsKeyDown(int virtualKey) {
    return GetKeyState(virtualKey) < 0;
}

}  // namespace corvel
