// The list area of a bin window: as many rows as fit, reused while the view scrolls.
#pragma once

#include <array>
#include <vector>

#include "editor/bins/bin_scroll.h"
#include "editor/bins/bin_state.h"
#include "libs/win/window.h"

namespace corvel {

class BinFrame;
class ItemPicture;

class BinList final : public win::Window {
public:
    explicit BinList(const CREATESTRUCTA& creation);

    // The narrowest columns whose headings and cells show their texts whole, of those that show a text of
    // known width.
    static ColumnWidths FittingWidths();

    int Columns() const { return grid_.columns; }
    ItemPicture* PictureOf(const ItemStruct* item) const;

    // Adds, removes and moves rows to suit the window's size and layout, and fills them.
    void Arrange();
    // Shows the bin's present items.
    void Fill(bool fromTop);
    // Scrolls until the item at this index of the view is in sight.
    void Reveal(int index);
    void ForgetItem(const ItemStruct* item);
    // Makes the cell being edited hand its text to its item.
    void CommitTyping();

private:
    // The title is the picture's child. In the icon view a row has no other cell.
    struct Row {
        ItemPicture* picture;
        std::array<HWND, kBinColumnCount> cells;
    };

    LRESULT OnMessage(const win::Message& message) override;
    void OnRightButtonDown(POINT point, UINT keys) override;
    void OnScroll(int code);

    void SetRowCount(size_t count);
    void MakeCells(Row& row, int index) const;
    // The cell of the row at `index` in the grid.
    RECT PictureRect(int index) const;
    void PlaceRow(const Row& row, int index) const;
    void ShowItem(const Row& row, ItemStruct* item) const;
    void UpdateScrollBar() const;

    BinFrame& frame_;
    std::vector<Row> rows_;
    bool iconRows_ = true;
    BinGrid grid_;
    int firstShown_ = 0;  // the view index of the first row's item
    int textHeight_ = 0;
    int rowHeight_ = 1;
};

// Opens the menu of things to add to a bin, at the pointer.
void OpenBinContextMenu();

}  // namespace corvel
