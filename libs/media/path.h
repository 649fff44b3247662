// Windows paths as text. Nothing here touches a disk.
#pragma once

#include <string>
#include <string_view>

namespace media {

// For "C:\clips\take.1.avi":
std::string_view FolderOf(std::string_view path);          // "C:\clips"
std::string_view FileNameOf(std::string_view path);        // "take.1.avi"
std::string_view StemOf(std::string_view path);            // "take.1"
std::string_view ExtensionOf(std::string_view path);       // "avi"
std::string_view WithoutExtension(std::string_view path);  // "C:\clips\take.1"

std::string WithExtension(std::string_view path, std::string_view extension);
// An empty folder stays empty.
std::string WithBackslash(std::string_view folder);
std::string JoinPath(std::string_view folder, std::string_view name);

// Whether a name from outside can be joined to a folder without leading out of it.
bool IsPlainFileName(std::string_view name);

}  // namespace media
