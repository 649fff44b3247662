// Who the user is, and where the program and that user's files are.
#pragma once

#include <string>
#include <string_view>

namespace corvel {

// The folder of the running program, ending with a backslash.
extern std::string ProgramDirectory;

// Empty when the editor does not ask for one; the Windows user name then stands in.
inline std::string LoginName;

// The program's path without its extension, followed by `suffix`.
std::string ProgramFilePath(std::string_view suffix);

// "<program>_<user>.ini": the preferences and directory lists.
std::string UserSettingsFilePath();

// "<program>_<user>Interface.ini": the user's own colour scheme and toolbars.
std::string UserInterfaceFilePath();

// "InterfaceSettings.dat": the colour scheme and toolbars shipped beside the program.
std::string SharedInterfaceFilePath();

}  // namespace corvel
