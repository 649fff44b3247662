#include "editor/settings/directories.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>

#include "callback/include/ini.h"
#include "callback/texts/settings.h"
#include "editor/base/program.h"
#include "editor/model/project.h"
#include "editor/resources/commands.h"
#include "editor/settings/devices.h"
#include "editor/settings/messages.h"
#include "editor/ui/app_windows.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

constexpr char kDefaultProjectFolder[] = "DEFAULT\\";
constexpr char kEndOfList[] = "NONE";
constexpr char kFillLimitSection[] = "THUMB_AUDIO_DIRECTORIES";
constexpr char kFillLimitKey[] = "PercentDrivesAllowedToBeFull";
constexpr int kDefaultFillLimit = 90;

// How long a project name may be for its folder in the base directory, and for the path of its first
// version file there, <base><name>\<name>_v000.vxx, which is written beside itself first.
size_t FolderRoom(const std::string& base) {
    return kLongestFolderPath > base.size() ? kLongestFolderPath - base.size() : 0;
}
size_t VersionFileRoom(const std::string& base) {
    const size_t fixed = base.size() + ProjectVersionName("", 0).size() + 1;
    return win::kLongestReplacedPath > fixed ? (win::kLongestReplacedPath - fixed) / 2 : 0;
}

bool CanCreateFoldersIn(const std::string& folder) {
    const std::string probe = media::Format("%s~%lu", folder.c_str(), GetCurrentProcessId());
    return CreateDirectoryA(probe.c_str(), nullptr) && RemoveDirectoryA(probe.c_str());
}

DirectoryList FolderIn(const std::string& parent, TextId name) {
    const std::string folder = parent + MyLoadString(name) + '\\';
    CreateDirectoryA(folder.c_str(), nullptr);
    return {folder};
}

DirectoryList ProgramFolder(TextId name) {
    return FolderIn(ProgramDirectory(), name);
}

// Beside the program, or among the user's documents when the program is installed read-only.
DirectoryList DefaultProjectFolder(TextId name) {
    DirectoryList list = ProgramFolder(name);
    char documents[MAX_PATH];
    if (!CanCreateFoldersIn(list[0]) && SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, TRUE)) {
        const std::string home = media::JoinPath(documents, kEditionName) + '\\';
        CreateDirectoryA(home.c_str(), nullptr);
        list = FolderIn(home, name);
    }
    list[0] += kDefaultProjectFolder;
    return list;
}

bool IsMediaDrive(const std::string& root) {
    const bool holdsProgram = media::StartsWithNoCase(ProgramDirectory(), root.substr(0, 1));
    const bool isWineHostRoot = win::FolderExists(root + "proc\\self");
    return !holdsProgram && !isWineHostRoot && CanCreateFoldersIn(root);
}

// Video prefers the fixed drives other than the program's.
DirectoryList DefaultVideoFolders(int quality, TextId fallbackName) {
    char drive[kMaxPathLength + 1] = "";
    GetTempFileDirectoryStruct request;
    request.Owner = MainWindow;
    request.Directory = drive;
    request.Mode = DirectoryChoice::FirstFixedDrive;

    DirectoryList list;
    for (size_t asked = 0; asked < kMaxDirectories; ++asked, request.Mode = DirectoryChoice::NextFixedDrive) {
        if (!EXAVFILE_GetTempFileDirectory(VideoWriterID[quality].c_str(), VideoWriterIID[quality].c_str(),
                                           &request))
            break;
        const std::string root = media::WithBackslash(media::FieldText(drive));
        if (IsMediaDrive(root)) list.push_back(root + kDefaultProjectFolder);
    }
    return list.empty() ? DefaultProjectFolder(fallbackName) : list;
}

constexpr struct StoredList {
    const char* section;
    DirectoryList& list;
    DirectoryList (*makeDefault)();
} kStoredLists[] = {
    {"FINAL_VIDEO_DIRECTORIES", VideoDirectories[kFinalFiles],
     [] { return DefaultVideoFolders(kFinalFiles, Text::VideoFolder); }},
    {"THUMB_VIDEO_DIRECTORIES", VideoDirectories[kThumbnailFiles],
     [] { return DefaultVideoFolders(kThumbnailFiles, Text::VideoThumbnailsFolder); }},
    {"FINAL_AUDIO_DIRECTORIES", AudioDirectories[kFinalFiles],
     [] { return DefaultProjectFolder(Text::AudioFolder); }},
    {"THUMB_AUDIO_DIRECTORIES", AudioDirectories[kThumbnailFiles],
     [] { return DefaultProjectFolder(Text::AudioThumbnailsFolder); }},
    {"EFFECTS_DIRECTORIES", EffectsDirectories, [] { return ProgramFolder(Text::EffectsFolder); }},
    {"TRANS_DIRECTORIES", TransDirectories, [] { return ProgramFolder(Text::TransitionsFolder); }},
    {"IMPORTMEDIA_DIRECTORIES", ImportMediaDirectories, [] { return ProgramFolder(Text::ExamplesFolder); }},
    {"VERSION_DIRECTORIES", VersionDirectories, [] { return DefaultProjectFolder(Text::ProjectsFolder); }},
    {"GRAPHICS_DIRECTORIES", GraphicsDirectories,
     [] { return DirectoryList{FirstDirectory(VersionDirectories)}; }},
};

std::string EntryKey(size_t index) {
    return "VName" + std::to_string(index);
}

std::string ReadEntry(CVexilIni& ini, const char* section, size_t index) {
    return ini.GetString(section, EntryKey(index).c_str(), kEndOfList);
}

DirectoryList ReadList(CVexilIni& ini, const char* section) {
    DirectoryList list;
    for (size_t index = 0; index < kMaxDirectories; ++index) {
        const std::string entry = ReadEntry(ini, section, index);
        if (entry == kEndOfList) break;
        if (!entry.empty() && entry.size() < kMaxPathLength) list.push_back(media::WithBackslash(entry));
    }
    return list;
}

void WriteList(CVexilIni& ini, const char* section, const DirectoryList& list) {
    size_t index = 0;
    for (const std::string& entry : list) ini.SetString(section, EntryKey(index++).c_str(), entry.c_str());
    for (; !media::EqualNoCase(ReadEntry(ini, section, index), kEndOfList); ++index) {
        ini.SetString(section, EntryKey(index).c_str(), nullptr);
    }
}

}  // namespace

std::string FirstDirectory(const DirectoryList& list) {
    return list.empty() ? std::string() : list.front();
}

DirectoryPointers::DirectoryPointers(const DirectoryList& list) : texts_(list) {
    for (const std::string& text : texts_) pointers_.push_back(text.c_str());
    pointers_.push_back(nullptr);
}

void LoadDirectorySettings() {
    const auto ini = OpenIni(UserSettingsPath().c_str());
    for (const auto& [section, list, makeDefault] : kStoredLists) {
        list = ReadList(*ini, section);
        if (list.empty()) list = makeDefault();
    }
    PercentDrivesAllowedToBeFull = ini->GetInt(kFillLimitSection, kFillLimitKey, kDefaultFillLimit);
}

void SaveDirectorySettings() {
    const auto ini = OpenIni(UserSettingsPath().c_str());
    ini->BeginBatch();
    ini->SetInt(kFillLimitSection, kFillLimitKey, PercentDrivesAllowedToBeFull);
    for (const StoredList& stored : kStoredLists) WriteList(*ini, stored.section, stored.list);
    ini->EndBatch();
}

void FreeDirectoryLists() {
    for (const StoredList& stored : kStoredLists) stored.list.clear();
}

void ToParentDirectory(std::string& path) {
    if (path.ends_with('\\')) path.pop_back();
    path = path.substr(0, path.rfind('\\')) + '\\';
}

void ToParentDirectories(DirectoryList& list) {
    for (std::string& entry : list) ToParentDirectory(entry);
}

bool CreateListedDirectories(const std::string& deviceId, DirectoryList& list, const std::string& subPath,
                             bool keepEntries) {
    DirectoryList extended;
    for (const std::string& entry : list) {
        const std::string path = media::JoinPath(entry, subPath);
        if (path.size() > kLongestFolderPath) {
            ShowProjectNameTooLong({FolderRoom(entry), &list, entry});
            return false;
        }
        if (!EXAVFILE_CreateDirectory(deviceId.c_str(), "", path.c_str())) {
            ShowMessage(Text::CannotCreateDirectory, entry);
            return false;
        }
        extended.push_back(media::WithBackslash(path));
    }
    if (!keepEntries) list = std::move(extended);
    return true;
}

std::vector<ProjectDirectoryList> ProjectDirectoryLists() {
    return {
        {VideoDirectories[kFinalFiles], VideoWriterID[kFinalFiles]},
        {AudioDirectories[kFinalFiles], AudioWriterID[kFinalFiles]},
        {VersionDirectories, kNoDevice, true},
        {GraphicsDirectories, kNoDevice},
        {VideoDirectories[kThumbnailFiles], VideoWriterID[kThumbnailFiles]},
        {AudioDirectories[kThumbnailFiles], AudioWriterID[kThumbnailFiles]},
    };
}

bool SwitchProjectDirectories(const std::string& projectName) {
    if (!IsValidProjectName(projectName)) {
        ShowMessage(Text::ProjectNameInvalid);
        return false;
    }
    const auto lists = ProjectDirectoryLists();
    std::vector<DirectoryList> switched;
    for (const auto& [list, deviceId, holdsVersions] : lists) {
        DirectoryList& copy = switched.emplace_back(list);
        ToParentDirectories(copy);
        if (!CreateListedDirectories(deviceId, copy, projectName, false)) return false;
    }
    for (size_t i = 0; i < lists.size(); ++i) lists[i].list = std::move(switched[i]);
    return true;
}

void CheckProjectDevices() {
    if (!IsValidProjectName(ProjectName)) return ShowMessage(Text::ProjectNameInvalid);
    // No folder of the Directories dialog could take it.
    const ProjectNameRoom room = RoomForProjectName(ProjectDirectoryLists(), false);
    if (ProjectName.size() > room.longest) return ShowProjectNameTooLong(room);
    if (!SwitchProjectDirectories(ProjectName)) PostCommand(IDM_DIRECTORIES);
}

ProjectNameRoom RoomForProjectName(const std::vector<ProjectDirectoryList>& lists, bool bases) {
    // A project of no folders keeps its version file beside the program's working folder.
    ProjectNameRoom room{.longest = VersionFileRoom("")};
    for (const auto& [list, deviceId, holdsVersions] : lists) {
        for (std::string entry : list) {
            if (!bases) ToParentDirectory(entry);
            const size_t longest =
                holdsVersions ? std::min(FolderRoom(entry), VersionFileRoom(entry)) : FolderRoom(entry);
            if (!room.list || longest < room.longest) room = {longest, &list, entry};
        }
    }
    return room;
}

void ShowProjectNameTooLong(const ProjectNameRoom& room) {
    AppMessageBox(Text::ProjectNameTooLongForFolder, room.entry, media::Format(" %zu", room.longest),
                  kMessageNotice);
}

bool IsValidProjectName(const std::string& name) {
    return media::IsPlainFileName(name);
}

std::string ProjectVersionName(const std::string& projectName, int version) {
    return media::Format("%s_v%.3i.%s", projectName.c_str(), version, kProjectExtension);
}

size_t LongestProjectName() {
    return RoomForProjectName(ProjectDirectoryLists(), false).longest;
}

bool ProjectExistsInList(const DirectoryList& list, const std::string& name) {
    return std::ranges::any_of(list, [&](std::string entry) {
        ToParentDirectory(entry);
        return win::FileExists(entry + name);
    });
}

bool ProjectExistsInDirectories(const std::string& name) {
    return std::ranges::any_of(ProjectDirectoryLists(),
                               [&](const auto& each) { return ProjectExistsInList(each.list, name); });
}

}  // namespace corvel
