// Deck control: serial 9-pin decks and DV transports.
#pragma once

#include "callback/include/text_table.h"

// Holds both full error messages and short dialog labels, each found by its own number. The
// numbers rise with wide gaps, but a gap is not free for use: 1551 belongs to the format words and
// 1758 to the DV device texts. MyLoadString keeps loaded texts by number, so two texts need two
// numbers. Long messages are written as adjacent literals that the compiler joins with nothing
// between them, so the space at a break has to stand inside the quotes. No entry ends in a space
// or colon, so MyMessageBox does not continue the sentence with its subject.
CORVEL_TEXT(WrongHeaderVersion, 54, "Wrong version of headers.")
CORVEL_TEXT(NullAddress, 147, "NULL address was found.")
CORVEL_TEXT(GapInCommand, 148, "There is a gap in a command.")
CORVEL_TEXT(NoSerialPort, 153, "Unable to open a Serial Port.Try to check connection.")
CORVEL_TEXT(DeckDoesNotAnswer, 156,
            "The software can't access the tape machine. Please check that the tape machine has been turned "
            "onand that the COM port has been set correctly in the batch capture settings.")
CORVEL_TEXT(NoDeckDataFile, 157,
            "CAUTION: No data file for chosen device was found. Device can work incorrectly. You need to "
            "reinstall the software.")
CORVEL_TEXT(Rs422Device, 905, "RS422 device")
CORVEL_TEXT(ReaderEventFailed, 906, "Failed to create event for thread!")
CORVEL_TEXT(DeviceOptions, 1531, "Device - options")
CORVEL_TEXT(Devices, 1532, "Devices")
CORVEL_TEXT(ComPort, 1534, "Com port")
CORVEL_TEXT(EditDelay, 1536, "Edit delay")
CORVEL_TEXT(Ltc, 1537, "LTC")
CORVEL_TEXT(Vitc, 1538, "VITC")
CORVEL_TEXT(Ctl, 1539, "CTL")
CORVEL_TEXT(SubframeEditDelay, 1540, "Subframe edit delay")
CORVEL_TEXT(PrerollBatchCapture, 1541, "Preroll (Batch Capture only)")
CORVEL_TEXT(SearchMode, 1542, "Search mode")
CORVEL_TEXT(SoftwareSeek, 1543, "Software seek")
CORVEL_TEXT(AllowNegativeTime, 1544, "Allow negative time")
CORVEL_TEXT(DeckSubframeEditDelay, 1545, "Deck subframe edit delay")
CORVEL_TEXT(DvDeviceControlSettings, 1547, "DV device control settings")
CORVEL_TEXT(CurrentDvPort, 1548, "Current DV port")
CORVEL_TEXT(Info, 1549, "Info")
CORVEL_TEXT(MachineSeek, 1566, "Machine seek")
CORVEL_TEXT(PauseDelay, 1600, "Pause delay")
CORVEL_TEXT(RecordDelay, 1605, "Record delay")
CORVEL_TEXT(TimeCode, 1636, "Time code")
CORVEL_TEXT(Ms, 1732, "ms")
CORVEL_TEXT(JogDelay, 1733, "Jog delay")
CORVEL_TEXT(NoDeviceConnected, 1769, "No device connected")
CORVEL_TEXT(DvDeviceControl, 1770, "1394 DV device ctrl")
CORVEL_TEXT(BadDeckDataFile, 1870,
            "Your deck information file (.dat) file is either corrupt or contains invalid information. You may "
            "try re-installing the software to correct this problem.")
