// The 9-pin exchange on an open port. The line carries one request at a time: each reply is answered with
// the next request, which is the pending command when there is one and else a time sense, so the position
// stays current. A poll restarts the chain when replies stop.
#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "libs/win/sync.h"
#include "plugins/decks/serialdeck/nine_pin.h"
#include "plugins/decks/serialdeck/serial_port.h"

namespace serialdeck {

enum class Direction { Backward = 1, Forward = 2 };

struct ExchangeSettings {
    int framesPerSecond = 30;  // whole
    int framesPerDay = 0;
    bool negativeTime = false;
    uint8_t timeSource = 0x01;  // of the time sense: 01 LTC, 02 VITC, 04 CTL
};

class Exchange : win::Pinned {
public:
    explicit Exchange(ExchangeSettings settings) : settings_(settings) {}
    ~Exchange() { Disconnect(); }

    // Opens the port of that index and starts the reader and the poll; false when it does not open.
    bool Connect(int portIndex);
    void Disconnect();
    bool Connected() const { return connected_; }  // any thread
    void SetTimeSource(uint8_t source) { settings_.timeSource = source; }

    // Puts the command in line once the one before it was answered or its time-out passed, and the line
    // answers; false, with the command not handed, when that takes longer than `timeoutMs`. Works before
    // Connect too.
    bool Hand(const ninepin::Block& command, DWORD timeoutMs);
    // True when the deck acknowledged the last command handed. On a time-out the command is withdrawn.
    bool AwaitAcknowledgement(DWORD timeoutMs);
    // Until the tape reaches `frame` in `direction`; false when aborted first.
    bool AwaitFrame(int frame, Direction direction);

    // Ends every wait at once; the procedure that waits sees Aborted().
    void Abort();
    void ClearAbort();
    bool Aborted() const { return abort_; }
    void Quit();

    int Position() const { return position_; }
    bool DropFrame() const { return dropFrame_; }

private:
    void OnReceive();
    void Handle(const ninepin::Block& reply);
    // `answering` a reply, which the next one answers in turn; else restarting a silent chain.
    void WriteNext(bool answering);
    void PollLoop();

    ExchangeSettings settings_;
    tagTTYINFO* tty_ = nullptr;
    std::atomic<bool> connected_ = false;
    win::Lock writing_;  // one block at a time on the wire

    win::Lock lock_;
    win::Condition changed_;
    std::optional<ninepin::Block> pending_;
    int64_t pendingDeadlineMs_ = 0;  // after which the next command may take its place
    bool outstanding_ = false;       // the reader wrote a request whose reply has not come
    uint64_t replies_ = 0;
    uint64_t handed_ = 0;    // commands put in line
    uint64_t answered_ = 0;  // the number of the last one acknowledged
    bool armed_ = false;
    int target_ = 0;
    Direction direction_ = Direction::Forward;
    std::atomic<bool> abort_ = false;
    std::atomic<bool> quit_ = false;

    ninepin::Framer framer_;  // the reader thread's
    std::atomic<int> position_ = 0;
    std::atomic<bool> dropFrame_ = false;
    std::atomic<bool> timeData_ = false;

    std::atomic<bool> polling_ = false;
    win::Event pollWake_;
    win::Thread poll_;
};

// Whole frames of a time-data reply; nothing for a reply whose checksum is wrong.
struct TimeReading {
    int frame = 0;
    bool dropFrame = false;
};
std::optional<TimeReading> ReadTimeData(std::span<const uint8_t> reply, const ExchangeSettings& settings);

// The cue-up timecode of a frame; a negative frame counts back from 24:00:00:00 with negative time, else is
// 0.
ninepin::WireTimecode CueUpTimecode(int frame, bool dropFrame, const ExchangeSettings& settings);

}  // namespace serialdeck
