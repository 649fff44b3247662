/*
 * Edits, evaluates and hit-tests parameter graphs, and packs an item's graphs for the playback
 * devices. A graph is a list in position order, which the searches rely on, and its end nodes are
 * kept through edits because they carry the graph's extent. Between two nodes the value follows a
 * Bezier curve with level handles, though hit tests and the thinning of recorded nodes use the
 * straight line. A drag goes from PickGraphNode through GraphDragLimits to MoveGraphNode, which
 * does not check the limits itself. Volume graphs hold indices into VuSliderValues, so they pass
 * through decibels before they become gain factors.
 */
#include "editor/model/graph.h"

#include <algorithm>
#include <cmath>

#include "editor/model/item.h"
#include "editor/settings/preferences.h"
#include "libs/media/bezier.h"
#include "libs/media/graph_buffer.h"

namespace corvel {
namespace {

// One over kGraphMax.
constexpr float kValueToFraction = 0.003921569f;
// Wide on purpose of the 0 to 255 scale: a pointer at 128 is level with nodes from 28 to 228.
constexpr int kValueTolerance = 100;
constexpr int kSmartReuseMs = 60;

int ClampValue(int value) {
    return std::clamp(value, 0, kGraphMax);
}

int64_t Square(int64_t value) {
    return value * value;
}

// Compares addresses, since two nodes may have equal contents.
template <class AnyGraph>
auto Find(AnyGraph& graph, const GraphNode* node) {
    return std::find_if(graph.begin(), graph.end(), [=](const GraphNode& each) { return &each == node; });
}

template <class Iterator>
Iterator FirstAtOrAfter(Iterator first, Iterator last, int position) {
    return std::find_if(first, last, [=](const GraphNode& node) { return node.Position >= position; });
}

// Nodes at 0 ms with 100 and at 1000 ms with 200 give 125 at 250 ms. Two nodes at one position
// form a step, where the division would be by zero, and give the earlier value.
double ValueOnLine(const GraphNode& from, const GraphNode& to, int position) {
    if (to.Position == from.Position) return from.Value;
    return from.Value + static_cast<double>(to.Value - from.Value) * (position - from.Position) /
                            (to.Position - from.Position);
}

// The line's value is truncated before the comparison: between 0 at 0 ms and 100 at 300 ms, a node
// at 100 ms with 33 lies on the line. Handles are not considered.
bool LiesOnLine(const GraphNode& node, const GraphNode& from, const GraphNode& to) {
    return to.Position != from.Position &&
           node.Value == static_cast<int>(ValueOnLine(from, to, node.Position));
}

// From 0 to kGraphMax.
float CurveValueAt(const Graph& graph, int position) {
    if (graph.empty()) return 0;
    const auto next = FirstAtOrAfter(graph.begin(), graph.end(), position);
    if (next == graph.begin()) return static_cast<float>(next->Value);
    const GraphNode& from = *std::prev(next);
    if (next == graph.end()) return static_cast<float>(from.Value);

    // from lies before position and next does not, so the span is at least 1 ms. Without handles
    // the inner control points fall on the ends and the curve is a straight line: from 0 to 255
    // over 1000 ms it gives 127.5 at 500.
    const float span = static_cast<float>(next->Position - from.Position);
    const float xs[] = {0, static_cast<float>(from.Right), span - static_cast<float>(next->Left), span};
    const float first = static_cast<float>(from.Value);
    const float last = static_cast<float>(next->Value);
    const float ys[] = {first, first, last, last};
    return media::BezierValueAt(static_cast<float>(position - from.Position), xs, ys);
}

// Needs a node on either side of position. Their facing handles are shortened so that they end at
// the new node: a Right of 400 on a node at 0 becomes 300 when the new node goes in at 300.
Graph::iterator InsertBefore(Graph& graph, Graph::iterator next, int position, int value) {
    GraphNode& previous = *std::prev(next);
    previous.Right = std::min(previous.Right, position - previous.Position);
    next->Left = std::min(next->Left, next->Position - position);
    return graph.insert(next, {position, value});
}

// Expects next to lie after position and previous at or before it, as SetGraphValue arranges. With
// nodes at 0 and 1000 ms, position 50 rewrites the first, 970 the second, and 500 inserts a node.
GraphNode* SetValueSmartly(Graph& graph, Graph::iterator next, int position, int value) {
    const auto previous = std::prev(next);
    const int sincePrevious = position - previous->Position;
    const int untilNext = next->Position - position;
    auto result = next;
    if (std::min(sincePrevious, untilNext) < kSmartReuseMs) {
        (sincePrevious < untilNext ? previous : next)->Value = value;
    } else {
        result = InsertBefore(graph, next, position, value);
    }
    // The first node has no earlier neighbour to draw a line from and has to stay.
    if (previous == graph.begin()) return &*result;

    const GraphNode& earlier = *std::prev(previous);
    // With 100 at 0 ms and 110 at 100 ms, a new 120 at 200 ms makes the middle node redundant. The
    // iterator previous is invalid after the erase, so the next test takes its neighbour from
    // result.
    if (LiesOnLine(*previous, earlier, *result)) graph.erase(previous);
    // Against its true neighbours: a node that brings the graph back from a peak has to stay.
    if (result != next && LiesOnLine(*result, *std::prev(result), *next)) result = graph.erase(result);
    return &*result;
}

// Writes the Bezier control points in order: left handle, node, right handle, without the outer
// handles of the two end nodes. Two nodes give four points.
template <class PointValue>
media::GraphRecord RecordOf(const Graph& graph, bool flag, PointValue pointValue) {
    media::GraphRecord record{.flag = flag};
    record.points.reserve(3 * graph.size());
    for (const GraphNode& node : graph) {
        const float value = pointValue(ClampValue(node.Value));
        if (&node != &graph.front()) record.points.push_back({node.Position - node.Left, value});
        record.points.push_back({node.Position, value});
        if (&node != &graph.back()) record.points.push_back({node.Position + node.Right, value});
    }
    return record;
}

media::GraphRecord RecordOfItemGraph(const ItemStruct* item, int index, double masterGainDb) {
    const bool isGain = item->IsAudio() && index <= kRightVolumeGraph;
    const auto pointValue = [&](int value) {
        if (!isGain) return static_cast<float>(value) * kValueToFraction;
        // Master gain is added in decibels, which multiplies the factor. A volume graph that is
        // switched off uses table entry 0 at each node.
        return static_cast<float>(
            GainFromDb(VuSliderValues[item->GraphOn[index] ? value : 0] + masterGainDb));
    };
    const Graph& graph = item->Graphs[index];
    if (!graph.empty()) return RecordOf(graph, item->GraphFlag[index], pointValue);
    // An item without a graph still gets a record, a level one, so the records keep their places
    // in the buffer.
    const int neutral = item->IsAudio() ? UnityGainValue() : kGraphMax;
    return RecordOf(NewGraph(kOpenEnd, neutral), item->GraphFlag[index], pointValue);
}

// Has the four points of a level two-node graph without handles, the same layout that RecordOf
// gives.
media::GraphRecord CropRecord(float keptPercent) {
    constexpr int kEnd = 1000;
    return {.points = {{0, keptPercent}, {0, keptPercent}, {kEnd, keptPercent}, {kEnd, keptPercent}}};
}

// The crop is taken from both sides: 36 off a width of 720 keeps 90 percent. The caller makes sure
// that size is not zero.
float KeptPercent(int size, int crop) {
    return static_cast<float>((size - 2.0 * crop) * 100 / size);
}

}  // namespace

// The result is a graph value because graph values index the table. If no entry reaches 0 dB, the
// table's size is clamped to kGraphMax.
int UnityGainValue() {
    const auto unity = std::find_if(VuSliderValues.begin(), VuSliderValues.end(),
                                    [](float decibels) { return decibels >= 0; });
    return ClampValue(static_cast<int>(unity - VuSliderValues.begin()));
}

// Amplitude decibels: 0 gives 1, and -20 gives 0.1.
double GainFromDb(double decibels) {
    return std::pow(10.0, decibels * 0.05);
}

Graph NewGraph(int lengthMs, int value) {
    return {{0, value}, {lengthMs, value}};
}

GraphNode* GraphNodeAt(Graph& graph, int index) {
    return index >= 0 && index < std::ssize(graph) ? &*std::next(graph.begin(), index) : nullptr;
}

GraphNode* SetGraphValue(Graph& graph, int position, int value, bool smart, bool exact) {
    if (graph.empty()) return nullptr;
    value = ClampValue(value);
    const auto assign = [=](GraphNode& node) {
        node.Value = value;
        return &node;
    };
    // Nothing is inserted before the first node, which keeps the graph's start in place.
    if (position <= graph.front().Position) return assign(graph.front());

    auto next = FirstAtOrAfter(graph.begin(), graph.end(), position);
    if (exact && next != graph.end() && next->Position == position) return assign(*next);
    while (next != graph.end() && next->Position == position) ++next;
    // At or past the end the last node takes the value, and the graph gets no longer. Otherwise
    // next is now beyond any nodes at this very position, so a plain insert there makes a step.
    if (next == graph.end()) return assign(graph.back());
    return smart ? SetValueSmartly(graph, next, position, value)
                 : &*InsertBefore(graph, next, position, value);
}

// An empty graph or a null node counts as done. A node of another graph is refused like the end
// nodes.
bool RemoveGraphNode(Graph& graph, const GraphNode* node) {
    if (graph.empty() || !node) return true;
    const auto found = Find(graph, node);
    if (found == graph.end() || node == &graph.front() || node == &graph.back()) return false;
    graph.erase(found);
    return true;
}

void TruncateGraph(Graph& graph, int lengthMs) {
    if (graph.size() < 2) return;
    // The last node is left out of the search but is its fallback result, so a graph that is too
    // short is stretched. With nodes at 0, 400 and 1000, a length of 300 moves the middle one to
    // 300 and drops the last, while 600 moves the last one to 600.
    const auto last = FirstAtOrAfter(std::next(graph.begin()), std::prev(graph.end()), lengthMs);
    last->Position = std::max(lengthMs, 0);
    graph.erase(std::next(last), graph.end());
}

void ShiftGraph(Graph& graph, int deltaMs, int lengthMs) {
    if (graph.size() < 2) return;
    // The first node stays at 0 and takes the value that the curve has at the new start. This must
    // be read before the other nodes move.
    if (deltaMs < 0) graph.front().Value = static_cast<int>(CurveValueAt(graph, -deltaMs));
    for (auto node = std::next(graph.begin()); node != graph.end();) {
        node->Position += deltaMs;
        // The last node survives even at a negative position, because TruncateGraph puts it at the
        // new end.
        node = node->Position < 0 && &*node != &graph.back() ? graph.erase(node) : std::next(node);
    }
    TruncateGraph(graph, lengthMs);
}

// The value is set for handle drags too, as handles are level with their node. A handle pulled
// past its node gets length 0. For a node, position has to lie within GraphDragLimits or the list
// loses its order.
void MoveGraphNode(Graph& graph, GraphNode* node, int position, int value, GraphPart part) {
    if (!node) return;
    node->Value = ClampValue(value);
    if (part == GraphPart::LeftHandle) {
        node->Left = std::max(node->Position - position, 0);
    } else if (part == GraphPart::RightHandle) {
        node->Right = std::max(position - node->Position, 0);
    } else {
        node->Position = position;
    }
    if (part != GraphPart::WholeGraph) return;
    if (auto next = Find(graph, node); next != graph.end() && ++next != graph.end())
        next->Value = node->Value;
}

GraphRange GraphDragLimits(const Graph& graph, const GraphNode* node, GraphPart part) {
    const auto found = Find(graph, node);
    if (found == graph.end()) return {};
    const GraphNode& previous = node == &graph.front() ? *node : *std::prev(found);
    const GraphNode& next = node == &graph.back() ? *node : *std::next(found);

    if (part == GraphPart::LeftHandle) return {previous.Position, node->Position};
    if (part == GraphPart::RightHandle) return {node->Position, next.Position};
    // End nodes move in value only.
    if (&previous == node || &next == node) return {node->Position, node->Position};
    // Handles that already overlap must not turn the range inside out.
    return {std::min(previous.Position + std::max(previous.Right, node->Left), node->Position),
            std::max(next.Position - std::max(node->Right, next.Left), node->Position)};
}

GraphHit GraphHitTest(const Graph& graph, int position, int value) {
    if (graph.empty()) return {};
    const auto next = FirstAtOrAfter(graph.begin(), graph.end(), position);
    const GraphNode& from = next == graph.begin() ? *next : *std::prev(next);
    // Adding 0.5 before the truncation rounds to the nearest value.
    const int onCurve =
        static_cast<int>(ValueOnLine(from, next == graph.end() ? from : *next, position) + 0.5);
    return {std::abs(value - onCurve) <= kValueTolerance, position, onCurve};
}

GraphPick PickGraphNode(Graph& graph, int position, int value, bool wholeGraph, int framesPerStep) {
    const auto isLevelWith = [=](const GraphNode& node) {
        return std::abs(value - node.Value) <= kValueTolerance;
    };
    if (wholeGraph && !graph.empty() && isLevelWith(graph.front()))
        return {&graph.front(), GraphPart::WholeGraph};

    // Ten ruler steps in ms: at 40 ms a frame and one frame a step, 400 ms.
    const int64_t tolerance = int64_t{10} * framesPerStep * FramesToMs(1);
    GraphPick best;
    const auto offer = [&](GraphNode& node, int at, GraphPart part) {
        const int64_t distance = std::abs(int64_t{at} - position);
        if (distance > tolerance) return;
        if (!best.node || distance < std::abs(int64_t{best.node->Position} - position)) best = {&node, part};
    };
    for (GraphNode& node : graph) {
        if (!isLevelWith(node)) continue;
        // The node is offered before its handles and only a smaller distance wins, so a handle of
        // length 0 cannot hide its node.
        offer(node, node.Position, GraphPart::Node);
        offer(node, node.Position - node.Left, GraphPart::LeftHandle);
        offer(node, node.Position + node.Right, GraphPart::RightHandle);
    }
    return best;
}

bool PickGraphHandle(const GraphCandidate& first, const GraphCandidate& second, int pointerPosition,
                     int framesPerStep) {
    const auto distance = [=](const GraphCandidate& candidate) {
        return (candidate.fixed ? 0 : Square(int64_t{candidate.position} - pointerPosition)) +
               Square(candidate.value - candidate.pointerValue);
    };
    const int64_t close = Square(int64_t{3} * framesPerStep * FramesToMs(1));
    // A node or handle within three ruler steps beats a whole-graph pick, even one with a smaller
    // distance. When first is the fixed one, true therefore chooses second.
    if (first.fixed != second.fixed && distance(first.fixed ? second : first) < close) return first.fixed;
    if (distance(first) != distance(second)) return distance(second) < distance(first);
    // On a tie, second wins only if the pointer lies within its graph's scale.
    return second.pointerValue == ClampValue(second.pointerValue);
}

float GraphValueAt(const Graph& graph, int position) {
    return CurveValueAt(graph, position) * kValueToFraction;
}

float GraphValueDb(const Graph& graph, int position) {
    // The curve's value is truncated to a table index. No graph reads entry 0.
    return VuSliderValues[ClampValue(static_cast<int>(CurveValueAt(graph, position)))];
}

ItemGraphsBuffer BuildItemGraphsBuffer(const ItemStruct* item, bool withMasterGain) {
    media::GraphBuffer buffer{.flags = item->GraphsFlag ? media::kGraphsInverted : 0};
    // Readers tell records apart by order: the graphs come first, and for video the kept width and
    // height follow.
    for (int index = 0; index < (item->IsAudio() ? kGraphCount : 1); ++index) {
        buffer.records.push_back(RecordOfItemGraph(item, index, withMasterGain ? MasterGain : 0));
    }
    if (item->IsVideo()) {
        const ImageFormatStruct* format = item->Source->FirstImageFormat();
        // Without a known size the crop records say 100 percent, which also keeps KeptPercent from
        // dividing by zero.
        const bool hasSize = format && format->Width > 0 && format->Height > 0;
        buffer.records.push_back(CropRecord(hasSize ? KeptPercent(format->Width, item->CropH) : 100));
        buffer.records.push_back(CropRecord(hasSize ? KeptPercent(format->Height, item->CropV) : 100));
    }
    return media::WriteGraphBuffer(buffer);
}

}  // namespace corvel
