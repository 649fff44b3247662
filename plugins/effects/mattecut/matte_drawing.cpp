/*
 * Builds a shape's nodes from single polygon clicks or from a whole freehand stroke fitted with
 * Bezier segments. Both gestures work in a key frame, made on demand, and either go on with the
 * open shape there or begin one with a fresh id. ShapeSet::complete turns false when a shape is
 * begun and true in CloseShape, which also carries the finished shape to the other key frames.
 */
#include "plugins/effects/mattecut/matte_drawing.h"

#include "libs/media/curve_fit.h"

namespace plugin::matte {
namespace {

// How far a fitted curve may stray from the stroke, squared, in per cent.
constexpr double kStrokeFitError = 4.0;

// Shapes begun where no key frame stands start a key frame made from what is shown there.
ShapeSet& KeyForDrawing(MatteDocument& matte, int frame, const PixelScale& scale) {
    ShapeSet* here = matte.FindKey(frame);
    return here && here->isKey ? *here : matte.MakeKey(frame, scale);
}

}  // namespace

MatteShape* OpenShape(ShapeSet& set) {
    MatteShape* found = nullptr;
    for (MatteShape& shape : set.shapes) {
        // When several shapes are open, the highest id wins.
        if (!shape.closed && (!found || shape.id > found->id)) found = &shape;
    }
    return found;
}

void CloseShape(ShapeSet& set, MatteShape& shape, MatteDocument& matte) {
    shape.closed = true;
    set.complete = true;
    matte.PropagateClosedShape(set.frame, shape);
}

bool CloseOpenShape(MatteDocument& matte, int frame, const PixelScale&) {
    ShapeSet* key = matte.FindKey(frame);
    MatteShape* open = key ? OpenShape(*key) : nullptr;
    if (!open || open->nodes.size() < 2) return false;
    CloseShape(*key, *open, matte);
    return true;
}

bool AddPolygonNode(MatteDocument& matte, int frame, Vec2 point, const PixelScale& scale) {
    ShapeSet& key = KeyForDrawing(matte, frame, scale);
    key.ClearSelection();
    MatteNode node = MatteNode::Corner(point);
    MatteShape* open = key.complete ? nullptr : OpenShape(key);
    if (!open) {
        MatteShape shape{.id = matte.NextShapeId()};
        node.index = 0;
        node.handleAMask = node.handleBMask = NodeMask::kClicked | NodeMask::kShown;
        shape.nodes.push_back(node);
        key.shapes.push_back(std::move(shape));
        key.complete = false;
        return false;
    }
    if (open->nodes.size() > 1 && scale.Near(point, open->nodes.front().anchor)) {
        CloseShape(key, *open, matte);
        return true;
    }
    node.index = static_cast<int32_t>(open->nodes.size());
    // The leaving handle is marked as clicked, so a drag that follows the click pulls it out of
    // the corner.
    node.handleBMask = NodeMask::kClicked | NodeMask::kShown;
    AppendNode(*open, node, scale);
    return false;
}

void AddStroke(MatteDocument& matte, int frame, std::span<const Vec2> stroke, bool closed,
               const PixelScale& scale) {
    // Fitting comes before KeyForDrawing, so a stroke that yields no curve does not leave a new
    // key frame behind.
    const auto segments = media::FitCubicBezier(stroke, kStrokeFitError);
    if (segments.empty()) return;
    std::vector<MatteNode> nodes;
    nodes.push_back({segments[0][0], segments[0][0], segments[0][1]});
    for (size_t at = 0; at < segments.size(); ++at) {
        const bool last = at + 1 == segments.size();
        const Vec2 anchor = segments[at][3];
        // An inner node takes its arriving handle from one segment and its leaving handle from the
        // next; two segments give three nodes.
        nodes.push_back({anchor, segments[at][2], last ? anchor : segments[at + 1][1]});
    }
    ShapeSet& key = KeyForDrawing(matte, frame, scale);
    MatteShape* open = OpenShape(key);
    MatteShape* continued =
        open && scale.Near(nodes.front().anchor, open->nodes.back().anchor) ? open : nullptr;
    MatteShape fresh{.id = matte.NextShapeId()};
    MatteShape& shape = continued ? *continued : fresh;
    if (continued && closed) shape.nodes.erase(shape.nodes.begin());
    for (MatteNode& node : nodes) {
        node.index = static_cast<int32_t>(shape.nodes.size());
        AppendNode(shape, node, scale);
    }
    if (continued && closed) {
        // Erasing the first node left the old indices one too high: 0, 1, 2 became 1, 2, and the
        // next node appended got 2 again. Renumbering makes index and place agree before the shape
        // is propagated.
        for (size_t at = 0; at < shape.nodes.size(); ++at) shape.nodes[at].index = static_cast<int32_t>(at);
    }
    if (!continued) key.shapes.push_back(std::move(fresh));
    // Taken after push_back, which may move the shapes in memory.
    MatteShape& placed = continued ? *continued : key.shapes.back();
    if (closed) {
        CloseShape(key, placed, matte);
    } else {
        key.complete = false;
    }
}

}  // namespace plugin::matte
