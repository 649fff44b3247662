#pragma once

#include "pluginhost/include/format_catalogue.h"

namespace corvel {

// The model's formats own their extra data: copies are deep.
using ImageFormat = OwnedImageFormat;
using AudioFormat = OwnedAudioFormat;

}  // namespace corvel
