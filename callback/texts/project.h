// Project files.
#pragma once

#include "callback/include/text_table.h"

// Covers opening, saving and merging, with messages, titles and file type descriptions. The
// descriptions hold no file pattern, so that has to come from elsewhere. FilterProject begins with
// a space, which MyLoadString passes on unchanged. The numbers of the earlier workfiles run
// against their versions: 5801 is version 5, 5802 is version 4 and 5803 is everything up to 3.
CORVEL_TEXT(AudioMustBeSplit, 25, "The audio must be split from the video to properly import this project.")
CORVEL_TEXT(AskLoadAutosave, 33, "The software appears to have exited abnormally. Would you like to load the last autosaved version?")
CORVEL_TEXT(ErrorWritingFile, 60, "Error writing to file. Make sure the disk is not full.")
CORVEL_TEXT(DevicesReplaced, 77, "One or more of the devices listed in the Project > Editing settings dialog could not be found. A replacement device has been chosen.")
CORVEL_TEXT(SaveProjectTitle, 160, "Save project")
CORVEL_TEXT(OpenProjectTitle, 161, "Open project")
CORVEL_TEXT(MergeProjectTitle, 162, "Select project to merge in")
CORVEL_TEXT(FilterProject, 196, " Project")
CORVEL_TEXT(FilterWorkfiles, 1873, "Corvel workfiles")
CORVEL_TEXT(ProjectComponentMissing, 1883, "One of the components necessary for the software to save and load projects is missing!  Please re-install your Ondrel software.  If the problem does not go away after re-installing, please contact technical support.")
CORVEL_TEXT(ReadingHeaders, 5800, "Reading headers")
CORVEL_TEXT(FilterVersion5Workfiles, 5801, "Earlier workfiles, version 5")
CORVEL_TEXT(FilterVersion4Workfiles, 5802, "Earlier workfiles, version 4")
CORVEL_TEXT(FilterVersion3Workfiles, 5803, "Earlier workfiles, up to version 3")
CORVEL_TEXT(FilterLibraryWorkfiles, 5804, "Earlier library workfiles")
