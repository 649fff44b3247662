// The address that Online Support opens. It is the CMake setting of this name.
#pragma once

#include "callback/include/text_table.h"

CORVEL_TEXT(OnlineSupportAddress, 3, CORVEL_SUPPORT_ADDRESS)
