// The text cells of a bin row: superclasses of the system's edit control.
#pragma once

#include <string>
#include <string_view>

#include "libs/win/window.h"

namespace corvel {

class ItemPicture;

class TextCell final : public win::Window {
public:
    explicit TextCell(const CREATESTRUCTA& creation);

private:
    friend HWND CreateTextCell(const ItemPicture& picture, int column, bool centred);
    friend void SetTextCell(HWND cell, const std::string& text, bool enabled);

    struct Place {
        HWND picture = nullptr;  // of the same row; it knows the item
        int column = 0;
    };

    LRESULT OnMessage(const win::Message& message) override;
    LRESULT Default(const win::Message& message) override;
    void HandTextToItem();
    // False when the text fits, and the edit control paints it.
    bool PaintShortened();

    Place place_;
};

// Makes the cell of a column (a BinColumn) for the picture's row.
HWND CreateTextCell(const ItemPicture& picture, int column, bool centred);
void PlaceTextCell(HWND cell, const RECT& rect);
// The narrowest cell that shows the text whole.
int TextCellWidthFor(std::string_view text);
// Repaints only what changes.
void SetTextCell(HWND cell, const std::string& text, bool enabled);

}  // namespace corvel
