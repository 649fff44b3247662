// The HD board's settings sheet.
#pragma once

#include "callback/include/text_table.h"

// Ties each name to the number under which MyLoadString looks it up and to its English text. The
// numbers run from 9100 to 9116, but the last entry has 2103, so a new number cannot be read off
// its neighbor. The two file warnings quote "Card Settings" and "Color Mode", so renaming that
// caption or label means rewording them too.
CORVEL_TEXT(CardSettingsCaption, 9100, "Card Settings")
CORVEL_TEXT(VideoModePage, 9101, "Video Mode")
CORVEL_TEXT(AdvancedPage, 9102, "Advanced")
CORVEL_TEXT(ZoomPage, 9103, "Zoom")
CORVEL_TEXT(LutPage, 9104, "LUT")
CORVEL_TEXT(AudioPage, 9105, "Audio")
CORVEL_TEXT(VideoStandardGroup, 9106, "Video Standard")
CORVEL_TEXT(ColorModeLabel, 9107, "Color Mode")
CORVEL_TEXT(FrameRateLabel, 9108, "Frame Rate")
CORVEL_TEXT(OutputSyncTypeLabel, 9109, "Output Sync Type")
CORVEL_TEXT(AnalogBlackLevelsLabel, 9110, "Analog Black Levels")
CORVEL_TEXT(FrameOrientationLabel, 9111, "Frame Orientation")
CORVEL_TEXT(AnalogOutputColorModeLabel, 9112, "Analog Output Color Mode")
CORVEL_TEXT(AudioEnableLabel, 9113, "Audio Enable")
CORVEL_TEXT(NumberOfChannelsLabel, 9114, "Number of Channels")
CORVEL_TEXT(AudioTypeLabel, 9115, "Audio Type")
CORVEL_TEXT(TgaOnlyEightBitColor, 9116, "TGA files are written only in 8-bit color: choose 8-bit BGR as the Color Mode in Card Settings.")
CORVEL_TEXT(YuvOnlyYuvColor, 2103, "YUV files are written only in YUV 4:2:2 color: choose a YUV422 Color Mode in Card Settings.")
