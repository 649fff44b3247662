// Between the project's devices, formats and settings and their stored form.
#pragma once

#include "editor/project/project_records.h"

namespace corvel {

StoredSettings StoreSettings(int quality);

// False when a stored device is not installed; that role keeps its present device and format.
bool ApplySettings(const StoredSettings& settings, int quality);

}  // namespace corvel
