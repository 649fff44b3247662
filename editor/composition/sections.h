// The video and the audio section of the timeline: their rows and how they scroll.
#pragma once

#include <windows.h>

#include "editor/model/item_list.h"

namespace corvel {

inline constexpr int kMinRowHeight = 5;
inline constexpr int kNoRowPush = 1000;

inline int FirstVideoRow = 0;
inline int FirstAudioRow = 0;

struct Section {
    bool video;
    ItemList& items;
    int& firstRow;
    int& rowHeight;  // a row takes one pixel more, for its separator
    HWND window = nullptr;
    HWND scrollBar = nullptr;    // exists only while the section has room
    int pushedRow = kNoRowPush;  // the rows from here down are shown one lower, to make room for a drag

    bool IsShown() const { return scrollBar != nullptr; }
    int RowTop(int row) const { return (row - firstRow) * (rowHeight + 1); }
    // The row under a y of the section's client area, never below 0.
    int RowAt(int y) const;
    // The first row below the visible ones.
    int RowsEnd() const;
    SIZE ClientSize() const;
};

Section& VideoSection();
Section& AudioSection();
Section& SectionOf(const ItemStruct* item);

// Applies a scroll-bar code; thumb is a position of the section's scroll bar. True when the rows moved,
// after which the caller calls RefreshRows.
bool ScrollRows(Section& section, int code, int thumb = 0);

// Brings the scroll bar, the row buttons, the separators and the item windows in line with the section's
// first row and row height.
void RefreshRows(Section& section);

// Scrolls just far enough to show the row.
void RevealRow(Section& section, int row);

void SyncRowScrollBar(const Section& section);
void LayoutRowButtons(const Section& section);

// The row of a row button's control id.
int RowOfButton(const Section& section, int id);

// Repaints both sections.
void RedrawSections();

}  // namespace corvel
