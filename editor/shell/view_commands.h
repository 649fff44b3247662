#pragma once

namespace corvel {

// Ticks and enables the two status-strip items of the menu to match the preferences.
void UpdateStatusStripMenu();

// The same for the items that open and close the floating windows, which can also close by themselves.
void UpdateWindowMenu();

}  // namespace corvel
