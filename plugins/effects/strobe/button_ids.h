/*
 * Bitmap resource ids, separate from the control ids 106 and 107 in kRows.
 */
#pragma once

#define IDB_STROBE_UP 106
#define IDB_STROBE_DOWN 107
