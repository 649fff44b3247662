/*
 * Turns an item and its source into the strings that a bin row shows. CellText chooses by column
 * and hands the work to small helpers for the type letters, tape timecodes, lengths and dates. A
 * file date passes through FileTimeTexts, which converts UTC to local time, then LocalTimeTexts,
 * which formats it, and DateText, which joins the two halves. WidestDateTexts sends its sample
 * dates through the same formatting and joining, so a width measured from them fits what the cells
 * show. Nothing is kept between calls.
 */
#include "editor/bins/cell_texts.h"

#include "callback/include/texts.h"
#include "callback/texts/bins.h"
#include "editor/bins/bin_state.h"
#include "editor/model/item.h"
#include "editor/model/time_base.h"
#include "editor/settings/preferences.h"
#include "editor/ui/time_field.h"
#include "libs/media/path.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

std::string TypeText(const SourceStruct& source) {
    // Each letter has a fixed place and a missing one leaves a blank, so rows line up: a clip with
    // sound and picture gives " A V ", an effect with picture alone gives "   V E".
    const char* module = source.Kind == SourceKind::Effect       ? "E"
                         : source.Kind == SourceKind::Transition ? "T"
                                                                 : "";
    return media::Format(" %c %c %s", source.HasAudio ? 'A' : ' ', source.HasVideo ? 'V' : ' ', module);
}

// The timecode that a time within the source has on its tape.
std::string TapeTimecode(const ItemStruct& item, int ms) {
    // TapeStart counts frames of the source. The speed is ignored because the place on the tape
    // does not depend on how fast the item plays.
    const int tapeStartMs =
        SourceUnitsToMs(&item, item.Source->TapeStart, SourceUnit::Frames, SpeedMode::Ignore);
    // The time is snapped to a frame before the tape's start is added.
    return FormatTimecode(SnapToFrame(ms) + tapeStartMs, !item.Source->DropFrame);
}

// The open end of a still or an effect is no time to show.
std::string LengthText(const ItemStruct& item, int ms) {
    return IsEndless(ms) ? MyLoadString(Text::NotApplicable) : FormatTimecode(ms, !item.Source->DropFrame);
}

constexpr unsigned kDateFlags = DATE_USE_ALT_CALENDAR;

std::string DateText(const DateAndTime& texts) {
    // An unknown date gives an empty cell rather than the two separating spaces.
    return texts.date.empty() ? "" : texts.date + "  " + texts.time;
}

std::string DateText(uint64_t fileTime) {
    return DateText(FileTimeTexts(fileTime, kDateFlags));
}

}  // namespace

std::vector<std::string> WidestDateTexts() {
    std::vector<std::string> texts;
    // Two-digit months, days and hours, in the morning and in the evening.
    for (const WORD hour : {10, 22}) {
        // Hour 22 is 10 in the evening on a twelve-hour clock, so both hours keep two digits in
        // either form. 28 December 2000 was a Thursday, which is weekday 4.
        const SYSTEMTIME parts{.wYear = 2000,
                               .wMonth = 12,
                               .wDayOfWeek = 4,
                               .wDay = 28,
                               .wHour = hour,
                               .wMinute = 58,
                               .wSecond = 58,
                               .wMilliseconds = 0};
        texts.push_back(DateText(LocalTimeTexts(parts, kDateFlags)));
    }
    return texts;
}

DateAndTime FileTimeTexts(uint64_t fileTime, unsigned dateFlags) {
    // FILETIME wants the 64-bit count as two halves, the low one first.
    const FILETIME utc{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
    FILETIME local{};
    SYSTEMTIME parts{};
    // Zero means no date; converted, it would show as a day in 1601. A failed conversion also
    // gives two empty texts.
    if (fileTime == 0 || !FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &parts))
        return {};
    return LocalTimeTexts(parts, dateFlags);
}

DateAndTime LocalTimeTexts(const SYSTEMTIME& parts, unsigned dateFlags) {
    char date[80] = {};
    char time[80] = {};
    // The format is null so that the user's own form applies; GetDateFormat accepts date flags
    // only in that case.
    GetDateFormatA(LOCALE_USER_DEFAULT, dateFlags, &parts, nullptr, date, sizeof date);
    GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &parts, nullptr, time, sizeof time);
    return {date, time};
}

std::string CellText(const ItemStruct& item, int column) {
    // The source is read for every column, so the item must have one.
    const SourceStruct& source = *item.Source;
    // A bin holds no material: its file name is a marker, its times are those it was made with.
    if (source.IsBin() && column != kTitleColumn && column != kNotesColumn) return "";
    // A bin gets this far for its title and notes alone, and neither may show its marker name.
    const std::string fileName = source.IsBin() ? "" : source.FileName[CurrentQuality];
    switch (column) {
        case kTitleColumn:
            return LibTitlesAreFiles && !source.IsBin() ? std::string(media::FileNameOf(fileName))
                                                        : item.Name;
        case kTypeColumn: return TypeText(source);
        case kSourceInColumn: return TapeTimecode(item, item.In);
        case kSourceOutColumn:
            // A still has no moving tape position at its end, and an endless item has no end to
            // convert.
            return source.IsStill || IsEndless(item.Out) ? MyLoadString(Text::NotApplicable)
                                                         : TapeTimecode(item, item.Out);
        case kTrimLengthColumn: return LengthText(item, item.Length());
        case kTotalLengthColumn: return LengthText(item, item.MaterialLength);
        case kLocationColumn: return fileName;
        case kDateColumn: return DateText(source.FileTime[CurrentQuality]);
        case kNotesColumn: return item.Notes;
        // Any column without a case of its own shows the tape name.
        default: return source.TapeName;
    }
}

}  // namespace corvel
