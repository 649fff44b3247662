// The window of a section: row separators, the rubber band, and panning and zooming with the right button.
#include <algorithm>

#include "editor/bins/bin_window.h"
#include "editor/composition/gesture.h"
#include "editor/composition/item_selection.h"
#include "editor/composition/item_window.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/overlays.h"
#include "editor/composition/source_picking.h"
#include "editor/composition/status_help.h"
#include "editor/composition/time_ruler.h"
#include "editor/composition/time_view.h"
#include "editor/composition/window_classes.h"
#include "editor/composition/zoom.h"
#include "editor/engine/playback.h"
#include "editor/model/edit_state.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/ui/drawing.h"
#include "editor/ui/edit_modes.h"

namespace corvel {
namespace {

// Selects what it encloses or, with `zooms`, fills the view with it.
class RubberBand final : public Gesture {
public:
    // The section must outlive the gesture, which keeps a reference to it.
    RubberBand(Section& section, POINT anchor, bool zooms)
        : section_(section), anchor_(anchor), zooms_(zooms) {}

    void Move(POINT point) override { ShowOverlay(section_, Overlay::Band, RectTo(point)); }
    // The empty rectangle takes the band off the screen.
    void Finish() override { ShowOverlay(section_, Overlay::Band, {}); }

    void Release(POINT point) override {
        const RECT rect = RectTo(point);
        // Times and rows are all read before any zooming, which changes how pixels map to them.
        const int fromMs = TickTimeAt(rect.left);
        const int toMs = TickTimeAt(rect.right);
        const int firstRow = section_.RowAt(rect.top);
        const int lastRow = section_.RowAt(rect.bottom);
        if (zooms_) {
            // Saved before either zoom call, so the history holds the view as it was.
            PushZoomHistory();
            ZoomToSpan(fromMs, toMs, true);
            ZoomToRows(section_, firstRow, lastRow);
            return;
        }
        // A plain click beside an item must not catch it through the snapping.
        if (rect.left != rect.right || rect.top != rect.bottom) {
            RubberBandSelect(section_.items, fromMs, toMs, firstRow, lastRow);
        }
        // This also runs after a plain click, when the selection is whatever OnLeftButtonDown
        // left: cleared, or extended with Shift.
        MakeCurrent(ItemListAt(SelectedItems, 0));
        AnnounceCurrentItem();
    }

private:
    // Sorts the corners, so a drag may go in any direction. From (50, 40) to (20, 60) the result
    // is 20, 40, 50, 60.
    RECT RectTo(POINT point) const {
        return {std::min(anchor_.x, point.x), std::min(anchor_.y, point.y), std::max(anchor_.x, point.x),
                std::max(anchor_.y, point.y)};
    }

    Section& section_;
    const POINT anchor_;
    const bool zooms_;
};

// Pans the view or, with Shift, changes the zoom level and the row height.
class HandDrag final : public Gesture {
public:
    HandDrag(Section& section, POINT press)
        : section_(section),
          press_(press),
          anchor_(press),
          pressedFrame_(press.x * FramesPerStep / PixelsPerStep + TimeOrigin),
          pressedRow_(section.RowAt(press.y)) {
        // Recorded once, before the drag changes anything, so the whole drag counts as one entry
        // here.
        PushZoomHistory();
        SuspendPictures(true);
    }

    void Move(POINT point) override {
        // Shift is read at each move, so one drag can switch between panning and zooming. Both
        // work from the same anchor_.
        if (IsKeyDown(VK_SHIFT)) {
            ZoomTime(point.x);
            ResizeRows(point.y);
        } else {
            PanTime(point.x);
            PanRows(point.y);
        }
        SetArrowCursor();
    }

    // Pairs with the SuspendPictures(true) of the constructor; without it the pictures would stay
    // suspended after the drag.
    void Finish() override { SuspendPictures(false); }

private:
    void PanTime(int x) {
        // Pans by whole steps and advances the anchor by just the pixels used, so slow drags add
        // up. With 10 pixels per step, a pull of 27 to the left moves the view two steps later and
        // leaves 7 pixels for the next move.
        const int steps = (anchor_.x - x) / PixelsPerStep;
        if (steps == 0) return;
        anchor_.x -= steps * PixelsPerStep;
        // The anchor has moved even when the origin stops at 0, so turning back takes effect
        // without first retracing the excess.
        TimeOrigin = std::max(0, TimeOrigin + steps * FramesPerStep);
        RefreshTimeView();
    }

    void ZoomTime(int x) {
        // Each level takes a drag of more than half a label's spacing from the last change, left
        // for a lower level and right for a higher one.
        if (std::abs(x - anchor_.x) <= PixelsBetweenTimelineLabels / 2) return;
        SetZoomLevel(ZoomLevel + (x < anchor_.x ? -1 : 1));
        CheckZoomCommand();
        anchor_.x = x;
        // Worked out from the press and not from the present origin, so rounding does not build up
        // over several level changes.
        const int frame = pressedFrame_ - press_.x / PixelsPerStep * FramesPerStep / 2;
        // Rounded down to a whole step: with 5 frames per step, 253 becomes 250.
        TimeOrigin = std::max(0, frame / FramesPerStep * FramesPerStep);
        RefreshTimeView();
    }

    void PanRows(int y) {
        const int rows = (anchor_.y - y) / (section_.rowHeight + 1);
        if (rows != 0) ShowRowsFrom(section_.firstRow + rows, y);
    }

    void ResizeRows(int y) {
        // A purely horizontal move would otherwise refresh the rows for nothing.
        if (y == anchor_.y) return;
        section_.rowHeight = std::max<int>(kMinRowHeight, section_.rowHeight + y - anchor_.y);
        // Keeps the pressed row under the place where the button went down. For row 6 pressed at y
        // 100 and a height of 24, 100 / 25 is 4, so row 2 comes first and row 6 starts at 100
        // again.
        ShowRowsFrom(pressedRow_ - press_.y / (section_.rowHeight + 1), y);
    }

    // The common end of both row gestures: it limits the first row to those in use, resets the
    // vertical anchor and redraws.
    void ShowRowsFrom(int row, int anchorY) {
        section_.firstRow = std::clamp(row, 0, ItemListHighestRow(section_.items));
        anchor_.y = anchorY;
        RefreshRows(section_);
    }

    Section& section_;
    const POINT press_;
    POINT anchor_;
    const int pressedFrame_;
    const int pressedRow_;
};

// Shows one Section and turns its mouse input into gestures. It paints the narrow items itself, so
// presses on those arrive here and are passed on to the item code.
class SectionWindow final : public win::Window {
public:
    // The creator must pass a Section pointer as the creation parameter; it is used unchecked by
    // type and must outlive the window.
    explicit SectionWindow(const CREATESTRUCTA& create)
        : section_(*static_cast<Section*>(create.lpCreateParams)) {}

private:
    LRESULT OnMessage(const win::Message& message) override {
        // A running gesture sees each message first, and what it takes does not reach the handlers
        // below.
        if (RouteToGesture(Hwnd(), message)) return 0;
        // Returning 1 reports the background as erased, which avoids flicker, since OnPaint fills
        // the dirty area itself.
        return message.id == WM_ERASEBKGND ? 1 : Window::OnMessage(message);
    }

    void OnDestroy() override {
        // Comes before the handles are cleared, because the gesture's Finish still works on this
        // section.
        EndGesture();
        section_.window = nullptr;
        section_.scrollBar = nullptr;
    }

    void OnPaint(HDC target, const RECT& dirty) override {
        const win::BufferedDc dc(target, dirty);
        win::FillSolid(dc, dirty, section_.video ? MediaWindowBackRGB : AudioWindowBackRGB);
        const int pitch = std::max(section_.rowHeight, 0) + 1;
        // Starts at the separator of the row that holds dirty.top: with a pitch of 20 and a top of
        // 45, that is 40 + 19 = 59.
        for (int y = dirty.top / pitch * pitch + pitch - 1; y < dirty.bottom; y += pitch) {
            win::FillSolid(dc, {dirty.left, y, dirty.right, y + 1}, MainWindowsShadowRGB);
        }
        PaintNarrowItems(dc, section_, dirty);
        PaintOverlays(dc, section_, {});
    }

    void OnMouseMove(POINT, UINT) override {
        ShowStatusHelp(Help::None);
        if (CutToolOn) {
            SetCursor(AppCursor(Cursor::CutTool));
        } else if (section_.video && IsPickingSource()) {
            SetPickCursor();
        } else {
            SetArrowCursor();
        }
    }

    void OnLeftButtonDown(POINT point, UINT keys) override {
        RECT rect;
        if (ItemStruct* item = NarrowItemAt(section_, point, &rect)) {
            // For an item 10 pixels wide starting at 100, x 104 is the left half and 105 the
            // right.
            const bool leftHalf = point.x - rect.left < win::Width(rect) / 2;
            return PressItem(item, point, keys, leftHalf ? ItemZone::LeftHalf : ItemZone::RightHalf);
        }
        StopPlayback();
        if (section_.video) EndSourcePicking();
        if (!(keys & MK_SHIFT)) {
            ClearSelection();
            MakeCurrent(nullptr);
        } else if (const ItemStruct* from = CurrentItem; from && from->OnComposition) {
            // Shift extends from the current item to the click, keeping the item's full span. With
            // an item at 2000 to 5000, a click at 8000 selects 2000 to 8000 and one at 1000
            // selects 1000 to 5000.
            const int timeMs = TickTimeAt(point.x);
            RubberBandSelect(section_.items, std::min(from->Start, timeMs), std::max(from->End(), timeMs),
                             from->Row, section_.RowAt(point.y));
        }
        ClearBinSelection();
        BeginGesture(Hwnd(), std::make_shared<RubberBand>(section_, point, false));
    }

    void OnDoubleClick(POINT point, UINT keys) override {
        // Windows sends the second press of a quick pair as a double click. It is handled as an
        // ordinary press when there is nothing to open, so rapid cuts or picks are not lost.
        ItemStruct* item = CutToolOn || IsPickingSource() ? nullptr : NarrowItemAt(section_, point);
        item ? OpenItem(item, TickTimeAt(point.x)) : OnLeftButtonDown(point, keys);
    }

    void OnRightButtonDown(POINT point, UINT keys) override {
        if (keys & MK_CONTROL) {
            BeginGesture(Hwnd(), std::make_shared<RubberBand>(section_, point, true), {.rightButton = true});
        } else {
            BeginGesture(Hwnd(), std::make_shared<HandDrag>(section_, point), {.rightButton = true});
        }
    }

    Section& section_;
};

}  // namespace

const WNDPROC SectionProc = win::Window::Procedure<SectionWindow>;

}  // namespace corvel
