/*
 * Keeps the text as a list of trimmed lines and edits single lines of it. Get and Set both go
 * through Find, which answers either the line of a key or the place where a new one belongs.
 * EntryLine adds quotes where Get would otherwise not give back the same value.
 */
#include "libs/media/ini_text.h"

#include <algorithm>

#include "libs/media/text.h"

namespace media {
namespace {

bool IsQuoted(std::string_view value) {
    // A lone quote character is both front and back, hence the least size of 2.
    return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
           value.back() == value.front();
}

std::string OneLine(std::string_view text) {
    std::string line(text);
    std::ranges::replace_if(
        line, [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

std::string EntryLine(std::string_view key, std::string_view value) {
    const std::string text = OneLine(value);
    // Get trims a value and takes off one pair of quotes. A value with outer blanks, or one that
    // is itself quoted, therefore gets a pair to lose: "a" is stored as ""a"".
    const bool needsQuotes = Trim(text).size() != text.size() || IsQuoted(text);
    return OneLine(key) + '=' + (needsQuotes ? '"' + text + '"' : text);
}

}  // namespace

IniText::IniText(std::string_view text) {
    for (const std::string_view line : Split(text, '\n')) lines_.emplace_back(Trim(line));
    while (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
}

IniText::Place IniText::Find(std::string_view section, std::string_view key) const {
    section = Trim(section);
    key = Trim(key);
    // Without the section, a new entry goes to the end of the text.
    Place place{.line = lines_.size()};
    for (size_t i = 0; i < lines_.size(); ++i) {
        const std::string_view line = lines_[i];
        if (line.starts_with('[')) {
            // The next header ends the search, so a later section of the same name is not looked
            // at.
            if (place.hasSection) break;
            // For [ab] the last bracket is at 3, which leaves 2 characters. Without a closing
            // bracket the count is huge and the rest of the line is the name.
            place.hasSection = EqualNoCase(Trim(line.substr(1, line.rfind(']') - 1)), section);
        } else if (const size_t equals = place.hasSection ? line.find('=') : line.npos; equals != line.npos) {
            if (EqualNoCase(Trim(line.substr(0, equals)), key)) return {true, true, i};
        }
        // Moves past filled lines only, so a new key goes before the blank lines that part its
        // section from the next.
        if (place.hasSection && !line.empty()) place.line = i + 1;
    }
    return place;
}

std::optional<std::string_view> IniText::Get(std::string_view section, std::string_view key) const {
    const Place place = Find(section, key);
    if (!place.hasKey) return std::nullopt;
    const std::string_view line = lines_[place.line];
    const std::string_view value = Trim(line.substr(line.find('=') + 1));
    return IsQuoted(value) ? value.substr(1, value.size() - 2) : value;
}

bool IniText::Set(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    // Also ends the removal of a key that is not there, as both sides are then empty. The erase
    // below can thus rely on `place` being the key's own line.
    if (Get(section, key) == value) return false;
    const Place place = Find(section, key);
    const auto at = lines_.begin() + static_cast<ptrdiff_t>(place.line);
    if (!value) {
        lines_.erase(at);
    } else if (place.hasKey) {
        *at = EntryLine(key, *value);
    } else if (place.hasSection) {
        lines_.insert(at, EntryLine(key, *value));
    } else {
        // `at` is the end of the list here, so the new section follows all others.
        lines_.insert(at, {'[' + OneLine(section) + ']', EntryLine(key, *value)});
    }
    return true;
}

std::string IniText::Text() const {
    std::string text;
    for (const std::string& line : lines_) text.append(line).append("\r\n");
    return text;
}

}  // namespace media
