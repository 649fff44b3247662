/*
 * Opens, finds, refreshes and destroys the bin windows, with BinWindows as the shared list that
 * the lookups and updates walk. CreateFrame turns a bin's saved state into a window, and the
 * window's class makes the BinFrame behind it. A closed bin may still have a hidden window, so
 * being in the list does not mean being visible. Library changes come in through the hooks at the
 * end and are passed to each window's list.
 */
#include "editor/bins/bin_window.h"

#include <algorithm>

#include "callback/include/texts.h"
#include "callback/texts/bins.h"
#include "editor/base/program.h"
#include "editor/bins/bin_frame.h"
#include "editor/bins/bin_list.h"
#include "editor/bins/drag_drop.h"
#include "editor/bins/item_picture.h"
#include "editor/bins/window_classes.h"
#include "editor/model/bins.h"
#include "editor/model/hooks.h"
#include "editor/model/item.h"
#include "editor/ui/app_windows.h"
#include "libs/win/gdi.h"

namespace corvel {

std::vector<BinWindowRecord*> BinWindows;

namespace {

BinFrame* CreateFrame(HWND owner, const std::string& title, std::string path) {
    const BinState state(path);
    DWORD style =
        WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    if (state.IsMinimized()) style |= WS_MINIMIZE;
    const RECT rect = state.LoadRect();
    // The window gets a pointer to the local path, which is good only during this call, so its
    // creation code must copy what it keeps.
    const HWND window =
        CreateWindowExA(0, kBinWindowClass, title.c_str(), style, rect.left, rect.top, win::Width(rect),
                        win::Height(rect), owner, nullptr, AppInstance, &path);
    // A bin saved as closed gets its window all the same, but hidden.
    if (window && !state.IsClosed())
        ShowFloatingWindow(window, state.IsMinimized() ? SW_SHOWMINIMIZED : SW_SHOW);
    return win::Window::From<BinFrame>(window);
}

// The bins at any depth inside the bin of that path.
std::vector<const ItemStruct*> BinsInside(const std::string& path) {
    std::vector<const ItemStruct*> bins;
    for (const SourceStruct* source : Library) {
        if (!source->IsBin()) continue;
        for (const ItemStruct* bin : source->Items) {
            if (bin->BinPath.starts_with(path)) bins.push_back(bin);
        }
    }
    return bins;
}

}  // namespace

BinWindowRecord* CreateBinWindow(HWND owner, const BinRef& bin) {
    BinFrame* last = CreateFrame(owner, bin.title, bin.path);
    if (!last || !bin.recurse) return last;
    for (const ItemStruct* inner : BinsInside(bin.path)) {
        const std::string path = InnerBinPath(*inner);
        // Passes over bins left closed and those that already have a window, which would otherwise
        // get a second one.
        if (BinState(path).IsClosed() || FindBinWindowByPath(path)) continue;
        last = CreateFrame(owner, inner->Name, path);
        // The result is then null, though the windows opened before this one remain.
        if (!last) break;
    }
    return last;
}

BinWindowRecord* OpenRootBin(bool openSubBins) {
    return CreateBinWindow(MainWindow, {MyLoadString(Text::RootBin), kRootBinPath, openSubBins});
}

void ShowBinWindow(const BinRef& bin) {
    // Must come before the creation, since CreateFrame reads this state and would leave the window
    // hidden.
    BinState(bin.path).SetClosed(false);
    const BinWindowRecord* record = FindBinWindowByPath(bin.path);
    if (!record) record = CreateBinWindow(MainWindow, bin);
    if (!record) return;
    ShowWindow(record->window, IsIconic(record->window) ? SW_RESTORE : SW_SHOW);
    SetFocus(record->window);
}

void CloseAllBinWindows() {
    ClearBinSelection();
    // Walks a copy of the handles, because destroying a window takes its record out of BinWindows.
    for (const HWND window : BinWindowHandles()) DestroyWindow(window);
}

// Searches again after each DestroyWindow, and ends because a destroyed window's record leaves
// BinWindows.
void CloseBinWindowsOfBin(const ItemStruct& bin) {
    const std::string path = InnerBinPath(bin);
    while (const BinWindowRecord* record = FindBinWindowByPath(path)) DestroyWindow(record->window);
}

std::vector<HWND> BinWindowHandles() {
    std::vector<HWND> windows;
    for (const BinWindowRecord* record : BinWindows) windows.push_back(record->window);
    return windows;
}

BinWindowRecord* FindBinWindowByPath(const std::string& binPath) {
    const auto found =
        std::ranges::find(BinWindows, binPath, [](auto* record) { return record->view.binPath; });
    return found == BinWindows.end() ? nullptr : *found;
}

BinWindowRecord* FrontmostBinWindow() {
    BinWindowRecord* hidden = nullptr;
    // Top-level windows are found from front to back, each search resuming after the previous
    // window. The first visible one wins, and a minimized window counts as visible. Failing that,
    // the result is the hidden one furthest back, as each overwrites the one before.
    for (HWND window = nullptr; (window = FindWindowExA(nullptr, window, kBinWindowClass, nullptr));) {
        const auto found = std::ranges::find(BinWindows, window, &BinWindowRecord::window);
        if (found == BinWindows.end()) continue;
        if (IsWindowVisible(window)) return *found;
        hidden = *found;
    }
    return hidden;
}

void RetitleBinWindows() {
    for (const BinWindowRecord* record : BinWindows) {
        const ItemStruct* bin = FindBinItemByPath(record->view.binPath);
        // A path without a bin item keeps its title, and an unchanged title is not set again.
        if (bin && win::WindowText(record->window) != bin->Name)
            SetWindowTextA(record->window, bin->Name.c_str());
    }
}

void RefreshBinWindows(bool resetScroll) {
    for (BinWindowRecord* record : BinWindows) BinFrame::Of(record).List().Fill(resetScroll);
    RetitleBinWindows();
}

void RelayoutBinWindows() {
    for (BinWindowRecord* record : BinWindows) {
        BinFrame::Of(record).Arrange();
        RedrawWindow(record->window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    }
}

void RepaintBinRow(const ItemStruct* item) {
    for (BinWindowRecord* record : BinWindows) {
        if (const ItemPicture* picture = BinFrame::Of(record).List().PictureOf(item)) picture->Repaint();
    }
}

void hooks::RefreshBinWindows() {
    corvel::RefreshBinWindows(false);
}

// Clears the pointers to the item that the drag and the rows hold. It has to run before the item
// is destroyed, or a later repaint would read freed memory.
void hooks::ForgetBinItem(const ItemStruct* item) {
    if (DraggedItem == item) DraggedItem = nullptr;
    for (BinWindowRecord* record : BinWindows) BinFrame::Of(record).List().ForgetItem(item);
}

}  // namespace corvel
