// The matte's key frames, its edits across key frames and its stored bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "tests/plugins/effects/matte/matte_shapes.h"

namespace plugin::matte {
namespace {

// Both keys hold one four-node shape under the same id, which lets the frames between them be
// interpolated. The frames must differ, since insert leaves an existing key as it is.
MatteDocument TwoKeys(int first = 0, int second = 10) {
    MatteDocument matte = MatteWith(first, Square(20, 40));
    MatteDocument later = MatteWith(second, Box(60, 20, 80, 40));
    matte.keys.insert(*later.keys.begin());
    return matte;
}

std::vector<Vec2> Anchors(const MatteShape& shape) {
    std::vector<Vec2> anchors;
    for (const MatteNode& node : shape.nodes) anchors.push_back(node.anchor);
    return anchors;
}

// A set swallows duplicate ids, so the tests compare the number of shapes as well.
std::set<int32_t> IdsIn(const ShapeSet& set) {
    std::set<int32_t> ids;
    for (const MatteShape& shape : set.shapes) ids.insert(shape.id);
    return ids;
}

TEST(MatteDocument, SavesAndLoadsEveryKeyFrameShapeAndNode) {
    MatteDocument matte = TwoKeys();
    DrawPolygon(matte, 10, Box(5, 5, 15, 12));
    // The back shape of key 10 is the polygon just drawn. It gets a level, a moved handle and a
    // mask so that fields at their defaults cannot make the round trip look complete.
    MatteShape& shape = matte.keys.at(10).shapes.back();
    shape.level = 77;
    shape.nodes[1].handleB = {13.25, -4.5};
    shape.nodes[2].anchorMask = NodeMask::kBanded;
    matte.header.pending = Pending::kInsertPoint | Pending::kMakeKey;
    matte.header.tool = Tool::kFreehand;
    matte.header.fillShapes = true;
    matte.header.sliderValue = -1;

    const media::Bytes saved = matte.Save();
    // BufferSize has to agree with what Save writes, including the bytes left at zero.
    EXPECT_EQ(saved.size(), matte.BufferSize());
    MatteDocument loaded;
    ASSERT_TRUE(loaded.Load(saved));
    EXPECT_EQ(loaded.keys, matte.keys);
    EXPECT_EQ(loaded.header.pending, Pending::kMakeKey);  // the header keeps low bytes only
    // -1 is stored as the single byte 255 and is not extended back to a negative number.
    EXPECT_EQ(loaded.header.sliderValue, 255);
    EXPECT_EQ(loaded.header.tool, Tool::kFreehand);
    EXPECT_TRUE(loaded.header.fillShapes);
    EXPECT_EQ(loaded.header.keyCount, 2);

    // One closed shape of four nodes: 32 + 8 + 10 + 184 x 4 bytes, zeros after the 65 a node written.
    const media::Bytes square = MatteWith(0, Square(25, 75)).Save();
    EXPECT_EQ(square.size(), 786u);
    EXPECT_TRUE(
        std::all_of(square.begin() + 32 + 8 + 10 + 4 * 65, square.end(), [](uint8_t b) { return b == 0; }));
}

TEST(MatteDocument, InterpolatesBetweenKeyFramesAndHoldsOutsideThem) {
    const MatteDocument matte = TwoKeys(10, 20);
    const auto at = [&](int frame, bool half = false) {
        return Anchors(matte.ShapesAt(frame, kMonitor, half)->shapes.at(0));
    };
    EXPECT_EQ(at(0), Square(20, 40));
    EXPECT_EQ(at(10), Square(20, 40));
    EXPECT_EQ(at(30), Box(60, 20, 80, 40));
    // Frame 15 is halfway from x 20 to x 60. The half flag asks for frame 15.5, so the share is
    // 0.55 and x is 42.
    EXPECT_EQ(at(15)[0], (Vec2{40, 20}));
    EXPECT_NEAR(at(15, true)[0].x, 20 + 40 * 0.55, 1e-9);
    // A document without key frames yields no shape set at all, unlike the next case, which yields
    // an empty one.
    EXPECT_FALSE(MatteDocument().ShapesAt(3, kMonitor));

    MatteDocument uneven = TwoKeys(10, 20);
    // With four nodes on one side and three on the other there is no pairing, so the shape is left
    // out between the keys.
    uneven.keys.at(20).shapes[0].nodes.pop_back();
    EXPECT_TRUE(uneven.ShapesAt(15, kMonitor)->shapes.empty());
    EXPECT_TRUE(uneven.ShapesAt(15, kMonitor, true)->shapes.empty());
}

TEST(MatteDocument, FindsTheKeyFramesAroundAFrame) {
    const MatteDocument matte = TwoKeys(10, 20);
    // Both searches look strictly past the given frame and return -1 when nothing is there. The
    // first key frame is the exception, being its own predecessor, whereas the last has no
    // successor.
    EXPECT_EQ(matte.PreviousKey(10), 10);  // the first key frame stays where it is
    EXPECT_EQ(matte.PreviousKey(20), 10);
    EXPECT_EQ(matte.PreviousKey(5), -1);
    EXPECT_EQ(matte.PreviousKey(25), 20);
    EXPECT_EQ(matte.NextKey(10), 20);
    EXPECT_EQ(matte.NextKey(20), -1);
}

TEST(MatteDocument, DeletesNodesAndShapesInEveryKeyFrame) {
    MatteDocument matte = TwoKeys();
    // The node is marked in key 0 alone, yet its counterpart goes from key 10 too. Otherwise the
    // node counts would differ and the shape would vanish between the keys.
    matte.keys.at(0).shapes[0].nodes[2].anchorMask = NodeMask::kClicked;
    matte.Delete(0);
    for (const auto& [frame, key] : matte.keys) EXPECT_EQ(key.shapes.at(0).nodes.size(), 3u);
    const ShapeSet between = *matte.ShapesAt(5, kMonitor);
    ASSERT_EQ(between.shapes.size(), 1u);  // the key frames still match
    EXPECT_EQ(between.shapes[0].nodes.size(), 3u);

    matte.keys.at(10).shapes[0].nodes[0].handleAMask = NodeMask::kClicked;  // handles alone delete nothing
    matte.Delete(10);
    EXPECT_EQ(matte.keys.at(10).shapes[0].nodes.size(), 3u);

    // A marked shape is likewise removed from both key frames.
    matte.keys.at(10).shapes[0].flags = ShapeFlag::kMarked;
    matte.Delete(10);
    EXPECT_TRUE(matte.Empty());  // key frames left without shapes go
}

TEST(MatteDocument, PastesCopiesWithIdsOfTheirOwnIntoEveryKeyFrame) {
    MatteDocument matte = TwoKeys();
    MatteDocument third = MatteWith(20, Square(50, 60));
    matte.keys.insert(*third.keys.begin());
    DrawPolygon(matte, 0, Square(70, 90));
    ShapeSet& first = matte.keys.at(0);
    // Shapes 1 and 2 are copied once and pasted twice, making 2 + 2 x 2 = 6. Each paste must take
    // fresh ids, the same ones in all key frames, because ids link a shape across them.
    for (MatteShape& shape : first.shapes) shape.flags = ShapeFlag::kMarked;
    ASSERT_TRUE(matte.Copy(0));
    matte.Paste(0);
    matte.Paste(0);
    for (const auto& [frame, key] : matte.keys) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(key.shapes.size(), 6u);
        EXPECT_EQ(IdsIn(key), (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
    }
    // The copy lies 2 units right of and below its source in key 0, Square(20, 40). That key 20
    // holds the same position shows that pasting spreads the copied outline and does not derive it
    // from that key's own shapes.
    EXPECT_EQ(Anchors(*matte.keys.at(20).Find(3))[0], (Vec2{22, 22}));
    EXPECT_FALSE(MatteDocument().Copy(0));
}

TEST(MatteDocument, PutsANewShapeOnceIntoEveryKeyFrame) {
    MatteDocument matte = TwoKeys();
    // Frame 5 first becomes a key frame made from its neighbours, and then the new shape joins all
    // three. Were it missing from one, it would disappear next to that key.
    DrawPolygon(matte, 5, Box(10, 60, 30, 80));  // where no key frame stands
    ASSERT_EQ(matte.keys.size(), 3u);
    for (const auto& [frame, key] : matte.keys) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(IdsIn(key), (std::set<int32_t>{1, 2}));
        EXPECT_EQ(key.shapes.size(), 2u);
        EXPECT_TRUE(key.complete);
    }
    EXPECT_EQ(Anchors(matte.keys.at(5).shapes[0])[0], (Vec2{40, 20}));  // made from the interpolation
    // Frame 7 lies between the new key and the old one, so both shapes must have partners on
    // either side.
    EXPECT_EQ(matte.ShapesAt(7, kMonitor)->shapes.size(), 2u);

    MatteDocument single;  // a click on the first node of a one-node shape adds a second node
    AddPolygonNode(single, 0, {10, 10}, kMonitor);
    AddPolygonNode(single, 0, {10, 10}, kMonitor);
    EXPECT_EQ(single.keys.at(0).shapes[0].nodes.size(), 2u);
    EXPECT_FALSE(single.keys.at(0).shapes[0].closed);
}

TEST(MatteDocument, MakesShapesOfFreehandStrokes) {
    MatteDocument matte;
    AddStroke(matte, 0, std::vector<Vec2>{{30, 30}}, false, kMonitor);
    EXPECT_TRUE(matte.Empty());  // one point fits no curve

    std::vector<Vec2> circle;
    // The 60 steps reach 5.9 radians, a little short of a full turn, so the stroke does not meet
    // its own start; the true argument asks for a closed shape.
    for (int step = 0; step < 60; ++step)
        circle.push_back({50 + 20 * std::cos(step * 0.1), 50 + 20 * std::sin(step * 0.1)});
    AddStroke(matte, 0, circle, true, kMonitor);
    const MatteShape& shape = matte.keys.at(0).shapes.at(0);
    EXPECT_TRUE(shape.closed);
    EXPECT_GE(shape.nodes.size(), 3u);
    EXPECT_EQ(shape.nodes.front().anchor, circle.front());
    // The stored index has to match the position in the vector after the curve has been fitted.
    for (size_t at = 0; at < shape.nodes.size(); ++at)
        EXPECT_EQ(shape.nodes[at].index, static_cast<int32_t>(at));

    MatteDocument open;
    AddStroke(open, 0, std::vector<Vec2>{{10, 10}, {20, 12}, {30, 10}}, false, kMonitor);
    AddStroke(open, 0, std::vector<Vec2>{{30, 10}, {40, 20}, {30, 30}}, false, kMonitor);
    ASSERT_EQ(open.keys.at(0).shapes.size(), 1u);  // the second stroke went on from the end of the first
    EXPECT_EQ(open.keys.at(0).shapes[0].nodes.back().anchor, (Vec2{30, 30}));
}

TEST(MatteDocument, TemplatesAndLevels) {
    MatteDocument matte = TwoKeys();
    matte.MarkTemplate(10);
    // Frame 30 has no key frame before this, so applying the template creates one. It receives the
    // shapes but not the mark that makes key 10 the template.
    matte.ApplyTemplate(30);
    EXPECT_EQ(matte.keys.at(30).shapes, matte.keys.at(10).shapes);
    EXPECT_EQ(matte.keys.at(30).templateBits, 0);

    ShapeSet& key = matte.keys.at(0);
    key.shapeSelected = true;
    key.selectedId = 1;
    // The level is given in percent and stored on a scale to 255: 51 x 255 / 100 is 130. The shape
    // it applies to is the one selected in the key frame.
    matte.SetSelectedLevel(51);
    EXPECT_EQ(key.shapes[0].level, 130);
    EXPECT_EQ(matte.keys.at(10).shapes[0].level, 0);  // a level belongs to its key frame
}

// What the fuzz target runs on generated bytes, here on every cut and every flipped byte of a real block.
TEST(MatteDocument, ReadsDamagedBlocksWithinTheirBounds) {
    MatteDocument matte = TwoKeys();
    DrawPolygon(matte, 0, Box(5, 5, 15, 12));
    const media::Bytes block = BlockOf(matte);
    // Every proper prefix is tried. A cut block may be refused or read in part, but it must not
    // yield more key frames than were written.
    for (size_t size = 0; size < block.size(); ++size) {
        const auto parsed = ParseMatteBlock(media::ByteSpan(block).first(size));
        if (parsed) {
            EXPECT_LE(parsed->keys.size(), 2u);
        }
    }
    for (size_t at = 0; at < block.size(); ++at) {
        // The flips change the lowest bit, the highest bit or all eight. Each starts from a fresh
        // copy, so damage does not add up. Being refused is fine; what is accepted must not carry
        // infinities or NaN into the drawing coordinates.
        for (const uint8_t flip : {0x01, 0x80, 0xFF}) {
            media::Bytes damaged = block;
            damaged[at] ^= flip;
            if (const auto parsed = ParseMatteBlock(damaged)) {
                for (const auto& [frame, key] : parsed->keys) {
                    for (const MatteShape& shape : key.shapes) {
                        for (const MatteNode& node : shape.nodes) ASSERT_TRUE(std::isfinite(node.anchor.x));
                    }
                }
            }
        }
    }
    // The intact block has to parse, or the loops above would also pass with a parser that refuses
    // everything.
    EXPECT_TRUE(ParseMatteBlock(block));
}

}  // namespace
}  // namespace plugin::matte
