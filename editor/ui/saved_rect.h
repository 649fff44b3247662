#pragma once

#include <windows.h>

#include <string>

class CVexilIni;

namespace corvel {

// Writes a window's place under the keys <prefix>XPosition<suffix>, YPosition, Width and Height.
void SaveRect(CVexilIni& ini, const char* section, const RECT& rect, const std::string& prefix = "Initial",
              const std::string& suffix = {});

}  // namespace corvel
