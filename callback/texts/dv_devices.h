// Naming and describing DV cameras and decks.
#pragma once

#include "callback/include/text_table.h"

// DvDevicePrefix ends in a space so that what follows can be appended directly; trimming it would
// run the two together.
CORVEL_TEXT(TapeStandard, 1758, "Tape standard")
CORVEL_TEXT(NoTapeLoaded, 1759, "No tape loaded")
CORVEL_TEXT(TapeStatusUnknown, 1763, "N/A")
CORVEL_TEXT(PrintToTapeStatus, 1765, "Print to tape status")
CORVEL_TEXT(TapeWriteProtected, 1766, "Write protected")
CORVEL_TEXT(TapeNotWriteProtected, 1767, "No write protection")
CORVEL_TEXT(DvDeviceNotAvailable, 1864, "DV device not available")
CORVEL_TEXT(DvDevicePrefix, 1878, "DV device ")
