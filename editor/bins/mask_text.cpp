/*
 * Writes select criteria as mask text and reads them back. A mask is a row of clauses, each a
 * keyword, its arguments and a semicolon. ComposeMask joins the clauses that have arguments, while
 * CopyMaskToCriteria looks each one up by its keyword, so reading does not depend on the order of
 * writing. Ranges always hold two words, with "any" standing for an open side.
 */
#include "editor/bins/mask_text.h"

#include <algorithm>
#include <optional>

#include "libs/media/text.h"

namespace corvel {
namespace {

constexpr char kTypes[] = "TYPES";
constexpr char kResult[] = "RESULT";
constexpr char kDate[] = "DATE";
constexpr char kLength[] = "LENGTH";
constexpr char kNotes[] = "NOTES";
constexpr char kOpenSide[] = "any";

std::string Clause(std::string_view keyword, const std::string& arguments) {
    // For TYPES and "AVI,WAV" this gives "TYPES AVI,WAV; ". Criteria without arguments add no
    // clause.
    return arguments.empty() ? "" : std::string(keyword) + " " + arguments + "; ";
}

std::string RangeArguments(const SelectCriteria::Range& range) {
    const auto& [from, to] = range;
    if (from.empty() && to.empty()) return {};
    // Both sides are written even when one is open, because the reader tells them apart by
    // position: an upper limit of 20 alone becomes "any 20".
    return (from.empty() ? kOpenSide : from) + " " + (to.empty() ? kOpenSide : to);
}

// Empty when the mask has no such clause; nothing when the clause has no end.
std::optional<std::string> ArgumentsOf(std::string_view mask, std::string_view keyword) {
    // The search is case-sensitive and takes the first match anywhere in the mask.
    const size_t start = mask.find(keyword);
    if (start == mask.npos) return "";
    mask.remove_prefix(start + keyword.size());
    if (mask.starts_with(' ')) mask.remove_prefix(1);
    const size_t end = mask.find(';');
    if (end == mask.npos) return std::nullopt;
    return std::string(mask.substr(0, end));
}

std::vector<std::string> Words(std::string arguments) {
    // Commas and spaces separate alike, and the empty pieces between them are skipped, so "AVI,
    // WAV" gives two words.
    std::ranges::replace(arguments, ',', ' ');
    std::vector<std::string> words;
    for (const std::string_view word : media::Split(arguments, ' ')) {
        if (!word.empty()) words.emplace_back(word);
    }
    return words;
}

bool CopyRange(std::string_view mask, std::string_view keyword, SelectCriteria::Range& range) {
    const auto arguments = ArgumentsOf(mask, keyword);
    std::vector<std::string> words = Words(arguments.value_or(""));
    // Missing words become empty, thus open, sides and surplus ones are cut. A mask without the
    // clause therefore opens both sides.
    words.resize(range.size());
    for (size_t side = 0; side < range.size(); ++side)
        range[side] = words[side] == kOpenSide ? "" : words[side];
    return arguments.has_value();
}

}  // namespace

std::string ComposeMask(const SelectCriteria& criteria) {
    std::string types;
    for (const std::string& type : criteria.types) types += (types.empty() ? "" : ",") + type;
    // The notes go in as lower case, so a word such as "date" among them is not found as the DATE
    // clause.
    const std::string mask = Clause(kTypes, types) + Clause(kResult, RangeArguments(criteria.result)) +
                             Clause(kDate, RangeArguments(criteria.date)) +
                             Clause(kLength, RangeArguments(criteria.length)) +
                             Clause(kNotes, media::ToLower(criteria.notes));
    return mask.empty() ? kMaskAll : mask;
}

void CopyMaskToCriteria(std::string_view mask, SelectCriteria& criteria) {
    const auto types = ArgumentsOf(mask, kTypes);
    criteria.types = Words(types.value_or(""));
    // From here on each clause is read only if the one before it was complete. The order, with the
    // notes ahead of length and date, decides which criteria keep their old values.
    if (!types || !CopyRange(mask, kResult, criteria.result)) return;
    const auto notes = ArgumentsOf(mask, kNotes);
    criteria.notes = notes.value_or("");
    if (notes && CopyRange(mask, kLength, criteria.length)) CopyRange(mask, kDate, criteria.date);
}

bool StartsWithMaskKeyword(std::string_view text) {
    // Without a space the whole text is the word, so a bare "ALL" counts as a mask.
    const std::string_view word = text.substr(0, text.find(' '));
    const std::initializer_list<const char*> keywords = {kTypes, kResult, kNotes, kLength, kMaskAll, kDate};
    return std::ranges::any_of(keywords,
                               [&](const char* keyword) { return media::EqualNoCase(word, keyword); });
}

std::string NotesMask(std::string_view words) {
    return std::string(kNotes) + " " + std::string(words) + ";";
}

}  // namespace corvel
