/*
 * Plays the deck's side of the serial conversation. The thread in Serve gathers bytes, cuts them
 * into whole blocks and passes each to Answer, which logs it, checks its sum, moves the tape and
 * sends one reply through Reply. The test's threads steer it through atomic switches and read the
 * log under the lock, so they may do both while the deck is serving.
 */
#include "tests/fakes/nine_pin_deck/nine_pin_deck.h"

namespace fake {
namespace {

uint8_t Sum(const std::vector<uint8_t>& bytes, size_t count) {
    uint8_t sum = 0;
    for (size_t i = 0; i < count; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

// The last byte is the sum of those before it, modulo 256: 10 01 becomes 10 01 11.
std::vector<uint8_t> Sealed(std::vector<uint8_t> block) {
    block.push_back(Sum(block, block.size()));
    return block;
}

// Speeds of the jog data byte, in times normal play.
double JogSpeed(uint8_t data) {
    switch (data) {
        case 0x00: return 0;
        case 0x20: return 0.1;
        case 0x30: return 1.0 / 3;
        case 0x40: return 1;
        case 0x4F: return 3;
        case 0x60: return 10;
        // Other values scale so that 0x40 would be normal speed: 0x80 gives 2.
        default: return data / 64.0;
    }
}

constexpr double kWindSpeed = 30;

}  // namespace

NinePinDeck::NinePinDeck(const std::string& port, int framesPerSecond)
    : tape_(framesPerSecond),
      port_(CreateFileA(("\\\\.\\" + port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                        0, nullptr)) {
    // Without a port no thread starts, and the object tests as false.
    if (!port_) return;
    // Reads return at once with what has come; the thread looks again a millisecond later.
    COMMTIMEOUTS timeouts{.ReadIntervalTimeout = MAXDWORD};
    SetCommTimeouts(port_.Get(), &timeouts);
    thread_ = win::Thread([this] { Serve(); }, THREAD_PRIORITY_HIGHEST);
}

NinePinDeck::~NinePinDeck() {
    quit_ = true;
    thread_.Join();
}

std::vector<NinePinDeck::Entry> NinePinDeck::Log() const {
    const win::Guard guard(lock_);
    return log_;
}

std::vector<NinePinDeck::Entry> NinePinDeck::Commands() const {
    std::vector<Entry> commands;
    for (Entry& entry : Log()) {
        if (!(entry.block.size() > 1 && entry.block[0] == 0x61 && entry.block[1] == 0x0C))
            commands.push_back(entry);
    }
    return commands;
}

// Searches the whole log, so a command that came before the call matches too. The block must
// include its checksum. The log is searched at least once, even with no time to wait.
bool NinePinDeck::AwaitCommand(const std::vector<uint8_t>& block, int timeoutMs) const {
    const int64_t end = win::NowMs() + timeoutMs;
    do {
        for (const Entry& entry : Commands()) {
            if (entry.block == block) return true;
        }
        Sleep(5);
    } while (win::NowMs() < end);
    return false;
}

void NinePinDeck::Serve() {
    std::vector<uint8_t> pending;
    while (!quit_) {
        uint8_t bytes[64];
        DWORD read = 0;
        if (!ReadFile(port_.Get(), bytes, sizeof bytes, &read, nullptr) || read == 0) {
            Sleep(1);
            continue;
        }
        pending.insert(pending.end(), bytes, bytes + read);
        // The low half of the first byte counts the data bytes; two command bytes and the sum make
        // the other three. 24 31 thus starts a block of 7. An unfinished block waits for the next
        // read, and one read may complete several.
        while (!pending.empty() && pending.size() >= 3u + (pending[0] & 0x0F)) {
            const size_t length = 3u + (pending[0] & 0x0F);
            std::vector<uint8_t> block(pending.begin(), pending.begin() + static_cast<ptrdiff_t>(length));
            pending.erase(pending.begin(), pending.begin() + static_cast<ptrdiff_t>(length));
            Answer(block);
        }
    }
}

void NinePinDeck::Answer(const std::vector<uint8_t>& block) {
    {
        // Logged before any check, so withheld, refused and damaged blocks show up in the log as
        // well.
        const int frame = Position();
        const win::Guard guard(lock_);
        log_.push_back({block, frame});
    }
    if (silent_) return;
    if (Sum(block, block.size() - 1) != block.back()) return Reply(Sealed({0x11, 0x12, 0x04}));
    const uint8_t cmd1 = block[0];
    const uint8_t cmd2 = block[1];
    if (cmd1 == 0x61 && cmd2 == 0x0C) {
        ++timeRequests_;
        const uint32_t time = tape_.Timecode(dropFrame_);
        const uint8_t source = block[2] == 0x02 ? 0x06 : block[2] == 0x04 ? 0x00 : 0x04;
        // The time goes out lowest byte first, with the drop-frame mark in that first byte:
        // 0x01020304 is sent as 04 03 02 01, or 44 03 02 01 with the mark.
        return Reply(Sealed({0x74, source, static_cast<uint8_t>(time | (dropFrame_ ? 0x40 : 0)),
                             static_cast<uint8_t>(time >> 8), static_cast<uint8_t>(time >> 16),
                             static_cast<uint8_t>(time >> 24)}));
    }
    // Stands after the time requests, so these neither use up a refusal nor get one. A refused
    // command leaves the tape as it was.
    if (naks_ > 0) {
        --naks_;
        return Reply(Sealed({0x11, 0x12, 0x00}));
    }
    if (cmd1 == 0x20) {
        switch (cmd2) {
            case 0x00:
            case 0x04: tape_.Move(0); break;
            case 0x01: tape_.Move(1); break;
            case 0x10: tape_.Move(kWindSpeed); break;
            case 0x20: tape_.Move(-kWindSpeed); break;
            default: break;
        }
    } else if (cmd1 == 0x21 && (cmd2 == 0x11 || cmd2 == 0x21)) {
        tape_.Move((cmd2 == 0x11 ? 1 : -1) * JogSpeed(block[2]));
    } else if (cmd1 == 0x24 && cmd2 == 0x31) {
        CueUp(block);
    }
    // Commands that the deck does not know are acknowledged too, without moving the tape.
    Reply(Sealed({0x10, 0x01}));
}

// The data bytes run from frames up to hours, in BCD; 0x40 in the frames byte marks drop-frame and
// is masked off the number.
void NinePinDeck::CueUp(const std::vector<uint8_t>& block) {
    int frame = tape_.FrameOf(FromBcd(block[5]), FromBcd(block[4]), FromBcd(block[3]),
                              FromBcd(block[2] & 0x3F), (block[2] & 0x40) != 0);
    const int day = 24 * 3600 * tape_.FramesPerSecond();
    // At 30 frames a second a day has 2,592,000 frames, so frame 2,591,999 becomes -1.
    if (frame >= day / 2) frame -= day;  // the second half of the day stands for negative positions
    tape_.Park(frame);
}

void NinePinDeck::Reply(std::vector<uint8_t> reply) {
    // Applies to any reply, also to times and refusals. The two bytes put in its place are too
    // short to be split.
    if (garbles_ > 0) {
        --garbles_;
        reply = {0x3F, 0x00};
    }
    DWORD written = 0;
    if (split_ && reply.size() > 2) {
        WriteFile(port_.Get(), reply.data(), 2, &written, nullptr);
        Sleep(15);
        WriteFile(port_.Get(), reply.data() + 2, static_cast<DWORD>(reply.size() - 2), &written, nullptr);
    } else {
        WriteFile(port_.Get(), reply.data(), static_cast<DWORD>(reply.size()), &written, nullptr);
    }
}

}  // namespace fake
