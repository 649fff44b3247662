#pragma once

#include <cstdint>
#include <string>

#include "editor/model/item.h"

namespace corvel {

// Builds a bin item's Thumbnail from its media or its kind; a composition item gets none. Stops playback.
void LoadItemIcons(ItemStruct* item);
// The same for every item of a source.
void RefreshItemsIcons(const SourceStruct* source);
// Reopens every media source for the current quality and rebuilds its pictures.
void RefreshAllThumbnails();

// Scales an uncompressed BMP file into width x height BGRA pixels, bottom row first. Shows a message when
// the file cannot be opened.
bool ReadPictureFile(uint8_t* pixels, const std::string& path, int width, int height);

}  // namespace corvel
