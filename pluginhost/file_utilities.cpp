// Deleting, finding, naming and placing media files for devices that leave that to the host.
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>

#include "callback/include/texts.h"
#include "callback/texts/plugin_host.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/file_dialog_start.h"
#include "pluginhost/device_table.h"

using namespace host;

namespace {

std::atomic<unsigned> tempNameCounter = GetTickCount() & 0x3FF;

// The device whose extensions say what its files are called.
const Device* FileOwner(const char* id) {
    const Device* reader = Readers.FindId(id);
    return reader ? reader : Writers.FindId(id);
}

std::span<const char* const> ExtensionsOf(const char* id) {
    const Device* owner = FileOwner(id);
    return owner ? owner->Extensions() : std::span<const char* const>();
}

// The name's own extension, else the device's first.
std::string ExtensionFor(std::string_view name, const char* id) {
    const std::string_view own = media::ExtensionOf(name);
    const auto listed = ExtensionsOf(id);
    return std::string(own.empty() && !listed.empty() ? listed.front() : own);
}

// The names that a path may stand for besides itself.
std::vector<std::string> NamesWithExtension(const char* id, const std::string& path) {
    std::vector<std::string> names;
    if (path.find('.') != std::string::npos) return names;
    for (const char* extension : ExtensionsOf(id)) names.push_back(path + '.' + extension);
    return names;
}

int BrowseForFolder(const GetTempFileDirectoryStruct& request) {
    BROWSEINFOA browse{.hwndOwner = request.Owner, .lpszTitle = MyLoadString(Text::TempDirectoryTitle)};
    const win::Unique<void*, CoTaskMemFree> chosen(SHBrowseForFolderA(&browse));
    char folder[MAX_PATH] = {};
    if (!chosen || !SHGetPathFromIDListA(static_cast<ITEMIDLIST*>(chosen.Get()), folder)) return 0;
    return media::CopyText({request.Directory, kPathLength}, media::WithBackslash(folder));
}

int FindFixedDrive(char firstLetter, char* directory) {
    for (char letter = firstLetter; letter >= 'A' && letter <= 'Z'; ++letter) {
        media::CopyText({directory, kPathLength}, media::Format("%c:\\", letter));
        if (GetDriveTypeA(directory) == DRIVE_FIXED) return 1;
    }
    return 0;
}

int Complain(TextId text, const std::string& subject) {
    MyMessageBox(text, subject.c_str(), "", kWarningBox);
    return 0;
}

int CreateFolders(std::string path) {
    if (path.size() >= 2 && path[1] == ':' &&
        GetDriveTypeA(media::WithBackslash(path.substr(0, 2)).c_str()) == DRIVE_CDROM) {
        return Complain(Text::DriveIsCdRom, path.substr(0, 2));
    }
    if (win::FolderExists(media::WithBackslash(path))) return 1;
    if (path.ends_with('\\')) path.pop_back();
    if (CreateDirectoryA(path.c_str(), nullptr)) return 1;
    if (win::FileExists(path)) return Complain(Text::DirectoryNameTaken, path);

    const size_t cut = path.rfind('\\');
    if (cut == std::string::npos) return Complain(Text::DirectoryNotCreated, path);
    return CreateFolders(path.substr(0, cut)) &&
           (CreateDirectoryA(path.c_str(), nullptr) || win::FolderExists(path));
}

// A clip in any of the device's formats holds its name.
bool IsNameTaken(const std::string& name, const char* const* folders, const char* id) {
    for (; folders && *folders; ++folders) {
        const std::string path = media::JoinPath(*folders, name);
        const auto holdsName = [&](const char* extension) {
            return win::FileExists(media::WithExtension(path, extension));
        };
        if (win::FileExists(path) || std::ranges::any_of(ExtensionsOf(id), holdsName)) return true;
    }
    return false;
}

int MakeFreeName(const char* id, GetTempFileNameStruct& request) {
    const std::string_view wanted = media::FieldText(request.Name);
    const std::string extension = ExtensionFor(wanted, id);
    if (extension.empty()) return 0;

    const std::string base(media::StemOf(media::FieldText(request.SourceName)));
    const auto nextName = [&] {
        return media::Format("VXL%u%s.%s", tempNameCounter++, base.c_str(), extension.c_str());
    };
    std::string name = media::StemOf(wanted).empty() ? nextName() : media::WithExtension(wanted, extension);
    while (IsNameTaken(name, request.Directories, id)) name = nextName();
    return media::CopyText(request.Name, name);
}

int AskForFile(const char* id, GetFileNameStruct& request) {
    const std::string start(media::FieldText(request.Path));
    const std::string extension = ExtensionFor(start, id);
    if (extension.empty()) return 0;

    std::string filter(kFilesFilterLength, '\0');
    FILE_MakeFilesFilter(0, Capability::kAudio | Capability::kVideo, filter.data());
    const win::FileDialogStart begin = win::FitFileDialogStart(
        std::string(win::FolderExists(start) ? std::string_view(start) : media::FolderOf(start)),
        "*." + extension);
    char chosen[kPathLength] = {};
    media::CopyText(chosen, begin.name);
    const bool save = request.Flags & FileNameFlag::kSave;
    const std::string title(save ? MyLoadString(Text::SaveFileTitle) : media::FileNameOf(start));

    OPENFILENAMEA dialog{.lStructSize = sizeof dialog,
                         .hwndOwner = request.Owner,
                         .lpstrFilter = filter.c_str(),
                         .nFilterIndex = 1,
                         .lpstrFile = chosen,
                         .nMaxFile = sizeof chosen,
                         .lpstrInitialDir = begin.folder.c_str(),
                         .lpstrTitle = title.empty() ? nullptr : title.c_str(),
                         .Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY};
    if (request.Flags & FileNameFlag::kMultiple) dialog.Flags |= OFN_ALLOWMULTISELECT;
    if (!win::RunFileDialog(save ? GetSaveFileNameA : GetOpenFileNameA, dialog)) return 0;
    std::ranges::copy(chosen, request.Path);
    return 1;
}

}  // namespace

int EXAVFILE_DeleteFile(const char* id, const char* iid, PluginPath* path) {
    if (const Device* device = FileUtilities.Resolve(id, iid))
        return CALL_EXPORT(device->module, AVFILE_DeleteFile, path);
    if (!FileOwner(id)) return 0;
    if (DeleteFileA(path->Text())) return 1;
    return std::ranges::any_of(NamesWithExtension(id, path->Text()), [=](const std::string& name) {
        return path->Assign(name) && DeleteFileA(path->Text());
    });
}

int EXAVFILE_Exist(const char* id, const char* iid, PluginPath* path) {
    if (const Device* device = FileUtilities.Resolve(id, iid))
        return CALL_EXPORT(device->module, AVFILE_Exist, path);
    if (win::FileExists(path->Text())) return 1;
    return std::ranges::any_of(NamesWithExtension(id, path->Text()), [=](const std::string& name) {
        return win::FileExists(name) && path->Assign(name);
    });
}

int EXAVFILE_CreateDirectory(const char* id, const char* iid, const char* path) {
    const Device* device = FileUtilities.Resolve(id, iid);
    return device ? CALL_EXPORT(device->module, AVFILE_CreateDirectory, path) : CreateFolders(path);
}

int EXAVFILE_GetTempFileDirectory(const char* id, const char* iid, GetTempFileDirectoryStruct* request) {
    if (const Device* device = FileUtilities.Resolve(id, iid)) {
        return CALL_EXPORT(device->module, AVFILE_GetTempFileDirectory, request);
    }
    if (!IsWhole(request) || !request->Directory) return 0;
    switch (request->Mode) {
        case DirectoryChoice::Browse: return BrowseForFolder(*request);
        case DirectoryChoice::FirstFixedDrive: return FindFixedDrive('A', request->Directory);
        default:
            return FindFixedDrive(static_cast<char>(media::ToUpper(request->Directory)[0] + 1),
                                  request->Directory);
    }
}

int EXAVFILE_GetTempFileName(const char* id, const char* iid, GetTempFileNameStruct* request) {
    const Device* device = FileUtilities.Resolve(id, iid);
    if (device) return CALL_EXPORT(device->module, AVFILE_GetTempFileName, request);
    return IsWhole(request) && MakeFreeName(id, *request);
}

int EXAVFILE_GetFileName(const char* id, const char* iid, GetFileNameStruct* request) {
    const Device* device = FileUtilities.Resolve(id, iid);
    if (device) return CALL_EXPORT(device->module, AVFILE_GetFileName, request);
    return IsWhole(request) && AskForFile(id, *request);
}
