// The text of a select mask, as the Select criteria dialog writes it and reads it back. The library view
// is what evaluates it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

inline constexpr char kMaskAll[] = "ALL";
inline constexpr const char* kStandardMasks[] = {kMaskAll, "TYPES MEDIA;", "TYPES PLUGINS;"};

struct SelectCriteria {
    using Range = std::array<std::string, 2>;  // from, to; an empty side is open

    std::vector<std::string> types;  // extensions, in capitals
    Range result;
    Range date;
    Range length;
    std::string notes;
};

std::string ComposeMask(const SelectCriteria& criteria);

// Replaces the criteria by the mask's, clause by clause. A clause that lacks its ";" ends the copy and
// leaves the later criteria as they were.
void CopyMaskToCriteria(std::string_view mask, SelectCriteria& criteria);

// False for free text: a text whose first word is no keyword.
bool StartsWithMaskKeyword(std::string_view text);

// The mask that looks for the words in the notes and names.
std::string NotesMask(std::string_view words);

}  // namespace corvel
