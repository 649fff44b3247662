// The image formats that effects accept, and the box that shows them.
#pragma once

#include "callback/include/api.h"
#include "pluginhost/include/formats.h"

// Every list begins with RGBA and holds only formats that have a colorspace (myimage.h).
enum FormatSelector : int {
    kAllFormats = 0,         // RGBA, YUVA and UYVA
    kAllAlphaFormats = 1,    // the same, as they all have alpha
    kRgbaOnly = 16,          // for effects that write red, green and blue without converting them
    kScalerFormats = 256,    // RGBA and YUVA
    kPlacementFormats = 512  // RGBA and YUVA
};

// The formats leave size and rate 0, for the host to fill. On failure: 0, a null list and a count of 0.
CALLBACK_API int GetAvailbleImageFormats(ImageFormatStruct** list, int* count, int selector);
// Nulls the list.
CALLBACK_API void FreeAvailbleImageFormats(ImageFormatStruct** list, int count);

// Nonzero when the two have the same pixel format, width and height.
CALLBACK_API int SameFormats(const ImageFormatStruct* first, const ImageFormatStruct* second);

// The list may be null.
CALLBACK_API void AboutEffectMessageBox(const char* name, const char* title, const ImageFormatStruct* formats,
                                        int count);
