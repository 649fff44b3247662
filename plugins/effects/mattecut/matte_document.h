// The garbage matte: closed shapes kept at key frames and interpolated node by node between them, and the
// bytes in which it travels. Portable: no window, no lock; the callers hold the module's lock.
//
// A shape is matched across key frames by its id and its nodes by their place, so every change of structure
// (a new closed shape, a paste, an inserted or deleted node or shape) is made in every key frame, while
// moving nodes and changing a level touch the current key frame alone.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "libs/media/bytes.h"
#include "libs/media/vec2.h"

namespace plugin::matte {

using media::Vec2;

// Selection bits of a node's anchor and handles.
namespace NodeMask {
inline constexpr uint32_t kClicked = 0x1;
inline constexpr uint32_t kMoves = 0x4;
inline constexpr uint32_t kShown = 0x8;  // handles only
inline constexpr uint32_t kBanded = 0x100;
inline constexpr uint32_t kSelected = kClicked | kBanded;
}  // namespace NodeMask

namespace ShapeFlag {
inline constexpr uint32_t kDragged = 0x1;
inline constexpr uint32_t kMarked = 0x200;  // selected by a click on the outline; what copy marks
}  // namespace ShapeFlag

namespace Tool {
inline constexpr uint32_t kPolygon = 1;
inline constexpr uint32_t kSelect = 2;
inline constexpr uint32_t kFreehand = 8;
}  // namespace Tool

namespace Pending {
inline constexpr uint32_t kMakeKey = 8;
inline constexpr uint32_t kCloseShape = 128;
inline constexpr uint32_t kInsertPoint = 0x800;
}  // namespace Pending

inline constexpr uint8_t kTemplateBit = 0x2;
// How near, in pixels of the picture as shown, a point must be to hit another.
inline constexpr int kHitPixels = 3;

// Coordinates are per cent of the picture: x from its left, y from its top.
struct MatteNode {
    Vec2 anchor;
    Vec2 handleA;  // of the segment that arrives here
    Vec2 handleB;  // of the segment that leaves
    int32_t index = -1;
    bool closes = false;  // lay on the shape's first node when it was appended
    uint32_t anchorMask = 0;
    uint32_t handleAMask = 0;
    uint32_t handleBMask = 0;

    static MatteNode Corner(Vec2 point) { return {point, point, point}; }
    bool IsCorner() const { return handleA == anchor && handleB == anchor; }
    void MoveBy(Vec2 step) {
        anchor = anchor + step;
        handleA = handleA + step;
        handleB = handleB + step;
    }

    bool operator==(const MatteNode&) const = default;
};

struct MatteShape {
    int32_t id = -1;
    bool closed = false;
    uint8_t level = 0;  // 0 keeps what the shape covers, 255 keys it away as if it were not there
    uint32_t flags = 0;
    std::vector<MatteNode> nodes;  // by index

    bool operator==(const MatteShape&) const = default;
};

// A coordinate in pixels of a picture `size` pixels across. Far-off and undefined places end up just beyond
// any picture that GDI can draw.
int PixelOf(double percent, double size);

// The size of the picture in pixels, for the tests that are made in pixels.
struct PixelScale {
    double width = 1;
    double height = 1;

    bool Near(Vec2 a, Vec2 b) const;
};

// Appends a node and decides whether it closes the shape.
void AppendNode(MatteShape& shape, MatteNode node, const PixelScale& scale);

struct SelectionBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const SelectionBox&) const = default;
};

// The shapes of one key frame, or of an interpolated frame.
struct ShapeSet {
    int32_t frame = 0;
    std::vector<MatteShape> shapes;
    bool complete = true;  // no open shape is being drawn
    bool isKey = false;
    bool shapeSelected = false;
    uint8_t templateBits = 0;
    SelectionBox selectionBox;
    int32_t selectedId = -1;
    int16_t selectedLevel = -1;

    MatteShape* Find(int32_t id);
    void SortById();
    void ClearSelection();
    bool AnythingSelected() const;

    bool operator==(const ShapeSet&) const = default;
};

// The words of the stored header, as the document holds them.
struct MatteHeader {
    uint32_t reserved = 32;
    uint32_t pending = 0;
    uint32_t tool = 0;
    uint32_t previousTool = 0;
    bool fillShapes = false;
    uint32_t supersampled = 0;
    int32_t keyCount = 0;
    int32_t sliderValue = 0;
};

// Which key frames a frame is drawn from.
struct KeyPair {
    int earlier = -1;
    int later = -1;
};

class MatteDocument {
public:
    MatteHeader header;
    std::map<int, ShapeSet> keys;  // by frame
    int selectedNodes = 0;

    bool Empty() const { return keys.empty(); }
    ShapeSet* FindKey(int frame);
    const ShapeSet* FindKey(int frame) const;
    int PreviousKey(int frame) const;
    int NextKey(int frame) const;
    // Nothing to draw when `earlier` is -1.
    KeyPair KeysFor(int frame) const;
    // The shapes at `frame` between two key frames, half a frame later for the second field. Empty when
    // the keys' shapes do not correspond.
    ShapeSet Interpolate(int earlier, int later, int frame, const PixelScale& scale,
                         bool halfFrameLater = false) const;
    // The shapes to draw at `frame`; nothing when the matte has no key frame.
    std::optional<ShapeSet> ShapesAt(int frame, const PixelScale& scale, bool halfFrameLater = false) const;

    // The key frame at `frame`, made from the interpolation there when there was none.
    ShapeSet& MakeKey(int frame, const PixelScale& scale);
    void DeleteKey(int frame) { keys.erase(frame); }
    // One more than any id of the matte.
    int32_t NextShapeId() const;

    // Puts a shape that has just been closed in the key frame at `frame` into every other key frame too.
    void PropagateClosedShape(int frame, const MatteShape& shape);
    void DeleteShapesEverywhere(std::span<const int32_t> ids);
    // Nodes are given by shape id and index.
    void DeleteNodesEverywhere(const std::vector<std::pair<int32_t, int32_t>>& nodes);
    // Inserts `node` at its index into the shape `id` of every key frame.
    void InsertNodeEverywhere(const MatteNode& node, int32_t id);
    void ClearSelection(int frame);

    void MarkTemplate(int frame);
    void ApplyTemplate(int frame);
    // False when nothing is selected at the frame.
    bool Copy(int frame);
    void Paste(int frame);
    void Delete(int frame);
    // `position` runs from 0 to 100.
    void SetSelectedLevel(int position);

    // The stored form, without the page's prefix, and what a hand-over must allocate for it.
    media::Bytes Save();
    size_t BufferSize() const;
    // Replaces the whole matte. A damaged matte loads as an empty one. False when it was damaged.
    bool Load(media::ByteSpan matte);
    // The same for a block that carries the page's prefix.
    bool LoadBlock(media::ByteSpan block);
};

// The matte that a parameter block holds, or nothing when it is damaged.
std::optional<MatteDocument> ParseMatteBlock(media::ByteSpan block);
std::optional<MatteDocument> ParseMatte(media::ByteSpan matte);
// A block as the host keeps it: the page's prefix, then the matte.
media::Bytes WithBlockPrefix(media::ByteSpan matte);

}  // namespace plugin::matte
