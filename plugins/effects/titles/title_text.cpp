/*
 * Converts a title between its stored record and TitleTextRecord, and expands the codes in its
 * text. ReadTitleText and WriteRecord must agree on the order of count, text, font and alignment.
 * Expansion walks the text once and hands each code to a formatter, which uses the local clock and
 * the user's regional settings or the given TitleMoment. Text with a date or time code can
 * therefore differ between two calls for the same frame.
 */
#include "plugins/effects/titles/title_text.h"

#include <array>
#include <cmath>

#include "libs/media/text.h"
#include "libs/media/timecode.h"

namespace plugin::titles {
namespace {

// Gives a block of 4 + 8 * 18 = 148 bytes, where the empty record needs 69. It also lies above the
// count up to which the text control ignores a record.
constexpr uint32_t kSeedCount = 18;
constexpr char kRegionSection[] = "intl";

static_assert(sizeof(LOGFONTA) == 60, "stored as it lies in memory, which is the same in both word sizes");

std::string RegionText(const char* key, const char* fallback, size_t mostCharacters) {
    char text[8] = {};
    GetProfileStringA(kRegionSection, key, fallback, text, sizeof text);
    return std::string(media::FieldText(text).substr(0, mostCharacters));
}

SYSTEMTIME Now() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now;
}

std::string FormatTitleDate() {
    constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const SYSTEMTIME now = Now();
    const int year = now.wYear % 100, month = now.wMonth, day = now.wDay;
    // 1 puts the day first, 2 the year, and any other value the month. Only the second and third
    // numbers are padded: month 3, day 5 and year 24 give 3/05/24.
    const UINT order = GetProfileIntA(kRegionSection, "iDate", 0);
    const auto [first, second, third] = order == 1   ? std::array{day, month, year}
                                        : order == 2 ? std::array{year, month, day}
                                                     : std::array{month, day, year};
    const std::string separator = RegionText("sDate", "/", 1);
    return media::Format("%s  %d%s%02d%s%02d", kWeekdays[now.wDayOfWeek], first, separator.c_str(), second,
                         separator.c_str(), third);
}

std::string FormatTitleTime() {
    const SYSTEMTIME now = Now();
    const std::string separator = RegionText("sTime", ":", 1);
    const std::string rest =
        media::Format("%s%02d%s%02d", separator.c_str(), now.wMinute, separator.c_str(), now.wSecond);
    if (GetProfileIntA(kRegionSection, "iTime", 0) == 1) return media::Format("%02d", now.wHour) + rest;
    // Maps hours to 1 to 12: 0 and 12 both give 12, and 13 gives 1.
    return media::Format("%d", (now.wHour + 11) % 12 + 1) + rest + " " +
           (now.wHour < 12 ? RegionText("s1159", "AM", 4) : RegionText("s2359", "PM", 4));
}

media::Timecode TimecodeOf(int frame, const TitleMoment& moment) {
    if (media::IsDropFrameRate(moment.fps)) return media::FrameToTimecode(frame, 30, moment.dropFrame);
    // Keeps the division below from a rate of zero; the timecode is then all default values.
    if (moment.fps <= 0) return {};
    const double fps = moment.fps;
    // Whole seconds come first and the frames are what is left: frame 1510 at 25 fps gives 60
    // seconds and 10 frames, or 0:01:00:10.
    const int seconds = media::TruncateToInt(frame / fps);
    return {seconds / 3600, seconds / 60 % 60, seconds % 60, media::TruncateToInt(frame - seconds * fps)};
}

std::string FormatTitleTimecode(const TitleMoment& moment) {
    // The timecode is worked out without the sign, which is printed in front: frame -30 at 25 fps
    // gives -0:00:01:05.
    const media::Timecode time = TimecodeOf(media::TruncateToInt(std::fabs(moment.frame)), moment);
    return media::Format("%s%d:%02d:%02d:%02d ", moment.frame < 0 ? "-" : "", time.hours, time.minutes,
                         time.seconds, time.frames);
}

std::string ExpandCode(char code, const TitleMoment& moment) {
    switch (code) {
        case 'D':
        case 'd': return FormatTitleDate();
        case 'T':
        case 't': return FormatTitleTime();
        case 'S':
        case 's': return FormatTitleTimecode(moment);
        case 'F':
        case 'f': return media::Format("%d", moment.frame);
        case '&': return "&";
        // An unknown code stays in the text together with its ampersand.
        default: return {'&', code};
    }
}

media::Bytes WriteRecord(const TitleTextRecord& title, uint32_t count) {
    media::ByteWriter writer;
    writer.U32(count);
    writer.Text(title.text, title.text.size() + 1);
    writer.Write(media::AsBytes(&title.font, sizeof title.font));
    writer.U32(title.alignment);
    return writer.Take();
}

}  // namespace

TitleTextRecord ReadTitleText(media::ByteSpan record) {
    media::ByteReader reader(record);
    reader.U32();
    TitleTextRecord title{.text = std::string(media::FieldText(media::AsText(reader.Rest())))};
    reader.Skip(title.text.size() + 1);
    // The font is copied only if all its bytes are there, so a short record keeps the default
    // face.
    if (const media::ByteSpan font = reader.Take(sizeof title.font); reader.Ok()) {
        std::memcpy(&title.font, font.data(), font.size());
        // A stored face name may fill the whole array, so its end is forced.
        title.font.lfFaceName[LF_FACESIZE - 1] = '\0';
    }
    title.alignment = reader.U32();
    return title;
}

media::Bytes WriteTitleText(const TitleTextRecord& title) {
    // The count leaves more room than the record needs: 100 characters give 42, a block of 340
    // bytes for 169.
    return WriteRecord(title, static_cast<uint32_t>((title.text.size() + 64) / 4 + 1));
}

media::Bytes SeedTitleText() {
    return WriteRecord({}, kSeedCount);
}

std::string ExpandTitleText(std::string_view text, const TitleMoment& moment) {
    std::string expanded;
    for (size_t at = 0; at < text.size(); ++at) {
        // A lone ampersand at the end is copied as it is. Expanded text is not scanned again, so
        // &&F gives &F and not a frame number.
        if (text[at] == '&' && at + 1 < text.size()) {
            expanded += ExpandCode(text[++at], moment);
        } else {
            expanded += text[at];
        }
    }
    return expanded;
}

}  // namespace plugin::titles
