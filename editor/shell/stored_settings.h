// Loads and saves everything that the editor remembers from one run to the next.
#pragma once

namespace corvel {

// Loads the command table, device formats, preferences and directory lists and ticks the menu to match.
// Needs the main menu, the accelerators and the size of ImportDirectories, but no window.
void LoadSettings();

// Saves them, with the places of the windows that are open.
void SaveSettings();

}  // namespace corvel
