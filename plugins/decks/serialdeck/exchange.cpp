/*
 * Turns received bytes into blocks, and each block into an acknowledgement, a new position or a
 * resend. Callers fill a one-command slot with Hand and sleep on changed_; WriteNext sends the
 * slot's command, Handle empties the slot on an Ack, and AwaitAcknowledgement recognises its
 * command by number. lock_ guards the slot, the counters and the framer, while the position is
 * atomic and is read without it. An abort stays in force until ClearAbort, so that call must come
 * before the next AwaitFrame.
 */
#include "plugins/decks/serialdeck/exchange.h"

#include <algorithm>

#include "callback/include/numbers.h"

namespace serialdeck {
namespace {

constexpr DWORD kPollMs = 200;
constexpr DWORD kNakPauseMs = 50;
constexpr int kReadLength = 80;
// Compared with the raw BCD hour byte, so 0x12 is twelve o'clock: with negative time, readings
// from 12:00:00:00 on lie before zero.
constexpr uint8_t kFirstNegativeHour = 0x12;

// The one open exchange, for the reader thread's handler, which takes no argument.
std::atomic<Exchange*> Receiving = nullptr;

}  // namespace

std::optional<TimeReading> ReadTimeData(std::span<const uint8_t> reply, const ExchangeSettings& settings) {
    // Two header bytes, four timecode bytes with the hours last, and a checksum over the first
    // six.
    if (reply.size() != 7 || ninepin::Checksum(reply.first(6)) != reply[6]) return std::nullopt;
    const uint32_t packed = reply[2] | reply[3] << 8 | reply[4] << 16 | static_cast<uint32_t>(reply[5]) << 24;
    int dropFrame = 0;
    TimeReading reading{NTSC_to_frame(packed, &dropFrame, settings.framesPerSecond), dropFrame != 0};
    // With 2592000 frames a day, 23:59:59:29 reads as 2591999 and becomes -1.
    if (settings.negativeTime && reply[5] >= kFirstNegativeHour) reading.frame -= settings.framesPerDay;
    return reading;
}

ninepin::WireTimecode CueUpTimecode(int frame, bool dropFrame, const ExchangeSettings& settings) {
    if (frame < 0) frame = settings.negativeTime ? frame + settings.framesPerDay : 0;
    // The second limit catches a frame more than a day below zero, which is still negative after
    // the day was added.
    return ninepin::TimecodeOfFrame(std::max(frame, 0), settings.framesPerSecond, dropFrame);
}

bool Exchange::Connect(int portIndex) {
    Disconnect();
    tagTTYINFO* tty = CreateTTYInfo(nullptr);
    if (!tty) return false;
    tty->PortIndex = static_cast<uint8_t>(portIndex);
    // A lambda without captures, so it finds its exchange through Receiving and does nothing while
    // that is null.
    tty->ReceiveHandler = [] {
        if (Exchange* exchange = Receiving.load()) exchange->OnReceive();
    };
    Receiving = this;
    if (!OpenConnection(tty)) {
        Receiving = nullptr;
        DestroyTTYInfo(tty);
        return false;
    }
    tty_ = tty;
    DrainPort(*tty_);
    {
        win::Guard guard(lock_);
        // Bytes and requests of an earlier connection must not count for this one. pending_ is
        // kept, so a command handed before Connect still goes out.
        outstanding_ = false;
        framer_.Clear();
    }
    // Set before the thread starts, or PollLoop would end at once.
    polling_ = true;
    poll_ = win::Thread([this] { PollLoop(); }, THREAD_PRIORITY_BELOW_NORMAL);
    connected_ = true;
    return true;
}

void Exchange::Disconnect() {
    if (!tty_) return;
    connected_ = false;
    polling_ = false;
    // Cuts the poll's wait short. The thread is joined before the port closes because it writes
    // through tty_.
    pollWake_.Set();
    poll_.Join();
    CloseConnection(tty_);
    Receiving = nullptr;
    DestroyTTYInfo(std::exchange(tty_, nullptr));
}

bool Exchange::Hand(const ninepin::Block& command, DWORD timeoutMs) {
    constexpr DWORD kSliceMs = 50;  // a pending command's own time-out passes without a notification
    win::Guard guard(lock_);
    // After a reply the reader soon writes again and sets outstanding_, so a waiter could miss the
    // gap; a changed count still shows that the line answered.
    const uint64_t replies = replies_;
    const int64_t end = win::NowMs() + timeoutMs;
    const auto ready = [&] {
        const bool slotFree = !pending_ || win::NowMs() >= pendingDeadlineMs_;
        return (slotFree && (!outstanding_ || replies_ != replies)) || quit_;
    };
    while (!ready() && win::NowMs() < end) {
        // Waiting in slices notices a passed deadline: if the earlier command expires in 120 ms,
        // the slot is found free after about 150.
        changed_.Wait(guard, ready, static_cast<DWORD>(std::min<int64_t>(kSliceMs, end - win::NowMs())));
    }
    if (quit_) return false;
    if (!ready()) {
        pending_.reset();  // its answer never came: withdrawn, so that it is not written later
        changed_.NotifyAll();
        return false;
    }
    pending_ = command;  // replaces one whose own time-out has passed
    pendingDeadlineMs_ = win::NowMs() + timeoutMs;
    ++handed_;
    changed_.NotifyAll();
    return true;
}

bool Exchange::AwaitAcknowledgement(DWORD timeoutMs) {
    win::Guard guard(lock_);
    // Commands are known by number, because the slot may hold a later one by the time this thread
    // wakes. An empty slot without an answer means the command was withdrawn.
    const uint64_t mine = handed_;
    const bool acknowledged =
        changed_.Wait(
            guard, [&] { return answered_ >= mine || !pending_ || quit_; }, timeoutMs) &&
        answered_ >= mine;
    // Withdraws only its own command, never one handed since.
    if (!acknowledged && pending_ && handed_ == mine) {
        pending_.reset();
        changed_.NotifyAll();
    }
    return acknowledged;
}

bool Exchange::AwaitFrame(int frame, Direction direction) {
    win::Guard guard(lock_);
    if (abort_ || quit_) return false;
    target_ = frame;
    direction_ = direction;
    armed_ = true;
    // Has no time-out: time data reaching the target, Abort or Quit ends it.
    changed_.Wait(guard, [&] { return !armed_ || abort_ || quit_; });
    armed_ = false;
    return !abort_ && !quit_;
}

void Exchange::Abort() {
    win::Guard guard(lock_);
    // Stays set, so later AwaitFrame calls return false too. A pending command remains in line.
    abort_ = true;
    armed_ = false;
    changed_.NotifyAll();
}

void Exchange::ClearAbort() {
    abort_ = false;
}

void Exchange::Quit() {
    win::Guard guard(lock_);
    // Final: Connect does not reset it, and Hand refuses from here on.
    quit_ = true;
    abort_ = true;
    armed_ = false;
    changed_.NotifyAll();
}

void Exchange::OnReceive() {
    uint8_t bytes[kReadLength + 4];
    const int count = ReadCommBlock(tty_, bytes, 0, kReadLength);
    if (count <= 0) return;
    bool replied = false;
    {
        win::Guard guard(lock_);
        // A read may end inside a block or hold several; the framer keeps the rest for the next
        // call.
        framer_.Add({bytes, static_cast<size_t>(count)});
    }
    for (;;) {
        std::optional<ninepin::Block> reply;
        {
            win::Guard guard(lock_);
            reply = framer_.Next();
        }
        if (!reply) break;
        // Called without lock_, which Handle takes itself, and so that a Nak's pause does not hold
        // up the waiting threads.
        Handle(*reply);
        replied = true;
        win::Guard guard(lock_);
        ++replies_;
        outstanding_ = false;
        changed_.NotifyAll();
    }
    // One request even after several replies, to keep a single request on the line.
    if (replied) WriteNext(true);
}

void Exchange::Handle(const ninepin::Block& reply) {
    switch (ninepin::KindOf(reply)) {
        case ninepin::ReplyKind::Ack: {
            win::Guard guard(lock_);
            if (pending_) {
                pending_.reset();
                // The slot holds only the newest command, so its number is handed_. An Ack with an
                // empty slot changes nothing.
                answered_ = handed_;
                changed_.NotifyAll();
            }
            return;
        }
        case ninepin::ReplyKind::Nak:
            Sleep(kNakPauseMs);  // the command stays pending and goes out again
            return;
        case ninepin::ReplyKind::TimeData:
            if (const auto reading = ReadTimeData(reply, settings_)) {
                win::Guard guard(lock_);
                position_ = reading->frame;
                dropFrame_ = reading->dropFrame;
                timeData_ = true;
                // Positions are samples and can skip the target: going forward to 100, readings of
                // 98 and then 101 end the wait at 101.
                if (armed_ && (reading->frame == target_ ||
                               (direction_ == Direction::Forward ? reading->frame > target_
                                                                 : reading->frame < target_))) {
                    armed_ = false;
                    changed_.NotifyAll();
                }
            }
            return;
        case ninepin::ReplyKind::Other: {
            win::Guard guard(lock_);
            // Drops what is buffered so that framing starts afresh; OnReceive still writes the
            // next request, and the chain goes on.
            framer_.Clear();
            DrainPort(*tty_);
            return;
        }
    }
}

void Exchange::WriteNext(bool answering) {
    ninepin::Block request;
    {
        win::Guard guard(lock_);
        // The command is copied, not taken: it stays in the slot until its Ack and is written
        // again after a Nak or by the poll.
        request = pending_ ? *pending_ : ninepin::Blocks::CurrentTimeSense(settings_.timeSource);
        // Left alone on a restart, so polling a port where nothing answers does not by itself make
        // Hand wait.
        if (answering) outstanding_ = true;
    }
    const win::Guard guard(writing_);
    WriteCommBytes(*tty_, request);
}

void Exchange::PollLoop() {
    while (polling_) {
        pollWake_.Wait(kPollMs);
        if (!polling_) break;
        // Each tick uses up the flag, so a restart comes 200 to 400 ms after the last time data.
        // Acknowledgements alone do not set it.
        if (!timeData_.exchange(false)) {
            {
                win::Guard guard(lock_);
                framer_.Clear();
            }
            DrainPort(*tty_);
            WriteNext(false);
        }
    }
}

}  // namespace serialdeck
