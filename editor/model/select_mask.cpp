/*
 * Turns a filter text into optional clauses once and then tests sources and items against them.
 * The constructor cuts out each clause by its keyword and passes it to a parser; a clause that is
 * absent leaves its member empty, and an empty member lets everything pass. Type, placement and
 * date are judged per source, length and notes per item, so an item has passed the whole filter
 * only when both Passes calls agree.
 */
#include "editor/model/select_mask.h"

#include <algorithm>
#include <climits>

#include "editor/model/item.h"
#include "editor/settings/preferences.h"
#include "libs/media/text.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

constexpr std::string_view kOpenBound = "any";

// Gives what lies between the first occurrence of the keyword and the next semicolon: "LENGTH 5
// any;" yields " 5 any". Without a semicolon the clause counts as absent. The result is a view
// into text.
std::optional<std::string_view> ClauseOf(std::string_view text, std::string_view keyword) {
    const size_t found = text.find(keyword);
    if (found == text.npos) return std::nullopt;
    text.remove_prefix(found + keyword.size());
    const size_t end = text.find(';');
    if (end == text.npos) return std::nullopt;
    return text.substr(0, end);
}

std::vector<std::string> Words(std::string_view text, std::string_view separators) {
    std::vector<std::string> words;
    for (size_t start = 0; (start = text.find_first_not_of(separators, start)) != text.npos;) {
        // The scan moves on by the length of the word just stored. For the last word find_first_of
        // gives npos, and substr then stops at the end of the text.
        start += words.emplace_back(text.substr(start, text.find_first_of(separators, start) - start)).size();
    }
    return words;
}

// The file time of 01:01:01.001 UTC on that day; nothing for a day that does not exist.
std::optional<int64_t> FileTimeOf(const std::string& month, const std::string& day, const std::string& year) {
    // Unreadable text becomes 0. As a month or day that makes SystemTimeToFileTime fail, and
    // ParseDates then leaves the bound open.
    const auto number = [](const std::string& text) {
        return static_cast<WORD>(std::clamp<int64_t>(media::ParseInteger(text).value_or(0), 0, USHRT_MAX));
    };
    SYSTEMTIME date{.wYear = number(year),
                    .wMonth = number(month),
                    .wDay = number(day),
                    .wHour = 1,
                    .wMinute = 1,
                    .wSecond = 1,
                    .wMilliseconds = 1};
    // Small years count from 1900: 98 becomes 1998 and 104 becomes 2004.
    if (date.wYear < 500) date.wYear += 1900;
    FILETIME time;
    if (!SystemTimeToFileTime(&date, &time)) return std::nullopt;
    return int64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime;
}

}  // namespace

SelectMask::SelectMask(std::string_view text) {
    if (const auto clause = ClauseOf(text, "TYPES")) types_ = ParseTypes(*clause);
    if (const auto clause = ClauseOf(text, "RESULT")) result_ = ParseTimes(*clause);
    if (const auto clause = ClauseOf(text, "NOTES")) words_ = Words(media::ToUpper(*clause), " \t\r\n");
    if (const auto clause = ClauseOf(text, "LENGTH")) length_ = ParseTimes(*clause);
    if (const auto clause = ClauseOf(text, "DATE")) dates_ = ParseDates(*clause);
}

SelectMask::Types SelectMask::ParseTypes(std::string_view argument) {
    Types types;
    for (const std::string& word : Words(media::ToUpper(argument), ", ")) {
        if (word == "PLUGINS") {
            types.effects = types.transitions = true;
        } else if (word == "VFX" || word == "8PF") {
            types.effects = true;
        } else if (word == "TRA") {
            types.transitions = true;
        } else if (word == "MEDIA") {
            types.media = true;
        } else {
            // Any other word is taken as a file extension. Several readers may handle it, so i
            // counts up until the host has no more.
            char reader[kIdLength] = {};
            for (int i = 0; FILE_GetDeviceIDReadingFromExtension(reader, word.c_str(), i); ++i) {
                types.readers.emplace_back(reader);
            }
        }
    }
    return types;
}

SelectMask::Range SelectMask::ParseTimes(std::string_view argument) {
    const std::vector<std::string> words = Words(argument, " ");
    const auto bound = [&](size_t index, int open) {
        if (index >= words.size() || words[index] == kOpenBound) return open;
        return FramesToMs(media::ParseTimecodeText(words[index], ProjectFrameRate(), !GlobalisDropFrame));
    };
    // A missing lower bound becomes -1, which PassesResult takes as a sign that no start was asked
    // for.
    return {bound(0, -1), bound(1, INT_MAX)};
}

SelectMask::Range SelectMask::ParseDates(std::string_view argument) {
    const std::vector<std::string> words = Words(argument, "\\/- ");
    size_t next = 0;
    // A date uses up three words and "any" just one: "any 3/1/98" gives an open first bound and
    // reads the second from words 1 to 3. When too few words are left the bound stays open.
    const auto readBound = [&](int64_t open) {
        const size_t first = next;
        next += first < words.size() && words[first] == kOpenBound ? 1 : 3;
        if (next - first == 1 || next > words.size()) return open;
        return FileTimeOf(words[first], words[first + 1], words[first + 2]).value_or(open);
    };
    // Each call moves next on, so the order matters; braces guarantee evaluation from left to
    // right.
    return {readBound(INT64_MIN), readBound(INT64_MAX)};
}

bool SelectMask::Passes(const SourceStruct& source) const {
    return (!types_ || PassesTypes(source)) && (!result_ || PassesResult(source)) &&
           (!dates_ || dates_->Holds(static_cast<int64_t>(source.FileTime[CurrentQuality])));
}

bool SelectMask::Passes(const ItemStruct& item) const {
    return (!length_ || length_->Holds(item.MaterialLength)) && (!words_ || PassesNotes(item));
}

bool SelectMask::PassesTypes(const SourceStruct& source) const {
    // Modules are judged by kind alone. Extensions are compared for media only, and a bin source
    // fails every TYPES clause.
    if (source.Kind == SourceKind::Effect) return types_->effects;
    if (source.Kind == SourceKind::Transition) return types_->transitions;
    const auto readsIt = [&](const std::string& reader) {
        return media::EqualNoCase(reader, source.ReaderDeviceID[CurrentQuality]) ||
               media::EqualNoCase(reader, source.Reader2DeviceID[CurrentQuality]);
    };
    return source.IsMedia() &&
           (types_->media || std::any_of(types_->readers.begin(), types_->readers.end(), readsIt));
}

bool SelectMask::PassesResult(const SourceStruct& source) const {
    // With an open lower bound, a source whose single item is not on the composition passes too.
    if (result_->first < 0 && source.Items.size() == 1 && !source.Items[0]->OnComposition) return true;
    return std::any_of(source.Items.begin(), source.Items.end(), [&](const ItemStruct* item) {
        return item->OnComposition && !item->Parked && result_->Holds(item->Start);
    });
}

// One signed word that fails decides at once, while a single hit among the other words is enough.
// "+SUN -RAIN LAKE" passes notes with sun and no rain, even without lake. Words are never empty,
// so word[0] exists.
bool SelectMask::PassesNotes(const ItemStruct& item) const {
    bool matched = false;
    for (const std::string_view word : *words_) {
        if (word[0] == '+' || word[0] == '-') {
            const bool needed = word[0] == '+';
            if (media::ContainsNoCase(item.Notes, word.substr(1)) != needed) return false;
            matched |= needed;
        } else {
            matched |= media::ContainsNoCase(item.Notes, word) || media::ContainsNoCase(item.Name, word);
        }
    }
    return matched;
}

}  // namespace corvel
