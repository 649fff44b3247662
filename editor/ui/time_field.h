// Edit fields that hold a time, as timecode or as a frame count.
#pragma once

#include <windows.h>

#include <string>

namespace corvel {

// A time of the composition as the user sees it: with TimelineOffset, in the project's own form.
std::string FormatPosition(int ms);

// Whether a time or a length stands for the open end.
bool IsEndless(int ms);

// How a field shows its time.
struct TimeFormat {
    bool timecode = true;  // else a frame count
    bool dropFrame = false;
    int offsetMs = 0;  // what the field shows for time 0: TimelineOffset, a tape start, or 0 for a length

    // In the composition's form, for a position and for a length.
    static TimeFormat Position();
    static TimeFormat Length();

    std::string Format(int ms) const;
    int Parse(const std::string& text) const;

    // For typed entries: "12+" and "12-" count from `currentMs`, and an empty text leaves it.
    int ParseEntry(const std::string& text, int currentMs) const;
};

// A view of an edit control, cheap enough to make for each use.
class TimeField {
public:
    TimeField(HWND edit, TimeFormat format) : edit_(edit), format_(format) {}

    int Read() const;
    int ReadEntry(int currentMs) const;
    void Write(int ms) const;

    // A spinner's SB_LINEUP or SB_LINEDOWN: one frame more or less, down to leastMs. Gives the new time.
    int Step(int code, int leastMs = 0) const;

    // After a change between Frames and Time: writes the text, whichever form it has, in the field's form.
    void Reexpress() const;

private:
    HWND edit_;
    TimeFormat format_;
};

}  // namespace corvel
