// The names of a run of numbered files: shot0001.tga, shot0002.tga ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace media {

class SequenceName {
public:
    // Takes the number that ends the path before its extension. A leading zero fixes the number's width, and
    // so does `leastDigits`, which also gives a number to a name that has none.
    explicit SequenceName(std::string_view path, int leastDigits = 0);

    // 0 for a name without a number.
    uint32_t Number() const { return number_; }
    // The largest number of this width; 0 for a name without a number.
    uint32_t Highest() const;

    // Without a number, every one gives the same path.
    std::string PathOf(uint32_t number) const;
    // For a folder search that finds at least all files of the sequence.
    std::string SearchPattern() const;
    // The number that a file name would have, were it one of the sequence. PathOf tells whether it is.
    std::optional<uint32_t> NumberIn(std::string_view fileName) const;

private:
    std::string head_;
    std::string tail_;
    int width_ = 0;  // 0 without a number, 1 for one that is not padded
    uint32_t number_ = 0;
};

}  // namespace media
