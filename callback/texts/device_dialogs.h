// The devices dialog and the Export dialog.
#pragma once

#include "callback/include/text_table.h"

// Labels for two dialogs together with the messages that reject a wrong choice in them. Entries
// are grouped by subject rather than by number, as 9313 between 9 and 10 shows. The last warning
// ends in a full stop and a space; MyMessageBox exempts that ending from its rule for trailing
// spaces, so a subject becomes the caption or goes below, and is not run on.
CORVEL_TEXT(AudioFileNameMissing, 8, "You did not enter a proper file name to write audio to. You must enter a file name containing only letters and/or numbers.")
CORVEL_TEXT(ExportPathsEqual, 9, "The video file name and path is the same as the audio file name and path. These must be different, or choose audio interleaved with video if you want them in the same file.")
CORVEL_TEXT(NothingChosenToExport, 9313, "There is nothing to export: choose Video, Audio or both.")
CORVEL_TEXT(VideoFileNameMissing, 10, "The video filename must contain only characters and numbers.")
CORVEL_TEXT(ExportTitle, 1330, "Export to a file(s)")
CORVEL_TEXT(VideoFileName, 1334, "Video file name")
CORVEL_TEXT(InterleaveAudio, 1337, "Interleave audio with video using video device")
CORVEL_TEXT(AudioFileName, 1338, "Audio file name")
CORVEL_TEXT(DevicesTitle, 1399, "Editing devices and settings")
CORVEL_TEXT(OutputDevice, 1402, "Output (playback) device")
CORVEL_TEXT(InputDevice, 1403, "Input (recording) device")
CORVEL_TEXT(FileFormat, 1404, "File format")
CORVEL_TEXT(MatroxWriterMismatch, 1862, "Warning, using a Matrox playlist with a non-Matrox writer is unstable. Please change the Output (Playback) device to a non-Matrox one before exiting this settings dialog. ")
