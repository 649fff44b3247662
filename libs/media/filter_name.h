// The menu name of a Photoshop-compatible filter, from the bytes of one of its resources.
#pragma once

#include <optional>
#include <string>

#include "libs/media/bytes.h"

namespace media {

// A resource of type "_8BFM".
std::optional<std::string> ParseFilterNameResource(ByteSpan resource);
// The 'name' property of a resource of type "PiPL".
std::optional<std::string> ParsePropertyListName(ByteSpan resource);

}  // namespace media
