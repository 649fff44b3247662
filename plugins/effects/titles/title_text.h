// What a title says and how it is set: the record of the effect's first parameter, and the codes in its text.
#pragma once

#include <windows.h>

#include "libs/media/bytes.h"

namespace plugin::titles {

namespace Alignment {
inline constexpr uint32_t kNone = 0;
inline constexpr uint32_t kCentre = 1;
inline constexpr uint32_t kRight = 2;
inline constexpr uint32_t kLeft = 4;
}  // namespace Alignment

// Stored as u32 n, the text and its NUL, the font, u32 alignment; the block gives it 4 + 8 n bytes.
struct TitleTextRecord {
    std::string text;  // lines end with CR LF
    LOGFONTA font = {.lfFaceName = "Arial"};
    uint32_t alignment = Alignment::kNone;
};

// A record that is cut short keeps the defaults for what it lacks.
TitleTextRecord ReadTitleText(media::ByteSpan record);
media::Bytes WriteTitleText(const TitleTextRecord& title);
// The record of a new item.
media::Bytes SeedTitleText();

struct TitleMoment {
    int frame = 0;  // of the composition
    float fps = 0;
    bool dropFrame = false;
};

// Replaces &D by the date, &T by the time of day, &S by the timecode, &F by the frame number and && by &.
std::string ExpandTitleText(std::string_view text, const TitleMoment& moment);

}  // namespace plugin::titles
