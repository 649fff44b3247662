// The named parameter blocks that are kept beside an effect module. Names are case-sensitive. Each function
// tells the user of a file that cannot be read or written.
#pragma once

#include <optional>

#include "libs/media/bytes.h"

namespace corvel {

// Newest first. Of a damaged file, those before the damage.
std::vector<std::string> ListPresets(const std::string& modulePath);
std::optional<media::Bytes> LoadPreset(const std::string& modulePath, const std::string& name);

// After a failure the file is as it was; a damaged one is never rewritten.
bool SavePreset(const std::string& modulePath, const std::string& name, const media::Bytes& block);
bool DeletePreset(const std::string& modulePath, const std::string& name);

}  // namespace corvel
