// Words that many dialogs share.
#pragma once

#include "callback/include/text_table.h"

// Rewording an entry changes it wherever its number is loaded, while equal words elsewhere, such
// as "OK" under 965, stay as they are.
CORVEL_TEXT(Ok, 1266, "OK")
CORVEL_TEXT(Cancel, 1267, "Cancel")
CORVEL_TEXT(Time, 1280, "Time")
CORVEL_TEXT(Frames, 1281, "Frames")
CORVEL_TEXT(Video, 1331, "Video")
CORVEL_TEXT(Setup, 1332, "Setup")
CORVEL_TEXT(Browse, 1335, "Browse")
CORVEL_TEXT(Audio, 1336, "Audio")
CORVEL_TEXT(Yes, 1445, "Yes")
CORVEL_TEXT(YesToAll, 1446, "Yes to all")
CORVEL_TEXT(No, 1447, "No")
CORVEL_TEXT(Close, 1515, "Close")
