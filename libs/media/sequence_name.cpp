/*
 * Splits a path into a head, a number and a tail, and joins them again around any other number.
 * The width_ chosen by the constructor steers the rest: 0 means no number, and otherwise it is the
 * least count of digits printed.
 */
#include "libs/media/sequence_name.h"

#include <algorithm>
#include <charconv>

#include "libs/media/path.h"
#include "libs/media/text.h"

namespace media {
namespace {

// Further digits would overflow the number, so they count as part of the name.
constexpr int kMostDigits = 9;
constexpr uint32_t kHighestUnpadded = 999'999;

std::optional<uint32_t> LeadingNumber(std::string_view text) {
    uint32_t number = 0;
    const bool parsed = std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc();
    return parsed ? std::optional(number) : std::nullopt;
}

}  // namespace

SequenceName::SequenceName(std::string_view path, int leastDigits) {
    const size_t mark = path.find_last_of(".\\/:!");
    // A dot counts as the start of an extension only if no separator follows it: in "a.b/shot7"
    // the stem is the whole path.
    const std::string_view stem = mark != path.npos && path[mark] == '.' ? path.substr(0, mark) : path;
    const auto run = static_cast<int>(stem.size() - (stem.find_last_not_of("0123456789") + 1));
    const int count = std::min(run, kMostDigits);
    const std::string_view digits = stem.substr(stem.size() - count);

    head_ = stem.substr(0, stem.size() - count);
    tail_ = path.substr(stem.size());
    number_ = LeadingNumber(digits).value_or(0);
    // "shot007.tga" gets width 3 and "shot7.tga" width 1, so the latter goes from 9 to 10 without
    // padding.
    const bool padded = digits.starts_with('0') || run > count;
    width_ = std::max(padded ? count : std::min(count, 1), std::min(leastDigits, kMostDigits));
}

uint32_t SequenceName::Highest() const {
    if (width_ == 1) return kHighestUnpadded;
    uint32_t highest = 0;
    for (int digit = 0; digit < width_; ++digit) highest = highest * 10 + 9;
    return highest;
}

std::string SequenceName::PathOf(uint32_t number) const {
    return head_ + (width_ ? Format("%0*u", width_, number) : "") + tail_;
}

std::string SequenceName::SearchPattern() const {
    return head_ + (width_ ? "*" : "") + tail_;
}

std::optional<uint32_t> SequenceName::NumberIn(std::string_view fileName) const {
    if (width_ == 0) return 0;
    // A name shorter than the head leaves empty text and so no number. What follows the digits is
    // not looked at.
    return LeadingNumber(fileName.substr(std::min(FileNameOf(head_).size(), fileName.size())));
}

}  // namespace media
