// The top of a bin window: four buttons, the Show box and, in the list view, the column headings, which are
// made when it first shows them.
#pragma once

#include <windows.h>

#include <array>
#include <optional>

#include "editor/bins/bin_state.h"
#include "editor/bins/resource.h"
#include "editor/settings/od_button.h"

namespace corvel {

inline constexpr int kBinShowButton = IDC_BIN_SHOW;
inline constexpr int kBinListArea = 256;
inline constexpr int kBinSortButton = kSortByButton;
inline constexpr int kBinShowBox = IDC_BIN_SHOW_BOX;
inline constexpr int kBinBatchCaptureButton = IDC_BIN_BATCH_CAPTURE;

inline constexpr int kMaxTypedMaskLength = 990;  // still fits the settings file as a NOTES clause

class BinHeader {
public:
    // Makes the controls at their places for the frame's size.
    void Create(HWND frame, const BinLayout& layout);
    // Places the controls, on as many lines as they need. Returns the header's height.
    int Arrange(const BinLayout& layout);
    // Its commands go to the main window, which hands them to the frontmost bin.
    void OpenSortMenu(SortMode current) const;

    // The narrowest columns whose headings show their captions whole.
    static ColumnWidths HeadingWidths();
    static std::optional<int> ColumnOfHeading(int controlId);
    // What a click on the column's heading sorts by.
    static std::optional<SortMode> SortModeOfColumn(int column);

private:
    HWND frame_ = nullptr;
    // Where Arrange last put each control: the four buttons, the Show box, the headings.
    std::array<RECT, 5 + kBinColumnCount> placed_{};
};

}  // namespace corvel
