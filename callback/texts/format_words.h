// Words of the dialogs that choose a picture or sound format.
#pragma once

#include "callback/include/text_table.h"

// Several words here also exist under other numbers: "Audio" is 1651 here and 1336 among the
// shared dialog words, "Video" is 1677 and 1331, and the board's sheet has its own "Frame Rate",
// 9108. MyLoadString goes by number, so a change of wording reaches one of them and leaves its
// twin alone.
CORVEL_TEXT(FramesPerSecond, 1294, "Frames / sec")
CORVEL_TEXT(FrameRate, 1455, "Frame rate")
CORVEL_TEXT(FrameRateUnit, 1456, "f/sec")
CORVEL_TEXT(ColorBitDepth, 1457, "Color bit depth")
CORVEL_TEXT(Channels, 1464, "Channels")
CORVEL_TEXT(BitDepth, 1465, "Bit depth")
CORVEL_TEXT(SamplesPerSecond, 1466, "Samples per second")
CORVEL_TEXT(Width, 1477, "Width")
CORVEL_TEXT(Height, 1478, "Height")
CORVEL_TEXT(NoFielding, 1483, "No fielding")
CORVEL_TEXT(OddFieldParity, 1484, "Odd field parity")
CORVEL_TEXT(EvenFieldParity, 1485, "Even field parity")
CORVEL_TEXT(FormatGroup, 1551, "Format")
CORVEL_TEXT(Ntsc, 1552, "NTSC")
CORVEL_TEXT(Pal, 1556, "PAL")
CORVEL_TEXT(KilobytesPerSecond, 1624, "KB/sec")
CORVEL_TEXT(FrameSize, 1645, "Frame size")
CORVEL_TEXT(WidthInitial, 1646, "W")
CORVEL_TEXT(HeightInitial, 1647, "H")
CORVEL_TEXT(FieldInterleaving, 1648, "Field interleaving")
CORVEL_TEXT(AudioGroup, 1651, "Audio")
CORVEL_TEXT(VideoGroup, 1677, "Video")
CORVEL_TEXT(ImageFormatLabel, 1678, "Image format")
