/*
 * Numbers the cursor resource that ShowToolCursor loads for ToolCursor::Rotate.
 */
#pragma once

#define IDC_TOOL_ROTATE 101
