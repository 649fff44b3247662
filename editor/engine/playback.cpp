/*
 * Carries a play command from the button to the end of the range. RunPlayCommand stops whatever
 * plays, or else fills the playlists, sets the play range and calls StartPlayback, which queues
 * both media and starts them. PollPlayback then reads the devices' positions, moves the cursor,
 * the floater and the meter, and at the end calls StopPlayback, which may start the range again
 * for a loop. The range must be set before StartPlayback, since queueing reads it from the shared
 * play range variables. Play state and positions also go to an outside controller's shared memory.
 */
#include "editor/engine/playback.h"

#include <algorithm>

#include "callback/include/texts.h"
#include "callback/texts/engine.h"
#include "editor/engine/hooks.h"
#include "editor/engine/playlist_steps.h"
#include "editor/model/device_formats.h"
#include "editor/model/edit_state.h"
#include "editor/model/hooks.h"
#include "editor/resources/commands.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/command_table.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

constexpr int kNoPosition = -1;

// Shared with an outside playlist controller, which creates it.
struct PlaylistControllerBlock {
    int32_t unused;
    int32_t editorIsMaster;
    int32_t videoFrame;
    int32_t audioFrame;
    int32_t playing;
};

win::Handle controllerMapping;
bool controllerPlayRequest = false;
// Lets PollPlayback skip all display work while the device is still on the same frame.
int lastPolledFrame = kNoPosition;
// The run goes on without sound: the audio device could not open its output, and has said so.
bool soundless = false;

bool SoundPlays() {
    return AudioPlaylist.IsOpen() && !soundless;
}

template <typename Change>
void UpdateController(Change change) {
    // Tried at each update, so a controller that starts later than the editor is still found.
    // Without one, nothing is written.
    OpenPlaylistController();
    if (!controllerMapping) return;
    const win::MappedView view(MapViewOfFile(controllerMapping.Get(), FILE_MAP_WRITE, 0, 0, 0));
    if (view) change(*static_cast<PlaylistControllerBlock*>(view.Get()));
}

void PublishPlayState(bool playing) {
    UpdateController([playing](PlaylistControllerBlock& block) {
        block.videoFrame = block.audioFrame = kNoPosition;
        // Cleared only while something plays with controllerPlayRequest set.
        block.editorIsMaster = !playing || !controllerPlayRequest;
        block.playing = playing;
    });
}

// A closed playlist counts as queued, so a medium that is switched off does not hold up the other.
// An empty range is a failure.
bool Queue(const Playlist& playlist) {
    if (!playlist.IsOpen()) return true;
    const bool video = playlist.medium == Medium::Video;
    const auto position = [&](int ms) { return PositionOf(playlist.medium, MsToFrames(ms)); };
    QueuePlayingStruct range;
    range.Start = position(video ? VideoPlayStart : AudioPlayStart);
    // Both ends are converted before subtracting, so the length agrees with the rounded start and
    // end positions.
    range.Length = position(video ? VideoPlayEnd : AudioPlayEnd) - range.Start;
    range.Window = hooks::PlaybackMonitor();
    return range.Length > 0 && EXAVFILE_QueuePlaying(playlist.module, playlist.handle, &range);
}

bool Start(const Playlist& playlist) {
    return !playlist.IsOpen() || EXAVFILE_StartPlaying(playlist.module, playlist.handle);
}

void Stop(const Playlist& playlist) {
    if (playlist.IsOpen()) EXAVFILE_StopPlaying(playlist.module, playlist.handle);
}

// Both media are queued before either is started, so that the start itself has little left to do.
// The picture is required when its playlist is open; sound that cannot be queued is given up,
// unless there is nothing but sound to play.
bool QueueAndStart() {
    lastPolledFrame = kNoPosition;
    soundless = false;
    if (!(VideoPlaylist.IsOpen() || AudioPlaylist.IsOpen()) || !Queue(VideoPlaylist)) return false;
    if (!Queue(AudioPlaylist)) {
        if (!VideoPlaylist.IsOpen()) return false;
        soundless = true;
    }
    return Start(VideoPlaylist) && (soundless || Start(AudioPlaylist));
}

// Writes the device's position in frames; false when the device has none to give.
bool ReadPosition(const Playlist& playlist, int& frame) {
    GetPositionStruct position;
    const int answer = EXAVFILE_GetPositionPlaying(playlist.module, playlist.handle, &position);
    // Negative values are states rather than places, so they are passed on without conversion.
    frame = position.Position < 0 ? position.Position : FrameOf(playlist.medium, position.Position);
    return answer > 0;
}

// A device that has stopped by itself, rather than reached the end, ends a loop.
bool CanLoop() {
    const Playlist& playlist = VideoPlaylist.IsOpen() ? VideoPlaylist : AudioPlaylist;
    GetPositionStruct position;
    const int answer = EXAVFILE_GetPositionPlaying(playlist.module, playlist.handle, &position);
    return answer != 0 && answer != kPositionStopped && position.Position != kPositionStopped;
}

bool FloaterPlays(UINT command) {
    const auto control = reinterpret_cast<LPARAM>(GetDlgItem(FloaterWindow, static_cast<int>(command)));
    // A nonzero reply means that the floater has taken over the command, and the main window
    // starts nothing itself.
    return FloaterWindow && SendMessageA(FloaterWindow, WM_COMMAND, command, control) != 0;
}

bool RenderRange(int startMs, int endMs) {
    // Playlists that are out of date, or that hold something else, are emptied first, so that none
    // of their segments survive in the new contents.
    if (!PlaylistsCurrent) ClosePlaylists();
    SetPlayRange(startMs, endMs);
    return RebuildEnabledPlaylists(startMs, endMs, {.refused = RefusedRanges::Prerender});
}

// An open playlist is played as it is, placeholders and all.
bool PrepareFromCursor() {
    const auto lost = [](const Playlist& playlist) {
        return IsSwitchedOn(playlist.medium) && !playlist.IsOpen();
    };
    // A medium that is switched on but has no open playlist makes the whole set stale, and
    // EnsurePlaylistsCurrent then builds both again.
    if (lost(VideoPlaylist) || lost(AudioPlaylist)) PlaylistsCurrent = false;
    if (!EnsurePlaylistsCurrent()) return false;
    const int endMs = CompositionEndMs();
    // On the last frame or beyond it, play starts over from the beginning. At 25 frames per second
    // and an end of 4000 ms, frame 99 already counts, as frame 100 lies at 4000.
    if (FramesToMs(CursorFrame + 1) >= endMs) {
        hooks::GotoPosition(MsToFrames(CompositionStartMs()));
        hooks::CancelPreviewRequests();
    }
    // CursorFrame is read only here, after the possible jump to the start.
    SetPlayRange(FramesToMs(CursorFrame), endMs);
    return true;
}

// False when this command starts no playback of its own.
bool PreparePlay(PlayCommand command) {
    const ItemStruct* const selected = ItemListAt(SelectedItems, 0);
    const bool inBin = selected && !selected->OnComposition;
    switch (command) {
        case PlayCommand::EntireProject: return RenderRange(CompositionStartMs(), CompositionEndMs());
        case PlayCommand::CurrentSelection:
        case PlayCommand::SelectionOrTrim: {
            // CurrentSelection offers only a bin clip to the floater, SelectionOrTrim a
            // composition clip too. If the floater declines, the play area is rendered and played
            // instead.
            const bool offered = selected && (inBin || command == PlayCommand::SelectionOrTrim) &&
                                 selected->EffectNumber == 0 && TrimPageWindow;
            return !(offered && FloaterPlays(IDM_PLAY_SELECTION)) &&
                   RenderRange(SelectionStart, SelectionEnd);
        }
        default: return !(inBin && FloaterPlays(IDM_PLAY)) && PrepareFromCursor();
    }
}

bool IsBusyPlaying() {
    return IsPlaying || ShuttleLevel != kShuttleStopped;
}

}  // namespace

void OpenPlaylistController() {
    if (!controllerMapping) {
        controllerMapping.Reset(OpenFileMappingA(FILE_MAP_WRITE, FALSE, "VLPlaylistControllerHandle"));
    }
}

void ShowPlayButtons(bool playing) {
    const auto label = [playing](HWND button, TextId idle) {
        if (!button) return;
        SetWindowTextA(button, MyLoadString(playing ? Text::StopButton : idle));
        Invalidate(button);
    };
    for (const CommandRecord& command : CommandTable) {
        if (command.id == IDM_PLAY) label(command.button, Text::PlayButton);
    }
    label(GetDlgItem(TrimPageWindow, IDC_FLOATER_PREVIEW), Text::PreviewButton);
    label(GetDlgItem(TrimPageWindow, IDC_FLOATER_PLAY), Text::PlayButton);
    label(GetDlgItem(AudioPageWindow, IDC_FLOATER_PLAY), Text::PlayButton);
}

void SetPlayRange(int startMs, int endMs) {
    VideoPlayStart = AudioPlayStart = startMs;
    VideoPlayEnd = AudioPlayEnd = endMs;
}

// A second play command acts as stop: it ends the current run and returns false, so the caller
// must not go on. The controller's request is dropped with it.
bool BeginPlay() {
    if (!hooks::CancelPreviewRequests()) return false;
    if (IsBusyPlaying()) {
        controllerPlayRequest = false;
        StopPlayback();
        return false;
    }
    hooks::ResetVuMeter();
    return true;
}

void RunPlayCommand(PlayCommand command) {
    // Set before BeginPlay, which clears it again if the command only stops something, and before
    // PublishPlayState, which reads it.
    if (command == PlayCommand::ControllerPlay) controllerPlayRequest = true;
    if (!BeginPlay()) return;
    PublishPlayState(true);
    if (PreparePlay(command)) {
        // ValidateVideoPlaylist repairs segments through RefreshPlayback, which rebuilds only
        // playlists marked current, so the mark has to come first.
        PlaylistsCurrent = true;
        ValidateVideoPlaylist();
        StartPlayback();
    }
    // Takes back the state published above when the preparation or the start failed, or when the
    // floater plays instead.
    if (!IsPlaying) PublishPlayState(false);
}

bool StartPlayback() {
    SendLock lock;
    if (!lock) return false;
    AbortFlag = false;
    ItemPlayMode = ItemPlayCursorOff = false;
    // Set before the devices start, so that StopPlayback, called below after a failure, also
    // undoes the buttons and stops a medium that had already started.
    IsPlaying = true;
    ShowPlayButtons(true);
    hooks::NoteDevicePicture();
    if (QueueAndStart()) return true;
    lock.Unlock();
    StopPlayback();
    return false;
}

bool StopPlayback(bool loop) {
    if (ShuttleLevel != kShuttleStopped) hooks::StopShuttle();
    bool restartFailed = false;
    if (IsPlaying) {
        // A loop stops both devices and queues the same range again without touching buttons or
        // play modes. If the restart fails, control falls through to the ordinary stop, and the
        // result is false.
        if (loop && CanLoop()) {
            Stop(VideoPlaylist);
            Stop(AudioPlaylist);
            if (QueueAndStart()) return true;
            restartFailed = true;
        }
        PublishPlayState(false);
        Stop(AudioPlaylist);
        Stop(VideoPlaylist);
    }
    // The old value is needed further down: after a bin item has played, the floater returns to
    // its own position.
    const bool wasItemPlay = std::exchange(ItemPlayMode, false);
    ItemPlayCursorOff = false;
    // The exchange makes sure that the captions change only when something was really playing.
    if (IsPlaying.exchange(false)) ShowPlayButtons(false);
    hooks::ResetVuMeter();
    if (wasItemPlay && TrimPageWindow && CurrentItem && !CurrentItem->OnComposition)
        hooks::FloaterShowOwnPosition();
    return !restartFailed;
}

bool PollPlayback(bool updateUi) {
    int videoFrame = 0;
    int audioFrame = 0;
    const bool answered = (!VideoPlaylist.IsOpen() || ReadPosition(VideoPlaylist, videoFrame)) &&
                          (!SoundPlays() || ReadPosition(AudioPlaylist, audioFrame));
    // A medium that does not play borrows the other's position, so the tests and the display below
    // need no special cases.
    if (!VideoPlaylist.IsOpen()) videoFrame = audioFrame;
    if (!SoundPlays()) audioFrame = videoFrame;
    // No answer from one medium is enough to end the run. False is returned even when the loop has
    // started again.
    if (!answered || videoFrame < 0 || audioFrame < 0) {
        StopPlayback(LoopPlayback);
        return false;
    }
    if (std::exchange(lastPolledFrame, videoFrame) == videoFrame) return true;

    if (ItemPlayMode && CurrentItem) {
        if (CurrentItem->IsAudio()) videoFrame = audioFrame;
        // Less the start of the preview area, the position is a time in the item's source. For an
        // item on the composition with In 2000 and Start 10000, source time 2500 then becomes
        // 10500, half a second into the item.
        videoFrame -= MsToFrames(kPreviewAreaStartMs);
        if (CurrentItem->OnComposition) videoFrame += MsToFrames(CurrentItem->Start - CurrentItem->In);
    }
    UpdateController([&](PlaylistControllerBlock& block) {
        block.videoFrame = videoFrame;
        block.audioFrame = audioFrame;
    });
    if (updateUi) {
        ShowPlayPosition(videoFrame);
        if (AudioOn[CurrentQuality]) UpdatePlaybackVUMeter();
    }
    return true;
}

void UpdatePlaybackVUMeter() {
    using Indexes = std::array<uint8_t, 100>;
    Indexes levels{}, peaks{}, averages{};
    GetVUMeterStruct meter{.Levels = levels.data(),
                           .Channels = AudioPlaylistFormats[CurrentQuality].Channels,
                           .Peaks = peaks.data(),
                           .Averages = averages.data()};
    if (!EXAVFILE_GetVUMeterPlaying(AudioPlaylist.module, AudioPlaylist.handle, &meter)) return;
    const auto fractions = [&](const Indexes& indexes) {
        // Maps 0 to 255 onto 0 to 1, so 51 gives 0.2. With one channel the second bar stays at
        // zero.
        return std::array{indexes[0] / 255.0f, meter.Channels > 1 ? indexes[1] / 255.0f : 0.0f};
    };
    hooks::ShowVuLevels(fractions(levels), fractions(peaks));
    if (NotifyOfAudioPeak && (meter.Clipped & 1)) {
        // Playback ends before the message appears, so the sound does not run on behind it.
        StopPlayback();
        ShowMessage(Text::AudioPeaked);
    }
}

void ShowPlayPosition(int frame) {
    const int timeMs = FramesToMs(frame);
    if (!ItemPlayCursorOff) hooks::DrawPositionCursor(timeMs);
    const ItemStruct* const item = CurrentItem;
    if (!TrimPageWindow || !item) return;
    if (item->OnComposition) {
        // The reverse of the mapping in PollPlayback: composition time becomes source time, held
        // within the item. A bin item's time is source time already.
        hooks::FloaterShowPosition(item->In + std::clamp(timeMs - item->Start, 0, item->Length()));
    } else if (ItemPlayMode) {
        hooks::FloaterShowPosition(timeMs);
    }
}

bool ResetPlaylists(bool video, bool audio, bool tapeOpen) {
    // Both are closed before either is opened again, because OpenPlaylist hands the partner's
    // handle to the device and must not pass on one that is about to go.
    if (video) VideoPlaylist.Close();
    if (audio) AudioPlaylist.Close();
    // After the print they hold the whole composition again.
    RebuildOptions options;
    if (tapeOpen) options = {.refused = RefusedRanges::Prerender, .tapeOpen = true, .keepRange = true};
    // A medium that was not chosen or is switched off counts as done. If the video fails, the
    // audio is not tried.
    return (!video || !IsSwitchedOn(Medium::Video) ||
            RebuildVideoPlaylist(VideoPlayStart, VideoPlayEnd, options)) &&
           (!audio || !IsSwitchedOn(Medium::Audio) ||
            RebuildAudioPlaylist(AudioPlayStart, AudioPlayEnd, options));
}

}  // namespace corvel
