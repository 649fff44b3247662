/*
 * Rebuilds a dialog filter, a run of null-terminated description and pattern fields, inside its
 * own buffer, keeping the first of equal pairs in their order.
 */
#include "editor/model/file_filter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "libs/media/text.h"

namespace corvel {

void ReorderFileFilter(std::span<char> filter) {
    const auto fields = media::Split({filter.data(), filter.size()}, '\0');
    std::vector<std::pair<std::string_view, std::string_view>> seen;
    std::string tidied;
    // The last field lacks its terminator.
    for (size_t i = 0; i + 2 < fields.size() && !fields[i].empty(); i += 2) {
        const std::pair entry(fields[i], fields[i + 1]);
        if (std::find(seen.begin(), seen.end(), entry) != seen.end()) continue;
        seen.push_back(entry);
        tidied.append(entry.first).append(1, '\0').append(entry.second).append(1, '\0');
    }
    // Dropping pairs never lengthens the text, so it fits, and the zeros behind it end the list.
    std::fill(std::copy(tidied.begin(), tidied.end(), filter.begin()), filter.end(), '\0');
}

}  // namespace corvel
