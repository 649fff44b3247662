/*
 * Reads presets line by line: the quotes cut out the name, then blanks and tabs part the five
 * words after it. A line that fails a check yields nothing and does not stop the rest.
 */
#include "libs/media/format_presets.h"

#include <algorithm>

#include "libs/media/picture.h"
#include "libs/media/text.h"

namespace media {
namespace {

constexpr size_t kLongestLine = 255;

std::optional<FormatPreset> ParseLine(std::string_view line) {
    // The name is the piece between the first two quotes, and the words are looked for in the
    // piece after it.
    const std::vector<std::string_view> pieces = Split(line, '"');
    if (pieces.size() < 3) return std::nullopt;
    std::string rest(pieces[2]);
    std::ranges::replace(rest, '\t', ' ');
    std::vector<std::string_view> words = Split(Trim(rest), ' ');
    // Runs of blanks leave empty words, which would shift the positions used below.
    std::erase(words, "");
    if (words.size() < 5) return std::nullopt;

    // What is no number becomes -1, which the field mode check refuses and the last word takes as
    // not NTSC.
    const auto number = [&](size_t word) { return ParseInteger(words[word]).value_or(-1); };
    if (!IsSanePictureSize(number(0), number(1)) || number(2) < 0 || number(2) > 2) return std::nullopt;
    // The words are views into `rest`, so the code has to be copied.
    return FormatPreset{std::string(pieces[1]),      static_cast<int>(number(0)), static_cast<int>(number(1)),
                        static_cast<int>(number(2)), std::string(words[3]),       number(4) == 1};
}

}  // namespace

std::vector<FormatPreset> ParseFormatPresets(std::string_view text) {
    std::vector<FormatPreset> presets;
    for (const std::string_view line : Split(text, '\n')) {
        if (auto preset = ParseLine(line.substr(0, kLongestLine))) presets.push_back(std::move(*preset));
    }
    return presets;
}

}  // namespace media
