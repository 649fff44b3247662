/*
 * Carries one tape job from its start to its deletion. StartJob publishes the job in the global
 * Job, opens the deck on the caller's thread, then starts a thread that creates the window, runs
 * its loop, tears everything down and deletes the job. JobLock guards the publishing and the
 * deletion, and the starter waits on an event until the window exists or has failed. The stop
 * functions set shared flags and events that the running threads watch.
 */
#include "tapelog/tape_job.h"

#include <process.h>

#include "callback/include/texts.h"
#include "callback/texts/tape.h"
#include "libs/media/text.h"
#include "libs/win/module.h"
#include "libs/win/window.h"
#include "pluginhost/include/vxfile.h"
#include "tapelog/capture_run.h"
#include "tapelog/deck_link.h"
#include "tapelog/preview.h"
#include "tapelog/recorders.h"
#include "tapelog/tape_commands.h"
#include "tapelog/tape_job_start.h"
#include "tapelog/tape_window.h"
#include "tapelog/tape_window_loop.h"
#include "tapelog/timecode_text.h"

namespace tape {
namespace {

constexpr UINT kTapeMessageBox = MB_OK | MB_ICONINFORMATION | MB_TASKMODAL | MB_SETFOREGROUND;
constexpr DWORD kStopRepeatMs = 1000;

std::string TapelogFolder() {
    return win::ModuleFolder(win::ThisModule());
}

std::string CardPath() {
    return TapelogFolder() + "CaptureCard.dat";
}

// Builds the name from the user and the deck's device name, so StartJob asks for it only after the
// deck has been started.
std::string LogPath(const TapeJob& job) {
    return TapelogFolder() +
           ClipLog::FileName(win::UserName(),
                             std::string(media::FieldText(job.deck->interfaceInfo.DeviceName)));
}

// The capture card's delays for this video device serve as defaults for the user's own. This runs
// before the deck starts, because opening the recorders and starting a print both read the delays.
void LoadDelaySettings(TapeJob& job) {
    const Ini card = OpenIni(CardPath().c_str());
    const Delays defaults = CaptureCardDelays(*card, job.videoDeviceName, FrameRate);
    const Ini user = OpenIni();
    job.settings.delays = LoadDelays(*user, defaults);
}

// Chooses, loads and opens the deck, and reads what it offers.
bool StartDeck(TapeJob& job) {
    DeckLink& deck = *job.deck;
    {
        const Ini user = OpenIni();
        LoadTapeSettings(*user, job.settings, FrameRate, job.dropFrameDisplay != 0);
    }
    deck.Choose(job.settings.model);
    const bool chosen = !deck.Path().empty();
    // The chain ends at the first step that fails, but Query below is still asked whenever a deck
    // was chosen.
    const bool opened = chosen && deck.LoadSettings() && deck.Open() && deck.ReadInfo();
    const bool described = chosen && deck.Query();
    if (!opened || !described) job.deckUnavailable = job.commandReady = true;
    job.previewIdle = true;
    deck.StartPoll();
    if (job.batch && !OpenRecorders(job)) {
        // Told as it always was; the job goes on with what did open.
        MyMessageBox(Text::None, "error", "error", MB_OK);
    }
    // Only the deck counts here: recorders that failed to open do not make the answer false.
    return opened && described;
}

// Fixes the board delay of a print and, once the deck has answered, turns the audio range from
// samples into deck frames. If the deck fails the media is stopped, yet the window still opens,
// since StartJob gets no answer from here.
void StartPrintDeck(TapeJob& job) {
    if (job.videoPlaylist) {
        PlaylistInfoStruct info;
        EXAVFILE_GetPlaylistInfo(job.videoPlayer, job.videoPlaylist, &info, nullptr);
        int& board = job.settings.delays.boardPrint;
        if (board == kAskDeviceDelay) board = info.BoardDelayFrames;
        job.boardDelay = board;
    }
    if (StartDeck(job)) {
        if (job.audioPlaylist && job.audioSampleRate > 0) {
            const DecFormatStruct* format = job.deck->info.Format;
            const int64_t numerator = format ? format->RateNumerator : FrameRate.load();
            const int64_t denominator = format ? format->RateDenominator : 1;
            const auto frames = [&](int samples) {
                // At 30000/1001 frames a second, 96000 samples at 48000 Hz give 59.94, cut to 59.
                // The product, 2880000000, is too large for 32 bits, so the rate is held in 64.
                return static_cast<int>(samples * numerator / (denominator * job.audioSampleRate));
            };
            job.audioStartFrames = frames(job.audioStartSamples);
            job.audioLengthFrames = frames(job.audioLengthSamples);
        }
    } else {
        StopRunMedia();
    }
}

void StopTheDeck(TapeJob& job) {
    DeckLink& deck = *job.deck;
    // An open-ended print is only woken through its event; no stop goes to the deck from here.
    if (job.printWaiting) {
        job.recordStop.Set();
        return;
    }
    ShowShuttleLabel(deck.ShuttleName(deck.MiddleSpeed()));
    if (job.shuttleSlider) SetScrollPos(job.shuttleSlider, SB_CTL, std::max(deck.MiddleSpeed(), 0), TRUE);
    // The stop is sent twice, a second apart, so the caller is blocked for at least that second.
    for (int time = 0; time < 2; ++time) {
        if (time) Sleep(kStopRepeatMs);
        deck.stop.Mode = StopMode::kPlain;
        deck.Dispatch(kDeckStop);
        job.commandReady = true;
    }
}

// Needs the window and the deck to exist still, so ClosePath calls it before Teardown destroys the
// window.
void SaveWindowAndModel(TapeJob& job) {
    RECT place{};
    GetWindowRect(job.window, &place);
    job.settings.windowX = place.left;
    job.settings.windowY = place.top;
    job.settings.windowWidth = place.right - place.left;
    job.settings.windowHeight = place.bottom - place.top;
    job.settings.model = std::string(media::FieldText(job.deck->interfaceInfo.DeviceID));
    const Ini ini = OpenIni();
    SaveWindowPlace(*ini, job.settings);
}

void RepaintFileCells(const TapeJob& job) {
    if (!job.rowsView) return;
    for (size_t i = 0; i < job.rows.size(); ++i)
        job.rowsView->RepaintCell({static_cast<int>(i), kFileColumn});
}

// Hands the rows back to the editor, once.
void ClosePath(TapeJob& job) {
    if (job.closing) return;
    job.closing = true;
    SaveWindowAndModel(job);
    RowsView* const view = job.rowsView;
    // What was typed into the cursor's points counts before the empty rows go.
    if (view) view->ReadPointCells(job.cursor.row);
    // Only a row with both points at 0 is empty: one from 0 to 250 stays.
    for (ClipRow& row : job.rows) row.removal = row.in == 0 && row.out == 0;
    if (view) view->RemoveMarkedRows();
    if (job.batch) SaveLeadFields();
    StopRunMedia();
    if (job.batchDone) {
        // The records are copied before the rows are destroyed and live only until batchDone
        // returns. An empty list is passed as null with a count of 0.
        std::vector<BatchCaptureRecord> records;
        records.reserve(job.rows.size());
        for (const ClipRow& row : job.rows) records.push_back(RecordFromRow(row));
        CloseRecorders(job);
        job.batchDone(records.empty() ? nullptr : records.data(), static_cast<int>(records.size()), 0);
    }
    if (job.printDone) job.printDone(job.rows.empty() ? 0 : job.rows.front().in);
    if (view) view->DestroyRows();
}

// The order matters: threads that use the recorders or the deck end first, then the deck is
// stopped and closed, then the rows go back to the editor. The window is destroyed last, because
// ClosePath still reads its place and its cells.
void Teardown(TapeJob& job) {
    EndCaptureRun();
    // The meter and the watcher read the recorders: they end before the recorders close.
    StopMeter(job);
    StopPositionWatcher();
    if (job.meter) DestroyWindow(std::exchange(job.meter, nullptr));
    // A goto or preview ends first: the kill stops the deck, and the preview's thread is waited for.
    if (!job.previewIdle) job.deck->Dispatch(kDeckStop);
    EndPreview();
    if (!job.deckUnavailable) StopTheDeck(job);
    job.deck->StopPoll();
    // Written before ClosePath, which drops the empty rows and then destroys the rest.
    job.log.Write(LogReason::Close, job.rows, FrameRate);
    job.log.Close();
    job.deck->Dispatch(kDeckClose);
    job.commandReady = true;
    job.deck->plugins.clear();
    ClosePath(job);
    DestroyWindow(job.window);
    job.window = nullptr;
}

// What the job's thread answers its starter, which waits for `ready`.
struct JobStart {
    win::Event ready{win::Event::Mode::ManualReset};
    HWND window = nullptr;
};

// The job's thread, from the window's creation to the job's end. `started` is the starter's until `ready`.
void RunJobThread(JobStart& started) {
    TapeJob& job = *Job;
    job.skins = CreateSkinsModule();
    const HWND window = CreateTapeWindow();
    if (window) {
        ShowWindow(window, SW_SHOWNORMAL);
        UpdateWindow(window);
        SetForegroundWindow(window);
    }
    started.window = window;
    if (window) {
        StartMeter(job);
        StartPositionWatcher();
    }
    // The window must be stored before this. Once the event is set, StartJob may return and
    // `started`, which lives on its stack, is gone.
    started.ready.Set();
    if (window) {
        RunTapeLoop(job);
        // Set before the teardown, so that StartJob no longer hands out this window but waits for
        // the thread to finish.
        job.ending = true;
        Teardown(job);
    } else {
        // Without a window only the polling, the deck and the recorders are closed; ClosePath does
        // not run, so neither callback of the editor is called.
        job.deck->StopPoll();
        job.deck->Dispatch(kDeckClose);
        CloseRecorders(job);
    }
    if (job.skins) DestroySkinsModule(job.skins);
    // Held until Job is null, so that StartJob cannot look into a job that is being deleted.
    const win::Guard guard(JobLock);
    delete Job;
    Job = nullptr;
}

}  // namespace

win::Lock JobLock;

void ShowTapeMessage(TextId id) {
    const TapeJob* job = Job;
    // Without a job the batch caption is used.
    ShowTapeMessage(id, !job || job->batch);
}

void ShowTapeMessage(TextId id, bool batch) {
    MyMessageBox(id, MyLoadString(batch ? Text::TapeBatchCaption : Text::TapePrintCaption), "",
                 kTapeMessageBox);
}

std::string JobTimecode(int frames, bool dropFrame) {
    return TimecodeText(frames, FrameRate, dropFrame);
}

// The flags are set before the event, so a thread woken by it already finds abortRun true. Rows
// lose only their waiting mark here, while StopPreview clears the running mark too.
void StopRun() {
    TapeJob* const job = Job;
    if (!job) return;
    job->commandReady = true;
    job->abortRun = true;
    job->preview.Set();
    job->tickle.Reset();
    for (ClipRow& row : job->rows) row.waiting = false;
    RepaintFileCells(*job);
}

void StopPreview() {
    TapeJob* const job = Job;
    if (!job) return;
    job->commandReady = true;
    job->previewIdle = true;
    job->abortRun = true;
    job->preview.Set();
    job->previewMenu.Set();
    for (ClipRow& row : job->rows) row.waiting = row.running = false;
    RepaintFileCells(*job);
}

HWND StartJob(std::unique_ptr<TapeJob> owned) {
    // A window that is open is brought forward; one that is closing is let finish first.
    static win::Handle lastThread;
    {
        const win::Guard guard(JobLock);
        // The job passed in is dropped in this case, and its callbacks are never called.
        if (Job && !Job->ending && Job->window) return Job->window;
    }
    // The earlier thread deletes its job and clears Job, so it has to be finished before a new job
    // is published.
    if (lastThread) win::WaitLettingSentMessagesThrough(lastThread.Get());
    TapeJob& job = *owned;
    {
        const win::Guard guard(JobLock);
        // From here the global pointer owns the job: the job's thread deletes it, or the failure
        // branch below if that thread cannot start.
        Job = owned.release();
    }
    job.deck = std::make_unique<DeckLink>();
    LoadDelaySettings(job);
    job.batch ? (void)StartDeck(job) : StartPrintDeck(job);
    job.log.Open(LogPath(job));
    RegisterTapeClasses();

    JobStart start;
    // The thread holds the library until its last instruction: the editor may free the library as soon as the
    // window has called back, while the thread still tears the job down.
    HMODULE held = nullptr;
    // This call adds a reference to the library. FreeLibraryAndExitThread gives it back at the
    // thread's end, or FreeLibrary below if no thread was made.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<const char*>(&StartJob),
                       &held);
    const auto body = [](void* parameter) __stdcall->unsigned {
        RunJobThread(*static_cast<JobStart*>(parameter));
        // Release and exit must be one call: after a separate release, the code to return to might
        // already be unloaded.
        FreeLibraryAndExitThread(win::ThisModule(), 0);
    };
    lastThread.Reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, body, &start, 0, nullptr)));
    if (!lastThread) {
        FreeLibrary(held);
        const win::Guard guard(JobLock);
        delete Job;
        Job = nullptr;
        return nullptr;
    }
    // Sent messages go through meanwhile: the window's creation may send to the caller's windows.
    win::WaitLettingSentMessagesThrough(start.ready.Get());
    return start.window;
}

}  // namespace tape
