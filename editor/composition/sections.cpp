/*
 * Keeps the rows of the video and audio sections, their scroll bars and their row buttons in step.
 * Each Section refers to global variables for its items, first row and row height, so a change
 * through either name is seen by both. ScrollRows merely sets the first row; RefreshRows then
 * carries it to the scroll bar, buttons, item windows and picture. A section without a scroll bar
 * counts as not shown.
 */
#include "editor/composition/sections.h"

#include <algorithm>

#include "editor/composition/item_windows.h"
#include "editor/composition/overlays.h"
#include "editor/composition/resource.h"
#include "editor/composition/time_view.h"
#include "editor/model/item.h"
#include "editor/settings/od_button.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "libs/media/text.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

constexpr int kMaxRowButtons = 100;

int FirstButtonId(const Section& section) {
    return section.video ? IDC_VIDEO_ROW_FIRST : IDC_AUDIO_ROW_FIRST;
}

// Never below 1, so it can be divided by even when the row height is 0 or negative.
int Pitch(const Section& section) {
    return std::max(section.rowHeight, 0) + 1;
}

int ScrolledRow(const Section& section, int code, int thumb) {
    const int highest = ItemListHighestRow(section.items);
    // The first row can lie past the highest one in use, so scrolling starts from the nearer of
    // the two.
    const int first = std::min(section.firstRow, highest);
    const int last = section.RowsEnd() - 1;
    switch (code) {
        case SB_LINEUP: return std::max(first - 1, 0);
        case SB_LINEDOWN: return std::min(first + 1, highest);
        // Paging keeps one row in view. With rows 10 to 14 showing, page up goes to 10 - 4 = 6 and
        // page down goes to 14.
        case SB_PAGEUP: return std::max(first - std::max(last - section.firstRow, 1), 0);
        case SB_PAGEDOWN: return last <= highest ? last : first;
        // The reverse of SyncRowScrollBar: a thumb at half of kScrollRange with 8 as the highest
        // row gives row 4.
        case SB_THUMBPOSITION: return std::min(thumb * highest / kScrollRange, highest);
        case SB_TOP: return 0;
        case SB_BOTTOM: return first < highest ? highest - 1 : first;
        default: return first;
    }
}

void RepaintSection(const Section& section) {
    RepaintArea(section, {0, 0, kMaxPixel, kMaxPixel});
}

}  // namespace

int Section::RowAt(int y) const {
    // Counts from the first visible row. With a pitch of 25 and first row 3, y 60 gives 5; a y far
    // above the window, as in a drag, stops at row 0.
    return std::max(0, y / Pitch(*this) + firstRow);
}

int Section::RowsEnd() const {
    // Rounded up, so a partly visible row counts. A height of 110 with a pitch of 25 and first row
    // 3 gives 3 + 5 = 8.
    return firstRow + (ClientSize().cy + Pitch(*this) - 1) / Pitch(*this);
}

SIZE Section::ClientSize() const {
    const RECT client = win::ClientRect(window);
    return {client.right, client.bottom};
}

Section& VideoSection() {
    static Section section{true, VideoItems, FirstVideoRow, MediaWindowHeight};
    return section;
}

Section& AudioSection() {
    static Section section{false, AudioItems, FirstAudioRow, SoundWindowHeight};
    return section;
}

Section& SectionOf(const ItemStruct* item) {
    return item->IsVideo() ? VideoSection() : AudioSection();
}

bool ScrollRows(Section& section, int code, int thumb) {
    const int row = ScrolledRow(section, code, thumb);
    // Stores the row and reports whether it differs from the old one, so the caller can skip the
    // refresh.
    return std::exchange(section.firstRow, row) != row;
}

void RefreshRows(Section& section) {
    SyncRowScrollBar(section);
    LayoutRowButtons(section);
    section.video ? UpdateVideoItemWindows() : UpdateAudioItemWindows();
    RepaintSection(section);
}

void RevealRow(Section& section, int row) {
    if (!section.IsShown()) return;
    // The last row's separator need not fit, hence the added pixel: a height of 99 holds four rows
    // with a pitch of 25.
    const int wholeRows = std::max<int>(1, (section.ClientSize().cy + 1) / Pitch(section));
    // With four whole rows and row 9 wanted, a first row of 2 becomes 6, one of 12 becomes 9, and
    // one of 7 stays.
    const int first = std::clamp(section.firstRow, std::max(0, row - wholeRows + 1), std::max(0, row));
    if (std::exchange(section.firstRow, first) != first) RefreshRows(section);
}

void SyncRowScrollBar(const Section& section) {
    if (!section.IsShown()) return;
    const int highest = ItemListHighestRow(section.items);
    // With a highest row of 0 there is nothing to divide by, and the thumb goes to the start.
    SetScrollPos(section.scrollBar, SB_CTL, highest > 0 ? kScrollRange * section.firstRow / highest : 0,
                 TRUE);
}

// The buttons are made as they are first needed, and hidden while they are not.
void LayoutRowButtons(const Section& section) {
    if (!section.window) return;
    const HWND frame = GetParent(section.window);
    const RECT area = win::RectInParent(section.window);
    for (int i = 0; i < kMaxRowButtons; ++i) {
        const int top = area.top + 1 + i * Pitch(section);
        const int id = FirstButtonId(section) + i;
        HWND button = GetDlgItem(frame, id);
        if (!section.IsShown() || top >= area.bottom - 1) {
            // Buttons are made from the top down, so the first missing one means that none follow.
            if (!button) break;
            ShowWindow(button, SW_HIDE);
            continue;
        }
        // A button belongs to a place on the screen and not to a row, so its label is renewed
        // after scrolling.
        const std::string label = media::Format("%c%d", section.video ? 'V' : 'A', section.firstRow + 1 + i);
        if (!button) {
            button = win::CreateChild(frame, kODButtonClass, id, BS_OWNERDRAW, {}, label.c_str());
            if (!button) break;
            SetODButtonState(button, false, kODButtonSkinned);
        }
        // Sent on each layout, so a changed interface font also reaches the buttons made earlier.
        SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(InterfaceFont), FALSE);
        SetWindowTextA(button, label.c_str());
        SetWindowPos(button, nullptr, 0, top, area.left, std::min<int>(Pitch(section), area.bottom - top),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        InvalidateRect(button, nullptr, FALSE);
    }
}

int RowOfButton(const Section& section, int id) {
    // With first row 5, the third button has offset 2 and stands for row 7, labelled 8.
    return id - FirstButtonId(section) + section.firstRow;
}

void RedrawSections() {
    RepaintSection(VideoSection());
    RepaintSection(AudioSection());
}

}  // namespace corvel
