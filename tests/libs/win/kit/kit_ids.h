// The test's dialog templates and their controls.
#pragma once

#define KIT_DIALOG 100
#define KIT_FIRST_PAGE 101
#define KIT_SECOND_PAGE 102
#define KIT_SWATCH 1001
#define KIT_SCROLL 1002
#define KIT_BUTTON 1003
#define KIT_EDIT 1004
