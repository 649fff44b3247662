// The system's file and colour dialogs.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace corvel {

// One line of FileDialog::filter; join several with +.
std::string FilterEntry(const std::string& description, const std::string& pattern);

// Each call gives nothing when the user cancels, and leaves the filter chosen in `filterIndex`.
struct FileDialog {
    std::string title;
    std::string filter;
    int filterIndex = 1;
    std::string folder{};
    std::string name{};  // what the name field holds at first
    const char* defaultExtension = nullptr;

    std::string Open(HWND owner);
    std::vector<std::string> OpenSeveral(HWND owner);
    // Asks before a file is replaced.
    std::string Save(HWND owner);
    // For a caller that completes the name, and asks by itself.
    std::string SaveWithoutAsking(HWND owner);
};

// With the user's custom colours. False when cancelled.
bool PickColor(HWND owner, COLORREF& color);

}  // namespace corvel
