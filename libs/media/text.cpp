/*
 * Formats, compares, splits and parses 8-bit text. Both number parsers go through Trim and one
 * template, so they accept the same blanks and sign in front. Trim and Split return views into the
 * caller's characters, which must outlive the results, while Format, ToUpper and ToLower return
 * strings of their own.
 */
#include "libs/media/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace media {
namespace {

template <typename Number>
std::optional<Number> Parse(std::string_view text) {
    text = Trim(text);
    // from_chars takes a minus sign but no plus, so a plus is removed first.
    if (text.starts_with('+')) text.remove_prefix(1);
    Number value{};
    if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc{}) return std::nullopt;
    return value;
}

}  // namespace

std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    // The first pass only measures, and it uses up its argument list, hence the copy for the
    // second. A negative result, which means failure, gives an empty text.
    std::string text(std::max(std::vsnprintf(nullptr, 0, format, arguments), 0), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    va_end(arguments);
    return text;
}

std::string ToUpper(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), UpperAscii);
    return result;
}

std::string ToLower(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), LowerAscii);
    return result;
}

int CompareNoCase(std::string_view a, std::string_view b) {
    const auto [inA, inB] = std::ranges::mismatch(a, b, {}, LowerAscii, LowerAscii);
    // At least one text has run out. Equal texts give 0, and a text that the other continues comes
    // first: "ab" against "abc" gives 0 - 1 = -1.
    if (inA == a.end() || inB == b.end()) return (inA != a.end()) - (inB != b.end());
    return static_cast<uint8_t>(LowerAscii(*inA)) - static_cast<uint8_t>(LowerAscii(*inB));
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    const auto same = [](char a, char b) { return UpperAscii(a) == UpperAscii(b); };
    // An empty part is found at the start, which in an empty text is also the end, hence the extra
    // test.
    return std::search(text.begin(), text.end(), part.begin(), part.end(), same) != text.end() ||
           part.empty();
}

std::string_view Trim(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    text.remove_prefix(std::min(text.find_first_not_of(kBlanks), text.size()));
    return text.substr(0, text.find_last_not_of(kBlanks) + 1);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    for (;;) {
        const size_t end = text.find(separator);
        fields.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return fields;
        text.remove_prefix(end + 1);
    }
}

std::optional<int64_t> ParseInteger(std::string_view text) {
    return Parse<int64_t>(text);
}

std::optional<double> ParseDouble(std::string_view text) {
    const auto value = Parse<double>(text);
    // from_chars also reads "inf" and "nan", which are refused here.
    return value && std::isfinite(*value) ? value : std::nullopt;
}

bool CopyText(std::span<char> field, std::string_view text) {
    if (field.empty()) return false;
    const size_t length = std::min(text.size(), field.size() - 1);
    if (length > 0) std::memmove(field.data(), text.data(), length);
    field[length] = '\0';
    return length == text.size();
}

}  // namespace media
