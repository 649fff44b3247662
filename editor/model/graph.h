// Parameter graphs: opacity, volume and pan over an item's source time.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

namespace corvel {

struct ItemStruct;

inline constexpr int kGraphMax = 255;

struct GraphNode {
    int Position = 0;  // ms on the source's time axis
    int Value = 0;     // 0 to kGraphMax
    int Left = 0;      // lengths in ms of the two level Bezier handles
    int Right = 0;

    bool operator==(const GraphNode&) const = default;
};

// Nodes in position order, the first at 0; empty for "no graph". A node keeps its address while others
// come and go, so a window may hold the one it drags.
using Graph = std::list<GraphNode>;

// What a pick found, and so what a drag moves.
enum class GraphPart { Node = 0, WholeGraph = 1, LeftHandle = 2, RightHandle = 4 };

// The first graph value that is not below 0 dB in VuSliderValues, the table of decibels by value.
int UnityGainValue();
double GainFromDb(double decibels);

Graph NewGraph(int lengthMs, int value);
GraphNode* GraphNodeAt(Graph& graph, int index);  // null past the end

// Sets the value at a position, inserting a node when needed, and gives the node to drag from there.
// smart: reuse a node less than 60 ms away and drop nodes that lie on a straight line (for live recording).
// exact: reuse a node at the very position.
GraphNode* SetGraphValue(Graph& graph, int position, int value, bool smart, bool exact);

// Refuses the first and the last node.
bool RemoveGraphNode(Graph& graph, const GraphNode* node);
// Makes the graph end exactly at lengthMs.
void TruncateGraph(Graph& graph, int lengthMs);
// Moves the graph along the time axis, then truncates it.
void ShiftGraph(Graph& graph, int deltaMs, int lengthMs);
void MoveGraphNode(Graph& graph, GraphNode* node, int position, int value, GraphPart part);

struct GraphRange {
    int minimum = 0;
    int maximum = 0;
};
// The positions within which that part of the node may be dragged.
GraphRange GraphDragLimits(const Graph& graph, const GraphNode* node, GraphPart part);

struct GraphHit {
    bool hit = false;
    int position = 0;
    int value = 0;  // of the straight line between the nodes
};
GraphHit GraphHitTest(const Graph& graph, int position, int value);

struct GraphPick {
    GraphNode* node = nullptr;
    GraphPart part = GraphPart::Node;
};
// framesPerStep is the ruler's, and sets the time tolerance.
GraphPick PickGraphNode(Graph& graph, int position, int value, bool wholeGraph, int framesPerStep);

// A pick in one of two graphs of a window, with the pointer's value on that graph's scale.
struct GraphCandidate {
    int position = 0;
    int value = 0;
    bool fixed = false;  // a whole-graph pick, whose time distance does not count
    int pointerValue = 0;
};
// Whether the second candidate is the better one.
bool PickGraphHandle(const GraphCandidate& first, const GraphCandidate& second, int pointerPosition,
                     int framesPerStep);

float GraphValueAt(const Graph& graph, int position);  // 0 to 1; 0 for no graph
float GraphValueDb(const Graph& graph, int position);  // decibels; GainFromDb gives the factor

// The item's graphs as playback devices take them; see libs/media/graph_buffer.h.
using ItemGraphsBuffer = std::vector<uint8_t>;
ItemGraphsBuffer BuildItemGraphsBuffer(const ItemStruct* item, bool withMasterGain = true);

}  // namespace corvel
