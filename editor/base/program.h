// Who and where the running editor is, and the files that are named after that.
#pragma once

#include <windows.h>

#include <string>

#include "callback/include/ini.h"

namespace corvel {

inline constexpr char kEditionName[] = "Corvel";

inline const HINSTANCE AppInstance = GetModuleHandleA(nullptr);

// The program's directory, ending in a backslash.
const std::string& ProgramDirectory();

// The name typed into the login dialog at start-up; empty when none is used.
inline std::string LoginName;

// Files in the program's directory; <user> is the login name or, without one, the Windows user name.
std::string UserSettingsPath();      // corvel_<user>.ini
std::string UserInterfacePath();     // corvel_<user>Interface.ini: the user's colour scheme and toolbar
std::string DefaultInterfacePath();  // InterfaceSettings.dat: the shipped colour scheme and toolbar
std::string AutosavePath();          // corvel_c.dat

inline Ini OpenUserIni() {
    return OpenIni(UserSettingsPath().c_str());
}

// The tape library, or null when it is not installed.
inline HMODULE TapelogModule;

}  // namespace corvel
