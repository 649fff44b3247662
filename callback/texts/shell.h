// Start-up, the main window and its commands.
#pragma once

#include "callback/include/text_table.h"

// Pairs each message, title and file name of the program's start-up and main window with an
// identifier and a number, one CORVEL_TEXT entry apiece. The numbers rise down the list, none
// occurs twice, and they have gaps, such as 1869 to 1871, so an entry's number cannot be worked
// out from its place. Several strings are complete questions, and their wording has to fit the
// answers that the caller offers. Line breaks are written into the strings themselves, as in the
// rendering results, which end with a heading for file names. The help file entry is a relative
// path, so it depends on the folder against which it is resolved.
CORVEL_TEXT(AreaLengthIsZero, 23, "The length of the area around the trim to view is set to zero. Use the trim preferences to lengthen it.")
CORVEL_TEXT(NotTheSameTrimLength, 32, "These two items are not the same trim length. The longer one will have its end point moved into match the length of the short one.")
CORVEL_TEXT(DeleteOriginalFiles, 34, "Are you sure you want to delete the original files?")
CORVEL_TEXT(ClearAllRendering, 36, "You are about to clear all the rendering in the project. Temporary files will be deleted. The project will not run correctly unless it is re-rendered. Continue? ")
CORVEL_TEXT(DisplayTooPoor, 41, "The software cannot run at standard VGA resolution. Use the Control Panel > Display Settings to adjust both resolution and color depth to greater than 640x480 at 256 colors.")
CORVEL_TEXT(LittleFreeMemory, 42, "There is not much free memory available.\nIt is recommended that you shut down any other running applications in order to free more memory.\nDo you want to continue?")
CORVEL_TEXT(SaveChangesToProject, 44, "Save changes to project?")
CORVEL_TEXT(RenderingCompleted, 57, "Rendering completed.\nFile(s) written")
CORVEL_TEXT(RenderingFailed, 58, "Rendering Did NOT complete normally.\nFile(s) failed")
CORVEL_TEXT(BlankInProgramDirectory, 65, "It is not recommended that you run this software from a directory with spaces in the name. Do you want to continue?")
CORVEL_TEXT(MissingFilesAtStart, 70, "The software cannot start because there are missing files necessary to run. Please reinstall your software.")
CORVEL_TEXT(HelpFileName, 158, "help\\Corvel.chm")
CORVEL_TEXT(CompositionTitle, 959, "Composition")
CORVEL_TEXT(ChangeMediaTitle, 964, "Change media file(s)")
CORVEL_TEXT(AddMediaTitle, 1774, "Add Media File(s)")
CORVEL_TEXT(AddTransitionsTitle, 1775, "Add Transition(s)")
CORVEL_TEXT(AddEffectsTitle, 1776, "Add Effect(s)")
CORVEL_TEXT(TempPrintFileName, 1867, "TempPrintToTapeFile.avi")
CORVEL_TEXT(DvPrintNeedsVideo, 1868, "You must have your video player turned on in order to print DV to tape.  Open your project settings and turn video on. ")
CORVEL_TEXT(DvPrintToTape, 1869, "DV Print To Tape")
CORVEL_TEXT(DvPrintFailed, 1871, "Print To Tape cancelled or error occured")
