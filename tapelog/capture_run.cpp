/*
 * Works through a tape job's rows on a thread of its own: a batch captures clips from tape into
 * files, any other job plays a program while the deck records it. StartCaptureRun checks a batch
 * on the caller's thread, then starts a Run, whose Go handles the rows in order and leaves through
 * Finish. The run thread sleeps on events in the job, such as `preview`, between the steps of the
 * deck. Media holds the files of the active row; StopRunMedia stops, detaches and closes them, and
 * shares a lock with the position watcher, which polls the recorders meanwhile.
 */
#include "tapelog/capture_run.h"

#include <cstring>

#include "callback/include/file_names.h"
#include "callback/include/texts.h"
#include "callback/texts/capture.h"
#include "callback/texts/tape.h"
#include "libs/media/text.h"
#include "libs/win/window.h"
#include "pluginhost/include/plugin_path.h"
#include "pluginhost/include/vxfile.h"
#include "tapelog/clip_pane.h"
#include "tapelog/file_offers.h"
#include "tapelog/recorders.h"
#include "tapelog/tape_commands.h"
#include "tapelog/tape_job.h"
#include "tapelog/tape_window.h"
#include "tapelog/tapelog_resources.h"
#include "tapelog/timecode_text.h"

namespace tape {
namespace {

constexpr UINT kExclamationBox = MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL | MB_SETFOREGROUND;
constexpr UINT kTapeQuestionBox = MB_YESNOCANCEL | MB_ICONQUESTION | MB_TASKMODAL | MB_SETFOREGROUND;
// The longest wait after a captured clip for the `previewMenu` event.
constexpr DWORD kPlayReportWaitMs = 30000;
constexpr DWORD kEjectPauseMs = 500;
// Tape wanted ahead of a start point. At a rate of 30, a start at frame 150 or earlier is too
// early.
constexpr int kPrerollSeconds = 5;

// Gives only the middle one of the parts that BreakUpFileName can return. The input is cut to 999
// characters first, as the result goes into a fixed buffer.
std::string NamePart(const std::string& file) {
    char bare[kPathLength] = {};
    BreakUpFileName(file.substr(0, 999).c_str(), nullptr, bare, nullptr);
    return bare;
}

// A format of 30000 over 1001 gives 29.97. Without a format, or with a scale of zero, the job
// falls back on the general frame rate, so nothing is divided by zero.
double VideoRate(const TapeJob& job) {
    const auto* format = static_cast<const ImageFormatStruct*>(job.video.writerFormat);
    return format && format->Scale ? static_cast<double>(format->Rate) / format->Scale : FrameRate.load();
}

// Zero means that no sound format is set; Room::Take then finds no room in any folder.
int SampleRate(const TapeJob& job) {
    const auto* format = static_cast<const AudioFormatStruct*>(job.audio.writerFormat);
    return format ? format->SamplesPerSecond : 0;
}

// Exact frames a second of the deck: 29.97 for a whole rate of 30.
double DeckRate(const TapeJob& job) {
    const DecFormatStruct* format = job.deck->info.Format;
    if (format && format->RateDenominator)
        return static_cast<double>(format->RateNumerator) / format->RateDenominator;
    return ExactRate(FrameRate);
}

// Milliseconds of room left in the folders of a medium, walked in order as clips use them up.
class Room {
public:
    // The group is kept by reference and must outlive the Room.
    explicit Room(const DeviceGroup& group, bool video) : group_(group), video_(video) {}

    // False when no folder has room for the clip.
    bool Take(TapeJob& job, int64_t needMs) {
        // The clip is taken from what is left in the current folder. If 100,000 ms were free, a
        // clip of 60,000 leaves 40,000; a second one brings the budget to -20,000 and opens the
        // next folder. What was left in the old folder is given up, and the walk never turns back.
        budgetMs_ -= needMs;
        // The loop goes on past folders that are too small for this clip alone.
        while (budgetMs_ < 0) {
            if (++folder_ >= static_cast<int>(group_.folders.size())) return false;
            GetFreeTimeOnDriveStruct request;
            request.Percent = job.percentOfDrive;
            request.Directory = group_.folders[folder_].c_str();
            if (video_) {
                request.ImageFormat = static_cast<ImageFormatStruct*>(group_.writerFormat);
            } else {
                request.AudioFormat = static_cast<const AudioFormatStruct*>(group_.writerFormat);
            }
            EXAVFILE_GetFreeTimeOnDrive(group_.writerId.c_str(), group_.writerIid.c_str(), &request);
            const double perSecond = video_ ? VideoRate(job) : SampleRate(job);
            // Video is measured in frames and sound in samples, each divided by its own rate: 3000
            // free frames at 30 a second are 100,000 ms.
            const int64_t free = video_ ? request.FrameCount : request.SampleCount;
            // The clip's need comes off the new folder at once. With an unknown rate the budget
            // stays negative, so the folder counts as full.
            budgetMs_ = perSecond > 0 ? static_cast<int64_t>(free * 1000 / perSecond + 0.5) - needMs : -1;
        }
        return true;
    }

    // Valid only once a Take has opened a folder; until then the index is -1.
    const std::string& Folder() const { return group_.folders[folder_]; }

private:
    const DeviceGroup& group_;
    bool video_;
    int folder_ = -1;
    int64_t budgetMs_ = 0;
};

// Fractions are dropped: 300 frames at 29.97 need 10,010 ms. A rate of zero asks for no room.
int64_t NeedMs(int64_t frames, double rate) {
    return rate > 0 ? static_cast<int64_t>(frames * 1000 / rate) : 0;
}

// Two rows may share a name when one captures the picture and the other the sound.
bool OneMediumEach(const TapeJob& job, const ClipRow& one, const ClipRow& other) {
    return one.video != other.video && one.audio != other.audio && job.audio.Present();
}

// The checks before a run that can stop its start; false when one did.
bool CheckRows(TapeJob& job) {
    std::vector<ClipRow>& rows = job.rows;
    // This pass compares bare names with exact case, whether or not the rows are checked. The pass
    // at the end compares whole entries of checked rows without case, after empty names have been
    // dealt with.
    for (size_t a = 0; a < rows.size(); ++a) {
        const std::string name = NamePart(rows[a].file);
        // Rows without a name cannot clash yet; they are given one further down.
        if (name.empty()) continue;
        for (size_t b = a + 1; b < rows.size(); ++b) {
            if (NamePart(rows[b].file) != name) continue;
            if (!OneMediumEach(job, rows[a], rows[b])) {
                MyMessageBox(Text::TapeDuplicateName, name.c_str(), "", kExclamationBox);
                // The later row of the two gets the focus, as the one to rename.
                FocusClipCell({static_cast<int>(b), kFileColumn});
                return false;
            }
        }
    }
    // These two only rehearse the use of the folders. Run has its own pair and walks the folders
    // again, so both must take the same lengths in the same order.
    Room video(job.video, true);
    Room audio(job.audio, false);
    FileOffers offers;
    for (size_t i = 0; i < rows.size(); ++i) {
        ClipRow& row = rows[i];
        // A row that was captured and not added here keeps its points as they are. Others are
        // widened by the leads: points 1000 and 1300 with leads of 15 become 985 and 1315.
        const bool fromEditor = row.captured && !row.added;
        row.captureStart = fromEditor ? row.in : row.in - job.settings.leadIn;
        row.captureEnd = fromEditor ? row.out : row.out + job.settings.leadOut;
        if (!row.video && !row.audio) SetChecked(static_cast<int>(i), false);
        if (!row.checked) continue;
        // The limit applies to the points without their leads. OK accepts this one clip and the
        // check goes on; Cancel gives up the start.
        if (row.out - row.in > job.settings.maxClipFrames) {
            const std::string caption = "Clip " + std::to_string(i + 1);
            if (MyMessageBox(Text::TapeClipTooLong, caption.c_str(), "", kExclamationBox | MB_OKCANCEL) ==
                IDCANCEL) {
                return false;
            }
        }
        const int64_t length = row.captureEnd - row.captureStart;
        // Room is only used up when a writer is chosen for the medium. The test order matters,
        // because Take changes the budget.
        if (row.video && !job.video.writerId.empty() && !video.Take(job, NeedMs(length, VideoRate(job)))) {
            ShowTapeMessage(Text::TapeNoVideoRoom);
            return false;
        }
        if (row.audio && !job.audio.writerId.empty() && !audio.Take(job, NeedMs(length, FrameRate))) {
            ShowTapeMessage(Text::TapeNoAudioRoom);
            return false;
        }
        if (NamePart(row.file).empty()) {
            // A nameless row carries on the series of the row above if that name has a number,
            // else it starts from the job's default name. The first row has no row above and takes
            // the default.
            const std::string above = i > 0 ? NamePart(rows[i - 1].file) : std::string();
            const bool numbered = i > 0 && GetNameNum(above.c_str(), nullptr) >= 0;
            const std::string base = numbered ? above : job.defaultName;
            if (!FindFreeFileName(static_cast<int>(i), base, HighestNameNumber(rows, base.c_str())))
                return false;
            // The offers below concern names that were there before, so a row that has just been
            // given a free one passes them by.
            continue;
        }
        // Skip unchecks this row and lets the start go on; Stop abandons the whole start.
        switch (offers.OfferBeforeCapture(row, !fromEditor)) {
            case FileOffers::Outcome::Go: break;
            case FileOffers::Outcome::Skip: SetChecked(static_cast<int>(i), false); break;
            case FileOffers::Outcome::Stop: return false;
        }
    }
    for (size_t a = 0; a < rows.size(); ++a) {
        for (size_t b = a + 1; b < rows.size(); ++b) {
            if (!rows[a].checked || !rows[b].checked || !media::EqualNoCase(rows[a].file, rows[b].file))
                continue;
            // The picture of a clip and its sound, logged as two rows, share a name.
            if (OneMediumEach(job, rows[a], rows[b])) continue;
            MyMessageBox(Text::TapeDuplicateName, rows[b].file.c_str(), "",
                         MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
            return false;
        }
    }
    return true;
}

// A file of the active row, and whether a recorder has it.
struct MediaFile {
    HMODULE module = nullptr;  // (1, 1) for a recorder that writes its own files
    void* handle = nullptr;
    bool attached = false;
    PluginPath path;
};

// A row of -1 means that no clip is active. The watcher and StopRunMedia test it before they index
// the rows.
struct RowMedia {
    int row = -1;
    MediaFile video;
    MediaFile audio;
};

// Filled by the run thread for one row at a time and emptied by StopRunMedia. The watcher reads
// the row number from it.
RowMedia Media;

bool WritesOwnFiles(const RecordingInfoStruct& info) {
    return (info.Flags & RecordingFlag::kWritesOwnFiles) != 0;
}

// Marks a file that no writer opened. Detach compares against it so that the marker is never
// passed on as a handle to close.
void* const kOwnFile = reinterpret_cast<void*>(1);

// A file is added and removed with the same kind, so AttachVideo and StopRunMedia both ask here.
uint32_t VideoKind(const TapeJob& job) {
    return job.recorders.oneFile ? RecordFlag::kVideoWithAudio : RecordFlag::kVideo;
}

// A recorder that makes one file can only put the sound there when there is a picture; without
// one, the sound still gets its own file.
bool SeparateAudioFile(const TapeJob& job) {
    return job.audio.Present() && (!job.recorders.oneFile || !job.video.Present());
}

// Lives on the run thread for the length of one run. It borrows the job, so the job must outlast
// the thread.
class Run {
public:
    explicit Run(TapeJob& job)
        : job_(job), deck_(*job.deck), video_(job.video, true), audio_(job.audio, false) {}

    // However the loop ends, control passes through Finish, which undoes the disabling done here.
    void Go() {
        EnableRows(false);
        EnableWindow(Control(kExit), FALSE);
        const int count = static_cast<int>(job_.rows.size());
        for (int index = 0; index < count && !stopped_; ++index) {
            ClipRow& row = job_.rows[index];
            job_.activeRow = index;
            // In a batch the first audio bit stands for the row's sound as a whole; in a print the
            // two tracks have a bit each.
            job_.printTracks = (row.video ? kPrintVideo : 0) |
                               ((job_.batch ? row.audio : row.tracks[0]) ? kPrintAudio1 : 0) |
                               (!job_.batch && row.tracks[1] ? kPrintAudio2 : 0);
            if (!row.video && !row.audio) SetChecked(index, false);
            if (!row.checked) continue;
            // The report for the clip before must come now, because it also clears the counts that
            // the next clip will use.
            if (job_.batch) ReportLastClip(index);
            const Next next = job_.batch ? Capture(index) : Print(index);
            // End leaves the loop and is finished in the same way as a list that was worked
            // through; the other results keep their own ending.
            if (next == Next::End) break;
            if (next == Next::Quiet || next == Next::Failed || next == Next::Cancelled) return Finish(next);
        }
        Finish(Next::Row);
    }

private:
    // Row goes on with the list and End leaves it. Quiet ends the run without a message from
    // Finish, Failed with the message of an interrupted capture, and Cancelled by posting the Stop
    // command.
    enum class Next { Row, End, Quiet, Failed, Cancelled };

    void ReportLastClip(int index) {
        if (job_.droppedFrames > 0 && job_.settings.notifyDroppedFrames) {
            // The deck is stopped before the box opens, since the box holds this thread until the
            // user answers.
            deck_.StopDeck();
            const std::string caption =
                media::Format("%3i ", job_.droppedFrames.load()) + MyLoadString(Text::TapeFramesDropped);
            MyMessageBox(Text::TapeFramesDroppedWarning, caption.c_str(), "",
                         MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
        }
        // The first row has no clip before it, hence the test of the index before the row above is
        // read.
        if (index > 0 && job_.rows[index - 1].audio && job_.oversaturated &&
            job_.settings.notifyAudioClipping) {
            deck_.StopDeck();
            ShowTapeMessage(Text::TapeOversaturated);
        }
        job_.oversaturated = false;
        job_.droppedFrames = 0;
    }

    // Both kinds of run come through here. A print calls it by way of Checks and gets Next::Row
    // back at the batch test, before anything is recorded.
    Next Capture(int index) {
        ClipRow& row = job_.rows[index];
        // The name is cut before it is compared and stored, so a longer one still matches itself
        // on the next row.
        const std::string tape = row.tape.substr(0, 64);
        // No ejects the tape and asks again. Yes remembers the name, so later rows from the same
        // tape are not asked about. Cancel ends the run.
        while (tape != job_.checkedTape) {
            deck_.StopDeck();
            const int answer = MyMessageBox(Text::TapeInDeckQuestion, tape.c_str(), "", kTapeQuestionBox);
            if (answer == IDCANCEL) return Next::Cancelled;
            if (answer == IDNO) {
                deck_.EjectTape();
                Sleep(kEjectPauseMs);
                continue;
            }
            if (answer == IDYES) job_.checkedTape = tape;
            break;
        }
        // Points in reverse order are swapped, and the capture range is worked out anew because it
        // came from the old order. Points 900 and 600 with leads of 15 give 585 to 915.
        if (row.out < row.in) {
            std::swap(row.in, row.out);
            // The leads stay outside the points.
            const bool fromEditor = row.captured && !row.added;
            row.captureStart = fromEditor ? row.in : row.in - job_.settings.leadIn;
            row.captureEnd = fromEditor ? row.out : row.out + job_.settings.leadOut;
            // Posted, not called, so that the window's own thread shows the new points and this
            // one does not wait.
            PostMessageA(job_.window, kShowRowPoints, index, 0);
        }
        // An empty clip is passed over without a message and keeps its check mark; AllCaptured
        // leaves such rows out.
        if (row.out == row.in) return Next::Row;
        if (row.dropFrame != job_.dropFrameDisplay && !dropFrameAccepted_) {
            const int answer = AskFileChoice(job_.timecodeDisplay, kYesToAllDialog,
                                             MyLoadString(Text::TapeDropFrameQuestion));
            // Yes to all holds for the rest of this run, as the flag belongs to the Run. Any
            // answer but the two kinds of yes ends it quietly.
            if (answer == kChoiceYesToAll) dropFrameAccepted_ = true;
            if (answer != kChoiceYes && answer != kChoiceYesToAll) return Next::Quiet;
        }
        if (!job_.batch) return Next::Row;
        // The test uses the start with its lead, as that is where the tape has to be up to speed.
        // At a rate of 30, frame 150 is refused and 151 accepted.
        if (row.captureStart <= kPrerollSeconds * FrameRate) {
            deck_.StopDeck();
            const std::string caption =
                std::string(MyLoadString(Text::TapeLine)) + " " + std::to_string(index);
            MyMessageBox(Text::TapePrerollTooEarly, caption.c_str(),
                         JobTimecode(0, job_.dropFrameDisplay != 0).c_str(), kExclamationBox);
            PostMessageA(job_.window, WM_COMMAND, kStop, reinterpret_cast<LPARAM>(Control(kStop)));
            return Next::Failed;
        }
        // Whatever the last row left playing, recording or open is ended before CaptureClip starts
        // with an empty Media.
        StopRunMedia();
        return CaptureClip(index);
    }

    // The tape, the order of the points and the drop-frame mode, before either kind of run.
    Next Checks(int index) { return Capture(index); }

    // The players are queued first, then the deck is asked to record. The thread waits for the
    // deck's signal, starts the program through Playing and waits again for the end.
    Next Print(int index) {
        const Next checked = Checks(index);
        // Capture answers Next::Row for an empty clip too, so the points are compared once more
        // before anything is queued.
        if (checked != Next::Row || job_.rows[index].out == job_.rows[index].in) return checked;
        ClipRow& row = job_.rows[index];
        // Set when the in point is too early for a preroll and the user agrees to record from
        // where the tape stands. No posts Stop and fails the row.
        crash_ = false;
        if (row.in <= kPrerollSeconds * FrameRate) {
            deck_.StopDeck();
            const int answer =
                MyMessageBox(Text::TapeCrashRecordQuestion, MyLoadString(Text::TapePrintCaption), "",
                             MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL | MB_SETFOREGROUND);
            if (answer == IDNO) {
                PostMessageA(job_.window, WM_COMMAND, kStop, reinterpret_cast<LPARAM>(Control(kStop)));
                return Next::Failed;
            }
            crash_ = answer == IDYES;
        }
        StopRunMedia();
        Media = {};
        Media.row = index;
        const bool video = row.video && job_.videoPlayer;
        const bool audio = (row.tracks[0] || row.tracks[1]) && job_.audioPlayer;
        const bool file = !job_.programFile.empty();
        // The quotient is cut to whole seconds before it becomes milliseconds: 45 at a rate of 30
        // gives 1000, not 1500. The lower bound of 1 keeps a zero rate from dividing.
        const DWORD queueDelayMs =
            static_cast<DWORD>(job_.settings.delays.queuePrint / std::max(FrameRate.load(), 1)) * 1000;
        if (video) {
            // Each player is told its own medium and whether the other one plays as well.
            const bool queued = Queue(job_.videoPlayer, job_.videoPlaylist,
                                      QueueFlag::kToTape | QueueFlag::kVideo |
                                          (audio ? QueueFlag::kAudio : 0) | (file ? QueueFlag::kFromFile : 0),
                                      job_.videoStart, job_.videoLength);
            Sleep(queueDelayMs);
            if (!queued) return PlayerFailed(Text::TapeCannotPlayVideo);
        }
        if (audio) {
            const bool queued = Queue(job_.audioPlayer, job_.audioPlaylist,
                                      QueueFlag::kToTape | QueueFlag::kAudio |
                                          (video ? QueueFlag::kVideo : 0) | (file ? QueueFlag::kFromFile : 0),
                                      job_.audioStartSamples, job_.audioLengthSamples);
            Sleep(queueDelayMs);
            if (!queued) return PlayerFailed(Text::TapeCannotPlayAudio);
        }
        const int64_t length = row.out - row.in;
        RecordToDecStruct& record = deck_.record;
        record.Mode = crash_ ? 0 : job_.settings.stopRecordingAtEnd ? 1 : 2;
        record.In = crash_ ? job_.timecodeNow.load() : row.in;
        // Without a preroll, recording starts at the present timecode. The end is put 86,400
        // seconds of frames ahead, 2,592,000 at a rate of 30, so that the print is ended by other
        // means.
        record.Out = crash_ ? job_.timecodeNow.load() + int64_t{86400} * FrameRate : row.out;
        // Must follow the lines above, as the events are worked out from the record's in and out
        // points.
        BuildTrackEvents(row);
        // Reset before the request: an old signal must not count, and one that comes right after
        // the request must not be lost.
        job_.preview.Reset();
        job_.commandReady = true;
        deck_.Request(kDeckRecord);
        row.waiting = true;
        RepaintCell({index, kFileColumn});
        if (!crash_) {
            // The first wait lasts until the program should start, the second until the print is
            // over. An abort can also end a wait, so its flag is read before playing.
            job_.preview.Wait();
            job_.preview.Reset();
            if (job_.abortRun) stopped_ = true;
            if (!stopped_) {
                Playing(index);
                job_.preview.Wait();
            }
            deck_.StopDeck();
        } else {
            job_.printWaiting = true;
            job_.preview.Wait();
            job_.preview.Reset();
            if (job_.abortRun) stopped_ = true;
            bool waitedForUser = false;
            if (!stopped_) {
                const int ready =
                    MyMessageBox(Text::TapeReadyToPlay, MyLoadString(Text::TapePrintCaption), "",
                                 MB_YESNO | MB_ICONINFORMATION | MB_TASKMODAL | MB_SETFOREGROUND);
                if (ready != IDYES) {
                    job_.printWaiting = false;
                    if (ready == IDNO) {
                        // The deck records already: declined, the print is the user's stop.
                        stopped_ = true;
                        PostMessageA(job_.window, WM_COMMAND, kStop, 0);
                    }
                    // This leaves before the clean-up below; Finish resets the row's marks, stops
                    // the media and stops the deck.
                    return Next::End;
                }
                Playing(index);
                if (job_.settings.stopRecordingAtEnd) {
                    const int rate = std::max(FrameRate.load(), 1);
                    // Waits for the clip's length plus the board's delay, unless `recordStop`
                    // comes sooner. For 300 frames and a delay of 10 at a rate of 30 that is
                    // 10,333 ms.
                    job_.recordStop.Wait(static_cast<DWORD>((length + job_.boardDelay) * 1000 / rate));
                } else {
                    // With no timed end, only a stop given from now on counts, so an earlier
                    // signal is cleared before the endless wait.
                    job_.recordStop.Reset();
                    job_.recordStop.Wait();
                    waitedForUser = true;
                }
                job_.recordStop.Reset();
            }
            job_.printWaiting = false;
            StopRunMedia();
            if (waitedForUser) PostMessageA(job_.window, WM_COMMAND, kStop, 0);
            deck_.StopDeck();
        }
        job_.runInside = false;
        job_.tickle.Reset();
        job_.preview.Reset();
        row.running = row.waiting = false;
        if (job_.abortRun) stopped_ = true;
        // Only a print that ran to its end loses its check mark; an interrupted one stays marked
        // for another run.
        if (!stopped_) SetChecked(index, false);
        RepaintCell({index, kFileColumn});
        return Next::Row;
    }

    // Start and length are in the player's own unit: the caller passes samples for sound. The path
    // is filled in only when the program comes from a file.
    bool Queue(HMODULE player, void* playlist, uint32_t flags, int start, int length) {
        QueuePlayingStruct queue;
        queue.Flags = flags;
        queue.Start = start;
        queue.Length = length;
        queue.Window = job_.monitor;
        if (flags & QueueFlag::kFromFile) media::CopyText(queue.Path, job_.programFile);
        return EXAVFILE_QueuePlaying(player, playlist, &queue) != 0;
    }

    Next PlayerFailed(TextId message) {
        // The deck stops before the message, which holds this thread; the rest is cleared up in
        // Finish.
        deck_.StopDeck();
        MyMessageBox(message, MyLoadString(Text::TapePrintCaption), "", kExclamationBox);
        return Next::Failed;
    }

    // Lays out an in and an out event for picture, first and second audio track, in that order.
    // The codes step by two a track and an out is its in plus one; an unused track gets code 0.
    // Frames are set early by the board's delay: an in point of 1000 with a delay of 5 gives 995.
    void BuildTrackEvents(const ClipRow& row) {
        const int64_t lead = job_.boardDelay;
        RecordToDecStruct& record = deck_.record;
        const bool tracks[] = {row.video != 0, row.tracks[0] != 0, row.tracks[1] != 0};
        deck_.events = {};
        for (int pair = 0; pair < 3; ++pair) {
            const uint32_t in = tracks[pair] ? DeckCommandCode::kVideoIn + 2 * pair : 0;
            deck_.events[2 * pair] = {.Code = in, .Frame = record.In - lead, .Callback = DeckStatus};
            deck_.events[2 * pair + 1] = {
                .Code = in ? in + 1 : 0, .Frame = record.Out - lead, .Callback = DeckStatus};
        }
        // The record points into the deck's own array, so that array must stay as it is while the
        // deck works from it.
        record.Events = deck_.events.data();
        record.Reserved = kDeckEventCount;
    }

    // The deck has reached the in point: the program plays.
    void Playing(int index) {
        ClipRow& row = job_.rows[index];
        row.waiting = false;
        job_.runInside = true;
        row.running = true;
        RepaintCell({index, kFileColumn});
        // A negative delay is raised to zero first. Cast to DWORD, -1 would be INFINITE and the
        // thread would never wake.
        Sleep(static_cast<DWORD>(std::max(job_.settings.delays.playPrintMs, 0)));
        if (row.video && job_.videoPlayer) {
            // A player that does not start ends the print. A position that cannot be read, just
            // below, is only reported and the program plays on.
            if (!EXAVFILE_StartPlaying(job_.videoPlayer, job_.videoPlaylist)) {
                return MediaFailed();
            }
            GetPositionStruct position;
            if (EXAVFILE_GetPositionPlaying(job_.videoPlayer, job_.videoPlaylist, &position) < 0) {
                ShowTapeMessage(Text::TapeCannotFinish);
            }
        }
        if ((row.tracks[0] || row.tracks[1]) && job_.audioPlayer &&
            !EXAVFILE_StartPlaying(job_.audioPlayer, job_.audioPlaylist)) {
            // The deck would record over the tape without the sound.
            return MediaFailed();
        }
        MediaStarted();
    }

    // Files are opened and recorders queued before the tape moves. The recorders start at the
    // deck's first signal and stop after its second, and the row is then unchecked if all went
    // well.
    Next CaptureClip(int index) {
        ClipRow& row = job_.rows[index];
        const int64_t length = row.captureEnd - row.captureStart;
        const bool video = row.video && !job_.video.writerId.empty();
        const bool audio = row.audio && !job_.audio.writerId.empty();
        // Besides testing the room, this moves on to the folder that AttachVideo then uses, so it
        // must come first.
        if (video && !video_.Take(job_, NeedMs(length, VideoRate(job_)))) {
            deck_.StopDeck();
            ShowTapeMessage(Text::TapeNoVideoRoom);
            return Next::Failed;
        }
        if (audio && !audio_.Take(job_, NeedMs(length, FrameRate))) {
            deck_.StopDeck();
            ShowTapeMessage(Text::TapeNoAudioRoom);
            return Next::Failed;
        }
        Media = {};
        Media.row = index;
        const std::string name = NamePart(row.file);
        bool attached = false;
        if (video && job_.video.Present()) {
            // A file that cannot be attached costs only this clip and the list goes on, while a
            // recorder that cannot be queued ends the run.
            if (!AttachVideo(row, name, length)) return FileFailed(index);
            attached = true;
        }
        if (audio && SeparateAudioFile(job_)) {
            if (!AttachAudio(row, name, length)) return FileFailed(index);
            attached = true;
        }
        // With nothing to record into, the tape is not played; the row keeps its check mark.
        if (!attached) return Next::Row;
        row.waiting = true;
        RepaintCell({index, kFileColumn});
        const Recorders& recorders = job_.recorders;
        if (video && job_.video.Present() &&
            !EXAVFILE_QueueRecording(recorders.videoModule, recorders.videoHandle)) {
            return QueueFailed(Text::CannotStartVideoRecorder);
        }
        if (audio && SeparateAudioRecorder(job_) &&
            !EXAVFILE_QueueRecording(recorders.audioModule, recorders.audioHandle)) {
            return QueueFailed(Text::CannotQueueAudioRecorder);
        }
        PlayClip(row);
        if (played_ == 666) return Next::End;
        // The first wait ends when the recorders should start; the one after StartRecorders lasts
        // until the clip is over.
        job_.preview.Wait();
        job_.preview.Reset();
        job_.runInside = true;
        row.running = true;
        RepaintCell({index, kFileColumn});
        if (!job_.abortRun) {
            job_.tickle.Reset();
            StartRecorders(row);
        } else {
            stopped_ = true;
            // Nothing was started after an abort, so the event is set here to let the next wait
            // return at once.
            job_.preview.Set();
        }
        job_.preview.Wait();
        job_.runInside = false;
        job_.preview.Reset();
        job_.tickle.Reset();
        RepaintCell({index, kFileColumn});
        // The same delay is slept before the recorders start, so start and stop are shifted alike
        // and the length is kept.
        Sleep(static_cast<DWORD>(std::max(job_.settings.delays.recordCaptureMs, 0)));
        const bool complete = StopRunMediaAndSay();
        if (job_.abortRun) stopped_ = true;
        row.waiting = false;
        // After an abort or a recorder's failure the row stays checked, and Finish then does not
        // report the batch as completed.
        if (!stopped_ && complete) {
            row.captured = 1;
            SetChecked(index, false);
        }
        RepaintCell({index, kFileColumn});
        if (stopped_) return Next::Row;
        // A missing signal is reported but does not end the run; the next row follows once the box
        // is closed.
        if (!job_.previewMenu.Wait(kPlayReportWaitMs)) {
            MyMessageBox(Text::TapeLateCommand, MyLoadString(Text::TapeBatchCaption), "", kExclamationBox);
        }
        job_.previewMenu.Reset();
        return Next::Row;
    }

    // The frame limit is the length with its leads. A sample limit is given only if the same file
    // takes the sound.
    bool AttachVideo(const ClipRow& row, const std::string& name, int64_t length) {
        const Recorders& recorders = job_.recorders;
        return Attach(Media.video, job_.video, video_.Folder() + name, WriteRequest(row, length, true),
                      {.Flags = VideoKind(job_),
                       .FrameLimit = static_cast<int32_t>(length),
                       .SampleLimit = recorders.oneFile ? Samples(length) : 0},
                      recorders.videoModule, recorders.videoHandle, recorders.videoInfo);
    }

    bool AttachAudio(const ClipRow& row, const std::string& name, int64_t length) {
        const Recorders& recorders = job_.recorders;
        return Attach(Media.audio, job_.audio, audio_.Folder() + name, WriteRequest(row, length, false),
                      {.Flags = RecordFlag::kAudio, .SampleLimit = Samples(length)}, recorders.audioModule,
                      recorders.audioHandle, recorders.audioInfo);
    }

    // Opens the file with the writer, unless the recorder writes its own, and hands it to the recorder.
    static bool Attach(MediaFile& file, const DeviceGroup& group, const std::string& path,
                       OpenFileForWriteStruct request, AddRecordingFileStruct recording, HMODULE recorder,
                       void* recorderHandle, const RecordingInfoStruct& info) {
        file.path.Assign(path);
        // The file starts out marked as the recorder's own; the marks are replaced when a writer
        // has to open it.
        file.module = reinterpret_cast<HMODULE>(kOwnFile);
        file.handle = kOwnFile;
        if (!WritesOwnFiles(info)) {
            file.module = nullptr;
            file.handle = nullptr;
            // The path handed over is the copy kept in the MediaFile, not the caller's argument,
            // which may be a temporary.
            request.Path = &file.path;
            if (!EXAVFILE_OpenFileForWrite(group.writerId.c_str(), group.writerIid.c_str(), &file.module,
                                           &file.handle, &request)) {
                return false;
            }
        }
        recording.WriterModule = file.module;
        recording.WriterHandle = file.handle;
        recording.WriterDeviceID = group.writerId.c_str();
        recording.WriterDeviceIID = group.writerIid.c_str();
        recording.Path = &file.path;
        // Only an answer above zero counts as taken. If it is refused, the module stays set, and
        // Detach uses that to close a file that was opened but never attached.
        file.attached = EXAVFILE_AddRecordingFile(recorder, recorderHandle, &recording) > 0;
        return file.attached;
    }

    // Samples of a length of tape, at the deck's exact rate.
    int32_t Samples(int64_t frames) const {
        // At 48,000 samples and a rate of 30000 over 1001, 300 frames give 480,480 samples; a
        // whole rate of 30 would give 480,000 and cut the sound short.
        return static_cast<int32_t>(SampleRate(job_) * frames / DeckRate(job_) + 0.5);
    }

    // Describes the file to the writer. The start and end on tape are rounded to milliseconds, by
    // the picture's rate for video and the deck's for sound: frame 900 at 30 a second is 30,000
    // ms.
    OpenFileForWriteStruct WriteRequest(const ClipRow& row, int64_t length, bool video) const {
        OpenFileForWriteStruct request;
        request.Flags = OpenWriteFlag::kRealTime | OpenWriteFlag::kAskBeforeOverwrite |
                        (row.dropFrame ? OpenWriteFlag::kDropFrame : 0);
        media::CopyText(request.TapeName, row.tape);
        const double rate = video ? VideoRate(job_) : DeckRate(job_);
        request.StartMs = static_cast<int32_t>(row.captureStart * 1000 / rate + 0.5);
        request.EndMs = static_cast<int32_t>(row.captureEnd * 1000 / rate + 0.5);
        if (video) {
            request.FrameCount = static_cast<int32_t>(length);
            request.ImageFormat = *static_cast<const ImageFormatStruct*>(job_.video.writerFormat);
            // A recorder that puts the sound into the video file needs a file that takes sound.
            if (job_.recorders.oneFile && job_.audio.writerFormat) {
                request.SampleCount = Samples(length);
                request.AudioFormat = *static_cast<const AudioFormatStruct*>(job_.audio.writerFormat);
            }
        } else {
            request.SampleCount = Samples(length);
            request.AudioFormat = *static_cast<const AudioFormatStruct*>(job_.audio.writerFormat);
        }
        return request;
    }

    Next FileFailed(int index) {
        StopRunMedia();
        job_.rows[index].waiting = false;
        const std::string path = (Media.video.path.Empty() ? Media.audio.path : Media.video.path).Text();
        MyMessageBox(Text::CannotAddCaptureFile, path.c_str(), "", kExclamationBox);
        // The run goes on after this, so the flag is what keeps the batch from being reported as
        // completed.
        failed_ = true;
        return Next::Row;
    }

    // Go has set the active row to the one being captured, so its mark can be cleared without an
    // index. Failed then ends the run.
    Next QueueFailed(TextId message) {
        MyMessageBox(message, MyLoadString(Text::TapeBatchCaption), "", kExclamationBox);
        StopRunMedia();
        job_.rows[job_.activeRow].waiting = false;
        return Next::Failed;
    }

    // The in event fires early by the board's delay and one frame, the out event by one frame
    // only. A clip from 985 to 1315 with a delay of 5 has them at 979 and 1314.
    void PlayClip(const ClipRow& row) {
        deck_.play.Start = row.captureStart;
        deck_.play.End = row.captureEnd;
        const int lead = job_.boardDelay;
        deck_.events = {};
        deck_.events[0] = {
            .Code = DeckCommandCode::kVideoIn, .Frame = deck_.play.Start - lead - 1, .Callback = DeckStatus};
        deck_.events[1] = {
            .Code = DeckCommandCode::kVideoOut, .Frame = deck_.play.End - 1, .Callback = DeckStatus};
        deck_.events[2] = {.Code = 0, .Frame = deck_.play.Start - lead - 1, .Callback = DeckStatus};
        deck_.events[3] = {.Code = 0, .Frame = deck_.play.End - 1, .Callback = DeckStatus};
        deck_.play.Events = deck_.events.data();
        deck_.play.EventCount = 4;
        // Both events are cleared before the deck starts, so the waits that follow see only
        // signals of this clip.
        job_.preview.Reset();
        job_.previewMenu.Reset();
        played_ = job_.abortRun ? 0 : deck_.PlayFromStartFrame();
        // The flag is read again because an abort may have come during the call; without the
        // signal CaptureClip would wait for a deck that is not playing.
        if (job_.abortRun) job_.preview.Set();
    }

    // The picture recorder starts first. The sound follows after its own delay, with a further one
    // when there is no picture recorder. If either fails, MediaFailed stops both and the deck.
    void StartRecorders(const ClipRow& row) {
        const Recorders& recorders = job_.recorders;
        const Delays& delays = job_.settings.delays;
        Sleep(static_cast<DWORD>(std::max(delays.recordCaptureMs, 0)));
        if (row.video && job_.video.Present() &&
            !EXAVFILE_StartRecording(recorders.videoModule, recorders.videoHandle)) {
            return MediaFailed();
        }
        if (row.audio && SeparateAudioRecorder(job_)) {
            Sleep(static_cast<DWORD>(std::max(delays.audioRecordCaptureMs, 0)));
            if (!job_.video.Present())
                Sleep(static_cast<DWORD>(std::max(delays.audioOnlyRecordCaptureMs, 0)));
            if (!EXAVFILE_StartRecording(recorders.audioModule, recorders.audioHandle)) {
                return MediaFailed();
            }
        }
        MediaStarted();
    }

    // The position watcher follows what runs now.
    void MediaStarted() {
        // The flags must be right before `tickle` wakes the watcher, which reads them. Clearing
        // `stopReported` allows one new stop message for this clip.
        job_.mediaRunning = true;
        job_.stopReported = false;
        job_.tickle.Set();
    }

    // A recorder or player that did not start: nothing of the clip goes on, the deck least of all.
    void MediaFailed() {
        StopRunMedia();
        deck_.KillDeck();
    }

    // False when a recorder had failed on the way.
    bool StopRunMediaAndSay() {
        StopRunMedia();
        // The flag is read and cleared in one step, so a failure that the watcher noted is counted
        // once and does not spoil the next clip.
        return !job_.recordingFailed.exchange(false);
    }

    // Rows without a window are passed over. The run reads and changes the rows on its own thread,
    // so their fields stay disabled until Finish.
    void EnableRows(bool enabled) {
        for (const ClipRow& row : job_.rows) {
            if (row.window) EnableWindow(row.window, enabled);
        }
    }

    // Every way out of Go ends here. Row marks are cleared first, then media and deck are stopped,
    // the fields are enabled again, and only then is the outcome reported.
    void Finish(Next how) {
        for (size_t i = 0; i < job_.rows.size(); ++i) {
            job_.rows[i].running = job_.rows[i].waiting = false;
            RepaintCell({static_cast<int>(i), kFileColumn});
        }
        // An abort may have come after the last row looked for it, so the job's flag is read here
        // as well.
        const bool stopped = stopped_ || job_.abortRun;
        if (!stopped && how == Next::Row) SetPassThrough(job_, true);
        job_.commandReady = true;
        job_.tickle.Reset();
        StopRunMedia();
        deck_.StopDeck();
        EnableRows(true);
        // One past the last row means that none is active.
        job_.activeRow = static_cast<int>(job_.rows.size());
        if (how == Next::Failed) ShowTapeMessage(Text::TapeCaptureInterrupted);
        if (how == Next::Cancelled) {
            PostMessageA(job_.window, WM_COMMAND, kStop, reinterpret_cast<LPARAM>(Control(kStop)));
        }
        if ((how == Next::Row || how == Next::End) && job_.batch) {
            if (stopped) {
                ShowTapeMessage(Text::TapeBatchInterrupted);
            } else {
                // Completed needs both: no capturable row still checked, and no file that failed
                // on the way.
                ShowTapeMessage(AllCaptured() && !failed_ ? Text::TapeBatchCompleted
                                                          : Text::TapeCaptureInterrupted);
                deck_.StopDeck();
            }
        }
        if ((how == Next::Row || how == Next::End) && !job_.batch) {
            ShowTapeMessage(stopped ? Text::TapePrintInterrupted : Text::TapePrintCompleted);
            deck_.StopDeck();
        }
        if (how == Next::Row || how == Next::End) PostMessageA(job_.window, WM_COMMAND, kNewRow, 0);
        // Raised only after the messages have been answered, when the run has nothing left to do
        // with the rows.
        job_.runIdle = true;
        EnableWindow(Control(kExit), TRUE);
    }

    // Captured rows lose their check mark, so a checked row with a medium and some length is one
    // still to do. Rows unchecked by the user or by the run count as done, and an empty list gives
    // true.
    bool AllCaptured() const {
        return std::none_of(job_.rows.begin(), job_.rows.end(), [](const ClipRow& row) {
            return row.checked && (row.video || row.audio) && row.out != row.in;
        });
    }

    TapeJob& job_;
    DeckLink& deck_;
    Room video_;
    Room audio_;
    // Set by an abort or a declined print; the loop in Go then takes no further row.
    bool stopped_ = false;
    bool failed_ = false;
    bool dropFrameAccepted_ = false;
    bool crash_ = false;
    int played_ = 0;
};

}  // namespace

void StartCaptureRun() {
    TapeJob& job = *Job;
    // The last run is joined first, so two runs never share the job and Media.
    EndCaptureRun();
    // The rows are sorted and merged while they may still change: then the run owns them.
    if (job.batch) {
        SaveLeadFields();
        SortRows();
        win::Invalidate(job.window);
    }
    // Lowered before the checks and raised again if they refuse the start, as no thread will then
    // do it.
    job.runIdle = false;
    job.abortRun = false;
    // Forgetting the tape makes the first row of each run ask for it again.
    job.checkedTape.clear();
    // Only a batch writes files, so a print starts without these checks.
    if (job.batch && !CheckRows(job)) {
        job.runIdle = true;
        return;
    }
    job.activeRow = -1;
    job.droppedFrames = 0;
    job.oversaturated = false;
    // The job's flags and counts are all set by now, since the thread may read them as soon as it
    // starts.
    job.runThread = win::Thread([&job] { Run(job).Go(); }, THREAD_PRIORITY_LOWEST);
}

void EndCaptureRun() {
    TapeJob& job = *Job;
    if (!job.runThread) return;
    // The run thread enables and disables windows, which sends messages to the thread that owns
    // them. A plain wait on that thread would leave both stuck, so sent messages are let through.
    // Nothing here asks the run to stop; unless it was aborted, it is waited for to its end.
    win::WaitLettingSentMessagesThrough(job.runThread.Get());
    job.runThread.Join();
}

void StartPositionWatcher() {
    TapeJob& job = *Job;
    job.watcherQuit.Reset();
    job.watcherThread = win::Thread(
        [&job] {
            // The quit event comes first because the lowest index is returned when both are set,
            // so quitting wins over another poll.
            const HANDLE wake[] = {job.watcherQuit.Get(), job.tickle.Get()};
            while (WaitForMultipleObjects(2, wake, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
                int answer = 1;
                bool video = true;
                {
                    // StopRunMedia takes the same lock, so a recorder is not stopped or stripped
                    // of its file in the middle of the question.
                    const win::ScopedLock lock(job.filePositionLock);
                    const int index = Media.row;
                    if (job.mediaRunning && index >= 0 && index < static_cast<int>(job.rows.size())) {
                        const ClipRow& row = job.rows[index];
                        const Recorders& recorders = job.recorders;
                        GetPositionStruct position;
                        // The picture recorder answers for the clip when there is one; the sound
                        // recorder is asked only otherwise. If neither is asked, the answer stays
                        // 1 and nothing is reported.
                        if (row.video && job.video.Present() && recorders.videoModule) {
                            answer = EXAVFILE_GetPositionRecording(recorders.videoModule,
                                                                   recorders.videoHandle, &position);
                        } else if (row.audio && job.audio.Present() && recorders.audioModule) {
                            video = false;
                            answer = EXAVFILE_GetPositionRecording(recorders.audioModule,
                                                                   recorders.audioHandle, &position);
                        }
                        // A recorder at its limit has the whole clip: it is not asked again.
                        if (answer == kPositionPastEnd) job.mediaRunning = false;
                    }
                }
                // The pause is the frame rate taken as milliseconds, 30 ms at 30. It is made
                // outside the lock, so StopRunMedia need not wait for it, and a quit cuts it
                // short.
                if (job.watcherQuit.Wait(static_cast<DWORD>(std::max(FrameRate.load(), 1)))) break;
                if (answer != kPositionStopped) continue;
                // Read by StopRunMediaAndSay, which then keeps the row from counting as captured.
                job.recordingFailed = true;
                // Without the dropped-frames notice, the deck is stopped and the message shown
                // once a clip. With it, the tape runs on and each such answer adds one to the
                // count that ReportLastClip shows.
                if (!job.stopReported && !job.settings.notifyDroppedFrames) {
                    job.stopReported = true;
                    job.deck->Request(kDeckStop);
                    ShowTapeMessage(video ? Text::TapeCannotFinish : Text::TapeTimecodeGap);
                } else if (job.settings.notifyDroppedFrames) {
                    ++job.droppedFrames;
                }
            }
        },
        THREAD_PRIORITY_LOWEST);
}

void StopPositionWatcher() {
    TapeJob& job = *Job;
    // Both waits of the watcher include this event, so the join below is short.
    job.watcherQuit.Set();
    job.watcherThread.Join();
}

namespace {

// The recorder must give up the file before the writer closes it. A file that was opened but never
// attached is closed directly; one that the recorder does not release is left open, as it may
// still be in use.
void Detach(MediaFile& file, uint32_t kind, HMODULE recorder, void* recorderHandle) {
    if (!file.attached && !file.module) return;
    RemoveRecordingFileStruct removed{
        .Flags = kind, .WriterModule = file.module, .WriterHandle = file.handle};
    const bool detached = file.attached && EXAVFILE_RemoveRecordingFile(recorder, recorderHandle, &removed);
    if ((detached || !file.attached) && file.module && file.handle != kOwnFile) {
        EXAVFILE_CloseFileForWrite(file.module, file.handle);
    }
}

}  // namespace

// Can be called at any time, also without a job or an active row. Recorders are stopped before
// their files are detached, and Media is emptied last, so a second call finds no row and only
// repeats the stop of the players.
void StopRunMedia() {
    TapeJob* const jobPointer = Job;
    if (!jobPointer) return;
    TapeJob& job = *jobPointer;
    const win::ScopedLock lock(job.filePositionLock);
    job.mediaRunning = false;
    // The players are stopped before the row is looked at, so they end even when no row is active.
    if (job.videoPlayer && job.videoPlaylist) EXAVFILE_StopPlaying(job.videoPlayer, job.videoPlaylist);
    if (job.audioPlayer && job.audioPlaylist) EXAVFILE_StopPlaying(job.audioPlayer, job.audioPlaylist);
    const int index = Media.row;
    if (index < 0 || index >= static_cast<int>(job.rows.size())) return;
    const ClipRow& row = job.rows[index];
    const Recorders& recorders = job.recorders;
    if (row.video && job.video.Present() && recorders.videoModule) {
        EXAVFILE_StopRecording(recorders.videoModule, recorders.videoHandle);
    }
    if (row.audio && SeparateAudioRecorder(job) && recorders.audioModule) {
        EXAVFILE_StopRecording(recorders.audioModule, recorders.audioHandle);
    }
    Detach(Media.video, VideoKind(job), recorders.videoModule, recorders.videoHandle);
    Detach(Media.audio, RecordFlag::kAudio, recorders.audioModule, recorders.audioHandle);
    Media = {};
}

}  // namespace tape
