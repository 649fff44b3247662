// Agreeing on the output format with the editor, and on the settings with the user.
#pragma once

#include "pluginhost/include/device.h"

namespace dv {

// The output format gets a settings block of its own, which the caller has released.
void SetSinkSettings(SetSettingsStruct& request);

}  // namespace dv
