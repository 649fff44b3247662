// The commands that play, step and jump the position, set markers and drive the shuttle.
#include <algorithm>

#include "callback/texts/shell.h"
#include "editor/bins/bin_window.h"
#include "editor/bins/monitors/preview.h"
#include "editor/composition/dialogs.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/shuttle.h"
#include "editor/composition/status_help.h"
#include "editor/composition/time_ruler.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/floater/floater.h"
#include "editor/model/edit_state.h"
#include "editor/model/library.h"
#include "editor/model/markers.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/shell/command_dispatch.h"
#include "editor/shell/command_steps.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

// Playing the selected items

struct ItemPair {
    // Either half may stay null: PlacedSelection leaves out a clip whose playlist is not open, and
    // SetPlacedPlayRanges fills the gap from the other half.
    ItemStruct* video = nullptr;
    ItemStruct* audio = nullptr;
};

// The selection, when it is one clip (with its partner) that a preview has left alone after the composition.
std::optional<ItemPair> PlacedSelection() {
    // Reads SelectedItems[0] without a check, so the caller must have ruled out an empty
    // selection, as PlaySelectedItems does.
    if (!PlaylistsCurrent || SelectedItems.size() > 2) return {};
    if (SelectedItems[0]->Partner != ItemListAt(SelectedItems, 1)) return {};
    ItemPair pair;
    for (ItemStruct* item : SelectedItems) {
        const bool video = item->IsVideo();
        // A closed playlist does not spoil the match; the item is passed over and the other one
        // can still be played. If both are passed over, the result is empty.
        if (!(video ? VideoPlaylist : AudioPlaylist).IsOpen()) continue;
        if (item != (video ? AloneVideoItem : AloneAudioItem)) return {};
        (video ? pair.video : pair.audio) = item;
    }
    return pair.video || pair.audio ? std::optional(pair) : std::nullopt;
}

struct Span {
    int startMs;
    int lengthMs;
};

// Gives the stretch of the preview area to play for one item. The length is cut at the end of the
// timeline and can come out negative when the position lies past the material's end;
// SetPlacedPlayRanges deals with that.
Span PlacedSpan(const ItemStruct* item, bool fromPosition) {
    int inMs = item->In;
    int outMs = item->Out;
    if (fromPosition) {
        // The floater's position belongs to the current item, so a partner with another In is
        // shifted by the difference. With the position at 2000, the current In at 500 and this In
        // at 700, play starts at 2200.
        inMs = FloaterPosition + (CurrentItem ? item->In - CurrentItem->In : 0);
        outMs = item->Source->IsStill ? item->Length() : item->MaterialLength;
    }
    const int startMs = kPreviewAreaStartMs + inMs;
    return {startMs, std::min(kPreviewAreaStartMs + outMs, kTimelineEndMs) - startMs};
}

// At least one half of the pair must be set. Both ranges get the shorter of the two lengths, so
// picture and sound end together: 4000 ms of video with 3500 ms of audio plays 3500 ms of each. A
// negative length becomes 0.
void SetPlacedPlayRanges(const ItemPair& pair, bool fromPosition) {
    const Span video = PlacedSpan(pair.video ? pair.video : pair.audio, fromPosition);
    const Span audio = PlacedSpan(pair.audio ? pair.audio : pair.video, fromPosition);
    const int lengthMs = std::max(0, std::min(video.lengthMs, audio.lengthMs));
    VideoPlayStart = video.startMs;
    VideoPlayEnd = video.startMs + lengthMs;
    AudioPlayStart = audio.startMs;
    AudioPlayEnd = audio.startMs + lengthMs;
}

// The selected bin items one after another, in the order in which their window shows them.
bool QueueBinSelection() {
    std::vector<ItemStruct*> items(SelectedItems.begin(), SelectedItems.end());
    if (const BinWindowRecord* bin = FindBinWindowByPath(CurrentItem->BinPath)) {
        // This is the whole view, not just the selection; the erase below cuts it down to the
        // selected media while keeping the view's order. With no open window for the bin, the
        // order of SelectedItems stands.
        items = BuildLibraryView(Library, bin->view);
    }
    std::erase_if(items, [](const ItemStruct* item) { return !item->Selected || !item->Source->IsMedia(); });
    int endMs = 0;
    if (items.empty() || !RebuildPlaylists(items, &endMs)) return false;
    SetPlayRange(0, endMs);
    return true;
}

// Plays the stretch from the earliest start to the latest end of the selection, with playlists
// that hold just the selected items. A kind that is switched off at the current quality counts as
// done, and if the video playlist fails the audio one is not tried.
bool QueueCompositionSelection() {
    ItemList video;
    ItemList audio;
    for (ItemStruct* item : SelectedItems) ItemListAdd(item->IsVideo() ? video : audio, item);
    const int startMs = ItemListStart(SelectedItems);
    const int endMs = ItemListEnd(SelectedItems);
    SetPlayRange(startMs, endMs);
    // Hands over the address of a list local to this function, so the options are valid only until
    // it returns.
    const auto only = [](const ItemList& items) {
        return RebuildOptions{.refused = RefusedRanges::Prerender, .items = &items};
    };
    return (!VideoOn[CurrentQuality] || RebuildVideoPlaylist(startMs, endMs, only(video))) &&
           (!AudioOn[CurrentQuality] || RebuildAudioPlaylist(startMs, endMs, only(audio)));
}

bool QueueSelection() {
    if (!CurrentItem) return false;
    ClosePlaylists();
    const bool queued = CurrentItem->OnComposition ? QueueCompositionSelection() : QueueBinSelection();
    // Cleared even after a failure, since the playlists were closed above and no longer stand for
    // the composition. PlacedSelection then declines until something sets the flag again.
    PlaylistsCurrent = false;
    return queued;
}

// Answers 1 when it started or stopped playback. A nonzero lParam plays from the floater's position.
void PlaySelectedItems(CommandCall& call) {
    if (SelectedItems.empty()) return;
    // Makes the command a toggle: when there was playback to stop, that is all it does, and the
    // answer is already nonzero.
    call.answer = StopIfMoving();
    if (call.answer || !BeginPlay()) return;

    const std::optional<ItemPair> placed = PlacedSelection();
    // A placed clip is already in the open playlists, so setting the ranges is enough.
    // QueueSelection, which closes and rebuilds them, runs only when there is no such clip.
    if (placed) SetPlacedPlayRanges(*placed, call.lParam != 0);
    if (!(placed || QueueSelection()) || !StartPlayback()) return;
    ItemPlayMode = placed.has_value();
    ItemPlayCursorOff = CurrentItem && !CurrentItem->OnComposition;
    call.answer = 1;
}

void PreviewItem() {
    if (!CurrentItem) return;
    if (CurrentItem->OnComposition) {
        OpenItem(CurrentItem, CurrentItem->Start);
    } else if (CurrentItem->Window) {
        // A bin item goes through its own window's double-click handling, so the command and the
        // mouse give the same result.
        SendMessageA(CurrentItem->Window, WM_LBUTTONDBLCLK, 0, 0);
    }
}

// Playing an area

auto Play(PlayCommand command) {
    return [=] { RunPlayCommand(command); };
}

// Replaces the user's time selection with the span, as CurrentSelection is what gets played. Only
// the start is held at 0; the end is passed on as given.
void PlaySpan(int startMs, int endMs) {
    SelectionStart = std::max(0, startMs);
    SelectionEnd = endMs;
    InvalidateTimeRuler();
    RunPlayCommand(PlayCommand::CurrentSelection);
}

// Half the area goes on each side of the time. With a length of 3000 around 1000 the span is -500
// to 2500, which PlaySpan trims to 0 to 2500.
void PlayAround(int timeMs) {
    if (AreaLength <= 0) {
        AskMessage(Text::AreaLengthIsZero, MB_OK | MB_ICONSTOP);
        return;
    }
    PlaySpan(timeMs - AreaLength / 2, timeMs + AreaLength / 2);
}

void PlayItemArea(UINT id) {
    const ItemStruct* item = CurrentCompositionItem();
    if (!item) return;
    if (id == IDM_PLAY_IN_TO_OUT) {
        PlaySpan(item->Start, item->End());
    } else {
        // Both ranges of commands in the table arrive here, so each "in" command is tested by name
        // and the rest take the item's end.
        PlayAround(id == IDM_PLAY_AROUND_IN || id == IDM_PLAY_AROUND_RESULT_IN ? item->Start : item->End());
    }
}

// Moving the position

// The floater moves its own position instead, and then answers 0, while it shows an item's trim.
bool FloaterTakes(HWND window, UINT id) {
    return window && win::SendCommand(window, id) == 0;
}

// The floater is asked first, so a step that it takes leaves playback alone. Otherwise CursorFrame
// is read after the stop and the step counts from where playback was left.
void Step(UINT id) {
    if (FloaterTakes(TrimPageWindow, id)) return;
    StopPlayback();
    GotoPosition(CursorFrame + (id == IDM_STEP_FORWARD ? 1 : -1));
}

void GotoProjectEdge(UINT id) {
    if (FloaterTakes(FloaterWindow, id)) return;
    StopPlayback();
    GotoPosition(MsToFrames(id == IDM_PROJECT_BEGINNING ? CompositionStartMs() : CompositionEndMs()));
}

void PreviewAtFrame(CommandCall& call) {
    // Clamped at the full width of LPARAM before the cast, so a huge value ends at the
    // composition's limit instead of wrapping round in an int.
    const auto frame = std::clamp<LPARAM>(call.lParam, 0, MsToFrames(CompositionLimitMs()));
    const int timeMs = FramesToMs(static_cast<int>(frame));
    DrawPositionCursor(timeMs);
    PreviewAtPosition(timeMs, ScrubA_V, win::IsKeyDown(VK_CONTROL));
}

// Markers

void RevealMarkers() {
    ShowMarkers = 1;
    CheckCommand(IDM_SHOW_MARKERS, true);
    InvalidateTimeRuler();
}

void AddMarkerAtPosition() {
    AddMarker(Markers, FramesToMs(CursorFrame), {});
    RevealMarkers();
}

void GotoMarker(UINT id) {
    StopPlayback();
    RevealMarkers();
    // Markers within the present frame are passed over: going to one would not move the position.
    const int halfFrameMs = FramesToMs(1) / 2;
    const int positionMs = FramesToMs(CursorFrame);
    const int index = id == IDM_NEXT_MARKER ? NextMarker(Markers, positionMs + halfFrameMs)
                                            : PreviousMarker(Markers, positionMs - halfFrameMs);
    // No marker on that side: the position stays, though playback has stopped and the markers are
    // shown.
    if (index < 0) return;
    GotoPosition(MsToFrames(Markers[index].Time));
    ShowStatusHelp(Help::MarkerNotes, Markers[index].Text);
}

void EditMarkers(UINT id) {
    RevealMarkers();
    (id == IDM_EDIT_MARKERS ? RunEditMarkersDialog : RunPeriodicMarkersDialog)(MainWindow);
    // Needed again after the dialog, which may have changed the markers since RevealMarkers asked
    // for a redraw.
    InvalidateTimeRuler();
}

// The shuttle

void Shuttle(int level) {
    ShuttleLevel = std::clamp(level, 0, 2 * kShuttleStopped);
    SetShuttleSpeed();
}

void ShuttleForward(UINT id) {
    // The forward ids must be consecutive and rise with speed, since the offset from the first is
    // added to the level just above stopped.
    Shuttle(kShuttleStopped + 1 + (id - IDM_FORWARD_EIGHTH));
}

void ShuttleBackward(UINT id) {
    constexpr int kLevels[] = {6, 5, 4, 2, 1, 0};  // normal speed has no command
    // The id is used as an index without a check, so the backward commands must stay six
    // consecutive ids in the table's order. The first gives level 6, just short of stopped; the
    // fourth gives 2, skipping 3.
    Shuttle(kLevels[id - IDM_BACKWARD_EIGHTH]);
}

}  // namespace

// Built once, on the first call. A braced pair of ids covers the whole range between them, so
// renumbering a command can move it to another handler. PlaySelectedItems has to keep playback
// going, because it decides for itself through StopIfMoving whether to stop or start.
CommandGroup TransportCommands() {
    static const CommandEntry commands[] = {
        {IDM_PLAY, kKeepPlaying, Play(PlayCommand::Play)},
        {IDM_CONTROLLER_PLAY, kKeepPlaying, Play(PlayCommand::ControllerPlay)},
        {IDM_PLAY_SELECTION, kKeepPlaying, Play(PlayCommand::CurrentSelection)},
        {IDM_PLAY_FLOATER_SELECTION, kKeepPlaying, Play(PlayCommand::SelectionOrTrim)},
        {IDM_PLAY_PROJECT, kKeepPlaying, Play(PlayCommand::EntireProject)},
        {IDM_PLAY_SELECTED_ITEMS, kKeepPlaying, PlaySelectedItems},
        {IDM_PREVIEW_ITEM, kKeepPlaying, PreviewItem},
        {IDM_PLAY_AROUND_POSITION, kKeepPlaying, [] { PlayAround(FramesToMs(CursorFrame)); }},
        {{IDM_PLAY_AROUND_RESULT_IN, IDM_PLAY_AROUND_RESULT_OUT}, kKeepPlaying, PlayItemArea},
        {{IDM_PLAY_AROUND_IN, IDM_PLAY_IN_TO_OUT}, kKeepPlaying, PlayItemArea},
        {IDM_LOOP_PLAYBACK, kKeepPlaying, [](UINT id) { TogglePreference(LoopPlayback, id); }},

        {{IDM_STEP_FORWARD, IDM_STEP_BACK}, kKeepPlaying, Step},
        {{IDM_PROJECT_BEGINNING, IDM_PROJECT_END}, kKeepPlaying, GotoProjectEdge},
        {IDM_GOTO, kStopFirst, [] { RunGotoDialog(MainWindow); }},
        {IDM_PREVIEW_AT_FRAME, kKeepPlaying, PreviewAtFrame},

        {IDM_ADD_MARKER, kKeepPlaying, AddMarkerAtPosition},
        {{IDM_NEXT_MARKER, IDM_PREVIOUS_MARKER}, kKeepPlaying, GotoMarker},
        {{IDM_EDIT_MARKERS, IDM_PERIODIC_MARKERS}, kStopFirst, EditMarkers},
        {IDM_ADD_PERIODIC_MARKERS, kStopFirst, EditMarkers},

        {IDM_SHUTTLE_FASTER, kKeepPlaying, [] { Shuttle(ShuttleLevel + 1); }},
        {IDM_SHUTTLE_SLOWER, kKeepPlaying, [] { Shuttle(ShuttleLevel - 1); }},
        {{IDM_FORWARD_EIGHTH, IDM_FORWARD_8X}, kKeepPlaying, ShuttleForward},
        {{IDM_BACKWARD_EIGHTH, IDM_BACKWARD_8X}, kKeepPlaying, ShuttleBackward},
    };
    return commands;
}

}  // namespace corvel
