// An effect module's presets: RIFF "RPST" with a LIST "SETT" of "NAME" and "DATA" for each, newest first.
#pragma once

#include "libs/media/bytes.h"

namespace media {

inline constexpr size_t kLongestPresetName = 99;

struct Preset {
    std::string name;
    Bytes block;  // a parameter block

    bool operator==(const Preset&) const = default;
};

struct PresetFile {
    std::vector<Preset> presets;
    bool intact = true;  // otherwise `presets` are those before the damage
};

PresetFile ParsePresetFile(ByteSpan bytes);
Bytes WritePresetFile(const std::vector<Preset>& presets);

}  // namespace media
