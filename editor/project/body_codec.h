// Encoding and decoding a project file's body through the components of body_components.h. Main thread.
// A missing processor is reported here; every other failure is the caller's to report.
#pragma once

#include <optional>
#include <string>

#include "libs/media/bytes.h"

namespace corvel {

// Appends the body to the file, which holds the header.
[[nodiscard]] bool EncodeProjectBody(const std::string& path, media::ByteSpan body);

std::optional<media::Bytes> DecodeProjectBody(const std::string& path, uint32_t versionOffset);

}  // namespace corvel
