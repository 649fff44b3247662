// The striped markers with which the user places a paste.
#pragma once

namespace corvel {

// Shows a marker in each section whose row is below 32000. PasteClipboard runs when the user confirms.
void CreatePasteWindow(int timeMs, int videoRow, int audioRow, bool insert);

// Removes the markers, if any, without pasting.
void CancelPaste();

}  // namespace corvel
