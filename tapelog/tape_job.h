// The one tape job of the process: what the editor handed over, the clip rows, the deck and the state
// that the tape window's thread, the deck's threads and the runs share.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "callback/include/editor_link.h"
#include "callback/include/text_table.h"
#include "libs/win/sync.h"
#include "pluginhost/include/tape.h"
#include "tapelog/clip_log.h"
#include "tapelog/clip_rows.h"
#include "tapelog/deck_link.h"
#include "tapelog/key_routing.h"
#include "tapelog/recorders.h"
#include "tapelog/tape_settings.h"

namespace tape {

using BatchDone = int(BatchCaptureRecord* rows, int count, int zero);
using PrintDone = int(int tapeIn);

// A format of the job's own, which may carry its own copy of the format's extra data.
struct OwnFormats {
    ImageFormatStruct image;
    AudioFormatStruct audio;
    std::vector<uint8_t> imageExtra;
    std::vector<uint8_t> audioExtra;
};

struct DeviceGroup {
    std::string writerId;
    std::string writerIid;
    void* writerFormat = nullptr;  // ImageFormatStruct or AudioFormatStruct
    std::vector<std::string> folders;
    std::string recorderId;
    std::string recorderIid;
    void* recorderFormat = nullptr;

    bool Present() const { return !recorderId.empty(); }
};

// The video device of a print whose player does not describe itself.
inline constexpr char kSoftwarePlaylist[] = "Software Playlist";

inline constexpr int kPrintVideo = 1;
inline constexpr int kPrintAudio1 = 2;
inline constexpr int kPrintAudio2 = 4;

// What the job asks of the view of its clip rows, which the clip list pane gives while it exists. Cells
// may be repainted from any thread; the rest runs on the tape window's thread.
class RowsView {
public:
    virtual void RepaintCell(Cell cell) = 0;
    // Reads what was typed into the row's in and out cells back into its points.
    virtual void ReadPointCells(int row) = 0;
    // Drops the rows that carry the removal mark, offering their captured files for deletion.
    virtual void RemoveMarkedRows() = 0;
    // Destroys the rows' windows and forgets the rows.
    virtual void DestroyRows() = 0;

protected:
    ~RowsView() = default;
};

// Window handles are those of the tape window's thread, which alone touches the windows.
struct TapeJob {
    bool batch = true;
    BatchDone* batchDone = nullptr;
    PrintDone* printDone = nullptr;
    DeviceGroup video;
    DeviceGroup audio;
    OwnFormats recording;  // what video.recorderFormat and audio.recorderFormat point to
    HWND monitor = nullptr;
    int percentOfDrive = 0;
    std::string defaultName;
    std::string videoDeviceName;  // matched against CaptureCard.dat
    std::string title;
    int recordCommand = 0;

    // A print to tape: the program on the editor's playlists.
    HMODULE videoPlayer = nullptr;
    void* videoPlaylist = nullptr;
    int videoStart = 0;
    int videoLength = 0;
    HMODULE audioPlayer = nullptr;
    void* audioPlaylist = nullptr;
    int audioSampleRate = 0;
    int audioStartSamples = 0;
    int audioLengthSamples = 0;
    int audioStartFrames = 0;
    int audioLengthFrames = 0;
    int timelineOffset = 0;
    double programRate = 25;  // exact frames a second of videoStart, videoLength and timelineOffset
    std::string programFile;
    // Exact frames a second of the rows' points: the deck's, once it has told it.
    double rowRate = 25;

    std::vector<BatchCaptureRecord> given;  // the editor's clips, until the rows are made
    std::vector<ClipRow> rows;
    RowsView* rowsView = nullptr;
    Cell cursor{0, kTapeColumn};
    int activeRow = 0;
    int anchor = -1;
    KeyState keys;
    TapeSettings settings;
    ClipLog log;
    std::unique_ptr<DeckLink> deck;
    SkinsModule* skins = nullptr;

    HWND window = nullptr;
    std::array<HWND, 64> controls{};  // by command id
    HWND timecodeDisplay = nullptr;
    HWND gotoField = nullptr;
    HWND shuttleSlider = nullptr;
    HWND shuttleLabel = nullptr;
    HWND pane = nullptr;
    HWND heading = nullptr;

    std::atomic<bool> runIdle = true;
    std::atomic<bool> previewIdle = true;
    std::atomic<bool> deckUnavailable = false;
    std::atomic<bool> commandReady = true;
    std::atomic<bool> abortRun = false;
    std::atomic<bool> printWaiting = false;  // an open-ended print waits for the user's stop
    std::atomic<int64_t> timecodeNow = 0;
    std::atomic<int> dropFrameDisplay = 0;
    std::atomic<int> boardDelay = 0;
    std::atomic<bool> runInside = false;  // the deck is between the running clip's in and out
    std::atomic<int> printTracks = 0;     // of the clip being printed, or of the print row
    std::atomic<bool> ending = false;     // the window closes
    bool shuttleDisabled = false;
    bool closing = false;

    Recorders recorders;
    win::Mutex meterLock;  // held around the recorder and player handles while the meter reads them
    win::Thread meterThread;
    win::Event meterQuit{win::Event::Mode::ManualReset};
    HWND meter = nullptr;
    int audioChannels = 0;  // of a print's playlist
    std::atomic<bool> oversaturated = false;

    // The run: it and the position watcher share the recording state under filePositionLock.
    win::Thread runThread;
    win::Thread watcherThread;
    win::Event tickle{win::Event::Mode::ManualReset};  // the recorders have started
    win::Event watcherQuit{win::Event::Mode::ManualReset};
    win::Mutex filePositionLock;
    std::atomic<bool> mediaRunning = false;
    std::atomic<bool> stopReported = false;
    std::atomic<bool> recordingFailed = false;  // a recorder failed during the clip
    std::atomic<int> droppedFrames = 0;

    std::string checkedTape;  // the tape that the user said is in the deck
    win::Thread previewThread;

    // Signalled by the deck's status callback.
    win::Event preview{win::Event::Mode::ManualReset};
    win::Event previewMenu{win::Event::Mode::ManualReset};
    win::Event recordStop{win::Event::Mode::ManualReset};

    int Notes() const { return ColumnsOf(batch).notes; }
};

// Null while no job runs. JobLock is held while a job is made or deleted.
inline TapeJob* Job = nullptr;
extern win::Lock JobLock;

// Frames a second of the job's timecode; a job that learns none keeps the last one's.
inline std::atomic<int> FrameRate = 30;

// The frames a second that a whole rate stands for: 29.97 for 30.
inline double ExactRate(int wholeRate) {
    return wholeRate == 30 ? 30000.0 / 1001 : wholeRate;
}

// Every numbered message of the tape window, captioned with the job's kind, or with the kind given before
// the job exists.
void ShowTapeMessage(TextId id);
void ShowTapeMessage(TextId id, bool batch);

// End what runs, on the request of a stop; each leaves its idle flag to the caller.
void StopRun();
void StopPreview();

// Tape timecode text at the job's rate.
std::string JobTimecode(int frames, bool dropFrame);

}  // namespace tape
