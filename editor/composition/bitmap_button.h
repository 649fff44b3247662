#pragma once

#include <windows.h>

namespace corvel {

// Answers WM_DRAWITEM for the owner-drawn buttons whose picture goes by their control id.
void DrawBitmapButton(const DRAWITEMSTRUCT& draw);

}  // namespace corvel
