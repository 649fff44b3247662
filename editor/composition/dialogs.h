// The timeline's modal dialogs. Each function runs its dialog and carries out what the user chose.
#pragma once

#include <windows.h>

namespace corvel {

struct ItemStruct;

// Asks for a new frame rate and re-times the item, undo record included. False when cancelled. The caller
// refreshes playback and the item's window.
bool ChangeItemSpeed(ItemStruct* item);

// The re-timing itself, for an item with pictures. It keeps its source frames and stops at the next item.
void SetItemFrameRate(ItemStruct* item, double framesPerSecond);

// A marker at every interval from fromMs up to, not at, toMs, except where there is one already.
void AddPeriodicMarkers(int fromMs, int toMs, int intervalMs);

void RunChangeSelectionDialog(HWND owner);
void RunGotoDialog(HWND owner);
void RunEditMarkersDialog(HWND owner);
void RunPeriodicMarkersDialog(HWND owner);

// Lets the user change a marker's position and notes. Returns its new index, or -1 when cancelled.
int ModifyMarker(HWND owner, int index);

}  // namespace corvel
