/*
 * Runs the modal window that records from the video and audio devices and hands the result to the
 * library. A 30 ms timer keeps the level meter moving and, while run_ holds a recording, follows
 * its progress. StartRun reads the length, finds directories with room and starts a CaptureRun
 * that uses recorders_ by reference. StopRun finishes it, whether a button, clipped sound, a fault
 * or the reached length ended it. Starting, stopping and device setup pause the timers, so that no
 * tick comes in halfway.
 */
#include <algorithm>
#include <bit>

#include "callback/texts/capture.h"
#include "callback/texts/device_dialogs.h"
#include "callback/texts/dialog_words.h"
#include "callback/texts/engine.h"
#include "callback/texts/timeline.h"
#include "editor/base/program.h"
#include "editor/bins/monitors/vu_meter.h"
#include "editor/capture/capture.h"
#include "editor/capture/capture_ids.h"
#include "editor/capture/capture_run.h"
#include "editor/capture/clip_names.h"
#include "editor/dialogs/settings_dialogs.h"
#include "editor/model/hooks.h"
#include "editor/model/item.h"
#include "editor/resources/commands.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/devices.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/timers.h"
#include "libs/media/path.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT_PTR kEndTimer = 2;
constexpr UINT kPollMs = 30;
// The wait between the recorders' report that they are complete and the StopRun that follows it.
constexpr UINT kEndDelayMs = 60;
constexpr int kLongestClipName = 30;
constexpr size_t kLongestMenuEntry = 40;

// One medium's choice among its directories, and the controls that show it.
struct Drive {
    bool video;
    int timeLeft;
    int button;
    // Menu entry i has the command id firstEntry + i, so the ids from here on must be free for as
    // many directories as a list can hold.
    int firstEntry;
    size_t index = 0;

    // The WriterTarget is a temporary, but its member refers to the list in the settings, so the
    // returned reference outlives it and shows later edits of the list.
    const DirectoryList& Directories() const { return WriterTarget(video, CurrentQuality).directories; }
    // Empty when the list is empty or the index has run past its end.
    std::string Directory() const { return index < Directories().size() ? Directories()[index] : ""; }
};

// Shortens a long directory to its root and last folder. "D:\Projects\Season Two\Interviews\Raw
// Footage\" has 46 characters and becomes "D:\..\Raw Footage\". The search starts at size - 2 to
// pass over a closing backslash, which would otherwise be taken for the start of the last folder.
std::string MenuEntryOf(const std::string& directory) {
    if (directory.size() <= kLongestMenuEntry) return directory;
    const size_t lastFolder = directory.rfind('\\', directory.size() - 2);
    if (lastFolder == std::string::npos) return directory;
    return directory.substr(0, directory.find('\\') + 1) + ".." + directory.substr(lastFolder);
}

class CaptureDialog final : public AppDialog {
    void OnInit() override {
        SetCaptions(Text::CaptureTitle, {{IDC_CAPTURE_AUTOMATIC, Text::CaptureAutomaticNaming},
                                         {IDC_CAPTURE_NAME_LABEL, Text::CaptureClipName},
                                         {IDC_CAPTURE_NOTES_LABEL, Text::MarkerNotes},
                                         {IDC_CAPTURE_RECORD, Text::CaptureReady},
                                         {IDOK, Text::Close},
                                         {IDC_CAPTURE_TRACKS_LABEL, Text::CaptureTracks},
                                         {IDC_CAPTURE_AUDIO, Text::CaptureAudioTrack},
                                         {IDC_CAPTURE_VIDEO, Text::CaptureVideoTrack},
                                         {IDC_CAPTURE_LENGTH_LABEL, Text::SelectionLength},
                                         {IDC_CAPTURE_TIME, Text::Time},
                                         {IDC_CAPTURE_FRAMES, Text::Frames},
                                         {IDC_CAPTURE_METER_LABEL, Text::CaptureVu},
                                         {IDC_CAPTURE_DIRECTORIES, Text::CaptureDirectories},
                                         {IDC_CAPTURE_VIDEO_LEFT_LABEL, Text::CaptureVideoTimeLeft},
                                         {IDC_CAPTURE_VIDEO_SETUP, Text::CaptureVideoSetup},
                                         {IDC_CAPTURE_AUDIO_LEFT_LABEL, Text::CaptureAudioTimeLeft},
                                         {IDC_CAPTURE_AUDIO_SETUP, Text::CaptureAudioSetup}});
        BusyWindow = Hwnd();
        Send(IDC_CAPTURE_NAME, EM_LIMITTEXT, kLongestClipName);
        Send(IDC_CAPTURE_NOTES, EM_LIMITTEXT, kMaxItemNotesLength);
        Check(IDC_CAPTURE_AUTOMATIC, AutomaticNameing);
        // One of the two must be checked before ShowLength, which reads the choice to format the
        // length.
        Check(VideoInSMPTE ? IDC_CAPTURE_TIME : IDC_CAPTURE_FRAMES, true);
        ShowLength(0);
        if (!OpenRecorders()) return;

        // OfferTrack ticks the boxes that TakeTracks then reads, and both need the recorders open.
        // After a failed opening the dialog is already ending, so none of this runs and the timer
        // is not started.
        OfferTrack(video_, IDC_CAPTURE_VIDEO, IDC_CAPTURE_VIDEO_SETUP);
        OfferTrack(audio_, IDC_CAPTURE_AUDIO, IDC_CAPTURE_AUDIO_SETUP);
        TakeTracks();
        ProposeName();
        StartTimer(Hwnd(), kPollTimer, kPollMs);
    }

    void OnCommand(const win::Command& command) override {
        switch (command.id) {
            case IDC_CAPTURE_RECORD: return run_ ? StopRun() : StartRun();
            case IDC_CAPTURE_TIME:
            // While a run goes on, the field shows its position and not a typed length, so the
            // choice of unit is ignored. Otherwise the text still has the form of the former unit,
            // and TypedFrames(false) tells the two apart by the colon.
            case IDC_CAPTURE_FRAMES: return run_ ? void() : ShowLength(FramesToMs(TypedFrames(false)));
            case IDC_CAPTURE_VIDEO_DRIVES: return ChooseDirectory(video_);
            case IDC_CAPTURE_AUDIO_DRIVES: return ChooseDirectory(audio_);
            // During a run the setup buttons stop it and open no setup; a second press is needed
            // for that.
            case IDC_CAPTURE_VIDEO_SETUP: return run_ ? StopRun() : SetUpRecorder(SettingsFlag::kVideo);
            case IDC_CAPTURE_AUDIO_SETUP: return run_ ? StopRun() : SetUpRecorder(SettingsFlag::kAudio);
            case IDC_CAPTURE_AUTOMATIC: AutomaticNameing = IsChecked(IDC_CAPTURE_AUTOMATIC); return;
            case IDC_CAPTURE_VIDEO:
            case IDC_CAPTURE_AUDIO: return run_ ? void() : TakeTracks();
            case IDC_CAPTURE_DIRECTORIES: return EditDirectories();
        }
    }

    // The first press during a run just stops it and keeps the recording; the next one closes the
    // dialog. Cancel does the same and throws nothing away.
    void OnOk() override { run_ ? StopRun() : End(1); }
    void OnCancel() override { OnOk(); }

    // A run that is still going is finished here, so its files reach the library even if the
    // window is destroyed. It must end before the devices close, since it stops them through
    // recorders_.
    void OnDestroy() override {
        if (run_) run_->Finish(GetText(IDC_CAPTURE_NOTES));
        run_.reset();
        recorders_.CloseRecordingDevices();
    }

    // FollowRun comes before the meter is read, because it may have ended the run or be waiting
    // for the end timer; the levels are then left alone for this tick.
    void OnTimer(UINT_PTR id) override {
        if (run_ && id == kEndTimer) return StopRun();
        if (run_ && !FollowRun()) return;
        const auto meter = recorders_.ReadLevels();
        if (!meter) return;
        ShowLevels(kVuSetLevels, meter->levels);
        ShowLevels(kVuSetPeaks, meter->peaks);
        // Clipping ends a run if the user has asked for that. The run is stopped before the
        // message appears, so it does not go on recording behind an open box. Without a run,
        // clipping has no effect here.
        if (run_ && meter->clipped && NotifyOfAudioPeak) {
            StopRun();
            ShowMessage(Text::AudioPeaked);
        }
    }

    // No timer calls a recorder until the end of the scope.
    auto PausePolling() {
        // The caller must keep the returned guard in a named variable, or polling resumes at once.
        // The guard restarts the poll timer but not the end timer: if a run is still there, the
        // next poll finds its state anew.
        KillTimer(Hwnd(), kEndTimer);
        KillTimer(Hwnd(), kPollTimer);
        return media::ScopeExit([this] { StartTimer(Hwnd(), kPollTimer, kPollMs); });
    }

    // Ends the dialog on failure.
    bool OpenRecorders() {
        if (!recorders_.OpenRecordingDevices()) {
            End(1);
            return false;
        }
        if (recorders_.Offers(false)) {
            Send(IDC_CAPTURE_METER, kVuSetTable, 0,
                 reinterpret_cast<LPARAM>(recorders_.Of(false).info.MeterTable));
        }
        // Asks for two channels when the recording format of the current quality has more than
        // one.
        Send(IDC_CAPTURE_METER, kVuSetStereo, 0, AudioRecordingFormats[CurrentQuality].Channels > 1);
        return true;
    }

    // A medium without a recorder is unticked as well as disabled, so TakeTracks leaves it out.
    void OfferTrack(const Drive& drive, int box, int setup) {
        const bool offered = recorders_.Offers(drive.video);
        Check(box, offered);
        for (const int id : {box, setup, drive.button}) Enable(id, offered);
        Show(drive.timeLeft, offered);
    }

    // The choice is stored in recorders_, which a CaptureRun consults throughout its life, so it
    // must not change during a run.
    void TakeTracks() {
        recorders_.CaptureVideo = IsChecked(IDC_CAPTURE_VIDEO);
        recorders_.CaptureAudio = IsChecked(IDC_CAPTURE_AUDIO);
        Enable(IDC_CAPTURE_RECORD, recorders_.CaptureVideo || recorders_.CaptureAudio);
        ShowCaptureFreeTime();
    }

    // Asks the writers of both offered media, ticked or not, so the name still suits if the user
    // ticks the other track later. When no name is found, the field keeps its text.
    void ProposeName() {
        if (!AutomaticNameing) return;
        std::vector<WriterTarget> writers;
        for (const bool video : {true, false}) {
            if (recorders_.Offers(video)) writers.emplace_back(video, CurrentQuality);
        }
        if (const auto name = MakeAutomaticClipName(Hwnd(), writers)) SetText(IDC_CAPTURE_NAME, *name);
    }

    void ShowCaptureFreeTime() const {
        const auto show = [this](const Drive& drive, int ms) {
            SetText(drive.timeLeft, FormatTimecode(ms, !GlobalisDropFrame));
        };
        if (recorders_.CaptureVideo) {
            const auto time = recorders_.FreeTimeIn(true, video_.Directory());
            show(video_, time.videoMs);
            // Interleaved sound goes into the video file, so its time left depends on the video
            // directory and not on the audio one.
            if (recorders_.CaptureInterleaved()) show(audio_, time.audioMs);
        }
        if (recorders_.NeedsAudioFile())
            show(audio_, recorders_.FreeTimeIn(false, audio_.Directory()).audioMs);
    }

    void ShowLevels(UINT message, std::array<float, 2> levels) const {
        // A message carries integers, so the floats travel as their bit patterns: 1.0 is sent as
        // 0x3F800000. A plain conversion would turn 0.5 into 0.
        Send(IDC_CAPTURE_METER, message, std::bit_cast<uint32_t>(levels[0]),
             std::bit_cast<int32_t>(levels[1]));
    }

    void ShowLength(int ms) const {
        // The formatting follows the dialog's own choice of unit, so the program's setting is
        // replaced until the end of the scope and then restored.
        const media::ScopedValue mode(VideoInSMPTE, IsChecked(IDC_CAPTURE_TIME));
        SetText(IDC_CAPTURE_LENGTH, FormatTimecode(ms, !GlobalisDropFrame));
    }

    // Reads the length as a timecode if asked to or if it contains a colon, else as a plain number
    // of frames. Text that is no number counts as 0, which means no limit. The result is kept
    // between 0 and the frames of kOpenEnd, so the cast to int follows the clamp.
    int TypedFrames(bool asTimecode) const {
        const std::string text = GetText(IDC_CAPTURE_LENGTH);
        const media::ScopedValue mode(VideoInSMPTE, 1);
        const int64_t frames = asTimecode || text.find(':') != std::string::npos
                                   ? MsToFrames(ParseTimecode(text, !GlobalisDropFrame))
                                   : media::ParseInteger(text).value_or(0);
        return static_cast<int>(std::clamp<int64_t>(frames, 0, MsToFrames(kOpenEnd)));
    }

    // May be used during a run: that run was given finished paths, so the choice takes effect with
    // the next one.
    void ChooseDirectory(Drive& drive) {
        const win::Menu menu(CreatePopupMenu());
        for (size_t i = 0; i < drive.Directories().size(); ++i) {
            AppendMenuA(menu.Get(), i == drive.index ? MF_CHECKED : 0, drive.firstEntry + i,
                        MenuEntryOf(drive.Directories()[i]).c_str());
        }
        RECT button{};
        GetWindowRect(Item(drive.button), &button);
        const int chosen =
            TrackPopupMenu(menu.Get(), TPM_RETURNCMD, button.left, button.bottom, 0, Hwnd(), nullptr);
        // TrackPopupMenu returns 0 when the menu is dismissed, and the former choice then stands.
        // With a firstEntry of 500, an answer of 502 would give index 2.
        if (chosen != 0) drive.index = chosen - drive.firstEntry;
        ShowCaptureFreeTime();
    }

    void EditDirectories() {
        AppDialogBox(AppInstance, "DIRECTORIES", Hwnd(), DirectoriesDlgProc);
        // The lists may have become shorter or been reordered, so an old index could point past
        // the end or at another directory.
        video_.index = audio_.index = 0;
        ShowCaptureFreeTime();
    }

    void SetUpRecorder(unsigned medium) {
        const auto paused = PausePolling();
        SetupDeviceSettings(Hwnd(), CurrentQuality, medium | SettingsFlag::kShowDialog,
                            DeviceKind::Recording);
        // The recorders are closed and opened again so that they take up the new settings.
        // OpenRecorders ends the dialog if that fails.
        recorders_.CloseRecordingDevices();
        if (OpenRecorders()) ShowCaptureFreeTime();
    }

    // Moves on from the chosen directory to the first with room for the length.
    bool FindRoom(Drive& drive) {
        for (; drive.index < drive.Directories().size(); ++drive.index) {
            const auto time = recorders_.FreeTimeIn(drive.video, drive.Directory());
            // The free time must exceed the length, not just equal it. With no limit the length is
            // 0, and any directory with some time left will do. Directories before the chosen one
            // are not tried, and when none fits the choice returns to the first.
            if ((drive.video ? time.videoMs : time.audioMs) > FramesToMs(lengthFrames_)) return true;
        }
        drive.index = 0;
        ShowMessage(drive.video ? Text::VideoDrivesFull : Text::AudioDrivesFull);
        return false;
    }

    // A name with blanks is kept in the notes as it was typed.
    std::string TakeClipName() const {
        // "beach day" gives the name beach_day and adds "beach day" to the notes. An empty result
        // means that the user has been told and the start must be given up.
        const std::string typed = GetText(IDC_CAPTURE_NAME);
        const std::string name = SanitizeClipName(typed);
        if (name.empty()) {
            ShowMessage(Text::VideoFileNameMissing);
        } else if (typed.find(' ') != std::string::npos) {
            const std::string notes = GetText(IDC_CAPTURE_NOTES);
            SetText(IDC_CAPTURE_NOTES, notes.empty() ? typed : notes + " " + typed);
        }
        return name;
    }

    void StartRun() {
        if (!recorders_.CaptureVideo && !recorders_.CaptureAudio) return;
        // Declared before the run, so on an early return the run is destroyed first and its
        // cleanup also happens without timer ticks.
        const auto paused = PausePolling();
        if (!hooks::CancelPreviewRequests()) return;
        Send(IDC_CAPTURE_METER, kVuReset);
        // Must be read now, since FollowRun overwrites the field with the position. StopRun puts
        // the length back from lengthFrames_.
        lengthFrames_ = TypedFrames(IsChecked(IDC_CAPTURE_TIME));
        if (recorders_.CaptureVideo && !FindRoom(video_)) return;
        if (recorders_.NeedsAudioFile() && !FindRoom(audio_)) return;
        ShowCaptureFreeTime();
        const std::string name = TakeClipName();
        if (name.empty()) return;

        auto run = std::make_unique<CaptureRun>(recorders_, media::JoinPath(video_.Directory(), name),
                                                media::JoinPath(audio_.Directory(), name), lengthFrames_);
        // The files are open and the recorders queued before the user is asked, so that OK has
        // little left to wait for. On a failure or Cancel the destructor of the local run takes
        // everything back. run_ is set after a successful start, so the handlers do not meet a
        // half-prepared run.
        if (!run->Prepare() || AskMessage(Text::PressOkToRecord, MB_OKCANCEL) != IDOK || !run->Start())
            return;
        run_ = std::move(run);
        ShowRunning(true);
    }

    // False once the run is over.
    bool FollowRun() {
        const auto [state, positionMs] = run_->Poll();
        if (state == CaptureRun::State::Recording) {
            ShowLength(positionMs);
            return true;
        }
        // If polling went on, each 30 ms tick would set the 60 ms end timer anew and it would not
        // expire. A broken run, or a timer that cannot be started, is stopped without the wait.
        KillTimer(Hwnd(), kPollTimer);
        if (state == CaptureRun::State::Broken || !StartTimer(Hwnd(), kEndTimer, kEndDelayMs)) StopRun();
        return false;
    }

    void StopRun() {
        const auto paused = PausePolling();
        // run_ is empty before Finish shows any message, so a command handled meanwhile sees no
        // run. The run is destroyed at the end of this statement, before a new name is proposed,
        // and by then the new files count as taken.
        std::exchange(run_, nullptr)->Finish(GetText(IDC_CAPTURE_NOTES));
        Send(IDC_CAPTURE_METER, kVuReset);
        ProposeName();
        ShowCaptureFreeTime();
        ShowLength(FramesToMs(lengthFrames_));
        ShowRunning(false);
    }

    // The tracks decide which recorders and files a run must stop and close, so they stay as they are.
    void ShowRunning(bool running) const {
        SetCaptions({{IDC_CAPTURE_RECORD, running ? Text::StopButton : Text::CaptureReadyAgain}});
        // A box comes back only for a medium that has a recorder.
        Enable(IDC_CAPTURE_VIDEO, !running && recorders_.Offers(true));
        Enable(IDC_CAPTURE_AUDIO, !running && recorders_.Offers(false));
    }

    // Declared before run_ and so destroyed after it, as the run holds a reference to it.
    Recorders recorders_;
    std::unique_ptr<CaptureRun> run_;
    Drive video_{true, IDC_CAPTURE_VIDEO_LEFT, IDC_CAPTURE_VIDEO_DRIVES, IDC_CAPTURE_VIDEO_DRIVE};
    Drive audio_{false, IDC_CAPTURE_AUDIO_LEFT, IDC_CAPTURE_AUDIO_DRIVES, IDC_CAPTURE_AUDIO_DRIVE};
    int lengthFrames_ = 0;
};

}  // namespace

void OpenCaptureDialog(HWND owner) {
    DisableAppWindows();
    CaptureDialog().Run("CAPTURE", owner);
    // Cleared after the dialog has closed, since OnInit had set it to the dialog's window. The
    // command is posted, so its handler runs after this function has returned.
    BusyWindow = nullptr;
    PostCommand(IDM_CAPTURE_FINISHED);
}

}  // namespace corvel
