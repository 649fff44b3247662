/*
 * Converts between milliseconds and the text of edit fields. TimeField reads and writes the
 * control and leaves the conversion to TimeFormat, which puts its own form into the global
 * VideoInSMPTE for the length of each conversion.
 */
#include "editor/ui/time_field.h"

#include <algorithm>

#include "editor/model/time_base.h"
#include "editor/settings/preferences.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"
#include "libs/win/window.h"

namespace corvel {

std::string FormatPosition(int ms) {
    return FormatTimecode(ms + TimelineOffset, !GlobalisDropFrame);
}

bool IsEndless(int ms) {
    // A time up to one frame short of the snapped open end counts as well.
    return ms >= SnapToFrame(kOpenEnd) - FramesToMs(1);
}

TimeFormat TimeFormat::Position() {
    return {VideoInSMPTE != 0, GlobalisDropFrame != 0, TimelineOffset};
}

TimeFormat TimeFormat::Length() {
    return {VideoInSMPTE != 0, GlobalisDropFrame != 0, 0};
}

std::string TimeFormat::Format(int ms) const {
    const media::ScopedValue form(VideoInSMPTE, timecode);
    return FormatTimecode(ms + offsetMs, !dropFrame);
}

int TimeFormat::Parse(const std::string& text) const {
    // Far beyond any tape, and far enough from the end of int for sums of times.
    constexpr int kLimitMs = 500'000'000;
    const media::ScopedValue form(VideoInSMPTE, timecode);
    return std::clamp(ParseTimecode(text, !dropFrame), -kLimitMs, kLimitMs) - offsetMs;
}

int TimeFormat::ParseEntry(const std::string& text, int currentMs) const {
    const std::string_view entry = media::Trim(text);
    if (entry.empty()) return currentMs;
    // Only a sign at the end makes an entry relative; "-12" goes to Parse whole.
    if (entry.back() != '+' && entry.back() != '-') return Parse(text);
    // Parse takes offsetMs off, but a distance has no offset, so it is added back: from 5000, a
    // distance of 1000 gives 6000 or 4000 whatever the offset.
    const int distanceMs = Parse(std::string(entry.substr(0, entry.size() - 1))) + offsetMs;
    return entry.back() == '+' ? currentMs + distanceMs : currentMs - distanceMs;
}

int TimeField::Read() const {
    return format_.Parse(win::WindowText(edit_));
}

int TimeField::ReadEntry(int currentMs) const {
    return format_.ParseEntry(win::WindowText(edit_), currentMs);
}

void TimeField::Write(int ms) const {
    SetWindowTextA(edit_, format_.Format(ms).c_str());
}

int TimeField::Step(int code, int leastMs) const {
    const int frames = code == SB_LINEUP ? 1 : code == SB_LINEDOWN ? -1 : 0;
    // Counts in whole frames, then applies the floor. Any other code moves by 0 frames and just
    // rewrites the time.
    const int ms = std::max(FramesToMs(MsToFrames(Read()) + frames), leastMs);
    Write(ms);
    return ms;
}

void TimeField::Reexpress() const {
    const std::string text = win::WindowText(edit_);
    TimeFormat written = format_;
    // The text may still be in the form used before the change, so a colon in it, not format_,
    // decides how it is parsed.
    written.timecode = text.find(':') != std::string::npos;
    Write(written.Parse(text));
}

}  // namespace corvel
