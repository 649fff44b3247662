/*
 * Stores a rectangle as corner and size, the form that ReadRect reads back. With the default
 * prefix and the suffix "2", the left edge goes under InitialXPosition2.
 */
#include "editor/ui/saved_rect.h"

#include "callback/include/ini.h"
#include "libs/win/gdi.h"

namespace corvel {

void SaveRect(CVexilIni& ini, const char* section, const RECT& rect, const std::string& prefix,
              const std::string& suffix) {
    ini.SetInt(section, (prefix + "XPosition" + suffix).c_str(), rect.left);
    ini.SetInt(section, (prefix + "YPosition" + suffix).c_str(), rect.top);
    ini.SetInt(section, (prefix + "Width" + suffix).c_str(), win::Width(rect));
    ini.SetInt(section, (prefix + "Height" + suffix).c_str(), win::Height(rect));
}

}  // namespace corvel
