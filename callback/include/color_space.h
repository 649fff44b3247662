// Conversion between the uncompressed formats of the catalogue.
#pragma once

#include <windows.h>

#include <cstdint>

#include "callback/include/api.h"

// Converts a frame and answers the bytes of the result, or 0 for a format or size that it does not know.
// Between RGB and YUV the rows are turned over, within each field when `stacked` is set. A pitch of 0 is the
// line's own length. Source and target may be the same buffer if it holds the larger frame. The chroma planes
// of a planar frame of odd size are rounded up.
CALLBACK_API int ConvertColorSpace(const char* sourceGuid, const char* targetGuid, int width, int height,
                                   int sourcePitch, int targetPitch, const void* source, void* target,
                                   int stacked);

// Weaves stacked fields in place: the first goes to lines 0, 2, 4 ... of the buffer, or with `swap` to lines
// 1, 3, 5 ...
CALLBACK_API bool StackedToInterleaved(void* pixels, int bytesPerLine, int pitch, int height, int swap);

// For the RGB formats and the YUV formats that AVI files hold; false for any other.
CALLBACK_API bool BuildBITMAPINFOHEADER(BITMAPINFOHEADER* header, const char* guid, int width, int height);

CALLBACK_API uint32_t BigEndianToLocal(uint32_t value);
