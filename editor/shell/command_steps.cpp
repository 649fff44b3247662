/*
 * Holds the short sequences that several commands share: halting playback, offering to save,
 * letting go of previews, playlists and the current item, and bringing playlists and item windows
 * back afterwards. PlaylistsCurrent ties the two halves together, as ReleaseDevicesAndItems clears
 * it and RebuildComposition sets it again from the result of the rebuild. Steps that can be
 * refused report it as false, and the caller has to stop there.
 */
#include "editor/shell/command_steps.h"

#include "callback/texts/shell.h"
#include "editor/base/program.h"
#include "editor/bins/bin_window.h"
#include "editor/bins/monitors/preview.h"
#include "editor/composition/item_selection.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/sections.h"
#include "editor/composition/time_ruler.h"
#include "editor/dialogs/settings_dialogs.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/model/clipboard.h"
#include "editor/model/edit_state.h"
#include "editor/model/project.h"
#include "editor/model/undo.h"
#include "editor/resources/commands.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/messages.h"

namespace corvel {

void StopPlaybackFirst() {
    if (IsPlaying) StopPlayback();
}

bool StopIfMoving() {
    if (!IsPlaying && ShuttleLevel == kShuttleStopped) return false;
    StopPlayback();
    return true;
}

bool AskToSaveProject() {
    // The question comes up again while ProjectModified is still set after a save, so only a save
    // that cleared the flag, or a No, lets the caller go on.
    while (ProjectModified) {
        const int answer = AskMessage(Text::SaveChangesToProject, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer != IDYES) return answer == IDNO;
        SendCommand(IDM_SAVE_PROJECT);
    }
    return true;
}

ItemStruct* CurrentCompositionItem() {
    return CurrentItem && CurrentItem->OnComposition ? CurrentItem : nullptr;
}

void ForgetCurrentItem() {
    MakeCurrent(nullptr);
    AnnounceCurrentItem();
}

bool ReleaseDevicesAndItems(bool keepUndo) {
    // This has to come first: it is the one step that can refuse, and when it does, the current
    // item, playlists, undo history and clipboard are still untouched.
    if (!CancelPreviewRequests()) return false;
    ForgetCurrentItem();
    RefreshBinWindows(false);
    RedrawSections();
    ClosePlaylists();
    PlaylistsCurrent = false;
    if (!keepUndo) ClearUndo();
    ClearClipboard();
    return true;
}

bool RebuildComposition() {
    if (!PlaylistsCurrent) ClosePlaylists();
    PlaylistsCurrent = RebuildEnabledPlaylists(0, CompositionLimitMs());
    return PlaylistsCurrent;
}

void ShowChangedSources() {
    DestroyItemWindows();
    UpdateItemWindows();
    RefreshBinWindows(false);
}

void RebuildTimeline() {
    DestroyItemWindows();
    RefreshTimeView();
}

void CheckQualityCommands() {
    CheckOneCommand(IDM_USE_THUMBNAIL_FILES, IDM_USE_FINAL_FILES,
                    CurrentQuality == kThumbnailFiles ? IDM_USE_THUMBNAIL_FILES : IDM_USE_FINAL_FILES);
}

int RunMainDialog(const char* templateName, DLGPROC procedure, LPARAM parameter) {
    return AppDialogBoxParam(AppInstance, templateName, MainWindow, procedure, parameter);
}

void ChooseStartupDevices() {
    if (RunMainDialog("SETSETTINGS_STARTUP", SetSettingsDlgProc, 1) == IDOK) FillExportDevices();
}

}  // namespace corvel
