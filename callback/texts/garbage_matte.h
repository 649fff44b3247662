// The garbage matte.
#pragma once

#include "callback/include/text_table.h"

// MatteName and MatteTitle repeat one wording under 579 and 581, so renaming the tool takes both.
CORVEL_TEXT(MatteName, 579, "Garbage Matte Tool")
CORVEL_TEXT(MatteDescription, 580, "This effect is a tool to create free drawn mattes")
CORVEL_TEXT(MatteTitle, 581, "Garbage Matte Tool")
CORVEL_TEXT(MatteFillShapes, 1757, "Fill shapes")
