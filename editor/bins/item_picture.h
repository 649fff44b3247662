// The picture cell of a bin row: the item's thumbnail, and the place where it is clicked and dragged.
#pragma once

#include <optional>

#include "libs/win/window.h"

namespace corvel {

class BinFrame;
struct ItemStruct;

// In the icon view: the thumbnail with its frame, above the title.
inline constexpr int kIconPictureHeight = 68;

class ItemPicture final : public win::Window {
public:
    explicit ItemPicture(const CREATESTRUCTA& creation);

    // The picture cell that is, or holds, the window; null for any other window.
    static ItemPicture* At(HWND window);

    BinFrame& Frame() const { return frame_; }
    ItemStruct* Item() const { return item_; }  // null in an empty row

    void Show(ItemStruct* item);
    // The mark that says where dragged items would be inserted.
    void ShowInsertionMark(bool shown);
    void Repaint() const { InvalidateRect(Hwnd(), nullptr, FALSE); }

private:
    LRESULT OnMessage(const win::Message& message) override;
    void OnPaint(HDC dc, const RECT& dirty) override;
    void OnMouseMove(POINT point, UINT keys) override;
    void OnLeftButtonDown(POINT point, UINT keys) override;
    void OnLeftButtonUp(POINT point, UINT keys) override;
    void OnDoubleClick(POINT point, UINT keys) override;
    void OnRightButtonDown(POINT point, UINT keys) override;
    void OnCaptureLost() override { pressedAt_.reset(); }

    void SelectOnPress(UINT keys);
    POINT OnScreen(POINT point) const;

    BinFrame& frame_;
    ItemStruct* item_ = nullptr;
    std::optional<POINT> pressedAt_;  // while the button that went down on this cell is held
    bool selectedBeforePress_ = false;
    bool insertionMark_ = false;
};

}  // namespace corvel
