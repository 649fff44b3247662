/*
 * Paints the picture cell of a bin row and turns mouse input on it into selection, dragging and
 * opening. A press captures the mouse, notes where it happened and may select; a move away from
 * that point starts a drag through the functions of drag_drop.h; the release ends the drag and
 * settles what the press left open. Painting reads the item's state afresh each time, so a change
 * has only to invalidate the window.
 */
#include "editor/bins/item_picture.h"

#include "editor/bins/bin_contents.h"
#include "editor/bins/bin_frame.h"
#include "editor/bins/bin_list.h"
#include "editor/bins/bin_selection.h"
#include "editor/bins/drag_drop.h"
#include "editor/bins/window_classes.h"
#include "editor/composition/item_selection.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/status_help.h"
#include "editor/engine/playback.h"
#include "editor/model/bins.h"
#include "editor/model/edit_state.h"
#include "editor/resources/commands.h"
#include "editor/settings/scheme.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/drawing.h"
#include "editor/ui/edit_modes.h"
#include "libs/win/gdi.h"

namespace corvel {
namespace {

constexpr int kFrameThickness = 3;

void DrawThumbnail(HDC dc, const ItemStruct& item, const RECT& area) {
    // A missing or short thumbnail is replaced by the item's name. The test also keeps
    // StretchDIBits from reading past the end of the buffer.
    if (item.Thumbnail.size() < kThumbnailBytes) {
        const win::Selection font(dc, NotesFont);
        win::DrawLabel(dc, item.Name, area, MainWindowsTextRGB,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        return;
    }
    const BITMAPINFO info = win::DibInfo(kThumbnailWidth, kThumbnailHeight, 32);
    SetStretchBltMode(dc, HALFTONE);
    StretchDIBits(dc, area.left, area.top, win::Width(area), win::Height(area), 0, 0, kThumbnailWidth,
                  kThumbnailHeight, item.Thumbnail.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

COLORREF MarkColor(const ItemStruct* item) {
    // An empty row and an unselected item get the plain text colour, which is what an insertion
    // mark on them uses.
    if (!item || !item->Selected) return MainWindowsTextRGB;
    return item->Current ? ActiveDotsRGB : SelectedDotsRGB;
}

void DrawSelectionFrame(HDC dc, RECT frame, COLORREF color) {
    const win::Selection pen(dc, InterfaceDottedPen(color));
    const win::Selection brush(dc, GetStockObject(NULL_BRUSH));
    // In the opaque background mode, the gaps of a dotted pen are filled with this colour.
    SetBkColor(dc, ShadeColor(color, -0.5f));
    // The frame is built from three nested one-pixel rectangles. The rectangle is a copy, so
    // shrinking it does not affect the caller.
    for (int line = 0; line < kFrameThickness; ++line) {
        Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
        InflateRect(&frame, -1, -1);
    }
}

// A bar with a head at each end, along the edge that the items would be inserted at.
void DrawInsertionMark(HDC dc, const RECT& area, bool beside, COLORREF color) {
    constexpr int kHead = 7;
    constexpr int kBar = 2;
    const int length = (beside ? win::Height(area) : win::Width(area)) - 1;
    // The shape is laid out as an upright bar. With a length of 65, the narrow part runs from 5 to
    // 60 and the heads take up the rest at either end.
    POINT outline[] = {{0, 0},          {kHead, 0}, {kBar, kHead - kBar}, {kBar, length - kHead + kBar},
                       {kHead, length}, {0, length}};
    for (POINT& point : outline) {
        // Swapping the coordinates lays the upright bar along the top edge for the list view.
        if (!beside) std::swap(point.x, point.y);
    }
    const win::Selection pen(dc, InterfacePen(color));
    const win::Selection brush(dc, InterfaceBrush(color));
    Polygon(dc, outline, std::size(outline));
}

}  // namespace

// The frame is two levels up: the cell's parent is a window within it. The reference is kept for
// the cell's whole life, so the frame must outlive the cell.
ItemPicture::ItemPicture(const CREATESTRUCTA& creation)
    : frame_(*From<BinFrame>(GetParent(creation.hwndParent))) {}

ItemPicture* ItemPicture::At(HWND window) {
    // Under the pointer there may be any program's window, whose user data is none of our objects.
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return nullptr;
    // The title control lies inside the cell, so a pointer over it counts as being over the cell.
    if (win::ClassName(window) == kItemTitleClass) window = GetParent(window);
    // The class name is checked before the user data is taken for an ItemPicture.
    return win::ClassName(window) == kItemPictureClass ? From<ItemPicture>(window) : nullptr;
}

void ItemPicture::Show(ItemStruct* item) {
    // Showing the same item again still repaints, since its name, thumbnail or selection may have
    // changed. A row that was empty and stays empty is left alone.
    if (item || item_) Repaint();
    item_ = item;
}

void ItemPicture::ShowInsertionMark(bool shown) {
    // Drag tracking calls this on every move, so an unchanged mark must not cause a repaint.
    if (std::exchange(insertionMark_, shown) != shown) Repaint();
}

LRESULT ItemPicture::OnMessage(const win::Message& message) {
    switch (message.id) {
        // Tells Windows that Alt was not pressed alone, or letting go of it would open the menu.
        case WM_RBUTTONDOWN: Default(message); break;
        case WM_KEYUP:
            // Delete acts when the key is let go, so holding it down does not repeat the command.
            if (message.wParam == VK_DELETE) SendCommand(IDM_DELETE);
            return 0;
        case WM_DROPFILES: return SendMessageA(GetParent(Hwnd()), message.id, message.wParam, message.lParam);
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC: return SchemeControlColors(message, MainWindowsRGB);
    }
    return Window::OnMessage(message);
}

void ItemPicture::OnPaint(HDC target, const RECT&) {
    const RECT cell = win::ClientRect(Hwnd());
    const win::BufferedDc dc(target, cell);
    win::FillSolid(dc, cell, MainWindowsRGB);

    const bool icon = frame_.Layout().iconView;
    // The icon view keeps a strip of fixed height above the title; the list view uses a square as
    // high as the row at its left end.
    const RECT frame =
        icon ? RECT{1, 1, cell.right - 1, kIconPictureHeight - 1} : RECT{0, 0, cell.bottom, cell.bottom};
    if (item_) {
        RECT picture = frame;
        // In the icon view the margin leaves room for the whole selection frame. In the list view
        // it is one pixel, so the frame covers the picture's outer two pixels and must be drawn
        // after it.
        const int margin = icon ? kFrameThickness : 1;
        InflateRect(&picture, -margin, -margin);
        DrawThumbnail(dc, *item_, picture);
        if (item_->Selected) DrawSelectionFrame(dc, frame, MarkColor(item_));
    }
    // This stands outside the item's branch because an empty row can be a place to insert too.
    if (insertionMark_) DrawInsertionMark(dc, frame, icon, MarkColor(item_));
}

void ItemPicture::OnMouseMove(POINT point, UINT keys) {
    if (BinDragActive) return ContinueBinDrag(OnScreen(point));
    // Windows also reports a move when only the window under a resting pointer has changed.
    const bool dragged =
        pressedAt_ && (keys & MK_LBUTTON) && (point.x != pressedAt_->x || point.y != pressedAt_->y);
    // Only a selected item can start a drag, as the selection is what gets moved.
    if (dragged && item_ && item_->Selected) {
        BeginBinDrag(item_, frame_, true);
        // The move that starts the drag may already have reached the drop target: a quick drag, or a busy
        // editor that got its moves together.
        return ContinueBinDrag(OnScreen(point));
    }
    ShowStatusHelp(item_ ? Help::BinItem : Help::EmptyBinRow);
}

POINT ItemPicture::OnScreen(POINT point) const {
    ClientToScreen(Hwnd(), &point);
    return point;
}

void ItemPicture::OnLeftButtonDown(POINT point, UINT keys) {
    StopPlayback();
    // A drag whose capture was lost never reached its release, and its flag would make the next
    // move count as dragging.
    BinDragActive = false;
    SetFocus(Hwnd());
    if (!item_) {
        // With Ctrl or Shift held, a click on an empty row leaves the selection as it is.
        if (keys & (MK_CONTROL | MK_SHIFT)) return;
        return SelectOnlyBinItem(nullptr);
    }
    SetCapture(Hwnd());
    pressedAt_ = point;
    // This has to be read before SelectOnPress changes it. The release needs it to tell a Ctrl
    // click that has just selected the item from one that should deselect it.
    selectedBeforePress_ = item_->Selected;
    if (item_ != CurrentItem || !item_->Current || !item_->Selected) SelectOnPress(keys);
}

void ItemPicture::SelectOnPress(UINT keys) {
    if (keys & (MK_CONTROL | MK_SHIFT)) {
        // The old current item is the other end of a Shift range, so it is taken before
        // MakeCurrent replaces it. With Ctrl held as well, no range is selected.
        const ItemStruct* previous = CurrentItem;
        ClearCompositionSelection();
        SetBinItemSelected(item_, true);
        if (!(keys & MK_CONTROL) && previous) SelectBinRange(frame_.view, previous, item_);
    } else if (item_->Selected) {
        // The rest of the selection may be about to be dragged along; the release decides.
        BeginBinDrag(item_, frame_, false);
    } else {
        // A plain press on an unselected item replaces the selection at once, so that a drag begun
        // by the same press carries just this item.
        ClearSelection();
        SetBinItemSelected(item_, true);
    }
    MakeCurrent(item_);
    AnnounceCurrentItem();
}

void ItemPicture::OnLeftButtonUp(POINT point, UINT keys) {
    // ReleaseCapture makes Windows report the lost capture, and OnCaptureLost then clears
    // pressedAt_, so the answer is saved first.
    const bool pressedHere = pressedAt_.has_value();
    ReleaseCapture();
    // This also runs after a plain click, where it posts nothing.
    EndBinDrag(OnScreen(point));
    const RECT cell = win::ClientRect(Hwnd());
    // A release outside the cell, as after most drags, must not alter the selection that was
    // dragged.
    if (!pressedHere || !item_ || !PtInRect(&cell, point)) return;

    if (keys & MK_CONTROL) {
        // The item was selected by this very press, so it stays selected.
        if (!selectedBeforePress_) return;
        SetBinItemSelected(item_, false);
        MakeCurrent(ItemListAt(SelectedItems, 0));
        AnnounceCurrentItem();
    } else if (!(keys & MK_SHIFT) && SelectedItems.size() != (item_->Partner ? 2 : 1)) {
        // An item with a partner counts as two. With the pair alone selected nothing changes; with
        // five items selected, the click reduces them to this one.
        SelectOnlyBinItem(item_);
    }
}

void ItemPicture::OnDoubleClick(POINT, UINT) {
    // Releasing the capture clears pressedAt_ too, so the coming release is not taken for a click.
    ReleaseCapture();
    BinDragActive = false;
    if (!item_) return;
    if (item_->Source->IsBin()) return ShowBinWindow({item_->Name, InnerBinPath(*item_)});
    OpenItem(item_, 0);
}

void ItemPicture::OnRightButtonDown(POINT, UINT) {
    if (IsKeyDown(VK_MENU)) return QuickAddFromBin(item_);
    StopPlayback();
    // The menu opens with no current item, whichever row was clicked.
    MakeCurrent(nullptr);
    AnnounceCurrentItem();
    OpenBinContextMenu();
}

}  // namespace corvel
