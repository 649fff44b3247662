// The title's row on the parameter page: its text, a font button and three alignment buttons.
#pragma once

#include <windows.h>

namespace plugin::titles {

HWND CreateTitleTextControl(HWND parent, int id);

}  // namespace plugin::titles
