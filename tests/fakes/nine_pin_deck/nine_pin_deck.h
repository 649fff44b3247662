// A 9-pin tape deck at the far end of a serial line, run on a thread of the test's. Its tape moves on the
// clock at the speed of the last motion command; it answers every block, logs each with the frame at which
// it came, and can be told to refuse, split, garble or withhold its replies.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "libs/win/sync.h"
#include "tests/fakes/tape_clock/tape_clock.h"

namespace fake {

class NinePinDeck : win::Pinned {
public:
    struct Entry {
        std::vector<uint8_t> block;
        int frame = 0;  // of the tape when it came
    };

    // On the line's far end, "COM5" to "COM8". `framesPerSecond` is whole: 30 stands for 29.97.
    NinePinDeck(const std::string& port, int framesPerSecond);
    ~NinePinDeck();

    explicit operator bool() const { return static_cast<bool>(port_); }

    // Tape positions are frames from 00:00:00:00; a negative one is reported as the day's end less it.
    void Park(int frame) { tape_.Park(frame); }
    int Position() const { return tape_.Position(); }
    void SetDropFrame(bool dropFrame) { dropFrame_ = dropFrame; }

    void NakNext(int count) { naks_ = count; }
    void Withhold(bool silent) { silent_ = silent; }
    void SplitReplies(bool split) { split_ = split; }
    void GarbleNext(int count) { garbles_ = count; }

    std::vector<Entry> Log() const;
    // The entries of blocks that are not time sense requests.
    std::vector<Entry> Commands() const;
    // Until a command matches or `timeoutMs` passes.
    bool AwaitCommand(const std::vector<uint8_t>& block, int timeoutMs = 10'000) const;
    int TimeRequests() const { return timeRequests_; }

private:
    void Serve();
    void Answer(const std::vector<uint8_t>& block);
    void Reply(std::vector<uint8_t> reply);
    void CueUp(const std::vector<uint8_t>& block);

    TapeClock tape_;
    win::Handle port_;
    mutable win::Lock lock_;
    std::vector<Entry> log_;
    std::atomic<bool> dropFrame_ = false;
    std::atomic<int> naks_ = 0;
    std::atomic<int> garbles_ = 0;
    std::atomic<bool> silent_ = false;
    std::atomic<bool> split_ = false;
    std::atomic<int> timeRequests_ = 0;
    std::atomic<bool> quit_ = false;
    win::Thread thread_;
};

}  // namespace fake
