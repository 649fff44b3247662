/*
 * Numbers the controls of the film dialog, which its template and code must share.
 */
#pragma once

#include "plugins/sequences/common/dialog_ids.h"

#define IDC_FILM_GREY 1000
#define IDC_FILM_DEPTH 1004
#define IDC_FILM_COLOR 1005
#define IDC_FILM_SIZE_GROUP 1010
#define IDC_FILM_DEPTH_GROUP 1011
#define IDC_FILM_WIDTH_LABEL 1012
#define IDC_FILM_HEIGHT_LABEL 1013
