// The key-frame dialog.
#pragma once

#include "callback/include/text_table.h"

// OverlayOnComposition carries a %s that neither MyLoadString nor MyMessageBox fills in: whoever
// shows it must format it with exactly one string, and a new wording must keep that one
// placeholder.
CORVEL_TEXT(RemovePresetQuestion, 59, "Remove the preset?")
CORVEL_TEXT(LockedGraphCaption, 951, "Locked graph")
CORVEL_TEXT(KeyDialogOk, 965, "OK")
CORVEL_TEXT(AddPreset, 7750, "Add")
CORVEL_TEXT(DeletePreset, 7751, "DEL")
CORVEL_TEXT(UnnamedPreset, 7752, "unnamed preset")
CORVEL_TEXT(PreviewQualityLow, 7753, "Low Quality")
CORVEL_TEXT(PreviewQualityMedium, 7754, "Medium Quality")
CORVEL_TEXT(PreviewQualityHigh, 7755, "High Quality")
CORVEL_TEXT(AbsoluteFrame, 7756, "Absolute Frame")
CORVEL_TEXT(OverlayOnComposition, 7757, "Overlay: %s")
CORVEL_TEXT(OverlayOnColor, 7758, "Overlay: Solid Color")
CORVEL_TEXT(ShowingMask, 7759, "Showing Mask")
