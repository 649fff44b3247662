/*
 * Turns a right press on an item's section into an edit of its opacity, volume or pan graphs.
 * EditGraphAt chooses by the modifier keys: adding and deleting happen at once, while dragging a
 * point or a fade is handed to BeginGesture and goes on after the call has returned. The pointer
 * is translated into a position in the item's source and a value on each graph's own lane, and the
 * candidates of all shown graphs compete for the pick. Point edits push their undo record before
 * they touch a graph and publish the graphs afterwards. If the two volume graphs are tied, the
 * other one follows.
 */
#include "editor/composition/graph_editing.h"

#include <algorithm>
#include <optional>

#include "callback/texts/timeline.h"
#include "editor/composition/fades.h"
#include "editor/composition/gesture.h"
#include "editor/composition/overlays.h"
#include "editor/composition/sections.h"
#include "editor/composition/status_help.h"
#include "editor/composition/time_view.h"
#include "editor/floater/floater.h"
#include "editor/model/item.h"
#include "editor/model/undo.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/ui/edit_modes.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

// The node in pick belongs to the item's own graph in this slot, not to a copy, so a change made
// through it changes the item.
struct PickedPoint {
    int slot = 0;
    GraphPick pick;
};

// Graph positions count in source time, hence minus Start plus In. With Start 2000 and In 500, a
// pointer at 2600 gives 1100; one at 1400 would give -100 and is held at 0.
int PositionAt(const ItemStruct* item, int x) {
    return std::max(0, (item->IsVideo() ? TickTimeAt(x) : PixelToTime(x)) - item->Start + item->In);
}

// On the scale of one graph: outside 0 to kGraphMax above and below that graph's lane.
int UnclampedValueAt(const ItemStruct* item, int slot, int y) {
    const Section& section = SectionOf(item);
    const int lanes = item->IsAudio() && IsStereoItem(item, CurrentQuality) ? 2 : 1;
    // A row lower than its number of lanes would give a height of 0, and the value below is
    // divided by it.
    const int height = std::max(section.rowHeight / lanes, 1);
    // With two lanes the even slots lie in the upper one and the odd slots in the lower. For a row
    // height of 80, slot 1 starts 40 below the row's top, and a pointer 10 further down reads as
    // three quarters of kGraphMax.
    const int top = section.RowTop(item->Row) + slot % lanes * height;
    return kGraphMax - (y - top) * kGraphMax / height;
}

// For values that are written to a graph. Picking takes the unclamped value instead, since
// clamping would make a pointer in the other lane look as if it lay on this graph's border.
int ValueAt(const ItemStruct* item, int slot, int y) {
    return std::clamp(UnclampedValueAt(item, slot, y), 0, kGraphMax);
}

// The other volume graph, while the two are tied together.
std::optional<int> TiedSlot(const ItemStruct* item, int slot) {
    // The sum less one of the pair gives the other: were they slots 0 and 1, slot 0 would give 1
    // and slot 1 would give 0, while a slot above the sum goes negative. That is why the sign is
    // tested before Graphs is indexed.
    const int other = kLeftVolumeGraph + kRightVolumeGraph - slot;
    if (!item->IsAudio() || !item->StereoFlag || other < 0 || item->Graphs[other].empty())
        return std::nullopt;
    return other;
}

// Only an exact match of the position counts; null if the graph has no point there.
GraphNode* NodeAt(Graph& graph, int position) {
    const auto found = std::find_if(graph.begin(), graph.end(),
                                    [&](const GraphNode& node) { return node.Position == position; });
    return found == graph.end() ? nullptr : &*found;
}

// Keeps the better of the candidates that the graphs offer.
class Nearest {
public:
    explicit Nearest(int position) : position_(position) {}

    bool Offer(const GraphCandidate& candidate) {
        // The first candidate is always taken. After that PickGraphHandle has to favour the new
        // one, or the earlier stays.
        if (best_ && !PickGraphHandle(*best_, candidate, position_, FramesPerStep)) return false;
        best_ = candidate;
        return true;
    }

private:
    const int position_;
    std::optional<GraphCandidate> best_;
};

std::optional<PickedPoint> PickPoint(ItemStruct* item, POINT point) {
    const int position = PositionAt(item, point.x);
    Nearest nearest(position);
    std::optional<PickedPoint> picked;
    for (const int slot : ShownGraphs(item)) {
        const bool locked = item->GraphFlag[slot];
        // A locked audio graph drops out of the pick altogether, whereas a locked opacity graph
        // still goes to PickGraphNode, which is told of the lock.
        if (locked && item->IsAudio()) continue;
        const int value = UnclampedValueAt(item, slot, point.y);
        const GraphPick pick = PickGraphNode(item->Graphs[slot], position, value, locked, FramesPerStep);
        // Offer remembers what it accepts, so it is asked last, once there is a node, and picked
        // changes exactly when it says yes.
        if (pick.node && nearest.Offer({pick.node->Position, pick.node->Value, locked, value}))
            picked = {slot, pick};
    }
    return picked;
}

std::optional<int> PickCurve(const ItemStruct* item, POINT point) {
    // Video shows a single graph, so no hit test is needed and a click at any height finds it. On
    // audio the click has to hit a curve.
    if (item->IsVideo()) return kOpacityGraph;
    const int position = PositionAt(item, point.x);
    Nearest nearest(position);
    std::optional<int> picked;
    for (const int slot : ShownGraphs(item)) {
        const int value = UnclampedValueAt(item, slot, point.y);
        const GraphHit hit = GraphHitTest(item->Graphs[slot], position, value);
        if (hit.hit && nearest.Offer({hit.position, hit.value, false, value})) picked = slot;
    }
    return picked;
}

void BeginGraphChange(ItemStruct* item) {
    // The undo record goes first, before PictureFlag or a graph changes.
    PushGraphUndo(item);
    if (item->IsVideo()) item->PictureFlag = true;
}

void AddPoint(ItemStruct* item, POINT point) {
    const std::optional<int> slot = PickCurve(item, point);
    if (!slot) return;
    // Tested ahead of BeginGraphChange, so a refused click leaves no undo record.
    if (item->GraphFlag[*slot]) return ShowMessage(Text::GraphIsLocked);
    BeginGraphChange(item);
    const int position = PositionAt(item, point.x);
    const int value = ValueAt(item, *slot, point.y);
    SetGraphValue(item->Graphs[*slot], position, value, false, true);
    // The tied graph gets the value already worked out for the clicked one. Reading the pointer
    // again on the tied graph's lane would give a different value.
    if (const auto tied = TiedSlot(item, *slot); tied && !item->GraphFlag[*tied]) {
        SetGraphValue(item->Graphs[*tied], position, value, false, true);
    }
    PublishGraphs(item);
}

// Clearing a handle's length leaves its point in place; only GraphPart::Node takes the point out.
// A null node, as NodeAt returns for a missing point, is ignored.
void RemovePart(Graph& graph, GraphNode* node, GraphPart part) {
    if (!node) return;
    if (part == GraphPart::LeftHandle) node->Left = 0;
    if (part == GraphPart::RightHandle) node->Right = 0;
    if (part == GraphPart::Node) RemoveGraphNode(graph, node);
}

void DeletePoint(ItemStruct* item, POINT point) {
    const std::optional<PickedPoint> picked = PickPoint(item, point);
    if (!picked || picked->pick.part == GraphPart::WholeGraph) return;
    PushGraphUndo(item);
    const auto [node, part] = picked->pick;
    // The tied graph has its turn first because its point is looked up by node->Position, and
    // removing the picked point afterwards may take node out of its graph.
    if (const auto tied = TiedSlot(item, picked->slot); tied && !item->GraphFlag[*tied]) {
        RemovePart(item->Graphs[*tied], NodeAt(item->Graphs[*tied], node->Position), part);
    }
    RemovePart(item->Graphs[picked->slot], node, part);
    PublishGraphs(item);
}

// The handle that Alt pulls out of a point.
GraphPart HandleOf(const Graph& graph, const GraphNode* node) {
    // The first point can only have its right handle pulled and the last only its left. In
    // between, if neither is out, the left Alt key takes the left handle and the right one the
    // right. Otherwise the shorter side is taken: Left 0 and Right 12 gives the left handle, equal
    // lengths the right.
    if (node == &graph.front()) return GraphPart::RightHandle;
    if (node == &graph.back()) return GraphPart::LeftHandle;
    const bool left = node->Left == 0 && node->Right == 0 ? IsKeyDown(VK_LMENU) : node->Right > node->Left;
    return left ? GraphPart::LeftHandle : GraphPart::RightHandle;
}

class PointDrag final : public Gesture {
public:
    PointDrag(ItemStruct* item, const PickedPoint& picked)
        : item_(item), slot_(picked.slot), own_(picked.pick) {
        // Has to come before TakeAlong, which may already add a point to the tied graph. The
        // limits are also needed by then, as TakeAlong narrows them.
        BeginGraphChange(item);
        Graph& graph = item->Graphs[slot_];
        if (own_.part == GraphPart::Node && IsKeyDown(VK_MENU)) own_.part = HandleOf(graph, own_.node);
        limits_ = GraphDragLimits(graph, own_.node, own_.part);
        if (const auto tied = TiedSlot(item, slot_)) TakeAlong(*tied);
    }

    void Move(POINT point) override {
        // Not std::clamp, which needs minimum <= maximum. The limits may be an intersection of two
        // graphs' ranges, and should that ever be empty, this form still yields the minimum.
        const int position = std::max(limits_.minimum, std::min(PositionAt(item_, point.x), limits_.maximum));
        const int value = ValueAt(item_, slot_, point.y);
        MoveGraphNode(item_->Graphs[slot_], own_.node, position, value, own_.part);
        if (tied_.node) {
            // A locked tied graph moves up and down as a whole, so its node keeps its own position
            // and takes only the value.
            const bool whole = tied_.part == GraphPart::WholeGraph;
            MoveGraphNode(*tiedGraph_, tied_.node, whole ? tied_.node->Position : position, value,
                          tied_.part);
        }
        PublishGraphs(item_);
        SetArrowCursor();
        ShowLevel(position, value);
    }

    // Takes the point to where the button came up, even if no Move reported that place.
    void Release(POINT point) override { Move(point); }

private:
    void TakeAlong(int slot) {
        tiedGraph_ = &item_->Graphs[slot];
        if (item_->GraphFlag[slot]) {
            // TiedSlot has ruled out an empty graph, so there is a front node to hold the whole
            // by.
            tied_ = {&tiedGraph_->front(), GraphPart::WholeGraph};
            return;
        }
        // Gives the tied graph a point at the same position and value, so that both can move in
        // step. The drag is then confined to what both graphs allow: 10 to 50 and 20 to 80 leave
        // 20 to 50.
        tied_ = {SetGraphValue(*tiedGraph_, own_.node->Position, own_.node->Value, false, true), own_.part};
        const GraphRange limits = GraphDragLimits(*tiedGraph_, tied_.node, tied_.part);
        limits_ = {std::max(limits_.minimum, limits.minimum), std::min(limits_.maximum, limits.maximum)};
    }

    void ShowLevel(int position, int value) const {
        if (item_->IsVideo()) {
            ShowStatusHelp(Help::VideoLevel, media::Format("%.2f", value / double{kGraphMax}));
            return;
        }
        FloaterShowPosition(position);
        // The value comes from ValueAt, so the index stays within 0 to kGraphMax.
        ShowStatusHelp(Help::AudioLevel, slot_ <= kRightVolumeGraph
                                             ? media::Format("Volume level: %.2f Db", VuSliderValues[value])
                                             : media::Format("Pan: %i %%", value));
    }

    ItemStruct* const item_;
    const int slot_;
    GraphPick own_;
    GraphRange limits_;
    // Set together with tied_ by TakeAlong. Move tests tied_.node before it uses either.
    Graph* tiedGraph_ = nullptr;
    GraphPick tied_;
};

// Fades in up to a release left of the press, and otherwise out from the release.
class FadeDrag final : public Gesture {
public:
    FadeDrag(ItemStruct* item, POINT press) : item_(item), pressX_(press.x) {}

    void Move(POINT point) override { DrawSectionGuides(SnapToRulerTick(point.x).x); }
    void Finish() override { RemoveSectionGuides(); }

    void Release(POINT point) override {
        // For an item from 1000 to 5000, a release at 1800 left of the press fades in over 800 ms,
        // and one at 4200 right of it fades out over 800 ms. A release beyond the edge in question
        // gives no positive duration and does nothing.
        const int timeMs = TickTimeAt(point.x);
        const bool in = point.x < pressX_;
        const int durationMs = in ? timeMs - item_->Start : SnapToFrame(item_->End()) - timeMs;
        if (durationMs > 0) (in ? FadeIn : FadeOut)(item_, durationMs);
    }

private:
    ItemStruct* const item_;
    const int pressX_;
};

}  // namespace

std::vector<int> ShownGraphs(const ItemStruct* item) {
    if (item->IsVideo()) return {kOpacityGraph};
    std::vector<int> slots;
    for (int slot = 0; slot < kGraphCount; ++slot) {
        if (item->GraphOn[slot] && !item->GraphOn2[slot] && !item->Graphs[slot].empty())
            slots.push_back(slot);
    }
    return slots;
}

bool EditGraphAt(ItemStruct* item, POINT point, UINT keys) {
    const HWND section = SectionOf(item).window;
    // Both keys together must be tested first, or the branch for Ctrl alone would catch them. With
    // a modifier held the press counts as used even if no graph was hit; only a plain press that
    // finds no point returns false.
    if ((keys & MK_SHIFT) && (keys & MK_CONTROL)) {
        BeginGesture(section, std::make_shared<FadeDrag>(item, point), {.rightButton = true});
    } else if (keys & MK_CONTROL) {
        AddPoint(item, point);
    } else if (keys & MK_SHIFT) {
        DeletePoint(item, point);
    } else if (const std::optional<PickedPoint> picked = PickPoint(item, point)) {
        BeginGesture(section, std::make_shared<PointDrag>(item, *picked), {.rightButton = true});
    } else {
        return false;
    }
    return true;
}

}  // namespace corvel
