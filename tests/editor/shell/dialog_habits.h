// What a Windows user expects of any dialog: a default button, a key for every choice, and texts that fit.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace test {

// The faults of a dialog of the editor, each as "control text: what is wrong". Empty for a sound one.
std::vector<std::string> DialogHabitFaults(HWND dialog);

}  // namespace test
