/*
 * Turns the stored name of a module or media file into a path that exists, trying one place after
 * another and stopping at the first hit. Modules are looked up on disk, media through the current
 * quality's writing devices, and FindInDirectories runs either test over a directory list.
 * FindModuleFile ends by asking the user and remembers where the file was, while FindMediaFile
 * leaves those steps to BrowseForMediaFile and RememberDirectoryOf. The directory lists, device
 * ids and current quality are shared editor settings, read at the time of the call.
 */
#include "editor/model/file_search.h"

#include <commdlg.h>

#include <algorithm>

#include "callback/texts/model.h"
#include "editor/model/source_opening.h"
#include "editor/settings/devices.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/file_dialog_start.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

struct Renaming {
    std::string_view former;
    std::string_view present;
};

// What these modules did is built into the editor.
constexpr std::string_view kHiddenPluginNames[] = {"overlay.vfx", "attributes.vfx", "audiomix.vfx"};

constexpr Renaming kLegacyEffectNames[] = {
    {"twirl1.vfx", "twirl.vfx"}, {"sunflare1.vfx", "sunflare.vfx"}, {"gradient1.vfx", "gradient.vfx"},
    {"arrow1.vfx", "arrow.vfx"}, {"titles1.vfx", "titles.vfx"},     {"strobe1.vfx", "strobe.vfx"},
};

constexpr Renaming kLegacyTransitionNames[] = {
    {"leafturn1.tra", "leafturn.tra"}, {"wipe1.tra", "wipe.tra"}, {"twinwipe1.tra", "twinwipe.tra"},
    {"clock1.tra", "clock.tra"},       {"iris1.tra", "iris.tra"}, {"maskwipes1.tra", "maskwipes.tra"},
};

// A leading backslash is enough, so "\Effects\twirl.vfx" counts as absolute although it names no
// drive.
bool IsAbsolute(std::string_view path) {
    return path.starts_with('\\') || (path.size() > 1 && path[1] == ':');
}

// The first answer of `find` for the file's own name in one of the directories.
template <class Find>
std::optional<std::string> FindInDirectories(const std::string& path, const DirectoryList& directories,
                                             Find find) {
    // Without a file name the joined path would name the directory itself.
    if (media::FileNameOf(path).empty()) return std::nullopt;
    for (const std::string& directory : directories) {
        if (auto found = find(media::JoinPath(directory, media::FileNameOf(path)))) return found;
    }
    return std::nullopt;
}

std::optional<std::string> PresentModule(const std::string& path) {
    return win::FileExists(path) ? std::optional(path) : std::nullopt;
}

// A relative name is refused here, which sends FindMediaFile on to the directory lists. The video
// writer is asked before the audio writer, whatever kind of media is wanted.
std::optional<std::string> PresentMedia(const std::string& path) {
    if (!IsAbsolute(path)) return std::nullopt;
    const auto found = FindWithWriter(path, true);
    return found ? found : FindWithWriter(path, false);
}

// Each entry is two null-terminated strings. The null that c_str() adds after the last one closes
// the list for the dialog.
std::string ModuleFilter(SourceKind kind) {
    std::string filter;
    const auto add = [&](TextId description, const char* pattern) {
        filter += media::Format("%s (%s)", MyLoadString(description), pattern) + '\0' + pattern + '\0';
    };
    if (kind == SourceKind::Effect) {
        add(Text::FilterAllEffects, "*.vfx;*.8bf;*.eff");
        add(Text::FilterEffect, "*.vfx");
        add(Text::FilterPlugIn, "*.8bf;*.eff");
    } else {
        add(Text::FilterTransition, "*.tra");
    }
    add(Text::FilterAllFiles, "*.*");
    return filter;
}

std::optional<std::string> BrowseForModule(SourceKind kind, const std::string& path,
                                           const std::string& statedPath) {
    const size_t entry = FILE_GetFileUtilitiesDeviceNum(0, 0, "ALL") + (kind == SourceKind::Effect ? 2 : 1);
    // The dialog structure holds bare pointers into filter, start and chosen, so all three have to
    // live until the dialog returns.
    const std::string filter = ModuleFilter(kind);
    const win::FileDialogStart start =
        win::FitFileDialogStart(entry < ImportDirectories.size() ? ImportDirectories[entry] : std::string(),
                                statedPath.empty() ? std::string(media::FileNameOf(path)) : statedPath);
    char chosen[kPathLength] = {};
    media::CopyText(chosen, start.name);
    OPENFILENAMEA dialog{
        .lStructSize = sizeof dialog,
        .hwndOwner = MainWindow,
        .lpstrFilter = filter.c_str(),
        .nFilterIndex = 1,
        .lpstrFile = chosen,
        .nMaxFile = sizeof chosen,
        .lpstrInitialDir = start.folder.empty() ? nullptr : start.folder.c_str(),
        .lpstrTitle = MyLoadString(Text::FindMovedModule),
        .Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
    };
    return win::RunFileDialog(GetOpenFileNameA, dialog) ? PresentModule(chosen) : std::nullopt;
}

}  // namespace

// Cuts the path down to its last effects or transitions folder and swaps a former file name for
// the present one: "C:\App\Effects\twirl1.vfx" becomes "\Effects\twirl.vfx". False means a hidden
// module, and the path may already have been cut by then.
bool NormalizePluginName(SourceKind kind, std::string& path) {
    const bool isEffect = kind == SourceKind::Effect;
    const size_t marker = media::ToUpper(path).rfind(isEffect ? "\\EFFECTS" : "\\TRANS");
    if (marker != path.npos) path.erase(0, marker);

    // A copy, because path is changed in the loop below while name is still compared.
    const std::string name(media::FileNameOf(path));
    if (std::count(std::begin(kHiddenPluginNames), std::end(kHiddenPluginNames), name) != 0) return false;
    // The conditional needs both tables to have the same array type, so they must keep the same
    // number of rows.
    for (const auto& [former, present] : isEffect ? kLegacyEffectNames : kLegacyTransitionNames) {
        if (name == former) path.replace(path.size() - name.size(), name.size(), present);
    }
    return true;
}

std::optional<std::string> FindModuleFile(SourceKind kind, const std::string& path,
                                          const std::string& fullPath, const std::string& statedPath) {
    DirectoryList& directories = kind == SourceKind::Effect ? EffectsDirectories : TransDirectories;
    auto found = PresentModule(path);
    if (!found) found = FindInDirectories(path, directories, PresentModule);
    if (!found) found = PresentModule(fullPath);
    if (!found) found = BrowseForModule(kind, path, statedPath);
    // A directory that the user browsed to joins the list, so the next missing module of this kind
    // can be found there without a dialog.
    if (found) RememberDirectoryOf(*found, directories);
    return found;
}

// Matches the reader's id against the video players first and the audio players second, each time
// trying the requested quality before the other one. An empty or unmatched id falls back to the
// import directories.
DirectoryList& MediaDirectoriesOf(const SourceStruct& source, int quality) {
    const std::string& reader = source.ReaderDeviceID[quality];
    if (reader.empty()) return ImportMediaDirectories;
    for (const int q : {quality, OtherQuality(quality)}) {
        if (media::EqualNoCase(reader, VideoPlayerID[q])) return VideoDirectories[q];
    }
    for (const int q : {quality, OtherQuality(quality)}) {
        if (media::EqualNoCase(reader, AudioPlayerID[q])) return AudioDirectories[q];
    }
    return ImportMediaDirectories;
}

std::optional<std::string> FindMediaFile(const std::string& path, const DirectoryList& directories) {
    auto found = PresentMedia(path);
    if (!found) found = FindInDirectories(path, directories, PresentMedia);
    // Comparing addresses avoids searching the import list twice when it is the one passed in.
    if (!found && &directories != &ImportMediaDirectories) {
        found = FindInDirectories(path, ImportMediaDirectories, PresentMedia);
    }
    return found;
}

std::optional<std::string> BrowseForMediaFile(const std::string& path, bool video) {
    constexpr uint32_t kFindFile = 0x2;
    const std::string& id = (video ? VideoWriterID : AudioWriterID)[CurrentQuality];
    const std::string& iid = (video ? VideoWriterIID : AudioWriterIID)[CurrentQuality];
    GetFileNameStruct request{.Owner = MainWindow, .Flags = kFindFile};
    media::CopyText(request.Path, path);
    // request.Path is not reset between rounds, so after a choice that no device finds, the next
    // call starts from what the last one left there.
    while (EXAVFILE_GetFileName(id.c_str(), iid.c_str(), &request)) {
        if (auto found = PresentMedia(std::string(media::FieldText(request.Path)))) return found;
    }
    return std::nullopt;
}

std::optional<std::string> FindWithWriter(const std::string& path, bool video) {
    const std::string& id = (video ? VideoWriterID : AudioWriterID)[CurrentQuality];
    const std::string& iid = (video ? VideoWriterIID : AudioWriterIID)[CurrentQuality];
    // The device gets a copy that it may complete, and the result is taken from that copy, not
    // from path.
    PluginPath tried(path);
    if (tried.Empty() || !EXAVFILE_Exist(id.c_str(), iid.c_str(), &tried)) return std::nullopt;
    return tried.Text();
}

void RememberDirectoryOf(const std::string& path, DirectoryList& directories) {
    // The trailing backslash is kept. A path without one makes rfind give npos, npos + 1 wraps to
    // 0, and the empty directory is then ignored.
    const std::string directory = path.substr(0, path.rfind('\\') + 1);
    const auto isIt = [&](const std::string& known) { return media::EqualNoCase(known, directory); };
    if (directory.empty() || std::any_of(directories.begin(), directories.end(), isIt)) return;
    // Only ever shortens the list. At kMaxDirectories - 1 entries the last one is dropped and the
    // new one takes its place, so the list never grows past that size here.
    directories.resize(std::min(directories.size(), kMaxDirectories - 2));
    directories.push_back(directory);
}

}  // namespace corvel
