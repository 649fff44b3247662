// The list of select masks that the Show box of every bin window offers.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace corvel {

// The stored list, default first. The standard masks are always in it.
std::vector<std::string> LoadSelectMasks();
void SaveSelectMasks(std::vector<std::string> masks);
// Appends the mask unless the list has it, in any letter case. True when it was new.
bool AddSelectMask(const std::string& mask);

// Runs the dialog that edits the list. True when it ended with OK.
bool OpenSelectCriteriaDialog(HWND parent);

// Reads the list again into every bin window.
void LoadAllSelectMasks();

}  // namespace corvel
