// The format that uncompressed AVI files are written in. Its extra data is the field mode.
#pragma once

#include "plugins/avi/common/video_settings.h"

namespace plugin::avi {

FieldMode FieldModeOf(const ImageFormatStruct& format);

// Fills the output format from the stored settings or the input, shows the dialog if asked, and stores it.
bool NegotiateRawFormat(SetSettingsStruct& settings);

}  // namespace plugin::avi
