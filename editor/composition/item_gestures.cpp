/*
 * Connects mouse drags in a section to the editing of items: trimming, moving and cutting. Trims
 * and moves act while the pointer travels, by passing times and rows to a TrimDrag or MoveDrag,
 * and Finish completes them even when the gesture is cut short. Cuts and point trims show only
 * guides and feedback on the way and change the item in Release, so cutting them short leaves it
 * as it was. Finish runs before Release, which means that the guides are gone by the time the edit
 * is made.
 */
#include "editor/composition/item_gestures.h"

#include "editor/composition/feedback.h"
#include "editor/composition/gesture.h"
#include "editor/composition/item_drag.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/overlays.h"
#include "editor/composition/sections.h"
#include "editor/composition/status_help.h"
#include "editor/composition/time_ruler.h"
#include "editor/composition/time_view.h"
#include "editor/engine/playback.h"
#include "editor/floater/floater.h"
#include "editor/model/edit_state.h"
#include "editor/model/undo.h"
#include "editor/resources/commands.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/drawing.h"
#include "editor/ui/edit_modes.h"

namespace corvel {
namespace {

// The last frame, for the out edge: the edge itself already belongs to what follows.
int FrameAtEdgeMs(const ItemStruct* item, Edge edge) {
    return edge == Edge::In ? item->Start : SnapToFrame(item->End()) - FramesToMs(1);
}

class TrimGesture final : public Gesture {
public:
    TrimGesture(ItemStruct* item, Edge edge, POINT press)
        : item_(item), edge_(edge), drag_(item, edge), last_(press) {
        // Shows the edge from the press on, before the first step.
        ShowEdge();
    }

    void Move(POINT point) override {
        // Windows repeats the press position after a capture, and a mere click must not trim.
        if (point.x == last_.x && lastMs_ == kNoTime) return;
        last_ = point;
        const int timeMs = TickTimeAt(point.x);
        // Several pixels can fall on one tick. Only a new time makes a step, so playback is not
        // stopped and nothing is redrawn for the rest.
        if (std::exchange(lastMs_, timeMs) == timeMs) return;
        StopPlayback();
        // Step returns false when the edge did not follow. The pointer is then set on the edge, so
        // that the next distance is measured from there.
        if (!drag_.Step(timeMs, DragKeys::Now())) PutPointerOnEdge();
        ShowEdge();
    }

    void Finish() override {
        drag_.Finish();
        RefreshFloaterPage(CurrentItem);
    }

private:
    static constexpr int kNoTime = -1;

    void PutPointerOnEdge() {
        POINT edge{TimeToPixel(drag_.EdgeMs()), last_.y};
        // An edge scrolled out of view is not followed, and the pointer stays where it is.
        if (edge.x < 0 || edge.x > RulerWidth) return;
        // SetCursorPos takes screen coordinates, while TimeToPixel and last_ are relative to the
        // section.
        ClientToScreen(SectionOf(item_).window, &edge);
        SetCursorPos(edge.x, edge.y);
    }

    void ShowEdge() {
        SetCursor(AppCursor(edge_ == Edge::In ? Cursor::MoveRight : Cursor::MoveLeft));
        DrawPositionCursor(drag_.EdgeMs());
        ShowStatusHelp(Help::PlainText, ItemTimesText(item_));
        ShowPositionOnFloater(drag_.EdgeMs());
        PreviewItemAt(item_, FrameAtEdgeMs(item_, edge_));
    }

    ItemStruct* const item_;
    const Edge edge_;
    TrimDrag drag_;
    POINT last_;
    // Stays kNoTime until the pointer first leaves the column of the press, which is how Move
    // tells a click from a drag.
    int lastMs_ = kNoTime;
};

class MoveGesture final : public Gesture {
public:
    // The distance between the pointer and the item's start is fixed at the press, so the item
    // does not jump to the pointer: pressed at frame 130 on an item that starts at frame 100, it
    // is 30, and a pointer at frame 150 then asks for a start at 120. The last time and row begin
    // at the item's own place, so a click without movement makes no step.
    MoveGesture(ItemStruct* item, POINT press, bool byStart, bool rowsOnly)
        : section_(SectionOf(item)),
          drag_(item, byStart, rowsOnly),
          rowsOnly_(rowsOnly),
          grabFrames_(SnapToRulerTick(press.x).frame - MsToFrames(item->Start)),
          lastMs_(SnapToFrame(item->Start)),
          lastRow_(item->Row) {}

    void Move(POINT point) override {
        // Can be negative when the pointer is far to the left; MoveDrag holds the snapped start at
        // 0 or above.
        const int startMs = FramesToMs(SnapToRulerTick(point.x).frame - grabFrames_);
        const int row = section_.RowAt(point.y);
        if (startMs == lastMs_ && row == lastRow_) return;
        lastMs_ = startMs;
        lastRow_ = row;
        StopPlayback();
        // False until the item has left its place, and until then there is nothing new to show.
        if (!drag_.Step(startMs, row, DragKeys::Now())) return;
        if (rowsOnly_) SetCursor(LoadCursorA(nullptr, IDC_SIZENS));
        // Asked of the drag rather than taken from the pointer, because snapping, a partner or an
        // occupied row can leave the item elsewhere.
        DrawPositionCursor(drag_.GrabbedMs());
        if (PreviewWhileDragItem) PreviewComposition(drag_.GrabbedMs());
    }

    void Finish() override {
        drag_.Finish();
        RefreshFloaterPage(CurrentItem);
    }

private:
    const Section& section_;
    MoveDrag drag_;
    const bool rowsOnly_;
    const int grabFrames_;  // from the item's start to the pointer
    int lastMs_;
    int lastRow_;
};

class CutGesture final : public Gesture {
public:
    explicit CutGesture(ItemStruct* item) : item_(item), section_(SectionOf(item)) {}

    void Move(POINT point) override {
        const int timeMs = TickTimeAt(point.x);
        // Off the item the guides go away, but the gesture runs on and they return when the
        // pointer does.
        if (!IsOnRow(point) || timeMs < item_->Start || timeMs > item_->End()) return RemoveSectionGuides();
        SetCursor(AppCursor(Cursor::CutTool));
        DrawSectionGuides(TimeToPixel(timeMs));
        DrawPositionCursor(timeMs);
        ShowStatusHelp(Help::PlainText, CutText(item_, timeMs));
        ShowPositionOnFloater(timeMs);
        PreviewItemAt(item_, timeMs);
    }

    void Finish() override { RemoveSectionGuides(); }

    void Release(POINT point) override {
        const int timeMs = TickTimeAt(point.x);
        // Strictly between the edges, as a cut on either would leave a piece without length: an
        // item from 1000 to 1999 is not cut at 1000, but is at 1040.
        if (IsOnRow(point) && timeMs > item_->Start && timeMs < item_->End()) {
            // SplitItem takes a time in the item's source, so the timeline time is converted
            // first.
            SplitItem(item_, SourceTimeAt(item_, timeMs), true);
            UpdateItemWindows();
            RefreshFloaterPage(CurrentItem);
        }
        // Holding Shift keeps the tool for further cuts. Without it the command is sent even if
        // the release missed the item and cut nothing.
        if (CutToolOn && !IsKeyDown(VK_SHIFT)) SendCommand(IDM_CUT_TOOL);
    }

private:
    // A point above the window is ruled out before RowAt is asked.
    bool IsOnRow(POINT point) const { return point.y >= 0 && section_.RowAt(point.y) == item_->Row; }

    ItemStruct* const item_;
    const Section& section_;
};

class PointTrimGesture final : public Gesture {
public:
    PointTrimGesture(ItemStruct* item, POINT press) : item_(item), pressX_(press.x) {}

    void Move(POINT point) override { DrawSectionGuides(SnapToRulerTick(point.x).x); }
    void Finish() override { RemoveSectionGuides(); }

    void Release(POINT point) override {
        // The direction of the drag picks the edge, and a release in the column of the press
        // counts as the out edge. For an item from 1000 to 1999, a release at 1400 left of the
        // press moves the start by 400, and one at 1600 right of it moves the end by -399.
        const Edge edge = point.x < pressX_ ? Edge::In : Edge::Out;
        const int deltaMs = TickTimeAt(point.x) - (edge == Edge::In ? item_->Start : item_->End());
        const DragKeys keys = DragKeys::Now();
        StopPlayback();
        // Comes before the EdgeMode of the item and its partner is overwritten, so that the record
        // is made ahead of that change too.
        PushTrimUndo(item_);
        item_->EdgeMode = TrimMode::InLocked;
        if (item_->Partner) item_->Partner->EdgeMode = TrimMode::InLocked;
        TrimLinkedItem(item_, edge, deltaMs, {.ripple = keys.ripple, .refuseOverlap = keys.avoidOverlaps});
        ForgetUnchangedEdit();
        UpdateItemWindows();
        PreviewItemAt(item_, FrameAtEdgeMs(item_, edge));
        RefreshFloaterPage(CurrentItem);
    }

private:
    ItemStruct* const item_;
    const int pressX_;
};

}  // namespace

void BeginTrim(ItemStruct* item, Edge edge, POINT press) {
    BeginGesture(SectionOf(item).window, std::make_shared<TrimGesture>(item, edge, press));
}

void BeginMove(ItemStruct* item, POINT press, bool byStart, bool rowsOnly) {
    Section& section = SectionOf(item);
    BeginGesture(section.window, std::make_shared<MoveGesture>(item, press, byStart, rowsOnly),
                 {.scrollsTime = true, .scrollsRows = &section});
}

void BeginCut(ItemStruct* item, POINT press) {
    const auto cut = std::make_shared<CutGesture>(item);
    BeginGesture(SectionOf(item).window, cut, {.scrollsTime = true});
    // Shows the guide and the preview at the press itself, without waiting for the mouse to move.
    cut->Move(press);
}

void BeginPointTrim(ItemStruct* item, POINT press) {
    BeginGesture(SectionOf(item).window, std::make_shared<PointTrimGesture>(item, press));
}

}  // namespace corvel
