// Frames, milliseconds and timecode text at a frame rate given in frames per second.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace media {

// The nearest int, halves away from zero. Saturates at the ends of the range; NaN gives 0.
int RoundHalfAway(double value);
// Toward zero, with the same care.
int TruncateToInt(double value);

// Both give 0 for a rate that is not positive.
int FramesToMsAtRate(int frames, double fps);
int MsToFramesAtRate(int ms, double fps);

// Whether the rate is about 29.97.
bool IsDropFrameRate(double fps);
// Frame numbers in a timecode second: 30 for 29.97, 24 for 23.976. At least 1.
int NominalFrameRate(double fps);

// A rate as a stream header states it: those of NTSC and of film on NTSC, such as 29970026/1000000, become
// 30000/1001 and 24000/1001 exactly, as other programs expect. Others stay as they are.
std::pair<uint32_t, uint32_t> ExactFrameRate(uint32_t rate, uint32_t scale);

struct Timecode {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int frames = 0;

    bool operator==(const Timecode&) const = default;
};

// Drop-frame counting leaves out frame numbers 0 and 1 of every minute but each tenth. `frame` is not
// negative.
Timecode FrameToTimecode(int frame, int nominalRate, bool dropFrame);
int TimecodeToFrame(const Timecode& timecode, int nominalRate, bool dropFrame);

// "1:02:03:04 ", with the closing blank. At a drop-frame rate the last separator is ',', or '.' with nonDrop.
std::string FormatTimecodeText(int frame, double fps, bool nonDrop);

// Reads the last eight digits of the text as hhmmssff, whatever lies between them, and clamps each field.
// A leading '-' negates. A text without digits, or of 100 characters or more, gives frame 0.
int ParseTimecodeText(std::string_view text, double fps, bool nonDrop);

struct SourceFrame {
    int frame = 0;
    int field = 0;  // 1: the frame's second field
};

// The field whose start is nearest to a position counted in frames.
SourceFrame SourceFrameAt(double position);

}  // namespace media
