/*
 * Converts between frame counts and timecode text, leaving the arithmetic to FrameToTimecode and
 * the parsing to string_to_frame.
 */
#include "tapelog/timecode_text.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "callback/include/numbers.h"
#include "libs/media/timecode.h"

namespace tape {

std::string TimecodeText(int frames, int frameRate, bool dropFrame) {
    // abs(INT_MIN) would overflow, so that one value is shown a frame short.
    const int magnitude = frames == INT_MIN ? INT_MAX : std::abs(frames);
    const int rate = dropFrame ? 30 : std::max(frameRate, 1);
    const media::Timecode timecode = media::FrameToTimecode(magnitude, rate, dropFrame);
    // Frames -45 at 30, non-drop-frame, give "-00:00:01.15"; a rate other than 30 takes ":" even
    // for drop-frame.
    const char separator = frameRate != 30 ? ':' : dropFrame ? ',' : '.';
    // The counter has two digits an hour, as a deck's.
    char text[32];
    std::snprintf(text, sizeof text, "%c%02d:%02d:%02d%c%02d", frames < 0 ? '-' : ' ', timecode.hours % 40,
                  timecode.minutes, timecode.seconds, separator, timecode.frames);
    return text;
}

int TimecodeFrames(const std::string& text, int frameRate, bool dropFrame, int fallback) {
    return string_to_frame(text.c_str(), 0, TimeField::Plain, dropFrame, frameRate, fallback);
}

}  // namespace tape
