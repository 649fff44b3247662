// Names for the media files that the editor makes.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "editor/settings/directories.h"

namespace corvel {

// A writing device, and the directories that its files go to.
struct WriterTarget {
    WriterTarget(bool video, int quality);

    // `wanted` if no directory of the list has such a file, else a free name like it. May have an extension.
    std::optional<std::string> FreeName(HWND owner, std::string_view wanted) const;

    const std::string& id;
    const std::string& iid;
    const DirectoryList& directories;
};

// The file name up to its first dot.
std::string_view BareNameOf(std::string_view path);

// What the user typed as a file name without folder and extension; empty when it makes none.
std::string SanitizeClipName(std::string_view typed);

// The first numbered name that is free with all of the writers.
std::optional<std::string> MakeAutomaticClipName(HWND owner, std::span<const WriterTarget> writers);

}  // namespace corvel
