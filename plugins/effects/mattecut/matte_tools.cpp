/*
 * Turns one monitor notification into changes of the tool window's matte, a repaint and a
 * hand-over to the host. A Gesture lives for a single message, so what must last from press to
 * release, such as the stroke, the band and the last press, is kept in the window's MatteEditing.
 * A press sets masks and flags on nodes and shapes, a drag moves whatever carries them, and a
 * release completes the band or the stroke. Painting does more than draw: it carries out the
 * commands waiting in the header and records the selected shape's box, against which later presses
 * are tested.
 */
#include "plugins/effects/mattecut/matte_tools.h"

#include <algorithm>

#include "libs/media/curve_fit.h"
#include "libs/win/module.h"
#include "plugins/effects/common/preview_tools.h"
#include "plugins/effects/mattecut/matte_drawing.h"
#include "plugins/effects/mattecut/matte_ids.h"
#include "plugins/effects/mattecut/matte_mask.h"
#include "plugins/effects/mattecut/matte_module.h"
#include "plugins/effects/mattecut/tool_window.h"

namespace plugin::matte {
namespace {

constexpr COLORREF kKeyGreen = RGB(0x07, 0xF0, 0x12);
constexpr COLORREF kTweenGreen = RGB(0x50, 0xB4, 0x50);
constexpr COLORREF kDash = RGB(0x19, 0x19, 0x19);
// Measured in per cent, unlike the pixel test for nodes, so the reach grows with the picture:
// about 19 pixels across and 14 down at 640 x 480.
constexpr double kOutlineReach = 3.0;  // per cent
constexpr int kNodeBox = 3;

constexpr UINT kKeyDown = WM_KEYDOWN;
constexpr UINT kMouseMove = WM_MOUSEMOVE;
constexpr UINT kPress = WM_LBUTTONDOWN;
constexpr UINT kRelease = WM_LBUTTONUP;

// Selection press flags.
constexpr uint32_t kSelectPart = 0x1;
// Pressing an anchor also shows its two handles, and a pressed handle is shown as well as clicked.
constexpr uint32_t kHandlesMove = 0x8;
// The handles are tried before the anchor, so a handle that lies on its anchor can be picked.
constexpr uint32_t kHandlesFirst = 0x20;
// Drag flags.
constexpr uint32_t kHandlesFollow = 0x8;
// The opposite handle stays where it is while one is pulled.
constexpr uint32_t kNoMirror = 0x40;
// The bits that let a part follow the pointer. kShown is not among them, so a handle that is
// merely displayed is not pulled.
constexpr uint32_t kMoving = NodeMask::kClicked | NodeMask::kMoves | NodeMask::kBanded;

void ShowCursor(int id) {
    // The cursors are resources of this module, not of the host's executable.
    SetCursor(LoadCursorA(win::ThisModule(), MAKEINTRESOURCEA(id)));
}

// The segments of an outline, the closing one included.
std::vector<media::BezierSegment> Segments(const MatteShape& shape) {
    std::vector<media::BezierSegment> segments;
    const auto& nodes = shape.nodes;
    for (size_t at = 0; at + 1 < nodes.size(); ++at)
        segments.push_back(
            {nodes[at].anchor, nodes[at].handleB, nodes[at + 1].handleA, nodes[at + 1].anchor});
    // Segment n starts at node n, and the closing one comes last, starting at the last node;
    // InsertNode relies on this numbering. A shape with one node has no segments and so cannot be
    // hit by its outline.
    if (shape.closed && nodes.size() > 1)
        segments.push_back({nodes.back().anchor, nodes.back().handleB, nodes[0].handleA, nodes[0].anchor});
    return segments;
}

// The shape and segment whose outline passes within reach of a point, in per cent.
std::optional<std::pair<size_t, size_t>> OutlineAt(const ShapeSet& set, Vec2 point) {
    // The first outline within reach is taken, not the nearest, so where two shapes run close
    // together the earlier one in the set is picked.
    for (size_t shape = 0; shape < set.shapes.size(); ++shape) {
        const auto segments = Segments(set.shapes[shape]);
        for (size_t at = 0; at < segments.size(); ++at) {
            if (media::PointDistance(media::NearestPointOnCurve(point, segments[at]), point) <= kOutlineReach)
                return std::pair{shape, at};
        }
    }
    return std::nullopt;
}

// --- Painting ---

class Painter {
public:
    Painter(const PreviewToolsNotifyStruct& notification, const MonitorView& view)
        : notification_(notification), view_(view) {}

    POINT At(Vec2 percent) const {
        return {view_.left + PixelOf(percent.x, view_.width), view_.top + PixelOf(percent.y, view_.height)};
    }

    // True when shapes were drawn.
    bool Paint(ShapeSet& set, bool isKey, bool fill, const MatteEditing& editing) const {
        const PreviewMonitor monitor(notification_, 0);
        monitor.DrawFrame();
        const HDC dc = monitor.Dc();
        const bool drawn = !set.shapes.empty();
        if (drawn) {
            const win::SavedDc saved(dc);
            // Nodes appear on key frames alone, because the shapes between keys are computed and
            // have no nodes in the document to edit. They are drawn first, so outlines and fills
            // lie over them.
            if (isKey) DrawNodes(dc, set);
            for (MatteShape& shape : set.shapes)
                DrawShape(dc, set, shape, isKey ? kKeyGreen : kTweenGreen, fill);
        }
        // Outside the test for shapes, so the band can be seen in a key frame that has none.
        if (editing.banding) DrawBand(dc, editing.band);
        monitor.Present();
        return drawn;
    }

private:
    void DrawShape(HDC dc, ShapeSet& set, const MatteShape& shape, COLORREF color, bool fill) const {
        const win::Pen pen(CreatePen(PS_SOLID, 1, color));
        const win::Selection pens(dc, pen.Get());
        const win::Selection brushes(dc, GetStockObject(BLACK_BRUSH));
        SetPolyFillMode(dc, ALTERNATE);
        BeginPath(dc);
        // An outline of a single point cannot be drawn. The path is dropped, and on a key frame
        // the node's own box still shows the place.
        if (!AddOutline(dc, shape, {view_.left, view_.top}, view_.width, view_.height))
            return (void)AbortPath(dc);
        EndPath(dc);
        const bool selected = shape.flags & (ShapeFlag::kMarked | ShapeFlag::kDragged);
        if (!selected) {
            fill ? FillPath(dc) : StrokePath(dc);
            return;
        }
        // PathToRegion uses up the path, so a selected shape is filled or framed from the region,
        // whose bounds also give the white box around it.
        const win::Region region(PathToRegion(dc));
        if (!region) return;
        const win::Brush outline(CreateSolidBrush(color));
        fill ? FillRgn(dc, region.Get(), static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)))
             : FrameRgn(dc, region.Get(), outline.Get(), 1, 1);
        RECT box{};
        GetRgnBox(region.Get(), &box);
        win::FrameSolid(dc, box, RGB(255, 255, 255));
        // Kept in monitor pixels, the picture's offset included, so it compares directly with the
        // mouse. On a key frame `set` is the document's own, and the box lasts until later
        // presses; if several shapes are selected, the last one painted sets it.
        set.selectionBox = {box.left, box.top, box.right, box.bottom};
    }

    void DrawNodes(HDC dc, const ShapeSet& set) const {
        const win::Pen pen(CreatePen(PS_SOLID, 1, kKeyGreen));
        const win::Pen dashed(CreatePen(PS_DOT, 1, kDash));
        const win::Selection pens(dc, pen.Get());
        const win::Selection brushes(dc, GetStockObject(NULL_BRUSH));
        for (const MatteShape& shape : set.shapes) {
            for (const MatteNode& node : shape.nodes) {
                const POINT anchor = At(node.anchor);
                // Rectangle leaves out its right and bottom edges, hence the + 1: an anchor at 100
                // gets a box over pixels 97 to 103, and the dashed box of a selected one covers 95
                // to 105.
                Rectangle(dc, anchor.x - kNodeBox, anchor.y - kNodeBox, anchor.x + kNodeBox + 1,
                          anchor.y + kNodeBox + 1);
                if (node.anchorMask & NodeMask::kSelected) {
                    const win::Selection dash(dc, dashed.Get());
                    Rectangle(dc, anchor.x - kNodeBox - 2, anchor.y - kNodeBox - 2, anchor.x + kNodeBox + 3,
                              anchor.y + kNodeBox + 3);
                }
                for (const auto& [handle, mask] :
                     {std::pair{node.handleA, node.handleAMask}, {node.handleB, node.handleBMask}}) {
                    if (!(mask & NodeMask::kShown)) continue;
                    const POINT at = At(handle);
                    win::DrawLine(dc, anchor, at);
                    RoundRect(dc, at.x - kNodeBox, at.y - kNodeBox, at.x + kNodeBox + 1, at.y + kNodeBox + 1,
                              12, 12);
                }
            }
        }
    }

    static void DrawBand(HDC dc, const RECT& band) {
        const win::Pen dashed(CreatePen(PS_DOT, 1, kDash));
        const win::Selection pens(dc, dashed.Get());
        const win::Selection brushes(dc, GetStockObject(NULL_BRUSH));
        // The band's second corner follows the mouse and may lie above or to the left of the
        // first, so the corners are sorted before drawing.
        Rectangle(dc, std::min(band.left, band.right), std::min(band.top, band.bottom),
                  std::max(band.left, band.right) + 1, std::max(band.top, band.bottom) + 1);
    }

    const PreviewToolsNotifyStruct& notification_;
    const MonitorView& view_;
};

// --- One notification ---

class Gesture {
public:
    // Width and height are raised to at least 1, so the conversions between pixels and per cent
    // never get a size of 0. The matte and the editing state are references into the window, and
    // changes made here are changes of the window's own data.
    Gesture(PreviewToolsNotifyStruct& notification, ToolWindow& window)
        : n_(notification),
          window_(window),
          matte_(window.Matte()),
          editing_(window.Editing()),
          view_{notification.PictureLeft, notification.PictureTop, std::max(notification.PictureWidth, 1),
                std::max(notification.PictureHeight, 1)},
          mouse_{notification.Mouse.x, notification.Mouse.y} {}

    int Run() {
        switch (n_.Message) {
            case kPreviewToolsPaint: return OnPaint();
            case kKeyDown: return OnKey(static_cast<int>(n_.KeyState));
            case kPress: return OnPress();
            case kMouseMove: return OnMove();
            case kRelease: return OnRelease();
            default: return 0;
        }
    }

private:
    int Frame() const { return n_.Frame; }
    PixelScale Scale() const { return view_.Scale(); }
    Vec2 Point() const { return view_.Percent(mouse_); }
    bool Near(Vec2 a, Vec2 b) const { return Scale().Near(a, b); }
    // A key message carries its key where a mouse message carries the MK_ flags.
    bool Ctrl() const {
        return GetKeyState(VK_CONTROL) < 0 || (n_.Message != kKeyDown && (n_.KeyState & MK_CONTROL));
    }
    // A key code can contain the flag by chance: V is 0x56, which has the bit of MK_SHIFT, 0x4,
    // set.
    bool Shift() const { return n_.Message != kKeyDown && (n_.KeyState & MK_SHIFT); }

    // While the host asks for optimized drawing, changes stay in the tool window's matte. Callers
    // pass `always` for a closed polygon and for an Alt press; a hand-over saves the whole matte,
    // so it takes the skipped changes along.
    void HandOverUnlessDeferred(bool always = false) {
        if (always || !(n_.MonitorFlags & MonitorFlag::kOptimizeDrawing)) HandOver(matte_, Frame());
    }

    // Under the lock. True when shapes were drawn.
    bool Repaint() {
        const win::ScopedLock lock(MatteLock(), kMatteWaitMs);
        if (!lock) return false;
        const Painter painter(n_, view_);
        // A key frame is painted from the document itself and not from a copy, so that the
        // selection box found while drawing is stored.
        if (ShapeSet* key = matte_.FindKey(Frame()); key && key->isKey) {
            painter.Paint(*key, true, matte_.header.fillShapes, editing_);
            return !key->shapes.empty();
        }
        const KeyPair pair = matte_.KeysFor(Frame());
        // Without a key frame to draw from, an empty set is painted, so the monitor is still
        // refreshed and a band still shown.
        ShapeSet shown =
            pair.earlier == -1 ? ShapeSet{} : matte_.Interpolate(pair.earlier, pair.later, Frame(), Scale());
        return painter.Paint(shown, false, matte_.header.fillShapes, editing_);
    }

    int OnPaint() {
        editing_.painted = true;
        // The stroke so far has been drawn straight into the window, and a repaint would cover it.
        if (editing_.stroking) return 1;
        const bool moved = Frame() != editing_.lastFrame;
        // The selection belongs to the frame that was left, so it is cleared there before
        // lastFrame takes the new number.
        if (moved) {
            const win::ScopedLock lock(MatteLock(), kMatteWaitMs);
            if (lock) matte_.ClearSelection(editing_.lastFrame);
        }
        editing_.lastFrame = Frame();
        // Commands are taken out so that they run once, while an armed insertion stays for the
        // next press. With 0x808 pending, 0x800 remains and the command is 8. The commands are
        // compared whole, so two set together match neither.
        const uint32_t pending =
            std::exchange(matte_.header.pending, matte_.header.pending & Pending::kInsertPoint);
        const uint32_t command = pending & ~Pending::kInsertPoint;
        if (matte_.FindKey(Frame())) {
            if (moved) window_.EnableLevel(false);
            if (command == Pending::kMakeKey) matte_.MakeKey(Frame(), Scale());
            if (command == Pending::kCloseShape) CloseOpenShape(matte_, Frame(), Scale());
            Repaint();
            if (command == Pending::kMakeKey || command == Pending::kCloseShape) HandOverUnlessDeferred();
            return 1;
        }
        if (command == Pending::kMakeKey) {
            matte_.MakeKey(Frame(), Scale());
            Repaint();
            HandOverUnlessDeferred();
            return 1;
        }
        // The frame has no key and the command was not to make one. It is put back, so that
        // closing a shape waits until a frame with a key is painted.
        matte_.header.pending = pending;
        // Frames past the end are not painted; a count of 0 or less turns the test off.
        if (Frame() >= n_.FrameCount && n_.FrameCount > 0) return 1;
        Repaint();
        return 1;
    }

    int OnKey(int key) {
        if (key == VK_DELETE) {
            if (!matte_.FindKey(Frame())) return 0;
            // An edit from the keyboard cancels what is pending, an armed insertion included, so
            // the next press does not insert a node.
            matte_.header.pending = 0;
            {
                const win::ScopedLock lock(MatteLock(), kMatteWaitMs);
                if (lock) matte_.Delete(Frame());
            }
        } else if ((key == 'C' || key == 'c') && Ctrl()) {
            matte_.header.pending = 0;
            matte_.Copy(Frame());
        } else if ((key == 'V' || key == 'v') && Ctrl()) {
            matte_.header.pending = 0;
            matte_.Paste(Frame());
        } else {
            return 0;
        }
        Repaint();
        HandOverUnlessDeferred();
        return 1;
    }

    int OnPress() {
        // Drag measures the first step of a moved shape from here.
        editing_.lastPress = mouse_;
        editing_.cornerPress = GetKeyState(VK_MENU) < 0;
        // Alt comes before the tools and before an armed insertion, which stays pending.
        if (editing_.cornerPress) return OnAltPress();
        // The insertion is good for one press. The press then goes on to the current tool, so with
        // the select tool it can pick up the new node and drag it at once.
        if (matte_.header.pending & Pending::kInsertPoint) {
            matte_.header.pending = 0;
            InsertNode();
        }
        switch (matte_.header.tool) {
            case Tool::kPolygon: {
                matte_.header.previousTool = Tool::kPolygon;
                SetCapture(n_.Window);
                const bool closed = AddPolygonNode(matte_, Frame(), Point(), Scale());
                Repaint();
                if (GetCapture() == n_.Window) ReleaseCapture();
                // A click that closes the shape is handed over even while drawing is optimized,
                // since it has changed the other key frames too.
                HandOverUnlessDeferred(closed);
                return 1;
            }
            case Tool::kSelect: {
                matte_.header.previousTool = Tool::kSelect;
                SetCapture(n_.Window);
                bool pressed = false;
                {
                    const win::ScopedLock lock(MatteLock(), kMatteWaitMs);
                    if (lock)
                        pressed =
                            SelectionPress(Shift() || Ctrl() ? kSelectPart | kHandlesMove | kHandlesFirst
                                                             : kSelectPart | kHandlesMove);
                }
                // The repaint comes before the cursor test because it renews the selection box
                // that the test reads.
                if (pressed) Repaint();
                const ShapeSet* key = matte_.FindKey(Frame());
                const bool inBox =
                    key && key->shapeSelected && key->selectionBox.Contains(mouse_.x, mouse_.y);
                inBox ? ShowCursor(IDC_MATTE_MOVES) : ShowSystemCursor(IDC_ARROW);
                if (GetCapture() == n_.Window) ReleaseCapture();
                HandOverUnlessDeferred();
                return 1;
            }
            case Tool::kFreehand: return OnFreehandPress();
            default: return 0;
        }
    }

    int OnFreehandPress() {
        editing_.stroking = true;
        editing_.strokeOnNode = false;
        editing_.lastStrokePoint = mouse_;
        editing_.stroke.clear();
        ShapeSet* key = matte_.FindKey(Frame());
        MatteShape* open = key ? OpenShape(*key) : nullptr;
        // Pressing the first node closes the shape without a stroke. strokeOnNode tells the
        // release to add nothing, and stroking stays set until then, which holds back repaints.
        // One node is not enough to close, so there the press starts a stroke.
        if (open && open->nodes.size() > 1 && Near(Point(), open->nodes.front().anchor)) {
            CloseShape(*key, *open, matte_);
            ShowCursor(IDC_MATTE_CLOSES);
            editing_.strokeOnNode = true;
            HandOverUnlessDeferred();
            return 1;
        }
        open&& Near(Point(), open->nodes.back().anchor) ? ShowCursor(IDC_MATTE_CONTINUES)
                                                        : ShowSystemCursor(IDC_ARROW);
        editing_.stroke.push_back(Point());
        return 1;
    }

    int OnAltPress() {
        // The lock is held through Repaint, which takes it again, so it must admit the thread that
        // already owns it.
        const win::ScopedLock lock(MatteLock(), kMatteWaitMs);
        if (!lock) return 0;
        ShapeSet* key = matte_.FindKey(Frame());
        if (!key) return 0;
        // A press beside every anchor leaves the selected nodes as they are.
        const auto hit = [&](const MatteNode& node) { return Near(node.anchor, Point()); };
        if (!std::ranges::any_of(
                key->shapes, [&](const MatteShape& shape) { return std::ranges::any_of(shape.nodes, hit); }))
            return 0;
        for (MatteShape& shape : key->shapes) {
            for (MatteNode& node : shape.nodes) {
                // Both handles fall back onto the anchor, which makes the node a corner. Selected
                // nodes are changed along with the one that was hit.
                if (hit(node) || (node.anchorMask & kMoving)) node.handleA = node.handleB = node.anchor;
            }
        }
        Repaint();
        HandOverUnlessDeferred(true);
        return 1;
    }

    void InsertNode() {
        ShapeSet* key = matte_.FindKey(Frame());
        if (!key) return;
        key->ClearSelection();
        const auto outline = OutlineAt(*key, Point());
        if (!outline) return;
        const MatteShape& shape = key->shapes[outline->first];
        MatteNode node = MatteNode::Corner(Point());
        // The new node follows the one where the segment starts. On the closing segment of a
        // triangle, segment 2, it gets index 3 and comes last. It lies at the pointer itself, not
        // at the nearest point of the curve.
        node.index = shape.nodes[outline->second].index + 1;
        matte_.InsertNodeEverywhere(node, shape.id);
    }

    // True when something was hit or selected.
    bool SelectionPress(uint32_t flags) {
        ShapeSet* key = matte_.FindKey(Frame());
        if (!key) return false;
        // Node parts are tried first, then the box of the selected shape, then the outlines. A
        // press that meets none of them clears the selection and starts a band.
        for (MatteShape& shape : key->shapes) {
            for (MatteNode& node : shape.nodes) {
                if (PressNode(*key, node, flags)) return true;
            }
        }
        const bool boxed = key->shapeSelected && key->selectionBox.Contains(mouse_.x, mouse_.y);
        // Read before ClearSelection, since the lookup of the boxed shape below needs the id.
        const int32_t selectedId = key->selectedId;
        key->ClearSelection();
        editing_.banding = false;
        if (boxed) {
            if (MatteShape* shape = key->Find(selectedId)) {
                shape->flags = ShapeFlag::kDragged | ShapeFlag::kMarked;
                key->shapeSelected = true;
            }
            window_.EnableLevel(true, LevelPosition(*key));
            return true;
        }
        // A band starts even when the outline is hit, as that press marks the shape without
        // kDragged. Moving a shape takes two presses: one on its outline, and another inside the
        // box that the repaint has drawn.
        editing_.banding = true;
        editing_.band = {mouse_.x, mouse_.y, mouse_.x, mouse_.y};
        if (const auto outline = OutlineAt(*key, Point())) {
            MatteShape& shape = key->shapes[outline->first];
            shape.flags = ShapeFlag::kMarked;
            key->shapeSelected = true;
            key->selectedId = shape.id;
            key->selectedLevel = shape.level;
        }
        window_.EnableLevel(key->shapeSelected, LevelPosition(*key));
        return true;
    }

    static int LevelPosition(const ShapeSet& key) {
        // The result is truncated: level 128 gives 50, level 127 gives 49. A level of -1, when no
        // shape is selected, gives 0.
        return key.selectedLevel < 0 ? 0 : static_cast<int>(key.selectedLevel / 255.0 * 100);
    }

    bool PressNode(ShapeSet& key, MatteNode& node, uint32_t flags) {
        enum Part { kAnchor, kHandleA, kHandleB };
        std::vector<Part> order = {kAnchor, kHandleA, kHandleB};
        // A corner's handles lie on its anchor, so the usual order finds the anchor. With Shift or
        // Ctrl, handle A of a corner is found first; once A has been pulled away, B comes first,
        // so a second pull can bring out the other handle.
        if (flags & kHandlesFirst)
            order = node.handleA != node.anchor ? std::vector{kHandleB, kHandleA, kAnchor}
                                                : std::vector{kHandleA, kHandleB, kAnchor};
        const auto point = [&](Part part) {
            return part == kAnchor ? node.anchor : part == kHandleA ? node.handleA : node.handleB;
        };
        const auto hit = std::ranges::find_if(order, [&](Part part) { return Near(point(part), Point()); });
        if (hit == order.end()) return false;
        // Nodes chosen with a band stay together when one of them is pressed. Only kClicked moves
        // to the pressed node, because Drag leads the group by the clicked one.
        if (*hit == kAnchor && matte_.selectedNodes > 0) {
            if (node.anchorMask & NodeMask::kClicked) return true;
            if (node.anchorMask & NodeMask::kBanded) {
                for (MatteShape& shape : key.shapes) {
                    for (MatteNode& other : shape.nodes) other.anchorMask &= ~NodeMask::kClicked;
                }
                node.anchorMask |= NodeMask::kClicked;
                return true;
            }
        }
        // Any other hit replaces the selection, and the count must fall to 0 with it, or the next
        // press would be taken for one on a banded group.
        key.ClearSelection();
        matte_.selectedNodes = 0;
        const uint32_t handleMask =
            (flags & kHandlesMove) ? NodeMask::kClicked | NodeMask::kShown : NodeMask::kClicked;
        switch (*hit) {
            case kAnchor:
                node.anchorMask = NodeMask::kClicked;
                // Shown but not clicked: the handles can be seen and grabbed, and they move with
                // the anchor.
                if (flags & kHandlesMove) node.handleAMask = node.handleBMask = NodeMask::kShown;
                break;
            case kHandleA: node.handleAMask = handleMask; break;
            case kHandleB: node.handleBMask = handleMask; break;
        }
        return true;
    }

    int OnMove() {
        if (matte_.header.pending & Pending::kInsertPoint) ShowCursor(IDC_MATTE_INSERTS);
        const bool held = n_.KeyState & MK_LBUTTON;
        ShapeSet* key = matte_.FindKey(Frame());
        MatteShape* open = key ? OpenShape(*key) : nullptr;
        const uint32_t tool = matte_.header.tool;
        if (held && tool == Tool::kFreehand && editing_.stroking) {
            const bool closing = (open && Near(Point(), open->nodes.front().anchor)) ||
                                 (!editing_.stroke.empty() && Near(Point(), editing_.stroke.front()));
            closing ? ShowCursor(IDC_MATTE_CLOSES) : ShowSystemCursor(IDC_ARROW);
            const win::Pen pen(CreatePen(PS_SOLID, 1, kKeyGreen));
            const win::Selection pens(n_.WindowDc, pen.Get());
            // Only the newest piece is drawn, directly into the window, so a long stroke needs no
            // repaint as it grows. The points are stored in per cent for the fitting at release.
            win::DrawLine(n_.WindowDc, editing_.lastStrokePoint, mouse_);
            editing_.lastStrokePoint = mouse_;
            editing_.stroke.push_back(Point());
            return 1;
        }
        if (held && (tool == Tool::kPolygon || tool == Tool::kSelect)) {
            bool changed = false;
            {
                const win::ScopedLock lock(MatteLock(), kMatteWaitMs);
                if (lock) changed = Drag(Ctrl() ? kHandlesFollow | kNoMirror : kHandlesFollow);
            }
            if (!changed) return 0;
            // After a real drag the release has work to do again, so it must not be skipped as the
            // end of a plain Alt press.
            editing_.cornerPress = false;
            Repaint();
            HandOverUnlessDeferred();
            return 1;
        }
        if (!held && tool == Tool::kPolygon && open && Near(Point(), open->nodes.front().anchor))
            ShowCursor(IDC_MATTE_CLOSES);
        if (!held && tool == Tool::kFreehand) {
            // The last node is tested first. In a shape with a single node both ends coincide, and
            // a press there continues the shape, as the cursor then says.
            if (open && Near(Point(), open->nodes.back().anchor)) {
                ShowCursor(IDC_MATTE_CONTINUES);
            } else if (open && Near(Point(), open->nodes.front().anchor)) {
                ShowCursor(IDC_MATTE_CLOSES);
            }
        }
        return 0;
    }

    // True when something moved.
    bool Drag(uint32_t flags) {
        ShapeSet* key = matte_.FindKey(Frame());
        if (!key) return false;
        for (MatteShape& shape : key->shapes) {
            if ((shape.flags & ShapeFlag::kDragged) && key->shapeSelected) {
                const Vec2 step = Point() - view_.Percent(editing_.lastPress);
                for (MatteNode& node : shape.nodes) node.MoveBy(step);
                // The step runs from the previous position, so the position has to move along;
                // otherwise the distance already covered would be added again at each move.
                editing_.lastPress = mouse_;
                return true;
            }
        }
        const MatteNode* lead = nullptr;
        for (const MatteShape& shape : key->shapes) {
            for (const MatteNode& node : shape.nodes) {
                if (!lead && ((node.anchorMask | node.handleAMask | node.handleBMask) & NodeMask::kClicked))
                    lead = &node;
            }
        }
        // With no clicked part, a drag can only stretch the band. The caller then repaints to show
        // it.
        if (!lead) {
            if (!editing_.banding) return false;
            editing_.band.right = mouse_.x;
            editing_.band.bottom = mouse_.y;
            return true;
        }
        // The step takes the lead's anchor to the pointer, and the whole group moves by it. With
        // the lead at (40, 50) and the pointer at (42, 49), a node at (60, 60) goes to (62, 59).
        // It is computed before the loop, which moves the lead itself.
        const Vec2 step = Point() - lead->anchor;
        for (MatteShape& shape : key->shapes) {
            for (MatteNode& node : shape.nodes) {
                if (node.anchorMask & kMoving) {
                    node.MoveBy(step);
                } else if ((flags & kHandlesFollow) && (node.handleAMask & kMoving)) {
                    PullHandle(node, node.handleA, node.handleB, flags);
                } else if ((flags & kHandlesFollow) && (node.handleBMask & kMoving)) {
                    PullHandle(node, node.handleB, node.handleA, flags);
                }
            }
        }
        return true;
    }

    void PullHandle(MatteNode& node, Vec2& pulled, Vec2& opposite, uint32_t flags) const {
        pulled = Point();
        node.handleAMask |= NodeMask::kShown;
        node.handleBMask |= NodeMask::kShown;
        // Mirrored through the anchor, which keeps the curve smooth there: with the anchor at (50,
        // 50) and the pointer at (60, 45), the opposite handle goes to (40, 55).
        if (!(flags & kNoMirror)) opposite = node.anchor + (node.anchor - Point());
    }

    int OnRelease() {
        ShowSystemCursor(IDC_ARROW);
        if (GetCapture() == n_.Window) ReleaseCapture();
        // The press has handed over whatever it changed.
        if (std::exchange(editing_.cornerPress, false)) return 0;
        if (matte_.header.tool == Tool::kSelect) {
            {
                const win::ScopedLock lock(MatteLock(), kMatteWaitMs);
                if (!lock) return 0;
                FinishSelection();
            }
            Repaint();
            HandOverUnlessDeferred();
            return 1;
        }
        if (matte_.header.tool == Tool::kFreehand && editing_.stroking) {
            // Cleared first, so that later paint messages draw again.
            editing_.stroking = false;
            if (!editing_.strokeOnNode && !editing_.stroke.empty()) {
                ShapeSet* key = matte_.FindKey(Frame());
                MatteShape* open = key ? OpenShape(*key) : nullptr;
                // The stroke closes when it ends on the open shape's first node or where it began
                // itself.
                const bool closed = (open && Near(Point(), open->nodes.front().anchor)) ||
                                    Near(Point(), editing_.stroke.front());
                if (closed) ShowCursor(IDC_MATTE_CLOSES);
                const win::ScopedLock lock(MatteLock(), kMatteWaitMs);
                if (lock) AddStroke(matte_, Frame(), editing_.stroke, closed, Scale());
            }
            editing_.stroke.clear();
            Repaint();
            HandOverUnlessDeferred();
            return 1;
        }
        return 0;
    }

    void FinishSelection() {
        ShapeSet* key = matte_.FindKey(Frame());
        const bool banding = std::exchange(editing_.banding, false);
        if (!key) return;
        if (std::ranges::any_of(key->shapes,
                                [](const MatteShape& s) { return s.flags & ShapeFlag::kDragged; })) {
            // Adds the last step, from the latest move to the point of release. A dragged shape is
            // moved before the flags are looked at, so 0 will do.
            Drag(0);
            return;
        }
        if (!banding) return;
        const RECT& band = editing_.band;
        const RECT box{std::min(band.left, band.right), std::min(band.top, band.bottom),
                       std::max(band.left, band.right), std::max(band.top, band.bottom)};
        std::vector<std::pair<int32_t, int32_t>> banded;
        // Made just for its conversion, so that nodes are tested at the pixels where they were
        // painted.
        const Painter painter(n_, view_);
        for (MatteShape& shape : key->shapes) {
            for (MatteNode& node : shape.nodes) {
                const POINT at = painter.At(node.anchor);
                if (at.x < box.left || at.x > box.right || at.y < box.top || at.y > box.bottom) continue;
                node.anchorMask = NodeMask::kBanded;
                banded.emplace_back(shape.id, node.index);
            }
        }
        // Above 0, this makes PressNode treat the banded nodes as a group; an empty band sets it
        // back to 0.
        matte_.selectedNodes = static_cast<int>(banded.size());
        // The nodes are marked in every key frame by shape id and index, so the selection means
        // the same nodes at each key. A shape that a key frame lacks is passed over.
        for (auto& [frame, other] : matte_.keys) {
            for (const auto& [id, index] : banded) {
                MatteShape* shape = other.Find(id);
                if (!shape) continue;
                for (MatteNode& node : shape->nodes) {
                    if (node.index == index) node.anchorMask = NodeMask::kBanded;
                }
            }
        }
        editing_.band = {-1, -1, -1, -1};
    }

    PreviewToolsNotifyStruct& n_;
    ToolWindow& window_;
    MatteDocument& matte_;
    MatteEditing& editing_;
    MonitorView view_;
    POINT mouse_;
};

}  // namespace

// Answers 0 while no parameter page is open or its tool window is gone, as there is then no matte
// to work on. Setup() ties this to the user-interface thread.
int NotifyMatteTools(PreviewToolsNotifyStruct& notification) {
    ToolWindow* const window = win::Window::From<ToolWindow>(Setup().toolWindow);
    if (Setup().openPages <= 0 || !window) return 0;
    return Gesture(notification, *window).Run();
}

}  // namespace plugin::matte
