// The bin windows: one floating window for each open bin of the library. Interface thread only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "editor/base/bin_ref.h"
#include "editor/model/library.h"

namespace corvel {

// What the rest of the editor sees of a bin window. It lives as long as the window does.
struct BinWindowRecord {
    HWND window = nullptr;
    BinView view;  // its bin, select mask and sort mode
};

// The open bin windows, in creation order.
extern std::vector<BinWindowRecord*> BinWindows;

// Opens the window of a bin with its saved state and, with `recurse`, those of the bins inside it that were
// left open. Returns the record of the last window opened, or null.
BinWindowRecord* CreateBinWindow(HWND owner, const BinRef& bin);
// Opens the window of the root bin over the main window.
BinWindowRecord* OpenRootBin(bool openSubBins);
// Brings the bin's window to the front, opening it when needed, even one that the user had closed.
void ShowBinWindow(const BinRef& bin);
// Deselects every bin item and destroys every bin window.
void CloseAllBinWindows();
// Destroys the windows that show the given bin (not those of its sub-bins).
void CloseBinWindowsOfBin(const ItemStruct& bin);

// Each lookup gives null when there is no such window.
BinWindowRecord* FindBinWindowByPath(const std::string& binPath);
BinWindowRecord* FrontmostBinWindow();

// Refills every bin window after a change of the library; `resetScroll` also scrolls to the top.
void RefreshBinWindows(bool resetScroll);
// Gives the window of each bin the bin's present name.
void RetitleBinWindows();
// Lays out and repaints every bin window after a change of the interface scheme.
void RelayoutBinWindows();
// Repaints the picture of the item's row, in every window that shows it.
void RepaintBinRow(const ItemStruct* item);
// Deselects every bin item.
void ClearBinSelection();

}  // namespace corvel
