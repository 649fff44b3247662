// Finding the file of a source when it is not where its name says.
#pragma once

#include <optional>
#include <string>

#include "editor/model/source.h"
#include "editor/settings/directories.h"

namespace corvel {

// Tries the path, then its file name in the kind's directories, then `fullPath`, then asks the user, whose
// search starts at `statedPath` when there is one. Remembers the directory of what it finds.
std::optional<std::string> FindModuleFile(SourceKind kind, const std::string& path,
                                          const std::string& fullPath, const std::string& statedPath = {});

// The directories in which the device that read the source last keeps its media.
DirectoryList& MediaDirectoriesOf(const SourceStruct& source, int quality);

// Tries the path, then its file name in `directories` and in the import directories.
std::optional<std::string> FindMediaFile(const std::string& path, const DirectoryList& directories);

// Lets the user choose files until one exists. Nothing after Cancel.
std::optional<std::string> BrowseForMediaFile(const std::string& path, bool video);

// The path, with the extension that the device may have added, when the current quality's video or audio
// writing device finds it.
std::optional<std::string> FindWithWriter(const std::string& path, bool video);

// Adds the file's directory to the list, in the last place when the list is full.
void RememberDirectoryOf(const std::string& path, DirectoryList& directories);

}  // namespace corvel
