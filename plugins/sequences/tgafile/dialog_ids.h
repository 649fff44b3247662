/*
 * Numbers the TGA dialog's field controls, on top of the common ones.
 */
#pragma once

#include "plugins/sequences/common/dialog_ids.h"

#define IDC_TGA_NO_FIELDS 1009
#define IDC_TGA_ODD_FIRST 1010
#define IDC_TGA_EVEN_FIRST 1011
#define IDC_TGA_FIELD_GROUP 1014
