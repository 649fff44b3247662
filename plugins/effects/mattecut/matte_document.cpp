/*
 * Keeps an animated matte as sets of shapes ordered by key frame, blends them for the frames
 * between, and converts them to and from stored bytes. A shape is followed through time by its id
 * and its nodes by their position, so adding or deleting them runs through every key frame to keep
 * the sets matched. ShapesAt picks two key frames with KeysFor and blends them in Interpolate;
 * MakeKey stores such a blend as a new key frame. Selection lives as flags and masks inside the
 * shapes, and Copy, Paste and Delete work from it. Loading parses into a separate document first
 * and only then replaces this one.
 */
#include "plugins/effects/mattecut/matte_document.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace plugin::matte {
namespace {

// Eight words of four bytes.
constexpr size_t kHeaderBytes = 32;
// The frame and the number of shapes.
constexpr size_t kKeyBytes = 8;
// The id, the level, the closed byte and the number of nodes: 4 + 1 + 1 + 4.
constexpr size_t kShapeBytes = 10;
// Six doubles, the index, the closing byte and three masks: 48 + 4 + 1 + 12. ReadCount relies on
// this size, so it must follow any change in WriteNode.
constexpr size_t kNodeBytes = 65;
// What a hand-over buffer allows for a node; more than it takes.
constexpr size_t kNodeAllowance = 184;

// Both branches add a cut-off part to the smaller value, so a blend passes the same levels in
// either direction: halfway from 10 to 13 and from 13 to 10 both give 11. It also keeps the
// difference from going negative.
uint8_t Lerp(uint8_t from, uint8_t to, double t) {
    if (from < to) return static_cast<uint8_t>(from + static_cast<int>((to - from) * t));
    if (from > to) return static_cast<uint8_t>(to + static_cast<int>((from - to) * (1 - t)));
    return from;
}

// Exact at the key frames, and finite between finite ones.
Vec2 Lerp(Vec2 from, Vec2 to, double t) {
    return {std::lerp(from.x, to.x, t), std::lerp(from.y, to.y, t)};
}

// True when any of the bits is set, not just when all are.
bool Marked(const MatteShape& shape, uint32_t bits) {
    return shape.flags & bits;
}

// Closes the gaps that a deletion leaves: indexes 0, 2, 3 become 0, 1, 2. Inserting and deleting
// find nodes by index in every key frame, so the numbers must stay dense and equal across them.
void Renumber(MatteShape& shape) {
    std::ranges::stable_sort(shape.nodes, {}, &MatteNode::index);
    for (size_t at = 0; at < shape.nodes.size(); ++at) shape.nodes[at].index = static_cast<int32_t>(at);
}

// Leaves no key frame without shapes and no shape without nodes.
void Prune(std::map<int, ShapeSet>& keys) {
    for (auto at = keys.begin(); at != keys.end();) {
        std::erase_if(at->second.shapes, [](const MatteShape& shape) { return shape.nodes.empty(); });
        // An erased map iterator cannot be advanced, so the walk goes on from the one that erase
        // returns.
        at = at->second.shapes.empty() ? keys.erase(at) : std::next(at);
    }
}

// The other shapes keep their order among themselves.
void MoveToEnd(std::vector<MatteShape>& shapes, int32_t id) {
    std::stable_partition(shapes.begin(), shapes.end(),
                          [id](const MatteShape& shape) { return shape.id != id; });
}

// Copies geometry, id and level but no selection, so a shape put into another key frame does not
// arrive there selected.
MatteShape PlainCopy(MatteShape shape) {
    shape.flags = 0;
    for (MatteNode& node : shape.nodes) node.anchorMask = node.handleAMask = node.handleBMask = 0;
    return shape;
}

// --- The stored form ---

bool Finite(Vec2 point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

Vec2 ReadPoint(media::ByteReader& reader) {
    const double x = reader.F64();
    return {x, reader.F64()};
}

// The values are used only after the check at the end, which also refuses infinite and undefined
// coordinates, because Lerp gives finite points only from finite ones.
std::optional<MatteNode> ReadNode(media::ByteReader& reader) {
    MatteNode node;
    node.anchor = ReadPoint(reader);
    node.handleA = ReadPoint(reader);
    node.handleB = ReadPoint(reader);
    node.index = reader.I32();
    node.closes = reader.U8() == 1;
    node.anchorMask = reader.U32();
    node.handleAMask = reader.U32();
    node.handleBMask = reader.U32();
    if (!reader.Ok() || !Finite(node.anchor) || !Finite(node.handleA) || !Finite(node.handleB))
        return std::nullopt;
    return node;
}

// A count that the bytes left can hold, each item taking at least `itemBytes`.
std::optional<size_t> ReadCount(media::ByteReader& reader, size_t itemBytes) {
    const int32_t count = reader.I32();
    // Dividing the bytes left, instead of multiplying the count, cannot overflow. With 130 bytes
    // left and nodes of 65, a count of 3 is refused before anything is allocated. The sign is
    // tested before the cast, which would turn -1 into a huge number.
    if (!reader.Ok() || count < 0 || static_cast<size_t>(count) > reader.Remaining() / itemBytes)
        return std::nullopt;
    return static_cast<size_t>(count);
}

// The shape's own flags are not part of the stored form, while the masks of its nodes are.
std::optional<MatteShape> ReadShape(media::ByteReader& reader) {
    MatteShape shape;
    shape.id = reader.I32();
    shape.level = reader.U8();
    shape.closed = reader.U8() == 1;
    const auto nodes = ReadCount(reader, kNodeBytes);
    if (!nodes) return std::nullopt;
    for (size_t at = 0; at < *nodes; ++at) {
        auto node = ReadNode(reader);
        if (!node) return std::nullopt;
        shape.nodes.push_back(*node);
    }
    return shape;
}

std::optional<ShapeSet> ReadKey(media::ByteReader& reader) {
    // A failed read of the frame is caught by the check in ReadCount that follows.
    ShapeSet set{.frame = reader.I32(), .isKey = true};
    const auto shapes = ReadCount(reader, kShapeBytes);
    if (!shapes) return std::nullopt;
    for (size_t at = 0; at < *shapes; ++at) {
        auto shape = ReadShape(reader);
        if (!shape) return std::nullopt;
        set.shapes.push_back(std::move(*shape));
    }
    // Derived, not stored. A set without shapes counts as complete.
    set.complete = std::ranges::all_of(set.shapes, &MatteShape::closed);
    return set;
}

// The order of the fields must stay that of ReadNode.
void WriteNode(media::ByteWriter& writer, const MatteNode& node) {
    for (const Vec2 point : {node.anchor, node.handleA, node.handleB}) {
        writer.F64(point.x);
        writer.F64(point.y);
    }
    writer.I32(node.index);
    writer.U8(node.closes ? 1 : 0);
    writer.U32(node.anchorMask);
    writer.U32(node.handleAMask);
    writer.U32(node.handleBMask);
}

// The header keeps only the low byte of its small words.
void WriteLowByte(media::ByteWriter& writer, uint32_t value) {
    writer.U32(value & 0xFF);
}

}  // namespace

// Turns a percentage into a pixel, cut towards zero: 50 of 720 gives 360. The limit of 2^26 either
// way keeps the cast defined and lets Near subtract two results without overflow. The comparison
// is written so that an undefined number fails it and lands on the lower limit.
int PixelOf(double percent, double size) {
    constexpr double kFarthest = 1 << 26;
    const double pixel = size * percent * 0.01;
    return static_cast<int>(pixel > -kFarthest ? std::min(pixel, kFarthest) : -kFarthest);
}

// Compares pixels on each axis separately, so the hit area is a box and depends on the size of the
// picture.
bool PixelScale::Near(Vec2 a, Vec2 b) const {
    return std::abs(PixelOf(a.x, width) - PixelOf(b.x, width)) <= kHitPixels &&
           std::abs(PixelOf(a.y, height) - PixelOf(b.y, height)) <= kHitPixels;
}

void AppendNode(MatteShape& shape, MatteNode node, const PixelScale& scale) {
    // Worked out before the node is added, so the first node never closes the shape by meeting
    // itself. Any `closes` the caller passed in is overwritten.
    node.closes = !shape.nodes.empty() && scale.Near(node.anchor, shape.nodes.front().anchor);
    shape.nodes.push_back(node);
}

// The pointer leads into the vector, so adding, removing or reordering shapes makes it stale.
MatteShape* ShapeSet::Find(int32_t id) {
    const auto found = std::ranges::find(shapes, id, &MatteShape::id);
    return found == shapes.end() ? nullptr : &*found;
}

void ShapeSet::SortById() {
    std::ranges::stable_sort(shapes, {}, &MatteShape::id);
}

// `selectedId` and `selectedLevel` keep their old values; SetSelectedLevel ignores them while
// `shapeSelected` is false.
void ShapeSet::ClearSelection() {
    for (MatteShape& shape : shapes) {
        shape.flags = 0;
        for (MatteNode& node : shape.nodes) node.anchorMask = node.handleAMask = node.handleBMask = 0;
    }
    shapeSelected = false;
}

// Any flag on a shape counts, but a node whose only bit is kShown does not.
bool ShapeSet::AnythingSelected() const {
    return std::ranges::any_of(shapes, [](const MatteShape& shape) {
        return shape.flags != 0 || std::ranges::any_of(shape.nodes, [](const MatteNode& node) {
                   return (node.anchorMask | node.handleAMask | node.handleBMask) & ~NodeMask::kShown;
               });
    });
}

ShapeSet* MatteDocument::FindKey(int frame) {
    const auto found = keys.find(frame);
    return found == keys.end() ? nullptr : &found->second;
}

const ShapeSet* MatteDocument::FindKey(int frame) const {
    return const_cast<MatteDocument*>(this)->FindKey(frame);
}

// With keys at 10 and 20: 20 gives 10, 15 gives 10, and 5 gives -1. The first key has none before
// it and answers itself, so 10 gives 10.
int MatteDocument::PreviousKey(int frame) const {
    const auto at = keys.lower_bound(frame);
    if (at != keys.end() && at->first == frame) return at == keys.begin() ? frame : std::prev(at)->first;
    return at == keys.begin() ? -1 : std::prev(at)->first;
}

// Strictly later than the frame: with keys at 10 and 20, 10 gives 20 and 20 gives -1.
int MatteDocument::NextKey(int frame) const {
    const auto at = keys.upper_bound(frame);
    return at == keys.end() ? -1 : at->first;
}

// With keys at 10 and 20, frames 10 and 15 give {10, 20}. Outside the keys both ends are the
// nearest one: 5 gives {10, 10}, and 20 or 25 gives {20, 20}. Interpolate takes equal ends as a
// still picture.
KeyPair MatteDocument::KeysFor(int frame) const {
    const ShapeSet* here = FindKey(frame);
    const bool onKey = here && here->isKey;
    KeyPair pair{onKey ? frame : PreviousKey(frame), NextKey(frame)};
    if (pair.earlier == -1) {
        if (pair.later == -1) return {};
        pair.earlier = pair.later;
    }
    if (pair.later == -1) pair.later = onKey ? frame : pair.earlier;
    return pair;
}

ShapeSet MatteDocument::Interpolate(int earlier, int later, int frame, const PixelScale& scale,
                                    bool halfFrameLater) const {
    const ShapeSet* a = FindKey(earlier);
    const ShapeSet* b = FindKey(later);
    ShapeSet result{.frame = frame};
    if (!a || !b || !a->isKey || !b->isKey) return result;
    result.complete = a->complete;
    const double since = static_cast<double>(frame) - earlier + (halfFrameLater ? 0.5 : 0);
    // Between keys 10 and 20, frame 12 with the half frame gives 2.5 / 10 = 0.25. Equal ends would
    // divide by zero and give 0, which is the key frame itself.
    const double t = earlier == later ? 0 : since / (static_cast<double>(later) - earlier);
    for (const MatteShape& from : a->shapes) {
        const MatteShape* to = const_cast<ShapeSet*>(b)->Find(from.id);
        if (!to) break;
        // Nodes are paired by position, so differing counts leave nothing to blend, and the answer
        // is a set without shapes.
        if (to->nodes.size() != from.nodes.size()) return ShapeSet{.frame = frame, .complete = a->complete};
        MatteShape shape{.id = from.id, .closed = from.closed, .level = Lerp(from.level, to->level, t)};
        for (size_t at = 0; at < from.nodes.size(); ++at) {
            // Index and masks come from the earlier key; `closes` is worked out anew by
            // AppendNode, since the blended ends may lie nearer or farther apart than in the key.
            MatteNode node = from.nodes[at];
            node.anchor = Lerp(node.anchor, to->nodes[at].anchor, t);
            node.handleA = Lerp(node.handleA, to->nodes[at].handleA, t);
            node.handleB = Lerp(node.handleB, to->nodes[at].handleB, t);
            AppendNode(shape, node, scale);
        }
        result.shapes.push_back(std::move(shape));
    }
    return result;
}

// No value means that there are no key frames at all; a set without shapes is a different answer.
std::optional<ShapeSet> MatteDocument::ShapesAt(int frame, const PixelScale& scale,
                                                bool halfFrameLater) const {
    const KeyPair pair = KeysFor(frame);
    if (pair.earlier == -1) return std::nullopt;
    return Interpolate(pair.earlier, pair.later, frame, scale, halfFrameLater);
}

// The reference leads into the map and stays valid while other key frames are added, until this
// one is erased.
ShapeSet& MatteDocument::MakeKey(int frame, const PixelScale& scale) {
    if (ShapeSet* here = FindKey(frame)) {
        here->isKey = true;
        return *here;
    }
    int earlier = PreviousKey(frame), later = NextKey(frame);
    // Before the first key or after the last, the nearest one is copied. With no keys both stay
    // -1, Interpolate finds nothing, and the new key starts empty and complete.
    if (earlier == -1) earlier = later;
    if (later == -1) later = earlier;
    ShapeSet made = Interpolate(earlier, later, frame, scale);
    made.isKey = true;
    made.complete = std::ranges::all_of(made.shapes, &MatteShape::closed);
    return keys.insert_or_assign(frame, std::move(made)).first->second;
}

// Looks through all key frames, since an id must mean the same shape in each. Ids start at 1; with
// 1 and 4 in use the next is 5.
int32_t MatteDocument::NextShapeId() const {
    int32_t highest = 0;
    for (const auto& [frame, set] : keys) {
        for (const MatteShape& shape : set.shapes) highest = std::max(highest, shape.id);
    }
    return highest + 1;
}

// Key frames that already have the id keep their own version, so a second call adds nothing.
void MatteDocument::PropagateClosedShape(int frame, const MatteShape& shape) {
    for (auto& [at, set] : keys) {
        if (at != frame && !set.Find(shape.id)) set.shapes.push_back(PlainCopy(shape));
    }
}

// A key frame that loses its last shape is removed as well, so pointers from FindKey may no longer
// be valid afterwards.
void MatteDocument::DeleteShapesEverywhere(std::span<const int32_t> ids) {
    for (auto& [frame, set] : keys) {
        std::erase_if(set.shapes,
                      [&](const MatteShape& shape) { return std::ranges::count(ids, shape.id) > 0; });
    }
    Prune(keys);
}

// The pairs are shape id and node index, as numbered before the call. Each shape is renumbered
// only after all its nodes are gone; doing it in between would make the remaining indexes point at
// the wrong nodes.
void MatteDocument::DeleteNodesEverywhere(const std::vector<std::pair<int32_t, int32_t>>& nodes) {
    for (auto& [frame, set] : keys) {
        for (MatteShape& shape : set.shapes) {
            std::erase_if(shape.nodes, [&](const MatteNode& node) {
                return std::ranges::count(nodes, std::pair{shape.id, node.index}) > 0;
            });
            Renumber(shape);
        }
    }
    Prune(keys);
}

// Makes room at the new index: inserting at 1 into 0, 1, 2 gives 0, 2, 3 plus the new 1, and the
// sort puts it in place. `node` must not refer to a node of this document, since the loop raises
// indexes in place.
void MatteDocument::InsertNodeEverywhere(const MatteNode& node, int32_t id) {
    for (auto& [frame, set] : keys) {
        MatteShape* shape = set.Find(id);
        if (!shape) continue;
        for (MatteNode& other : shape->nodes) {
            if (other.index >= node.index) ++other.index;
        }
        shape->nodes.push_back(node);
        std::ranges::stable_sort(shape->nodes, {}, &MatteNode::index);
        MoveToEnd(set.shapes, id);
    }
}

void MatteDocument::ClearSelection(int frame) {
    if (ShapeSet* set = FindKey(frame)) set->ClearSelection();
}

// At most one set carries the mark; a frame without a set leaves none marked.
void MatteDocument::MarkTemplate(int frame) {
    for (auto& [at, set] : keys) set.templateBits &= ~kTemplateBit;
    if (ShapeSet* set = FindKey(frame)) set->templateBits = kTemplateBit;
}

void MatteDocument::ApplyTemplate(int frame) {
    const auto marked = std::ranges::find_if(
        keys, [](const auto& key) { return key.second.isKey && (key.second.templateBits & kTemplateBit); });
    if (marked == keys.end()) return;
    // A full copy is taken first, because the insertion may overwrite the very set it comes from.
    // Whatever the frame held before is replaced.
    ShapeSet copy = marked->second;
    copy.frame = frame;
    copy.templateBits = 0;
    keys.insert_or_assign(frame, std::move(copy));
}

// Nothing is copied aside: the shapes are marked where they stand, and Paste duplicates the marked
// ones. Dragged shapes gain kMarked because Paste looks for that bit alone.
bool MatteDocument::Copy(int frame) {
    ShapeSet* set = FindKey(frame);
    if (!set || !set->AnythingSelected()) return false;
    for (MatteShape& shape : set->shapes) {
        if (Marked(shape, ShapeFlag::kMarked | ShapeFlag::kDragged)) shape.flags |= ShapeFlag::kMarked;
    }
    return true;
}

// Each copy has an id of its own, the same in every key frame.
void MatteDocument::Paste(int frame) {
    ShapeSet* set = FindKey(frame);
    if (!set) return;
    set->SortById();
    // Gathered apart, since growing the vector while walking it would invalidate the loop.
    std::vector<MatteShape> copies;
    int32_t id = NextShapeId();
    for (const MatteShape& shape : set->shapes) {
        if (!Marked(shape, ShapeFlag::kMarked)) continue;
        MatteShape copy = PlainCopy(shape);
        // NextShapeId is asked once and counted on from there, because the copies are not in the
        // document yet: with 3 as the highest id they become 4, 5 and so on.
        copy.id = id++;
        // Coordinates are percentages, so the shift is about 14 pixels at a width of 720.
        for (MatteNode& node : copy.nodes) node.MoveBy({2, 2});
        copies.push_back(std::move(copy));
    }
    // All key frames get the same geometry, so a pasted shape stands still until it is edited. The
    // new ids are the highest, so adding them at the end keeps the order by id.
    for (auto& [at, key] : keys) {
        key.SortById();
        key.shapes.insert(key.shapes.end(), copies.begin(), copies.end());
    }
}

void MatteDocument::Delete(int frame) {
    ShapeSet* set = FindKey(frame);
    if (!set) return;
    constexpr uint32_t kPicked = ShapeFlag::kMarked | NodeMask::kBanded | ShapeFlag::kDragged;
    std::vector<int32_t> shapes;
    std::vector<std::pair<int32_t, int32_t>> nodes;
    for (const MatteShape& shape : set->shapes) {
        if (shape.flags & kPicked) shapes.push_back(shape.id);
        for (const MatteNode& node : shape.nodes) {
            if (node.anchorMask & kPicked) nodes.emplace_back(shape.id, node.index);
        }
    }
    // Picked shapes come first: if there is one, picked nodes in other shapes are left alone. The
    // ids were collected beforehand because the deletion changes the sets being read.
    if (!shapes.empty()) {
        DeleteShapesEverywhere(shapes);
    } else if (!nodes.empty()) {
        DeleteNodesEverywhere(nodes);
    }
}

// Acts on the first key frame with a selected shape and then stops.
void MatteDocument::SetSelectedLevel(int position) {
    for (auto& [frame, set] : keys) {
        if (!set.shapeSelected) continue;
        if (MatteShape* shape = set.Find(set.selectedId)) {
            // Maps 0 to 100 onto 0 to 255, cutting the fraction: 50 gives 127.
            shape->level = static_cast<uint8_t>(std::clamp(position, 0, 100) * 0.01 * 255);
            set.selectedLevel = shape->level;
            // Must come last, since the reordering leaves `shape` pointing at a different element.
            MoveToEnd(set.shapes, set.selectedId);
        }
        return;
    }
}

// Writes in the order ParseMatte reads. The count in the header is brought up to date first, and
// it is stored whole, unlike the words around it.
media::Bytes MatteDocument::Save() {
    header.keyCount = static_cast<int32_t>(keys.size());
    media::ByteWriter writer;
    for (const uint32_t word : {header.reserved, header.pending, header.tool, header.previousTool,
                                uint32_t{header.fillShapes}, header.supersampled}) {
        WriteLowByte(writer, word);
    }
    writer.U32(static_cast<uint32_t>(header.keyCount));
    WriteLowByte(writer, static_cast<uint32_t>(header.sliderValue));
    for (const auto& [frame, set] : keys) {
        writer.I32(frame);
        writer.I32(static_cast<int32_t>(set.shapes.size()));
        for (const MatteShape& shape : set.shapes) {
            writer.I32(shape.id);
            writer.U8(shape.level);
            writer.U8(shape.closed ? 1 : 0);
            writer.I32(static_cast<int32_t>(shape.nodes.size()));
            for (const MatteNode& node : shape.nodes) WriteNode(writer, node);
        }
    }
    // The difference cannot wrap below zero, because each node is allowed 184 bytes and takes 65.
    // One key with one shape of four nodes writes 310 bytes and is filled up to 786. Reading stops
    // after the counted key frames and so ignores the zeros.
    writer.Zeros(BufferSize() - writer.Size());
    return writer.Take();
}

size_t MatteDocument::BufferSize() const {
    size_t size = kHeaderBytes;
    for (const auto& [frame, set] : keys) {
        size += kKeyBytes;
        for (const MatteShape& shape : set.shapes) size += kShapeBytes + kNodeAllowance * shape.nodes.size();
    }
    return size;
}

// A failed parse leaves an empty document, not the previous one.
bool MatteDocument::Load(media::ByteSpan matte) {
    auto parsed = ParseMatte(matte);
    *this = parsed ? std::move(*parsed) : MatteDocument();
    return parsed.has_value();
}

bool MatteDocument::LoadBlock(media::ByteSpan block) {
    auto parsed = ParseMatteBlock(block);
    *this = parsed ? std::move(*parsed) : MatteDocument();
    return parsed.has_value();
}

// The first word says how many bytes to skip before the matte: with 4, the matte starts at byte 8.
// WithBlockPrefix writes a length of 0.
std::optional<MatteDocument> ParseMatteBlock(media::ByteSpan block) {
    media::ByteReader reader(block);
    const uint32_t prefix = reader.U32();
    if (!reader.Ok() || prefix > reader.Remaining()) return std::nullopt;
    reader.Skip(prefix);
    return ParseMatte(reader.Rest());
}

// A block without a matte, as a new instance has, is an empty one.
std::optional<MatteDocument> ParseMatte(media::ByteSpan matte) {
    MatteDocument document;
    if (matte.empty()) return document;
    media::ByteReader reader(matte);
    MatteHeader& header = document.header;
    header.reserved = reader.U32();
    header.pending = reader.U32();
    header.tool = reader.U32();
    header.previousTool = reader.U32();
    header.fillShapes = reader.U32() == 1;
    header.supersampled = reader.U32();
    header.keyCount = reader.I32();
    header.sliderValue = reader.I32();
    if (!reader.Ok()) return std::nullopt;
    // Nothing is reserved for the stated count, so one that is too large simply fails when the
    // bytes run out, and a negative one reads no key frames.
    for (int32_t at = 0; at < header.keyCount; ++at) {
        auto set = ReadKey(reader);
        if (!set) return std::nullopt;
        // When a frame is stored twice, the first set is kept.
        document.keys.try_emplace(set->frame, std::move(*set));
    }
    return document;
}

media::Bytes WithBlockPrefix(media::ByteSpan matte) {
    media::ByteWriter writer;
    writer.U32(0);
    writer.Write(matte);
    return writer.Take();
}

}  // namespace plugin::matte
