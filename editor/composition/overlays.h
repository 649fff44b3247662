// The passing marks that lie over a section and its items. Every window under a mark paints its own share,
// so nothing flickers and no repaint can leave a trace.
#pragma once

#include <windows.h>

namespace corvel {

struct Section;

enum class Overlay {
    Guide,  // the line under the position cursor, or where a cut will fall
    Ghost,  // where dragged bin items would land
    Band,   // the rubber band
};

// The rectangle is in the section's client coordinates; an empty one removes the mark.
void ShowOverlay(const Section& section, Overlay overlay, const RECT& rect);

// A guide through both sections.
void DrawSectionGuides(int x);
void RemoveSectionGuides();

// `origin` is where the painted window's client area lies in the section.
void PaintOverlays(HDC dc, const Section& section, POINT origin);

// Repaints a part of the section with the item windows in it.
void RepaintArea(const Section& section, const RECT& area);

}  // namespace corvel
