// Control ids of dialogs.rc.
#pragma once

#define IDC_QUESTION_TEXT 2101
#define IDC_QUESTION_YES_TO_ALL 1000
