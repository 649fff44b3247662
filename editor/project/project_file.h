// Saving the open project, and loading one. Main thread; each call shows its own messages. A
// ProjectBodyComponents must be in scope.
#pragma once

#include <string>

namespace corvel {

class ItemList;

// Whatever fails, the file holds either all that it held before or the whole project.
[[nodiscard]] bool SaveProject(const std::string& path);

// Adds the file's sources to Library and its composition items to the two lists, which may be one. Unless it
// merges, it also takes the file's settings, markers and rendered files. A project without a name gets
// `defaultName`. After a failure or Escape nothing was added and no file deleted, though the settings may
// have been taken.
[[nodiscard]] bool LoadProject(const std::string& path, ItemList& videoTarget, ItemList& audioTarget,
                               bool merge, std::string defaultName);

// After a save or a load: the rendered files now in use stay on disk, since the project file names them.
void KeepRenders();

// After the project file was written over, and before KeepRenders: deletes the rendered files that only its
// former contents named.
void DeleteFormerRenders();

}  // namespace corvel
