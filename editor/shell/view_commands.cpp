// The commands that open and close the floating windows, and change what the timeline shows.
#include "editor/shell/view_commands.h"

#include "callback/include/ini.h"
#include "callback/include/texts.h"
#include "callback/texts/bins.h"
#include "editor/bins/bin_contents.h"
#include "editor/bins/bin_window.h"
#include "editor/bins/monitors/monitor.h"
#include "editor/bins/monitors/preview.h"
#include "editor/bins/monitors/vu_meter.h"
#include "editor/composition/composition_window.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/sections.h"
#include "editor/composition/time_ruler.h"
#include "editor/composition/time_view.h"
#include "editor/composition/waveform.h"
#include "editor/composition/zoom.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/floater/floater.h"
#include "editor/model/device_formats.h"
#include "editor/model/edit_state.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/shell/command_dispatch.h"
#include "editor/shell/command_steps.h"
#include "editor/ui/placement.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

// Floating windows

constexpr unsigned kMonitorKinds[] = {kMonitorPlayback, kMonitorResult, kMonitorSource1, kMonitorSource2};

// ToggleMonitor flips whatever state it finds, so the test makes this harmless for a monitor that
// is already open. CloseMonitor does the same the other way round.
void OpenMonitor(unsigned kind) {
    if (!FindMonitorByKind(kind)) ToggleMonitor(MainWindow, kind);
}

void CloseMonitor(unsigned kind) {
    if (FindMonitorByKind(kind)) ToggleMonitor(MainWindow, kind);
}

void ChangeMonitors(UINT id) {
    const int before = MonitorCount;
    switch (id) {
        case IDM_SHOW_PLAY_MONITOR: ToggleMonitor(MainWindow, kMonitorPlayback); break;
        case IDM_SHOW_RESULT_MONITOR: ToggleMonitor(MainWindow, kMonitorResult); break;
        case IDM_SHOW_SOURCE_MONITOR:
            // Opens the first source monitor that is missing. With both open the call does
            // nothing, and UpdateWindowMenu greys the item in that state.
            OpenMonitor(FindMonitorByKind(kMonitorSource1) ? kMonitorSource2 : kMonitorSource1);
            break;
        // Takes the other ids in the command's range, which act on all four kinds: show all opens
        // the missing ones, anything else closes the open ones.
        default:
            for (const unsigned kind : kMonitorKinds)
                (id == IDM_SHOW_ALL_MONITORS ? OpenMonitor : CloseMonitor)(kind);
    }
    UpdateWindowMenu();
    // A monitor opens empty; its picture at the cursor, and with it an open effect's tools, must be asked
    // for.
    if (MonitorCount > before && !IsPlaying) PreviewAtPosition(FramesToMs(CursorFrame), kScrubVideo, false);
}

// The kind comes in lParam, and an unknown one matches nothing. A monitor that was closed is
// opened too, since CloseMonitor then has nothing to do.
void RecreateMonitor(CommandCall& call) {
    for (const unsigned kind : kMonitorKinds) {
        if (call.lParam != static_cast<LPARAM>(kind)) continue;
        CloseMonitor(kind);
        OpenMonitor(kind);
    }
    UpdateWindowMenu();
}

void ToggleVuMeter() {
    if (VuMeterWindow) {
        SaveVuMeterRect();
    } else if (CreateVuMeterWindow(MainWindow)) {
        // A new meter is told its channels and given its table right away. The table goes by
        // address, not as a copy made here.
        SendMessageA(VuMeterWindow, kVuSetStereo, 0, AudioPlaylistFormats[CurrentQuality].Channels > 1);
        SendMessageA(VuMeterWindow, kVuSetTable, 0, reinterpret_cast<LPARAM>(VuMeterTable.data()));
    }
    UpdateWindowMenu();
}

void ToggleItemFloater() {
    if (FloaterWindow) {
        CloseItemFloater();
    } else {
        CreateItemFloater(MainWindow);
    }
    UpdateWindowMenu();
}

void ShowRootBin() {
    // Recorded before the window is looked for, so the setting says open whether the bin is merely
    // shown again or has to be created.
    OpenIni("Bins", "ini")->SetInt(MyLoadString(Text::RootBin), "IsClosed", 0);
    if (const BinWindowRecord* root = FindBinWindowByPath(kRootBinPath)) {
        ShowWindow(root->window, SW_SHOW);
        SetFocus(root->window);
    } else {
        OpenRootBin(false);
    }
}

void AddBin() {
    NewBin();
    RefreshBinWindows(false);
}

// Passes the command on unchanged for the bin to interpret, and drops it when no bin window is
// open. It is posted, so this returns before the bin has acted.
void ForwardToFrontBin(CommandCall& call) {
    if (const BinWindowRecord* bin = FrontmostBinWindow())
        win::PostCommand(bin->window, call.id, call.lParam);
}

// The Composition window

// What the status strip adds to the window's height: nothing while it shares the toolbar's row.
int StatusStripHeight() {
    if (!ShowStatusBar || ShowStatusAtTop) return 0;
    const win::MeasuringDc dc;
    const win::Selection font(dc, InterfaceFont);
    return win::TextSize(dc, "0").cy + 8;
}

void ToggleStatusStrip(UINT id) {
    RECT rect = win::WindowRect(CompositionWindow);
    // StatusStripHeight reads the preferences that are about to change, so the old height must
    // come off before the toggle and the new one go on after it. With a 24-pixel strip, a bottom
    // at 700 goes to 724 when the strip appears and back to 700 when it goes.
    rect.bottom -= StatusStripHeight();
    TogglePreference(id == IDM_STATUS_AT_TOP ? ShowStatusAtTop : ShowStatusBar, id);
    rect.bottom += StatusStripHeight();

    // A strip below the screen's edge would be of no use: take its room from the sections then.
    MONITORINFO screen{sizeof screen};
    GetMonitorInfoA(MonitorFromWindow(CompositionWindow, MONITOR_DEFAULTTONEAREST), &screen);
    // A window without a strip below always gets its new size; a growing one does so only if it
    // still ends within the work area. Otherwise the size stays and the layout below fits the
    // strip inside.
    if (StatusStripHeight() == 0 || rect.bottom <= screen.rcWork.bottom) win::Place(CompositionWindow, rect);
    UpdateStatusStripMenu();
    LayoutCompositionStatus();
}

void ToggleGraphs(UINT id) {
    TogglePreference(id == IDM_SHOW_OPACITY_GRAPHS ? ShowTansparencyOn : ShowVolumeOn, id);
    RedrawSections();
}

void ToggleMarkers(UINT id) {
    TogglePreference(ShowMarkers, id);
    InvalidateTimeRuler();
}

void ToggleTimecode() {
    VideoInSMPTE = !VideoInSMPTE;
    DrawTimeRuler();
    DrawPositionTimecode(FramesToMs(CursorFrame));
}

void SetPictureMode(UINT id) {
    // Choosing the present mode again would only throw away the pictures and have them drawn anew.
    if (IsCommandChecked(id)) return;
    CheckOneCommand(IDM_TITLES_ONLY, IDM_END_PICTURES, id);
    // The two flags exclude each other, and any other id in the range clears both.
    ShowByTitle = id == IDM_TITLES_ONLY;
    ShowByEndPictures = id == IDM_END_PICTURES;
    // The kept pictures belong to the old mode, so they must go before the redraw.
    FreeVideoItemBitmaps();
    RedrawSections();
}

void SwitchWaveforms(UINT id) {
    if (id == IDM_SHOW_WAVEFORM) {
        ShowSelectedWaveforms();
    } else {
        HideSelectedWaveforms();
    }
    FreeAudioItemBitmaps();
}

// The row of the current item, or of its partner, in that section.
std::optional<int> CurrentRowIn(const Section& section) {
    const ItemStruct* item = CurrentCompositionItem();
    // The partner may be null, in which case there is no row and the caller keeps its own.
    if (item && item->IsVideo() != section.video) item = item->Partner;
    return item ? std::optional(item->Row) : std::nullopt;
}

// A filled optional marks the section as maximized, so the first call saves the rows and the next
// restores them. Each section has its own saved rows, but restoring either also brings back the
// zoom and time origin saved last.
void ToggleMaximizedRows(UINT id) {
    struct SavedRows {
        int firstRow;
        int rowHeight;
    };
    static std::optional<SavedRows> savedVideo, savedAudio;
    static int savedZoomLevel, savedTimeOrigin;  // shared by the two sections

    Section& section = id == IDM_MAXIMIZE_VIDEO_HEIGHT ? VideoSection() : AudioSection();
    std::optional<SavedRows>& saved = section.video ? savedVideo : savedAudio;
    const int fullHeight = section.ClientSize().cy - 1;
    // Leaves before anything is saved or restored, so a hidden or flat section keeps its state and
    // a row height of 0 or less is never set.
    if (!section.IsShown() || fullHeight <= 0) return;
    if (saved) {
        section.firstRow = saved->firstRow;
        section.rowHeight = saved->rowHeight;
        saved.reset();
        ZoomLevel = savedZoomLevel;
        TimeOrigin = savedTimeOrigin;
    } else {
        saved = {section.firstRow, section.rowHeight};
        savedZoomLevel = ZoomLevel;
        savedTimeOrigin = TimeOrigin;
        section.firstRow = CurrentRowIn(section).value_or(section.firstRow);
        // One row fills the section, starting with the current item's row, or with the row that
        // was already first if there is none.
        section.rowHeight = fullHeight;
    }
    // The zoom and origin may have changed, which touches the whole timeline and not just this
    // section's rows.
    RebuildTimeline();
    RefreshRows(section);
}

// Zoom

void ZoomToFixedLevel(UINT id) {
    const bool wide = id == IDM_ZOOM_SINGLE_FRAME_WIDE;
    // The level is the distance from the single-frame command, so those ids must be consecutive.
    // The wide variant has an id outside that count; it takes level 0 and is told apart by the
    // flag.
    ZoomToLevel(wide ? 0 : id - IDM_ZOOM_SINGLE_FRAME, wide);
}

// The present view is pushed before it changes, so that the zoom can be undone. A reversed span
// shrinks to nothing at its end: 5000 to 3000 becomes 3000 to 3000.
void FitSpan(int fromMs, int toMs) {
    PushZoomHistory();
    ZoomToSpan(std::min(fromMs, toMs), toMs);
}

void FitComposition() {
    FitSpan(SnapToFrame(CompositionStartMs()), SnapToFrame(CompositionEndMs()));
}

void FitRows() {
    // Pushed once for both sections, so one undo takes back the whole fit.
    PushZoomHistory();
    for (Section* section : {&VideoSection(), &AudioSection()}) {
        ZoomToRows(*section, ItemListLowestRow(section->items), ItemListHighestRow(section->items));
    }
}

}  // namespace

void UpdateStatusStripMenu() {
    CheckCommand(IDM_SHOW_STATUS_BAR, ShowStatusBar);
    // While the bar is hidden the item is greyed and unticked, though the preference for the top
    // keeps its value.
    CheckCommand(IDM_STATUS_AT_TOP, ShowStatusBar && ShowStatusAtTop);
    EnableCommand(IDM_STATUS_AT_TOP, ShowStatusBar);
}

// Looks at the windows themselves and not at a stored state, so it can be called after any change,
// however it came about.
void UpdateWindowMenu() {
    CheckCommand(IDM_VU_METER, VuMeterWindow);
    CheckCommand(IDM_ITEM_FLOATER, FloaterWindow);
    CheckCommand(IDM_SHOW_PLAY_MONITOR, FindMonitorByKind(kMonitorPlayback));
    CheckCommand(IDM_SHOW_RESULT_MONITOR, FindMonitorByKind(kMonitorResult));
    EnableCommand(IDM_SHOW_SOURCE_MONITOR,
                  !FindMonitorByKind(kMonitorSource1) || !FindMonitorByKind(kMonitorSource2));
}

// The sort and title ranges all go to the front bin, and the monitor range includes the commands
// for all monitors at once. Modes that discard pictures, and most zooms, stop playback first; the
// single zoom step does not.
CommandGroup ViewCommands() {
    static const CommandEntry commands[] = {
        {{IDM_SHOW_PLAY_MONITOR, IDM_SHOW_SOURCE_MONITOR}, kKeepPlaying, ChangeMonitors},
        {IDM_RECREATE_MONITOR, kKeepPlaying, RecreateMonitor},
        {IDM_VU_METER, kKeepPlaying, ToggleVuMeter},
        {IDM_ITEM_FLOATER, kKeepPlaying, ToggleItemFloater},
        {IDM_ARRANGE_WINDOWS, kKeepPlaying, ArrangeWindows},

        {IDM_SHOW_ROOT_BIN, kKeepPlaying, ShowRootBin},
        {IDM_NEW_BIN, kKeepPlaying, AddBin},
        {{IDM_BIN_EDITABLE_TITLES, IDM_BIN_FILE_NAME_TITLES}, kKeepPlaying, ForwardToFrontBin},
        {IDM_BIN_ICONS_OR_LIST, kKeepPlaying, ForwardToFrontBin},
        {{IDM_SORT_BY_TITLE, IDM_SORT_BY_RESULT_TIME}, kKeepPlaying, ForwardToFrontBin},
        {IDM_SORT_BY_SOURCE_TIME, kKeepPlaying, ForwardToFrontBin},

        {{IDM_STATUS_AT_TOP, IDM_SHOW_STATUS_BAR}, kKeepPlaying, ToggleStatusStrip},
        {IDM_SPLIT_SCREEN, kKeepPlaying, [] { SplitSections(SectionSplit::Both); }},
        {{IDM_SHOW_OPACITY_GRAPHS, IDM_SHOW_AUDIO_GRAPHS}, kKeepPlaying, ToggleGraphs},
        {IDM_SHOW_MARKERS, kKeepPlaying, ToggleMarkers},
        {IDM_TOGGLE_SMPTE, kKeepPlaying, ToggleTimecode},
        {{IDM_TITLES_ONLY, IDM_END_PICTURES}, kStopFirst, SetPictureMode},
        {{IDM_SHOW_WAVEFORM, IDM_HIDE_WAVEFORM}, kStopFirst, SwitchWaveforms},
        {IDM_MAXIMIZE_VIDEO_HEIGHT, kKeepPlaying, ToggleMaximizedRows},
        {IDM_MAXIMIZE_AUDIO_HEIGHT, kKeepPlaying, ToggleMaximizedRows},

        {{IDM_ZOOM_SINGLE_FRAME_WIDE, IDM_ZOOM_3_SECONDS}, kStopFirst, ZoomToFixedLevel},
        {IDM_ZOOM_FIT_HORIZONTAL, kStopFirst, FitComposition},
        {IDM_ZOOM_TO_SELECTION, kStopFirst, [] { FitSpan(SelectionStart, SelectionEnd); }},
        {IDM_ZOOM_FIT_VERTICAL, kStopFirst, FitRows},
        {IDM_ZOOM_UNDO, kStopFirst, ZoomUndo},
        {IDM_ZOOM_REDO, kStopFirst, ZoomRedo},
        {{IDM_ZOOM_IN, IDM_ZOOM_OUT}, kKeepPlaying, [](UINT id) { ZoomStep(id == IDM_ZOOM_IN); }},
    };
    return commands;
}

}  // namespace corvel
