#pragma once

#include <span>

namespace corvel {

// Drops repeated (description, pattern) pairs from a file dialog's filter, in place.
void ReorderFileFilter(std::span<char> filter);

}  // namespace corvel
