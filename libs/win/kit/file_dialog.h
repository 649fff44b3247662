// The system's Open and Save As dialogs.
#pragma once

#include <optional>
#include <string>

#include <windows.h>

namespace kit {

struct FileDialog {
    // Pairs of description and pattern, each ending with a NUL: "Titles (*.ist)\0*.ist\0".
    std::string filter;
    // Without the dot; given to a name typed without one.
    const char* defaultExtension = nullptr;
    std::string folder;
    std::string name;
    std::string title;

    // The chosen path; nothing when the user cancelled. The file must exist.
    std::optional<std::string> Open(HWND owner) const;
    // Asks before replacing a file.
    std::optional<std::string> Save(HWND owner) const;
};

}  // namespace kit
