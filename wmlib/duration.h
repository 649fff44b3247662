// Times and durations in units of 100 ns, as DirectShow counts them and the file description holds them.
#pragma once

#include <algorithm>
#include <cstdint>

namespace wmlib {

inline constexpr int64_t kUnits = 10'000'000;  // 100 ns a unit

// A duration is cut to whole units, so it may end short of its last frame's end by less than one, and a
// count of frames from it then loses that frame: such a duration is made to reach the frame's end.
inline int64_t ToWholeFrames(int64_t duration, uint32_t rate, uint32_t scale) {
    if (duration <= 0 || rate == 0 || scale == 0 || uint64_t(duration) >= UINT64_MAX / rate - 1)
        return duration;
    const uint64_t frameLength = uint64_t{scale} * kUnits;  // in units of 1 / rate of 100 ns
    const uint64_t frames = ((uint64_t(duration) + 1) * rate - 1) / frameLength;
    const uint64_t end = (frames * frameLength + rate - 1) / rate;
    return std::max(duration, static_cast<int64_t>(end));
}

}  // namespace wmlib
