// Steps that many commands share.
#pragma once

#include <windows.h>

#include "editor/model/item.h"
#include "editor/ui/app_windows.h"

namespace corvel {

void StopPlaybackFirst();

// Stops the playback or the shuttle; false when neither ran.
bool StopIfMoving();

// Offers to save a modified project until it is saved or given up; false for Cancel. Giving it up leaves
// ProjectModified set, since the caller's own dialog may still be cancelled.
bool AskToSaveProject();

// CurrentItem when it lies on the composition, else null.
ItemStruct* CurrentCompositionItem();

// Leaves no item current, and tells the floater and the menus.
void ForgetCurrentItem();

// Before a dialog that needs the devices for itself: closes the playlists and drops whatever refers to an
// item, and the undo history unless it is kept. False when the preview workers would not stop.
bool ReleaseDevicesAndItems(bool keepUndo = false);

// Brings the playlists up to date over the whole composition.
bool RebuildComposition();

// Shows the items afresh, on the timeline and in the bins, after their sources changed.
void ShowChangedSources();

// Applies the zoom level again and makes new item windows, as a change of frame rate needs.
void RebuildTimeline();

// Ticks the menu item of the quality in use, Use Thumbnail Files or Use Final Files.
void CheckQualityCommands();

// Runs a dialog template over the main window.
int RunMainDialog(const char* templateName, DLGPROC procedure, LPARAM parameter = 0);

// The Editing Devices and Settings dialog of a new project.
void ChooseStartupDevices();

// Inverts a preference and ticks its menu item to match.
template <typename Flag>
void TogglePreference(Flag& flag, UINT id) {
    flag = !flag;
    CheckCommand(id, flag);
}

}  // namespace corvel
