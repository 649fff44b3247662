// The controls that the TGA, SGI and RAW dialogs have in common, and the look of all sequence dialogs.
#pragma once

#define IDC_SIZE_GROUP 1001
#define IDC_WIDTH 1002
#define IDC_HEIGHT 1003
#define IDC_DEPTH_8 1004
#define IDC_DEPTH_24 1005
#define IDC_DEPTH_32 1006
#define IDC_DEPTH_GROUP 1007
#define IDC_WIDTH_LABEL 1008
#define IDC_DEPTH_64 1012
#define IDC_HEIGHT_LABEL 1013

#define OPTIONS_DIALOG_STYLE DS_MODALFRAME | DS_CENTER | DS_SHELLFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU
