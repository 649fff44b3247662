// Loads the editor's own pictures as bitmaps for a display. Main thread.
#pragma once

#include <windows.h>

#include <string>

#include "libs/win/gdi.h"

namespace corvel {

// The palette of the last picture loaded, or null when that had no colour table.
HPALETTE SharedPalette();
void FreeDibPalette();

// A bitmap resource of the editor, or null when there is none of that name.
win::Bitmap LoadDibResource(HDC dc, const char* name);
// Its width and height, read from its header alone; zero when there is none.
SIZE DibResourceSize(const char* name);

// An uncompressed .bmp file of 8, 16, 24 or 32 bits, or null. Only a file that cannot be opened is reported.
win::Bitmap LoadDibFile(HDC dc, const std::string& path);

}  // namespace corvel
