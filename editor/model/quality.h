#pragma once

namespace corvel {

// Media can be open as final files and as thumbnail (proxy) files. Per-quality fields and tables are
// indexed by one of these.
inline constexpr int kFinalFiles = 0;
inline constexpr int kThumbnailFiles = 1;
inline constexpr int kQualityCount = 2;

// The quality used for all reading, playback and timing.
inline int CurrentQuality = kFinalFiles;

constexpr int OtherQuality(int quality) {
    return 1 - quality;
}

}  // namespace corvel
