// Recording new media, and making thumbnail files of what the project has. Main thread.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "editor/base/bin_ref.h"
#include "pluginhost/include/tape.h"

namespace corvel {

// Leaves the editor's windows disabled and posts IDM_CAPTURE_FINISHED, whose handler enables them.
void OpenCaptureDialog(HWND owner);

// A run leaves the playlists closed.
void OpenThumbnailDialog();

// The bin's capturable clips, for the tape window. Nothing after a failure, which has been reported.
std::optional<std::vector<BatchCaptureRecord>> BuildBatchCaptureList(const BinRef& bin);

}  // namespace corvel
