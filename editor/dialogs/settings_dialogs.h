// The dialogs that edit settings. Run a procedure through AppDialogBox with the template named beside it.
// Results are 1 for OK and 0 for Cancel unless stated.
#pragma once

#include <windows.h>

#include <string>

namespace corvel {

struct ItemStruct;

extern const DLGPROC TimelineSettingsDlgProc;  // "TIMELINE_SETTINGS"
extern const DLGPROC TrimPrefDlgProc;          // "TRIM_PREF"
extern const DLGPROC MiscPrefDlgProc;          // "MISCPREF"
extern const DLGPROC ScrubSettingsDlgProc;     // "SCRUBSETTINGSDIALOG"
extern const DLGPROC MasterGainDlgProc;        // "MASTERGAIN"
extern const DLGPROC LoginNameDlgProc;         // "LOGINNAME"
extern const DLGPROC InterfaceDlgProc;         // "INTERFACE"
extern const DLGPROC DirectoriesDlgProc;       // "DIRECTORIES"; always 1
extern const DLGPROC NewProjectNameDlgProc;    // "GETNEWPROJECTNAME"; Cancel is 2

// "SETSETTINGS" with parameter 0, "SETSETTINGS_STARTUP" with 1. Escape is 2 and undoes nothing.
extern const DLGPROC SetSettingsDlgProc;

// Set by that dialog when a writing device accepted new settings; its opener clears it first.
inline bool WriterSettingsChanged = false;

int OpenDragDropPrefsDialog(HWND parent);
int OpenSnapPrefsDialog(HWND parent);

// OK gives the crop to `item` and to every selected item that has pictures.
int OpenNarrowImageDialog(HWND parent, ItemStruct* item);

// The paths come in as the default folders and, after OK, go out as the files chosen.
int OpenExportFileDialog(HWND owner, std::string& videoPath, std::string& audioPath);

// Brings the export flags in line with the tracks and the export writer.
void FillExportDevices();

// The swatch grid of "INTERFACE".
inline constexpr char kFakeInterfaceClass[] = "FakeInterface";
LRESULT CALLBACK FakeInterfaceWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace corvel
