/*
 * Numbers the cursor resource that the transitions' rotate grips show.
 */
#pragma once

#define IDC_TRANSITION_ROTATE 101
