// The text file of named video formats. A line is: "name" width height fieldMode code isNtsc
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace media {

struct FormatPreset {
    std::string name;
    int width = 0;
    int height = 0;
    int fieldMode = 0;
    std::string code;
    bool ntsc = false;
};

// Lines that are no preset are passed over.
std::vector<FormatPreset> ParseFormatPresets(std::string_view text);

}  // namespace media
