// Messages that the editor, the host and the plug-ins all show.
#pragma once

#include "callback/include/text_table.h"

// None of these ends in a space or colon, so MyMessageBox never runs the subject on: it becomes
// the caption, or goes below the text if it holds a backslash.
CORVEL_TEXT(OutOfMemory, 40, "If you are using the recommended amount of RAM and this occurs again, close down any other applications that you are running and if necessary test your system for possible failure.")
CORVEL_TEXT(OverwriteFile, 63, "Do you want to write over the existing file?")
CORVEL_TEXT(TroubleReadingFile, 45, "Trouble opening or reading file.")
CORVEL_TEXT(PresetFileDamaged, 9316, "This presets file is damaged. Start it anew with the presets that can still be read? The damaged file is kept beside it, ending in .bad.")
