// tapelog.dll as the tape tests load it: a copy in a folder of its own, beside the stand-ins that a test puts
// there.
#pragma once

#include <windows.h>

#include <string>

namespace test {

// Copies the installed tapelog.dll into `folder` (ending with a backslash) and loads it from there. Before
// the program ends, the library is freed and waited for until it has unloaded, which it does once the thread
// of its last job has ended: a thread that is still ending while the process exits can take the process down
// under Wine. A library that stays loaded fails the program.
HMODULE LoadTapeLibrary(const std::string& folder);

}  // namespace test
