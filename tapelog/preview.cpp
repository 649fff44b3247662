/*
 * Plays the selected clip rows from tape, one after another, on a worker thread of lowest
 * priority. For each row PlayRows checks the points and the tape, hands the deck a range with its
 * events, and then waits for signals on job.preview to follow the start and the end. StartPreview
 * and EndPreview join the worker before going on, as it shares the Job's fields and flags;
 * abortRun makes it leave its loop early.
 */
#include "tapelog/preview.h"

#include "callback/include/texts.h"
#include "callback/texts/tape.h"
#include "libs/win/window.h"
#include "tapelog/clip_pane.h"
#include "tapelog/tape_commands.h"
#include "tapelog/tape_job.h"
#include "tapelog/tape_window.h"
#include "tapelog/timecode_text.h"

namespace tape {
namespace {

constexpr UINT kQuestionBox = MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL | MB_SETFOREGROUND;
constexpr UINT kWarningBox = MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL | MB_SETFOREGROUND;
constexpr DWORD kPlayEndWaitMs = 2000;
constexpr int kEarliestInSeconds = 5;

// Joins the thread while letting through what it sends to this one.
void JoinLettingSentMessagesThrough(win::Thread& thread) {
    if (!thread) return;
    // A plain join could deadlock: the worker may be sending a message to a window of this thread,
    // which would be blocked in the join.
    win::WaitLettingSentMessagesThrough(thread.Get());
    thread.Join();
}

void RedrawFileCell(int row) {
    RepaintCell({row, kFileColumn});
}

// The plain list: the deck reports the in and out points themselves.
void BuildPlainEvents(DeckLink& deck) {
    deck.events = {};
    deck.events[0] = {.Code = DeckCommandCode::kVideoIn, .Frame = deck.play.Start, .Callback = DeckStatus};
    deck.events[1] = {.Code = DeckCommandCode::kVideoOut, .Frame = deck.play.End, .Callback = DeckStatus};
    deck.events[2] = {.Code = 0, .Frame = deck.play.Start, .Callback = DeckStatus};
    deck.events[3] = {.Code = 0, .Frame = deck.play.End, .Callback = DeckStatus};
    // The deck gets a pointer into deck.events, not a copy, so the array has to stay unchanged
    // while the row plays.
    deck.play.Events = deck.events.data();
    deck.play.EventCount = 4;
}

// Asks until the deck holds the row's tape; false when the row is to be left out.
bool TapeInDeck(TapeJob& job, const ClipRow& row) {
    // The same cut name is stored in checkedTape, so rows with a longer name match it and the
    // question comes once per tape, not once per row.
    const std::string tape = row.tape.substr(0, 64);
    while (tape != job.checkedTape) {
        job.deck->StopDeck();
        if (MyMessageBox(Text::TapeInDeckQuestion, tape.c_str(), "", kQuestionBox) == IDYES) {
            job.checkedTape = tape;
        } else {
            // No ejects the tape and asks again for the same one; the loop ends only with Yes or
            // an aborted run.
            job.deck->EjectTape();
        }
        if (job.abortRun) return false;
    }
    return true;
}

void PlayRows(TapeJob& job) {
    DeckLink& deck = *job.deck;
    for (size_t index = 0; index < job.rows.size() && !job.abortRun; ++index) {
        ClipRow& row = job.rows[index];
        const int i = static_cast<int>(index);
        if (!row.selected) continue;
        // At 25 frames a second the limit is 125: a row starting at frame 124 is skipped with a
        // warning, one at 125 plays.
        if (row.in < kEarliestInSeconds * FrameRate) {
            MyMessageBox(Text::TapeTooEarly, MyLoadString(Text::TapeBatchCaption), "", kWarningBox);
            continue;
        }
        job.printTracks = (row.video ? kPrintVideo : 0) | (row.audio || row.tracks[0] ? kPrintAudio1 : 0) |
                          (!job.batch && row.tracks[1] ? kPrintAudio2 : 0);
        row.waiting = true;
        RedrawFileCell(i);
        if (!TapeInDeck(job, row)) break;
        if (row.in > row.out) {
            deck.StopDeck();
            const int answer = MyMessageBox(Text::TapeWrongOrder, row.tape.substr(0, 64).c_str(), "",
                                            MB_YESNO | MB_ICONINFORMATION | MB_TASKMODAL | MB_SETFOREGROUND);
            if (answer != IDYES) {
                row.waiting = false;
                RedrawFileCell(i);
                continue;
            }
            // Changes the row itself: in 500 and out 300 become 300 and 500. The window is told by
            // a posted message, so the worker does not wait for it.
            std::swap(row.in, row.out);
            PostMessageA(job.window, kShowRowPoints, index, 0);
        }
        deck.play.Start = row.in;
        deck.play.End = row.out;
        BuildPlainEvents(deck);
        // Clears signals left from the row before; a stale one would end the waits below too
        // early.
        job.preview.Reset();
        job.previewMenu.Reset();
        if (deck.PlayFromStartFrame() == 666) {
            row.waiting = false;
            RedrawFileCell(i);
            break;
        }
        // The first signal marks the row as running, the second ends it. The reset in between
        // keeps one signal from serving for both.
        job.preview.Wait();
        job.preview.Reset();
        job.runInside = true;
        row.running = true;
        RedrawFileCell(i);
        if (!job.abortRun) {
            job.preview.Wait();
            job.preview.Reset();
        }
        row.waiting = row.running = false;
        job.runInside = false;
        RedrawFileCell(i);
        if (!job.abortRun) {
            job.previewMenu.Wait(kPlayEndWaitMs);
            job.previewMenu.Reset();
        }
        deck.StopDeck();
    }
}

}  // namespace

void StartPreview() {
    TapeJob& job = *Job;
    // Has to come before the flags are set: a worker still finishing would set previewIdle back to
    // true.
    JoinLettingSentMessagesThrough(job.previewThread);
    job.checkedTape.clear();
    job.previewIdle = false;
    job.abortRun = false;
    job.preview.Reset();
    // The thread holds a reference to the job, which must therefore outlive it.
    job.previewThread = win::Thread(
        [&job] {
            PlayRows(job);
            job.deck->StopDeck();
            job.commandReady = true;
            job.previewIdle = true;
            job.preview.Reset();
            job.printTracks = 0;
        },
        THREAD_PRIORITY_LOWEST);
}

void EndPreview() {
    TapeJob& job = *Job;
    if (!job.previewThread) return;
    // Comes before the join, which otherwise would last until the remaining rows had played.
    StopPreview();
    JoinLettingSentMessagesThrough(job.previewThread);
}

}  // namespace tape
