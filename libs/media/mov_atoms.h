// The atoms of a QuickTime movie whose one video track refers to frames that lie in its own file at a fixed
// stride, one sample a frame.
#pragma once

#include <string>

#include "libs/media/bytes.h"

namespace media {

struct MovVideoTrack {
    char codec[5] = "raw ";
    char vendor[5] = "    ";
    std::string compressorName;  // at most 31 characters
    uint16_t depth = 24;
    int width = 0;
    int height = 0;
    uint32_t timeScale = 600;     // of the media and of the movie
    uint32_t sampleDuration = 1;  // in the time scale
    uint32_t sampleBytes = 0;     // of each frame
    uint64_t firstOffset = 0;     // of frame 0 in the file
    uint64_t stride = 0;          // from one frame to the next
    uint32_t frameCount = 0;
};

// The "moov" atom, to be appended behind the media data.
Bytes BuildMovieAtom(const MovVideoTrack& track);

// The 86 bytes that describe the track's frames.
Bytes BuildImageDescription(const MovVideoTrack& track);

// The first 16 bytes of a file whose media data runs from its start to `mediaEnd`: a "wide" atom and the
// "mdat" header while the data fits a 32-bit size, else one "mdat" header with a 64-bit size.
Bytes MediaDataHeader(uint64_t mediaEnd);

}  // namespace media
