// 8-bit text: formatting, comparing, parsing, and the fixed arrays of interface records.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace media {

[[gnu::format(gnu_printf, 1, 2)]] std::string Format(const char* format, ...);

// Letter case is ASCII's.
inline char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
inline char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return EqualNoCase(text.substr(0, prefix.size()), prefix);
}
// Whether `part` occurs in the text, letter case aside.
bool ContainsNoCase(std::string_view text, std::string_view part);

std::string_view Trim(std::string_view text);
// Every field between separators, empty ones too.
std::vector<std::string_view> Split(std::string_view text, char separator);

// The decimal number that the text starts with, after blanks; what follows it is ignored.
std::optional<int64_t> ParseInteger(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);

// Copies into a fixed array, always with a terminator. False when the text had to be cut.
bool CopyText(std::span<char> field, std::string_view text);

// The text of a fixed array that may lack its terminator.
inline std::string_view FieldText(std::span<const char> field) {
    const std::string_view all(field.data(), field.size());
    return all.substr(0, all.find('\0'));
}

// A C string that may be null.
inline std::string_view TextOrEmpty(const char* text) {
    return text ? text : "";
}

}  // namespace media
