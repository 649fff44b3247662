// The commands that make, open and save projects, and end the editor.
#include <algorithm>

#include "callback/texts/common.h"
#include "callback/texts/project.h"
#include "callback/texts/settings.h"
#include "editor/base/program.h"
#include "editor/bins/bin_window.h"
#include "editor/bins/monitors/preview.h"
#include "editor/composition/item_selection.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/sections.h"
#include "editor/composition/status_help.h"
#include "editor/composition/time_ruler.h"
#include "editor/composition/time_view.h"
#include "editor/dialogs/settings_dialogs.h"
#include "editor/engine/device_setup.h"
#include "editor/engine/playlists.h"
#include "editor/model/clipboard.h"
#include "editor/model/edit_state.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/project.h"
#include "editor/model/undo.h"
#include "editor/project/project_file.h"
#include "editor/settings/directories.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/shell/command_dispatch.h"
#include "editor/shell/command_steps.h"
#include "editor/ui/common_dialogs.h"
#include "editor/ui/recent_projects.h"
#include "editor/ui/timers.h"
#include "editor/ui/title.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/file_dialog_start.h"

namespace corvel {
namespace {

constexpr char kProjectPattern[] = "*.vxx";

FileDialog ProjectDialog(TextId title) {
    return {.title = MyLoadString(title),
            .filter = FilterEntry(MyLoadString(Text::FilterProject), kProjectPattern),
            .folder = FirstDirectory(VersionDirectories),
            .name = kProjectPattern};
}

void RecordRecent(const std::string& path) {
    if (!media::EqualNoCase(RecentProjects.front(), path)) {
        std::shift_right(RecentProjects.begin(), RecentProjects.end(), 1);
        RecentProjects.front() = path;
    }
    ShowRecentProjects();
}

// Without a path, so that Save cannot put what comes next in the place of the project that was open.
void EmptyProject() {
    CloseProject();
    ProjectPath.clear();
    ProjectModified = false;
}

void ReopenBins(bool withSubBins) {
    CloseAllBinWindows();
    OpenRootBin(withSubBins);
}

// The playback monitor holds nothing of a new or loaded project, nor of the one that a failed load emptied,
// until its picture at the cursor is asked for.
void ShowNewCursorPicture() {
    PreviewAtPosition(FramesToMs(CursorFrame), kScrubVideo, false);
}

// A new project is shown from its beginning and its first rows, with the cursor at its start.
void ShowProjectStart() {
    TimeOrigin = 0;
    for (Section* section : {&VideoSection(), &AudioSection()}) {
        section->firstRow = 0;
        RefreshRows(*section);
    }
    DrawPositionCursor(0);
}

void NewProject() {
    const bool mayClose = AskToSaveProject();
    if (mayClose && RunMainDialog("GETNEWPROJECTNAME", NewProjectNameDlgProc) == IDOK) {
        EmptyProject();
        ImportMediaDirectories.clear();
        SetMainWindowTitle(ProjectName);
    } else {
        // Cancel keeps the project that is open; with none, the user is to open one.
        if (ProjectName.empty()) PostCommand(IDM_OPEN_PROJECT);
        return;
    }
    CheckProjectDevices();
    if (ShowNewProjSettings) ChooseStartupDevices();
    ReopenPlaylists();
    RetimeSourceItems();
    ShowProjectStart();
    RebuildTimeline();
    ReopenBins(false);
    ShowNewCursorPicture();
}

// The autosave file goes at exit, so a project from there has yet to be saved under a name of its own.
bool IsAutosave(const std::string& path) {
    return media::EqualNoCase(media::ExtensionOf(path), media::ExtensionOf(AutosavePath()));
}

bool ReplaceProject(const std::string& path) {
    EmptyProject();
    const bool loaded = LoadProject(path, VideoItems, AudioItems, false, ProjectName);
    if (loaded && !IsAutosave(path)) ProjectPath = path;
    KeepRenders();
    ApplyDeviceFormats();
    ReopenPlaylists();
    SetMainWindowTitle(ProjectName);
    ProjectModified = loaded && IsAutosave(path);
    CheckQualityCommands();
    RebuildTimeline();
    RefreshBinWindows(true);
    RedrawSections();
    ShowNewCursorPicture();
    return loaded;
}

void OpenProject() {
    if (!AskToSaveProject()) return;
    const std::string path = ProjectDialog(Text::OpenProjectTitle).Open(MainWindow);
    if (path.empty()) {
        if (ProjectName.empty()) PostCommand(IDM_NEW_PROJECT);
        return;
    }
    if (ReplaceProject(path) && !ProjectPath.empty()) RecordRecent(path);
    ReopenBins(true);
}

void OpenRecentProject(UINT id) {
    // Saving first may move the entries.
    const size_t place = id - IDM_RECENT_FIRST;
    const std::string path = RecentProjects[place];
    if (path.empty() || !AskToSaveProject()) return;
    if (ReplaceProject(path)) {
        const auto entry = RecentProjects[place] == path ? RecentProjects.begin() + place
                                                         : std::ranges::find(RecentProjects, path);
        if (entry != RecentProjects.end()) std::swap(RecentProjects.front(), *entry);
        RecordRecent(path);
    }
    ReopenBins(true);
}

void NoteSavedAs(const std::string& path) {
    ProjectPath = path;
    KeepRenders();
    ProjectModified = false;
    SetMainWindowTitle(ProjectName);
    ShowStatusHelp(Help::ProjectSaved, path);
}

std::string NextVersionName() {
    for (int version = 0;; ++version) {
        const std::string name = ProjectVersionName(ProjectName, version);
        if (!win::FileExists(FirstDirectory(VersionDirectories) + name)) return name;
    }
}

void SaveVersion() {
    StopPlaybackFirst();
    FileDialog dialog = ProjectDialog(Text::SaveProjectTitle);
    // A name from a project file may be too long to save in its own folder; its proposal is cut to fit.
    dialog.name = win::FitFileDialogStart(dialog.folder, NextVersionName(), win::kLongestReplacedPath).name;
    const std::string chosen = dialog.SaveWithoutAsking(MainWindow);
    if (chosen.empty()) return;
    const std::string path = media::WithExtension(chosen, kProjectExtension);
    if (path.size() > win::kLongestReplacedPath) return ShowMessage(Text::PathTooLong);
    if (win::FileExists(path) &&
        AppMessageBox(Text::OverwriteFile, {}, path, kTaskBox | MB_YESNO | MB_ICONSTOP) != IDYES)
        return;
    if (!SaveProject(path)) return;
    NoteSavedAs(path);
    RecordRecent(path);
}

void Save() {
    if (ProjectPath.empty()) return SaveVersion();
    if (!SaveProject(ProjectPath)) return;
    DeleteFormerRenders();
    NoteSavedAs(ProjectPath);
}

std::string MergeFilter() {
    std::string filter;
    for (const TextId name :
         {Text::FilterWorkfiles, Text::FilterVersion5Workfiles, Text::FilterVersion4Workfiles,
          Text::FilterVersion3Workfiles, Text::FilterLibraryWorkfiles}) {
        const char* const pattern = name == Text::FilterLibraryWorkfiles ? "*.vxl" : kProjectPattern;
        filter += FilterEntry(media::Format("%s (%s)", MyLoadString(name), pattern), pattern);
    }
    return filter;
}

// The other project's composition arrives on the clipboard, for the user to place.
void MergeProject() {
    FileDialog dialog = ProjectDialog(Text::MergeProjectTitle);
    dialog.filter = MergeFilter();
    const std::string path = dialog.Open(MainWindow);
    if (path.empty()) return;
    ClearUndo();
    ClearClipboard();
    ForgetCurrentItem();

    ItemList merged;
    const bool loaded = LoadProject(path, merged, merged, true, ProjectName);
    RetimeSourceItems();
    if (loaded) SetClipboard(merged);
    UpdateItemWindows();
    RefreshBinWindows(false);
    RedrawSections();
    if (!merged.empty()) SendCommand(IDM_PASTE_INSERT);
}

bool RecoverAutosave() {
    const std::string path = AutosavePath();
    if (!win::File::OpenForReading(path) ||
        AskMessage(Text::AskLoadAutosave, MB_YESNO | MB_ICONSTOP, kEditionName) != IDYES)
        return false;
    if (ReplaceProject(path)) {
        AutoSaveProject();
        return true;
    }
    // It may be the only copy of that work, and the next autosave would replace it.
    CopyFileA(path.c_str(), (path + ".bak").c_str(), FALSE);
    return false;
}

void OpenStartupProject() {
    FirstTimeStarting = 0;
    const std::string last = RecentProjects.front();
    const bool loaded =
        RecoverAutosave() || (LoadLastProject == kLoadLastProject && !last.empty() && ReplaceProject(last));
    if (!loaded && LoadLastProject == kAskForProject)
        PostCommand(last.empty() ? IDM_NEW_PROJECT : IDM_OPEN_PROJECT);
    if (AutoSaveOn) StartTimer(MainWindow, IDT_AUTOSAVE, AutoSaveOn * 60'000u);
    if (!loaded && !(VideoPlaylist.info.Flags & AudioPlaylist.info.Flags & PlaylistFlag::kDvOutput)) {
        EnableCommand(IDM_DV_PRINT_ALL, false);
        EnableCommand(IDM_DV_PRINT_SELECTION, false);
    }
}

// Stored at once, since with the item unticked nothing is stored at exit.
void ToggleSaveSettingsOnExit(UINT id) {
    const bool save = !IsCommandChecked(id);
    CheckCommand(id, save);
    OpenUserIni()->SetInt("COMPOSITION", "SaveLayout", save);
}

void ClearComposition() {
    if (!AskToSaveProject()) return;
    DeleteCompositionItems();
    RefreshPlayback(0, kPreviewAreaStartMs, true);
    RefreshPlayback(0, kPreviewAreaStartMs, false);
    RefreshBinWindows(false);
    RedrawSections();
    AnnounceCurrentItem();
}

}  // namespace

CommandGroup ProjectCommands() {
    static const CommandEntry commands[] = {
        {IDM_NEW_PROJECT, kStopFirst, NewProject},
        {IDM_OPEN_PROJECT, kStopFirst, OpenProject},
        {{IDM_RECENT_FIRST, IDM_RECENT_LAST}, kStopFirst, OpenRecentProject},
        {IDM_SAVE_PROJECT, kKeepPlaying, Save},
        {IDM_SAVE_VERSION, kStopFirst, SaveVersion},
        {IDM_MERGE_PROJECT, kStopFirst, MergeProject},
        {IDM_STARTUP_WORK_FILE, kKeepPlaying, OpenStartupProject},
        {IDM_CLEAR_COMPOSITION, kStopFirst, ClearComposition},
        {IDM_SAVE_SETTINGS_ON_EXIT, kKeepPlaying, ToggleSaveSettingsOnExit},
        {IDM_EXIT, kKeepPlaying, [] { PostMessageA(MainWindow, WM_CLOSE, 0, 0); }},
    };
    return commands;
}

}  // namespace corvel
