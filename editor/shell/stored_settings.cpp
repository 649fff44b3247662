/*
 * Moves the editor's remembered state between its global variables and two files: the settings ini
 * and the command table's file. Loading builds the command table first, then fills the preferences
 * and monitor slots, and ticks the menu from those values last. Loading and saving of the slots
 * share one visitor, so their keys cannot drift apart. Window rectangles are written here, but
 * LoadSettings does not read them back itself.
 */
#include "editor/shell/stored_settings.h"

#include "callback/include/ini.h"
#include "callback/include/texts.h"
#include "callback/texts/support.h"
#include "editor/base/program.h"
#include "editor/bins/monitors/monitor.h"
#include "editor/engine/device_setup.h"
#include "editor/resources/commands.h"
#include "editor/settings/devices.h"
#include "editor/settings/directories.h"
#include "editor/settings/preferences.h"
#include "editor/shell/command_steps.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/command_table.h"
#include "editor/ui/placement.h"
#include "editor/ui/recent_projects.h"
#include "editor/ui/saved_rect.h"
#include "libs/media/text.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

// The first three are ini sections and the last is a key within kPaths. Renaming one would orphan
// the values already stored under it.
constexpr char kComposition[] = "COMPOSITION";
constexpr char kPreview[] = "PREVIEW";
constexpr char kPaths[] = "UserPaths";
constexpr char kCommandFileKey[] = "CommandSettingsFile";

// The kind that each slot has before the ini is read. The order matters because the slot's index
// is part of its stored keys.
constexpr unsigned kSlotKinds[kMaxMonitors] = {kMonitorPlayback, kMonitorResult, kMonitorSource2,
                                               kMonitorSource1};

void CheckPreferenceCommands() {
    // A level outside the menu's range ticks nothing. The ids run on from IDM_ZOOM_SINGLE_FRAME,
    // so level 2 ticks that id plus 2; level 0 has two commands, told apart by the label spacing.
    if (ZoomLevel >= 0 && ZoomLevel <= IDM_ZOOM_3_SECONDS - IDM_ZOOM_SINGLE_FRAME) {
        const bool wide = ZoomLevel == 0 && PixelsBetweenTimelineLabels >= WidePixelsBetweenTimelineLabels;
        CheckCommand(wide ? IDM_ZOOM_SINGLE_FRAME_WIDE : IDM_ZOOM_SINGLE_FRAME + ZoomLevel, true);
    }
    if (UndoLevel <= IDM_UNDO_LEVEL_LAST - IDM_UNDO_LEVEL_FIRST)
        CheckCommand(IDM_UNDO_LEVEL_FIRST + UndoLevel, true);
    // ShowByTitle wins if both flags are set, and filmstrips are what remains when neither is.
    CheckCommand(ShowByTitle ? IDM_TITLES_ONLY : ShowByEndPictures ? IDM_END_PICTURES : IDM_FILMSTRIPS, true);
    CheckCommand(LibTitlesAreFiles ? IDM_BIN_FILE_NAME_TITLES : IDM_BIN_EDITABLE_TITLES, true);
    CheckCommand(IDM_SCRUB_AUDIO, ScrubA_V & kScrubAudio);
    CheckCommand(IDM_SCRUB_VIDEO, ScrubA_V & kScrubVideo);
    CheckCommand(IDM_LOOP_PLAYBACK, LoopPlayback);
    CheckCommand(IDM_PREVIEW_WHILE_RENDER, ShowPreview);
    CheckQualityCommands();
    CheckCommand(IDM_OPEN_FINAL_FILES, OpenFinals);
    CheckCommand(IDM_OPEN_THUMBNAIL_FILES, OpenThumbnails);
    CheckCommand(IDM_SHOW_AUDIO_GRAPHS, ShowVolumeOn);
    CheckCommand(IDM_SHOW_OPACITY_GRAPHS, ShowTansparencyOn);
    CheckCommand(IDM_SHOW_MARKERS, ShowMarkers);
}

// Calls `visit(key, variable)` for what each monitor slot stores besides its rectangle.
void ForEachSlotValue(auto visit) {
    for (int index = 0; index < kMaxMonitors; ++index) {
        // The slot's index ends the key, so slot 2 stores its zoom as "zoomSize2".
        const auto key = [index](const char* stem) { return stem + std::to_string(index); };
        MonitorSlot& slot = MonitorSlots[index];
        visit(key("topviewport"), slot.verticalPan);
        visit(key("leftviewport"), slot.horizontalPan);
        visit(key("zoomSize"), slot.zoom);
        visit(key("ZoomToFit"), slot.fitToWindow);
        visit(key("OptimizeToolDrawing"), slot.optimizeToolDrawing);
        visit(key("Type"), slot.kind);
    }
}

void LoadMonitorSlots(CVexilIni& ini) {
    // The defaults must be in place first: each value is passed to the ini as its own fallback, so
    // a missing key keeps what FirstMonitorSlot gave.
    for (int index = 0; index < kMaxMonitors; ++index)
        MonitorSlots[index] = FirstMonitorSlot(kSlotKinds[index]);
    ForEachSlotValue([&]<typename T>(const std::string& key, T& value) {
        // Floating-point fields are read as floats; the others pass through int, which also covers
        // flags and the kind.
        if constexpr (std::is_floating_point_v<T>) {
            value = ini.GetFloat(kPreview, key.c_str(), value);
        } else {
            value = static_cast<T>(ini.GetInt(kPreview, key.c_str(), static_cast<int>(value)));
        }
    });
}

void SaveMonitors(CVexilIni& ini) {
    // Open monitors hold newer values than their slots, so they are copied in before the slots are
    // written.
    StoreOpenMonitorsInSlots();
    ForEachSlotValue([&]<typename T>(const std::string& key, T value) {
        if constexpr (std::is_floating_point_v<T>) {
            ini.SetFloat(kPreview, key.c_str(), value);
        } else {
            ini.SetInt(kPreview, key.c_str(), static_cast<int>(value));
        }
    });
    for (int index = 0; index < kMaxMonitors; ++index)
        SaveRect(ini, kPreview, MonitorRects[index], "Initial", std::to_string(index));
    for (const unsigned kind : kSlotKinds) {
        // This key ends in the monitor's kind, not its slot index, and records whether such a
        // monitor is open.
        ini.SetBool(kPreview, media::Format("PreviewOn%u", kind).c_str(), FindMonitorByKind(kind));
    }
}

RECT RestoredRect(HWND window) {
    // A minimized or maximized window does not show its normal size, so that is taken from its
    // placement instead.
    if (!IsIconic(window) && !IsZoomed(window)) return win::WindowRect(window);
    WINDOWPLACEMENT placement{.length = sizeof placement};
    GetWindowPlacement(window, &placement);
    return placement.rcNormalPosition;
}

void SaveWindowPlaces(CVexilIni& ini) {
    SaveRect(ini, "Application", RestoredRect(MainWindow));
    ini.SetInt("Application", "Maximized", MainWindowShowState);
    if (CompositionWindow) SaveRect(ini, kComposition, win::WindowRect(CompositionWindow));

    // The flag is written either way, but the rectangle only while the window exists, so a closed
    // window keeps its last stored place.
    ini.SetBool(kComposition, "SHOWVUMETER", VuMeterWindow);
    if (VuMeterWindow) SaveRect(ini, "VUMETER", win::WindowRect(VuMeterWindow));

    ini.SetBool(kComposition, "ShowItemFloater", FloaterWindow);
    if (FloaterWindow) SaveRect(ini, "ITEMFLOATER", win::WindowRect(FloaterWindow), "Floater");
    ini.SetInt("ITEMFLOATER", "SplitHeight", FloaterSplitHeight);

    SaveMonitors(ini);
}

}  // namespace

void LoadSettings() {
    const Ini ini = OpenIni(UserSettingsPath().c_str());
    // The stored path only marks that the user has a file of their own.
    const std::string shipped = DefaultInterfacePath();
    // A missing key falls back to the shipped path and so picks the shipped file. Any other stored
    // text picks UserInterfacePath(), whatever that text says.
    BuildCommandTable(
        ini->GetString(kPaths, kCommandFileKey, shipped.c_str()) == shipped ? shipped : UserInterfacePath());
    OnlineSupportAddress = MyLoadString(Text::OnlineSupportAddress);

    ResetDeviceFormats();
    ApplyDeviceFormats();

    ini->BeginBatch();
    LoadPreferences(*ini);
    LoadMonitorSlots(*ini);
    CheckCommand(IDM_SAVE_SETTINGS_ON_EXIT, ini->GetBool(kComposition, "SaveLayout", true));
    ini->EndBatch();
    // Reads the variables that LoadPreferences fills, so it cannot move above it.
    CheckPreferenceCommands();
    ShowRecentProjects();

    LoadDirectorySettings();
    LoadImportDirectories(*ini);
}

void SaveSettings() {
    const Ini ini = OpenIni(UserSettingsPath().c_str());
    ini->BeginBatch();
    // From the next start on, this makes LoadSettings choose the user's file, which
    // SaveToolbarSettings writes below.
    ini->SetString(kPaths, kCommandFileKey, UserInterfacePath().c_str());
    SaveWindowPlaces(*ini);
    SavePreferences(*ini, !BinWindowHandles().empty());
    ini->EndBatch();

    SaveDirectorySettings();
    SaveToolbarSettings(UserInterfacePath());
}

}  // namespace corvel
