#include "libs/win/file_dialog_start.h"

#include <windows.h>

#include "libs/media/path.h"

namespace win {
namespace {

static_assert(kLongestDialogPath == MAX_PATH - 1);

// An eight-letter stem, a dot and an extension of three.
constexpr size_t kShortName = 12;

std::string CutToLength(const std::string& name, size_t length) {
    if (name.size() <= length) return name;
    const std::string_view extension = media::ExtensionOf(name);
    const size_t tail = extension.empty() ? 0 : extension.size() + 1;
    if (tail >= length) return name.substr(0, length);
    return name.substr(0, length - tail) + name.substr(name.size() - tail);
}

}  // namespace

FileDialogStart FitFileDialogStart(std::string folder, std::string name, size_t longestPath) {
    // A name with a folder of its own starts the dialog there.
    const bool joined = name.find_first_of("\\:") == std::string::npos;
    size_t taken = joined ? media::WithBackslash(folder).size() : 0;
    if (taken + kShortName > longestPath) {
        folder.clear();
        taken = 0;
    }
    return {std::move(folder), CutToLength(name, longestPath - taken)};
}

}  // namespace win
