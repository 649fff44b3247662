// Tape positions as the tape window shows them: " hh:mm:ss:ff", "-" in place of the blank when negative.
#pragma once

#include <string>

namespace tape {

// At a whole rate of 30 the last separator is "," for drop-frame and "." for non-drop-frame counting.
// Drop-frame counting is always that of 30 frames a second.
std::string TimecodeText(int frames, int frameRate, bool dropFrame);

// What a typed timecode names, as the editor reads one; `fallback` when it names nothing.
int TimecodeFrames(const std::string& text, int frameRate, bool dropFrame, int fallback);

}  // namespace tape
