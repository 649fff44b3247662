// Texts of the plug-in host.
#pragma once

#include "callback/include/text_table.h"

// Mixes message bodies with short captions. MyMessageBox shows a caption given as its subject in
// the title bar, in place of kProductName, as long as the subject holds no backslash and the body
// does not lead on into it. ConfirmHardware names the menu path "Project > Editing settings", as
// DevicesReplaced does among the project texts, so a renamed menu affects both.
CORVEL_TEXT(ConfirmHardware, 102, "The application is unable to determine the exact hardware configuration. Please make sure that the information in the next dialog box is correct. You can also reach this dialog at a later time from the Project > Editing settings.")
CORVEL_TEXT(DriveIsCdRom, 110, "This drive is a CDROM drive. Unable to create a directory on a CDROM. Please select another drive.")
CORVEL_TEXT(DirectoryNotCreated, 111, "Unable to create directory.")
CORVEL_TEXT(SegmentOutOfRange, 112, "Ondrel error ( Debug: add segment length out of range)")
CORVEL_TEXT(PlayRangeOutOfRange, 113, "Playing start or end position is out of range.")
CORVEL_TEXT(FileDeviceCaption, 1206, "File reader / writer message")
CORVEL_TEXT(TempDirectoryTitle, 1207, "Set temporary file directory")
CORVEL_TEXT(SaveFileTitle, 1208, "Save")
CORVEL_TEXT(PlayerCaption, 1211, "Player message")
CORVEL_TEXT(LoadPluginsCaption, 1214, "Load all dlls")
CORVEL_TEXT(AllMedia, 1813, "All Media")
CORVEL_TEXT(DirectoryNameTaken, 1859, "Unable to create the current directory because a file already exists with the same name. Microsoft Windows does not support directory names and filenames to exist in the same location. Please change the name of the directory you are trying to create.")
