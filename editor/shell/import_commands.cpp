// The commands that bring files into the project, or put another file behind a clip.
#include "editor/shell/import_commands.h"

#include <algorithm>

#include "callback/include/texts.h"
#include "callback/texts/bins.h"
#include "callback/texts/model.h"
#include "callback/texts/shell.h"
#include "editor/bins/bin_contents.h"
#include "editor/bins/bin_window.h"
#include "editor/bins/monitors/preview.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/sections.h"
#include "editor/composition/shuttle.h"
#include "editor/composition/status_help.h"
#include "editor/engine/device_setup.h"
#include "editor/engine/zones.h"
#include "editor/model/edit_state.h"
#include "editor/model/file_filter.h"
#include "editor/model/project.h"
#include "editor/model/source_change.h"
#include "editor/model/undo.h"
#include "editor/project/edl.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/shell/command_dispatch.h"
#include "editor/shell/command_steps.h"
#include "editor/ui/common_dialogs.h"
#include "editor/ui/title.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

constexpr unsigned kAudioOrVideo = 3;
constexpr unsigned kExistingFile = 2;
// Both end ids count, hence the + 1. The menus offer no more devices than there are ids reserved
// for them.
constexpr int kMaxImportDevices = IDM_IMPORT_LAST - IDM_IMPORT_FIRST + 1;

// ImportDirectories holds these after the devices' folders.
enum AddKind { kAddMedia, kAddTransitions, kAddEffects, kAddKindCount };

std::string& AddFolder(AddKind kind) {
    // The three kinds sit at the end of the list. With two devices it has five folders: 0 and 1
    // belong to the devices, and kAddMedia gives 5 - 3 + 0 = 2, followed by transitions at 3 and
    // effects at 4. This holds only after BuildImportMenus has sized the list.
    return ImportDirectories[ImportDirectories.size() - kAddKindCount + kind];
}

struct ImportDevice {
    char id[100] = "";
    char iid[100] = "";
    char name[100] = "";
};

std::optional<ImportDevice> FindImportDevice(int index) {
    ImportDevice device;
    // A false result means that there is no device at this index, and callers then give up or pass
    // over it.
    if (!FILE_GetDeviceIDFileUtilities(kAudioOrVideo, device.id, device.iid, device.name, index)) return {};
    return device;
}

std::string MediaFilter() {
    // The string is given its full length beforehand because the plug-in interface writes straight
    // into its buffer. Null characters inside it separate the filter's entries.
    std::string filter(kFilesFilterLength, '\0');
    FILE_MakeFilesFilter(0, kAudioOrVideo, filter.data());
    ReorderFileFilter(filter);
    return filter;
}

std::string ListedType(TextId name, const std::string& pattern) {
    return FilterEntry(std::string(MyLoadString(name)) + " (" + pattern + ")", pattern);
}

bool AddFile(const std::string& type, const std::string& path) {
    ShowStatusHelp(Help::Reading, path);
    const bool added = AddMediaFile(type, path, FrontmostBinWindow()) != nullptr;
    // Taken down whether or not the file could be read, so the reading message never outlasts the
    // attempt.
    ShowStatusHelp(Help::None);
    return added;
}

void AddChosenFiles(AddKind kind, FileDialog& dialog) {
    dialog.folder = AddFolder(kind);
    const std::vector<std::string> paths = dialog.OpenSeveral(MainWindow);
    if (paths.empty()) return;
    // Remembered as soon as files are chosen, even if none of them can be added; a cancelled
    // dialog leaves the old folder.
    AddFolder(kind) = media::WithBackslash(media::FolderOf(paths.front()));

    bool added = false;
    for (const std::string& path : paths) {
        const std::string type(media::ExtensionOf(path));
        // The extension serves as the file's type, so a file without one cannot be added. Among
        // several files OK passes over it and goes on, and Cancel gives up the rest; a single file
        // gets only an OK button. Files added before a Cancel stay and are still shown by the
        // refresh below.
        if (!type.empty()) {
            added |= AddFile(type, path);
        } else if (AskMessage(Text::UnknownFileType, paths.size() > 1 ? MB_OKCANCEL : MB_OK, path) != IDOK) {
            break;
        }
    }
    if (added) RefreshBinWindows(false);
}

void AddMedia() {
    FileDialog dialog{MyLoadString(Text::AddMediaTitle), MediaFilter(), DefaultFilterIndex};
    AddChosenFiles(kAddMedia, dialog);
    // Handed back so that the next Add Media dialog opens with the same file type chosen.
    DefaultFilterIndex = dialog.filterIndex;
}

void AddTransitions() {
    FileDialog dialog{MyLoadString(Text::AddTransitionsTitle),
                      ListedType(Text::FilterTransition, "*.tra") + ListedType(Text::FilterAllFiles, "*.*")};
    AddChosenFiles(kAddTransitions, dialog);
}

void AddEffects() {
    FileDialog dialog{
        MyLoadString(Text::AddEffectsTitle),
        ListedType(Text::FilterAllEffects, "*.vfx;*.8bf;*.eff") + ListedType(Text::FilterEffect, "*.vfx") +
            ListedType(Text::FilterPlugIn, "*.8bf;*.eff") + ListedType(Text::FilterAllFiles, "*.*")};
    AddChosenFiles(kAddEffects, dialog);
}

// The device's own file chooser; empty when it was cancelled.
std::string ChooseThroughDevice(ImportDevice& device, const std::string& folder, unsigned flags) {
    GetFileNameStruct request{};
    request.Owner = MainWindow;
    request.Flags = flags;
    // Path works both ways: it takes in the folder to start from and returns what was chosen.
    media::CopyText(request.Path, folder);
    if (!EXAVFILE_GetFileName(device.id, device.iid, &request)) return {};
    return std::string(media::FieldText(request.Path));
}

// A device answers with one path, or with a folder and names that each follow a blank.
std::vector<std::string> SplitDeviceAnswer(const std::string& answer) {
    const std::vector<std::string_view> words = media::Split(answer, ' ');
    // An answer that exists as a file is taken whole, which keeps a path with blanks together.
    // Otherwise the first word is the folder: D:\clips a.avi b.avi becomes D:\clips\a.avi and
    // D:\clips\b.avi.
    if (words.size() == 1 || win::FileExists(answer)) return {answer};
    std::vector<std::string> paths;
    for (const std::string_view name : std::span(words).subspan(1)) {
        // Two blanks in a row give an empty name, which would otherwise add the folder itself.
        if (!name.empty()) paths.push_back(media::JoinPath(words.front(), name));
    }
    return paths;
}

void ImportThroughDevice(UINT id) {
    const int index = id - IDM_IMPORT_FIRST;
    auto device = FindImportDevice(index);
    if (!device) return;
    const std::string answer =
        ChooseThroughDevice(*device, ImportDirectories[index], kExistingFile | FileNameFlag::kMultiple);
    if (answer.empty()) return;

    bool added = false;
    for (const std::string& path : SplitDeviceAnswer(answer)) {
        ImportDirectories[index] = media::WithBackslash(media::FolderOf(path));
        // The device's id takes the place that the extension has for files added through the
        // ordinary dialog.
        added |= AddFile(device->id, path);
    }
    if (added) RefreshBinWindows(false);
}

void ChangeCurrentSource(const std::string& type, const std::string& path) {
    // Kept in a local, because ForgetCurrentItem sets CurrentItem to null before the readers are
    // reopened.
    ItemStruct* item = CurrentItem;
    if (!item || !CancelPreviewRequests()) return;
    ForgetCurrentItem();
    // The undo history goes before the item gets its new source, so this change cannot be undone.
    ClearUndo();
    ReopenItemReaders(item, type, path);
    ProjectModified = true;
    // The playlists are rebuilt only after the readers are reopened, so that they take up the new
    // file; the windows follow last.
    RebuildComposition();
    ShowChangedSources();
}

void ChangeSourceThroughDevice(UINT id) {
    const int index = id - IDM_CHANGE_SOURCE_FIRST;
    auto device = FindImportDevice(index);
    // Only a media clip can take another file. The index is also held to the limit used for the
    // menus, which keeps it within ImportDirectories.
    if (!device || index >= kMaxImportDevices || CurrentItemKind() != SourceKind::Media) return;
    const std::string path = ChooseThroughDevice(*device, ImportDirectories[index], kExistingFile);
    if (path.empty()) return;
    ImportDirectories[index] = media::WithBackslash(media::FolderOf(path));
    ChangeCurrentSource(device->id, path);
}

void ChangeSourceMedia() {
    // Lasts for the session and is separate from DefaultFilterIndex, so a choice made here does
    // not change the Add Media dialog.
    static int filterIndex = 1;
    if (CurrentItemKind() != SourceKind::Media) return;
    // The command is allowed during playback; it stops only here, once the current item has proved
    // to be a media clip.
    StopPlaybackFirst();
    FileDialog dialog{MyLoadString(Text::ChangeMediaTitle), MediaFilter(), filterIndex, AddFolder(kAddMedia)};
    const std::string path = dialog.Open(MainWindow);
    if (path.empty()) return;
    const std::string type(media::ExtensionOf(path));
    // Checked before the folder and file type are remembered, so a refused file changes neither.
    if (type.empty()) {
        AskMessage(Text::UnknownFileType, MB_OK);
        return;
    }
    filterIndex = dialog.filterIndex;
    AddFolder(kAddMedia) = media::WithBackslash(media::FolderOf(path));
    ChangeCurrentSource(type, path);
}

void ImportEditList() {
    // Cancel leaves here while the open project is still whole.
    if (!AskToSaveProject()) return;
    CloseProject();
    // A No to saving left the flag set. The project it referred to is closed now, and only a
    // successful import sets it again.
    ProjectModified = false;
    ProjectPath.clear();  // Save must not put the list in the place of the project that was open
    SetMainWindowTitle(ProjectName);
    TimelineOffset = 0;
    const bool imported = ImportEdl(MainWindow);
    if (imported) ProjectModified = true;
    // Closing the project let go of the devices' formats, without which no monitor shows a picture.
    ReopenPlaylists();
    if (imported) GotoPosition(MsToFrames(CompositionStartMs()));
    // These run after a failed import as well, since the earlier project has been closed either
    // way and must vanish from the windows.
    UpdateItemWindows();
    RefreshBinWindows(true);
    RedrawSections();
}

void CopyToPopup(UINT id) {
    char text[500] = "";
    // The wording is taken from the main menu, so an item has to be there before it can be copied.
    // The order of the calls is the order in the pop-up menu.
    GetMenuStringA(MainMenu, id, text, sizeof text, MF_BYCOMMAND);
    AppendMenuA(AddPopupMenu, MF_STRING, id, text);
}

}  // namespace

void BuildImportMenus() {
    constexpr int kMediaMenuPosition = 2;
    AddPopupMenu = CreatePopupMenu();
    // Found by position: the third menu of the bar and the first entry in it. Moving either in the
    // menu resource means changing the numbers here.
    ChangeSourceMenu = GetSubMenu(GetSubMenu(MainMenu, kMediaMenuPosition), 0);

    CopyToPopup(IDM_ADD_MEDIA);
    const int count = std::min<int>(FILE_GetFileUtilitiesDeviceNum(0, 0, "ALL"), kMaxImportDevices);
    for (int index = 0; index < count; ++index) {
        const auto device = FindImportDevice(index);
        // A device that does not answer gets no menu items but keeps its index, so command ids and
        // ImportDirectories still agree for those after it.
        if (!device) continue;
        const std::string text = media::Format("Import %s", device->name);
        // Each item goes directly before Add Transitions, so the devices appear in the order of
        // their indexes.
        InsertMenuA(MainMenu, IDM_ADD_TRANSITIONS, MF_BYCOMMAND, IDM_IMPORT_FIRST + index, text.c_str());
        CopyToPopup(IDM_IMPORT_FIRST + index);
        AppendMenuA(ChangeSourceMenu, MF_STRING, IDM_CHANGE_SOURCE_FIRST + index, device->name);
    }
    CopyToPopup(IDM_ADD_TRANSITIONS);
    CopyToPopup(IDM_ADD_EFFECTS);
    AppendMenuA(AddPopupMenu, MF_SEPARATOR, 0, nullptr);
    CopyToPopup(IDM_NEW_BIN);
    // One folder for each device index, passed-over ones included, and three for the Add commands:
    // two devices make five. They start empty.
    ImportDirectories.assign(count + kAddKindCount, {});
}

CommandGroup ImportCommands() {
    static const CommandEntry commands[] = {
        {IDM_ADD_MEDIA, kStopFirst, AddMedia},
        {IDM_ADD_TRANSITIONS, kStopFirst, AddTransitions},
        {IDM_ADD_EFFECTS, kStopFirst, AddEffects},
        {{IDM_IMPORT_FIRST, IDM_IMPORT_LAST}, kStopFirst, ImportThroughDevice},
        {IDM_CHANGE_SOURCE_MEDIA, kKeepPlaying, ChangeSourceMedia},
        {{IDM_CHANGE_SOURCE_FIRST, IDM_CHANGE_SOURCE_LAST}, kStopFirst, ChangeSourceThroughDevice},
        {IDM_IMPORT_EDL, kStopFirst, ImportEditList},
        {IDM_EXPORT_EDL, kStopFirst, [] { ExportEdl(MainWindow); }},
    };
    return commands;
}

}  // namespace corvel
