/*
 * Paints the part of a graph that a window shows, with curves, handles and node squares. DrawGraph
 * walks the nodes from the one before the window to the first at or past its end, and GraphPainter
 * turns times into columns and values into rows. Curves are evaluated in pixels and only between
 * clipped columns, so distant nodes cost no extra points. The painter keeps a reference to the
 * style, which has to outlive it.
 */
#include "editor/model/graph_drawing.h"

#include <algorithm>
#include <cmath>

#include "libs/media/bezier.h"
#include "libs/win/gdi.h"

namespace corvel {
namespace {

constexpr int kNodeSize = 4;
constexpr int kHandleSize = 5;
constexpr int kHandleDrop = 2;  // a handle hangs below its node's row
constexpr int kColumnsPerChord = 3;
constexpr int kMargin = 16;  // marks this far outside the window are out of sight

class GraphPainter {
public:
    GraphPainter(HDC dc, int fromMs, int toMs, int top, int height, const GraphStyle& style)
        : dc_(dc),
          fromMs_(fromMs),
          top_(top),
          height_(height),
          style_(style),
          lastColumn_(Column(toMs) + kMargin) {}

    // The order is the stacking order: handles lowest, then a black shadow one pixel down, then
    // the curve itself.
    void DrawSegment(const GraphNode& from, const GraphNode& to) const {
        DrawHandle(from, from.Position + from.Right);
        DrawHandle(to, to.Position - to.Left);

        std::vector<POINT> points = CurvePoints(from, to);
        DrawLines(points, 1, static_cast<HPEN>(GetStockObject(BLACK_PEN)));
        DrawLines(points, 0, style_.curvePen);
    }

    void DrawNode(const GraphNode& node) const {
        const int x = Visible(Column(node.Position)) - kNodeSize / 2;
        const int y = Row(node.Value) - 1;
        FillSquare(x + 1, y + 1, kNodeSize, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        FillSquare(x, y, kNodeSize, style_.nodeBrush);
    }

private:
    // Times before the window are measured as a positive duration and negated, so durationToPixels
    // never gets a negative one from here.
    int Column(int ms) const {
        return ms >= fromMs_ ? style_.durationToPixels(ms - fromMs_) : -style_.durationToPixels(fromMs_ - ms);
    }
    int Visible(int column) const { return std::min(std::max(column, -kMargin), lastColumn_); }
    // kGraphMax lands on top_ and 0 on the row kNodeSize above the bottom edge, which leaves room
    // for a node's square.
    int Row(int value) const { return top_ + (kGraphMax - value) * (height_ - kNodeSize) / kGraphMax; }

    // Only the visible stretch is worked out, so the curve keeps its shape however far its nodes lie outside.
    std::vector<POINT> CurvePoints(const GraphNode& from, const GraphNode& to) const {
        const auto x = [&](int ms) { return static_cast<float>(Column(ms)); };
        const float xs[] = {x(from.Position), x(from.Position + from.Right), x(to.Position - to.Left),
                            x(to.Position)};
        const float firstRow = static_cast<float>(Row(from.Value));
        const float lastRow = static_cast<float>(Row(to.Value));
        const float ys[] = {firstRow, firstRow, lastRow, lastRow};
        const auto pointAt = [&](int column) {
            return POINT{column, std::lround(media::BezierValueAt(static_cast<float>(column), xs, ys))};
        };

        const int first = Visible(Column(from.Position));
        const int last = Visible(Column(to.Position));
        // Both ends may share a column, by their times or because both were clipped to one side.
        // The curve then has no width to evaluate, and a vertical line joins the two rows.
        if (first == last) return {{first, Row(from.Value)}, {last, Row(to.Value)}};
        std::vector<POINT> points{pointAt(first)};
        // Equal values or missing handles make the line straight, so its two ends are enough.
        if (from.Value != to.Value && (from.Right != 0 || to.Left != 0)) {
            // Columns 0 to 10 give points at 0, 3, 6, 9 and 10, with the last added after the
            // loop.
            for (int column = first + kColumnsPerChord; column < last; column += kColumnsPerChord) {
                points.push_back(pointAt(column));
            }
        }
        points.push_back(pointAt(last));
        return points;
    }

    // Takes the points by value, because DrawSegment draws the same ones again without the drop.
    void DrawLines(std::vector<POINT> points, int drop, HPEN pen) const {
        for (POINT& point : points) point.y += drop;
        const win::Selection selection(dc_, pen);
        Polyline(dc_, points.data(), static_cast<int>(points.size()));
    }

    void DrawHandle(const GraphNode& node, int endMs) const {
        const int start = Visible(Column(node.Position));
        const int end = Visible(Column(endMs));
        if (start == end) return;
        const int y = Row(node.Value);
        DrawLines({{start, y}, {end, y}}, kHandleDrop, style_.handlePen);
        // The square starts at y and is five pixels high, so its middle row is the handle's line,
        // kHandleDrop lower.
        FillSquare(end - kHandleSize / 2, y, kHandleSize, style_.handleBrush);
    }

    void FillSquare(int x, int y, int size, HBRUSH brush) const {
        const RECT square = win::MakeRect(x, y, size, size);
        FillRect(dc_, &square, brush);
    }

    HDC dc_;
    int fromMs_;
    int top_;
    int height_;
    const GraphStyle& style_;
    // Initialised through Column, which reads fromMs_ and style_, so it must stay declared after
    // them.
    int lastColumn_;
};

}  // namespace

bool DrawGraph(const Graph& graph, HDC dc, int fromMs, int toMs, int top, int height,
               const GraphStyle& style) {
    auto node = std::find_if(graph.begin(), graph.end(),
                             [=](const GraphNode& each) { return each.Position >= fromMs; });
    if (node == graph.end()) return false;
    // Steps back so that the segment entering from the left is drawn.
    if (node != graph.begin()) --node;

    const GraphPainter painter(dc, fromMs, toMs, top, height, style);
    for (; node != graph.end(); ++node) {
        const bool isPastWindow = node->Position >= toMs;
        if (!isPastWindow) {
            const auto next = std::next(node);
            if (next != graph.end()) {
                painter.DrawSegment(*node, *next);
            } else {
                // After the last node the value holds, drawn as a level line to the window's end.
                painter.DrawSegment({node->Position, node->Value}, {toMs, node->Value});
            }
        }
        // Comes after the segments on both sides of the node, which would otherwise cover its
        // square.
        painter.DrawNode(*node);
        if (isPastWindow) break;
    }
    return true;
}

}  // namespace corvel
