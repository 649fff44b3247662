// Parameter names that effects and transitions have in common.
#pragma once

#include "callback/include/text_table.h"

CORVEL_TEXT(ParamCentreX, 307, "Center horizontal position")
CORVEL_TEXT(ParamCentreY, 308, "Center vertical position")
CORVEL_TEXT(ParamRed, 347, "Red")
CORVEL_TEXT(ParamGreen, 348, "Green")
CORVEL_TEXT(ParamBlue, 349, "Blue")
CORVEL_TEXT(ParamAngle, 352, "Angle")
CORVEL_TEXT(ItemLength, 353, "Length")
CORVEL_TEXT(ParamBlend, 378, "Blend")
