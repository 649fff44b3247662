// What enters and leaves the bins. Interface thread only; callers refresh the bin windows afterwards.
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace corvel {

struct BinWindowRecord;
struct ItemStruct;
struct SourceStruct;

// Adds a media file, effect module or transition module, as `type` (the text after the name's last dot)
// says, to the given window's bin or, without one, to the root. A file with only pictures or only sound
// is paired with its counterpart when there is one. A file that cannot be opened is taken to hold the
// halves given, such as those that an export wrote. Returns the new or found source, or null.
SourceStruct* AddMediaFile(const std::string& type, const std::string& path, const BinWindowRecord* bin,
                           bool hasVideo = true, bool hasAudio = true);

// Adds an empty bin to the bin of the frontmost bin window.
void NewBin();

// Adds the files of a WM_DROPFILES message, releases `drop` and refreshes the bin windows.
void DropFilesOnBin(HWND window, HDROP drop, const BinWindowRecord& bin);

// Asks for each selected bin item whether it may go, and removes it.
void DeleteBinItem();

// Puts the bin item on the composition, after or over the current item.
void QuickAddFromBin(ItemStruct* binItem);

}  // namespace corvel
