#pragma once

#include <windows.h>

namespace corvel {

inline constexpr char kBinWindowClass[] = "LibraryWindow";
inline constexpr char kBinListClass[] = "Listing";
inline constexpr char kItemPictureClass[] = "ItemPicture";
inline constexpr char kItemTitleClass[] = "ItemTitle";
inline constexpr char kItemStatsClass[] = "ItemStats";
inline constexpr char kItemNotesClass[] = "ItemNotes";
inline constexpr char kItemTapeNameClass[] = "ItemTapeName";
inline constexpr char kMonitorClass[] = "Preview";
inline constexpr char kVuMeterClass[] = "ODAudioMon";

// Registers the classes above, once at start-up.
bool RegisterBinWindowClasses();

// True for the cells of a bin row that take typing (title, notes, tape name): accelerators keep off them.
bool IsBinTextField(HWND window);

}  // namespace corvel
