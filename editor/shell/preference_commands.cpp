// The commands that open the preference dialogs and follow up on what they changed.
#include <utility>
#include <vector>

#include "editor/bins/bin_window.h"
#include "editor/bins/monitors/preview.h"
#include "editor/bins/select_masks.h"
#include "editor/composition/composition_window.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/time_ruler.h"
#include "editor/dialogs/settings_dialogs.h"
#include "editor/engine/device_setup.h"
#include "editor/engine/playlists.h"
#include "editor/floater/floater.h"
#include "editor/model/device_formats.h"
#include "editor/model/project.h"
#include "editor/model/thumbnails.h"
#include "editor/model/undo.h"
#include "editor/settings/preferences.h"
#include "editor/shell/command_dispatch.h"
#include "editor/shell/command_steps.h"
#include "editor/shell/toolbar_dialog.h"
#include "editor/ui/common_dialogs.h"
#include "editor/ui/drawing.h"
#include "libs/media/scope_exit.h"

namespace corvel {
namespace {

BOOL CALLBACK RepaintWindow(HWND window, LPARAM) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    return TRUE;
}

void ApplyInterfaceScheme() {
    CreateInterfaceBrushes();
    DrawTimeRuler();
    LayoutCompositionStatus();
    RelayoutBinWindows();
    if (FloaterWindow) CreateItemFloater(MainWindow);
    DestroyItemWindows();
    UpdateItemWindows();
    EnumThreadWindows(GetCurrentThreadId(), RepaintWindow, 0);
}

void EditInterface() {
    RunMainDialog("INTERFACE", InterfaceDlgProc);
    ApplyInterfaceScheme();
}

void EditToolbar() {
    RunToolbarDialog(MainWindow);
    LayoutCompositionStatus();
}

void EditMasterGain() {
    if (RunMainDialog("MASTERGAIN", MasterGainDlgProc) == IDOK) ResendAudioGraphs();
}

void EditSelectMasks() {
    if (OpenSelectCriteriaDialog(MainWindow)) LoadAllSelectMasks();
}

void ChooseBackgroundColor() {
    if (!PickColor(MainWindow, BackgroundColor) || !CancelPreviewRequests()) return;
    DestroyItemWindows();
    UpdateItemWindows();
    ClosePlaylists();
    // The hidden blank background is rendered again, in the new colour, when it is next needed.
    RefreshPlayback(ZoneMs(Zone::AudioStart), kTimelineEndMs, true);
    RebuildComposition();
}

void ReopenAllSources() {
    {
        const media::ScopedValue closeFinals(OpenFinals, 0);
        const media::ScopedValue closeThumbnails(OpenThumbnails, 0);
        RefreshAllThumbnails();
    }
    RefreshAllThumbnails();
}

// What the times of the undo history are measured in.
auto Timing() {
    std::vector<std::pair<int, int>> rates;
    for (const ImageFormatStruct& format : VideoWritingFormats) rates.emplace_back(format.Rate, format.Scale);
    for (const AudioFormatStruct& format : AudioWritingFormats)
        rates.emplace_back(format.SamplesPerSecond, 0);
    return rates;
}

void EditDevices() {
    const auto timing = Timing();
    if (!ReleaseDevicesAndItems(true)) return;
    WriterSettingsChanged = false;
    // Leaving the dialog with Escape undoes nothing, so the editor follows it whatever it answers.
    RunMainDialog("SETSETTINGS", SetSettingsDlgProc);
    // The history outlives other devices, but not files opened anew or another rate.
    if (WriterSettingsChanged || Timing() != timing) ClearUndo();
    if (WriterSettingsChanged) ReopenAllSources();
    ReopenPlaylists();
    RetimeSourceItems();
    RebuildTimeline();
}

void SetUndoLevel(UINT id) {
    CheckOneCommand(IDM_UNDO_LEVEL_FIRST, IDM_UNDO_LEVEL_LAST, id);
    UndoLevel = id - IDM_UNDO_LEVEL_FIRST;
    if (UndoLevel == 0) ClearUndo();
}

void ToggleScrub(UINT id) {
    const int bit = id == IDM_SCRUB_VIDEO ? kScrubVideo : kScrubAudio;
    ScrubA_V ^= bit;
    CheckCommand(id, ScrubA_V & bit);
}

auto Dialog(const char* templateName, DLGPROC procedure) {
    return [=] { RunMainDialog(templateName, procedure); };
}

}  // namespace

CommandGroup PreferenceCommands() {
    static const CommandEntry commands[] = {
        {IDM_INTERFACE_PREFERENCES, kKeepPlaying, EditInterface},
        {IDM_TOOLBAR_PREFERENCES, kKeepPlaying, EditToolbar},
        {IDM_MISC_PREFERENCES, kKeepPlaying, Dialog("MISCPREF", MiscPrefDlgProc)},
        {IDM_TRIM_PREFERENCES, kKeepPlaying, Dialog("TRIM_PREF", TrimPrefDlgProc)},
        {IDM_SCRUB_PREFERENCES, kKeepPlaying, Dialog("SCRUBSETTINGSDIALOG", ScrubSettingsDlgProc)},
        {IDM_TIMELINE_PREFERENCES, kKeepPlaying, Dialog("TIMELINE_SETTINGS", TimelineSettingsDlgProc)},
        {IDM_DIRECTORIES, kStopFirst, Dialog("DIRECTORIES", DirectoriesDlgProc)},
        {IDM_DRAG_DROP_PREFERENCES, kKeepPlaying, [] { OpenDragDropPrefsDialog(MainWindow); }},
        {IDM_SNAP_PREFERENCES, kKeepPlaying, [] { OpenSnapPrefsDialog(MainWindow); }},
        {IDM_MODIFY_SHOW_LIST, kKeepPlaying, EditSelectMasks},
        {IDM_RELOAD_SELECT_MASKS, kKeepPlaying, LoadAllSelectMasks},
        {IDM_MASTER_GAIN, kKeepPlaying, EditMasterGain},
        {IDM_BACKGROUND_COLOR, kStopFirst, ChooseBackgroundColor},
        {IDM_EDITING_SETTINGS, kStopFirst, EditDevices},
        {{IDM_UNDO_LEVEL_FIRST, IDM_UNDO_LEVEL_LAST}, kStopFirst, SetUndoLevel},
        {{IDM_SCRUB_VIDEO, IDM_SCRUB_AUDIO}, kKeepPlaying, ToggleScrub},
        {IDM_PREVIEW_WHILE_RENDER, kStopFirst, [](UINT id) { TogglePreference(ShowPreview, id); }},
    };
    return commands;
}

}  // namespace corvel
