// Turns the pace of a scrub into the stretch of sound to play and the rate to render it at.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace corvel {

struct ScrubSnippet {
    int fromMs = 0;
    int toMs = 0;
    int samplesPerSecond = 0;  // rendered at this rate, the snippet lasts as long as the move took
};

class ScrubSpeed {
public:
    struct Move {
        std::int64_t nowMs = 0;
        int positionMs = 0;
        int zoneStartMs = 0;  // keeps the positions of the composition apart from those of a lone item
        int frameMs = 0;
        int samplesPerSecond = 0;
        bool blip = false;  // one frame at normal speed, whatever the pace
    };

    // Records the move. Gives nothing when the pace is too slow or too fast to be heard.
    std::optional<ScrubSnippet> Advance(const Move& move);
    void Restart(int samplesPerSecond) { rates_.fill(samplesPerSecond); }

private:
    std::int64_t lastTimeMs_ = 0;
    int lastPositionMs_ = 0;
    std::array<int, 2> rates_ = {};  // the two latest, older first; 0 before the first scrub
};

}  // namespace corvel
