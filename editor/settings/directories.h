// The directory lists. They change on the main thread only, while no worker reads them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace corvel {

// At most kMaxDirectories entries, each ending with a backslash. A list may be empty.
using DirectoryList = std::vector<std::string>;

inline constexpr std::size_t kMaxDirectories = 100;
inline constexpr std::size_t kMaxPathLength = 999;  // what the plug-in interface's buffers hold
// The longest folder that the system creates: it keeps room in MAX_PATH for a file of eight and three
// letters.
inline constexpr std::size_t kLongestFolderPath = 260 - 12 - 1;

// Entries of these lists end in the project's folder. Video and audio are indexed by quality.
inline DirectoryList VideoDirectories[2];
inline DirectoryList AudioDirectories[2];
inline DirectoryList VersionDirectories;
inline DirectoryList GraphicsDirectories;

inline DirectoryList EffectsDirectories;
inline DirectoryList TransDirectories;
inline DirectoryList ImportMediaDirectories;

inline int PercentDrivesAllowedToBeFull = 90;

// The list's first entry, or an empty text when it has none.
std::string FirstDirectory(const DirectoryList& list);

// A copy of a list as plug-ins take it: a null-terminated array of texts.
class DirectoryPointers {
public:
    explicit DirectoryPointers(const DirectoryList& list);
    DirectoryPointers(const DirectoryPointers&) = delete;
    DirectoryPointers& operator=(const DirectoryPointers&) = delete;

    const char* const* Get() const { return pointers_.data(); }

private:
    DirectoryList texts_;
    std::vector<const char*> pointers_;
};

// Reads the lists from the user's settings file; an empty list gets its default, created on disk.
void LoadDirectorySettings();
void SaveDirectorySettings();
void FreeDirectoryLists();

// D:\Media\Film\ becomes D:\Media\; a root stays as it is.
void ToParentDirectory(std::string& path);
void ToParentDirectories(DirectoryList& list);

// Creates `subPath` in every entry through the device and, unless `keepEntries`, appends it to the
// entries. The first failure is reported to the user and leaves the list unchanged.
bool CreateListedDirectories(const std::string& deviceId, DirectoryList& list, const std::string& subPath,
                             bool keepEntries);

// The six lists that end in the project's folder, each with the device that makes its directories.
struct ProjectDirectoryList {
    DirectoryList& list;
    std::string deviceId;
    bool holdsVersions = false;  // the project's files
};
std::vector<ProjectDirectoryList> ProjectDirectoryLists();

// Moves the six project lists from their present project folder to `projectName`, creating the folders.
// A failure is reported to the user and leaves every list unchanged.
bool SwitchProjectDirectories(const std::string& projectName);

// Switches to the folders of ProjectName, and opens the Directories dialog when they cannot be made. A name
// too long for its folders is reported, and the lists are left as they are.
void CheckProjectDevices();

// The longest project name whose folder a base directory can hold, and for the version directory the path
// of its first version file as well.
struct ProjectNameRoom {
    std::size_t longest;
    const DirectoryList* list = nullptr;  // the list and the entry that allow the least, or null
    std::string entry;
};
// Over the six project lists, whose entries are base directories or, unless `bases`, project folders.
ProjectNameRoom RoomForProjectName(const std::vector<ProjectDirectoryList>& lists, bool bases);
// Message 2102 about a name that needs more room than this.
void ShowProjectNameTooLong(const ProjectNameRoom& room);

// Whether the name can only ever be a folder directly inside a listed directory.
bool IsValidProjectName(const std::string& name);

inline constexpr char kProjectExtension[] = "vxx";

// The file that Save proposes for a version of the project: Tour and 0 give Tour_v000.vxx.
std::string ProjectVersionName(const std::string& projectName, int version);

// The longest name of a project whose folders the six project lists can hold, with a path that the system's
// file functions and dialogs take for its first version file.
std::size_t LongestProjectName();

// Whether a file stands where the folder of a project of that name would go.
bool ProjectExistsInList(const DirectoryList& list, const std::string& name);
bool ProjectExistsInDirectories(const std::string& name);

}  // namespace corvel
