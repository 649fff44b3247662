/*
 * Checks the graphs of timeline items: editing nodes, cutting and shifting, picking with the
 * mouse, evaluating, packing for playback and drawing. A node is a position in milliseconds, a
 * value from 0 to 255 and the lengths of its left and right handles. Most tests work on plain
 * graphs by value. The playback test needs items on the timeline, which the shared fixture makes
 * from a small clip, and compares the parsed buffer with the graph it came from.
 */
#include "editor/model/graph.h"

#include "editor/model/graph_drawing.h"
#include "editor/settings/preferences.h"
#include "libs/media/graph_buffer.h"
#include "libs/media/scope_exit.h"
#include "libs/win/gdi.h"
#include "tests/editor/model/headless_editor.h"

namespace corvel {
namespace {

using Graphs = ModelTest;

TEST_F(Graphs, SettingAValueReusesInsertsOrTidies) {
    const Graph start{{0, 0}, {1000, 100, 0, 800}, {2000, 0, 900, 0}};
    struct Case {
        int position, value;
        bool smart, exact;
        Graph expected;
    };
    // The first two cases reuse the node at or near 1000 and keep its handles. The third inserts
    // and shortens the handles facing it to 500. The fourth is held to the last node's position
    // and to 255. In the fifth the node at 1000 goes, because 100 lies on the line from 0 to 150
    // at 1500; in the sixth it is off the line and stays.
    const Case cases[] = {
        {1000, 7, false, true, {{0, 0}, {1000, 7, 0, 800}, {2000, 0, 900, 0}}},
        {1050, 7, true, false, {{0, 0}, {1000, 7, 0, 800}, {2000, 0, 900, 0}}},
        {1500, 7, false, false, {{0, 0}, {1000, 100, 0, 500}, {1500, 7}, {2000, 0, 500, 0}}},
        {9000, 999, false, false, {{0, 0}, {1000, 100, 0, 800}, {2000, 255, 900, 0}}},
        {1500, 150, true, false, {{0, 0}, {1500, 150}, {2000, 0, 500, 0}}},
        {1500, 0, true, false, {{0, 0}, {1000, 100, 0, 500}, {1500, 0}, {2000, 0, 500, 0}}},
    };
    for (const Case& c : cases) {
        Graph graph = start;
        SetGraphValue(graph, c.position, c.value, c.smart, c.exact);
        EXPECT_EQ(graph, c.expected) << c.position << " " << c.value;
    }

    Graph flat{{0, 9}, {500, 9}, {2000, 9}};
    // Tidying removes the inner node and the new one as well, so the pointer returned is to the
    // last node. An end can't be removed.
    const GraphNode* const node = SetGraphValue(flat, 1000, 9, true, false);
    EXPECT_EQ(flat, NewGraph(2000, 9));
    EXPECT_EQ(node, &flat.back());
    EXPECT_FALSE(RemoveGraphNode(flat, node));
}

TEST_F(Graphs, KeepBothEndsWhenCutOrShifted) {
    const Graph start{{0, 0}, {1000, 200}, {2000, 100}};
    const auto shifted = [&](int delta, int length) {
        Graph graph = start;
        ShiftGraph(graph, delta, length);
        return graph;
    };
    // Lengthening moves the last node, and even a length of 0 leaves two nodes. Shifted by -1500,
    // the start falls halfway from 200 to 100 and gets a node of 150. With every node shifted out,
    // the last value fills the whole length.
    EXPECT_EQ(shifted(0, 5000), (Graph{{0, 0}, {1000, 200}, {5000, 100}}));
    EXPECT_EQ(shifted(0, 0), (Graph{{0, 0}, {0, 200}}));
    EXPECT_EQ(shifted(-1500, 500), (Graph{{0, 150}, {500, 100}}));
    EXPECT_EQ(shifted(-3000, 500), NewGraph(500, 100));
}

TEST_F(Graphs, ArePickedAndDraggedWithinLimits) {
    Graph graph{{0, 0, 0, 100}, {1000, 200, 300, 0}, {3000, 200}};
    GraphNode* const middle = GraphNodeAt(graph, 1);
    // The curve is at 100 here and the hit test reaches 100 to either side, so 200 is the last
    // value that hits.
    EXPECT_EQ(GraphHitTest(graph, 500, 200).value, 100);
    EXPECT_TRUE(GraphHitTest(graph, 500, 200).hit);
    EXPECT_FALSE(GraphHitTest(graph, 500, 201).hit);
    EXPECT_EQ(PickGraphNode(graph, 990, 150, false, 1).part, GraphPart::Node);
    // The left handle of the node at 1000 is 300 long, so its end is at 700, near the point tried.
    EXPECT_EQ(PickGraphNode(graph, 710, 150, false, 1).part, GraphPart::LeftHandle);
    EXPECT_EQ(PickGraphNode(graph, 2000, 200, false, 1).node, nullptr);
    EXPECT_EQ(PickGraphNode(graph, 2000, 50, true, 1).node, &graph.front());
    EXPECT_TRUE(PickGraphHandle({.fixed = true}, {.position = 50}, 0, 1));
    EXPECT_FALSE(PickGraphHandle({.fixed = true}, {.position = 500}, 0, 1));

    // The node's left handle of 300 may not pass the first node, so the node can't go below 300.
    // The last node can't move in time at all.
    const GraphRange range = GraphDragLimits(graph, middle, GraphPart::Node);
    EXPECT_EQ(std::pair(range.minimum, range.maximum), std::pair(300, 3000));
    EXPECT_EQ(GraphDragLimits(graph, &graph.back(), GraphPart::Node).minimum, 3000);
    MoveGraphNode(graph, middle, 1400, 50, GraphPart::RightHandle);
    // Dragging the whole graph gives the middle node the same value, 70, instead of adding 70 to
    // its 200.
    MoveGraphNode(graph, &graph.front(), 0, 70, GraphPart::WholeGraph);
    EXPECT_EQ(*middle, (GraphNode{1000, 70, 300, 400}));
}

TEST_F(Graphs, EvaluateAsBezierCurves) {
    // With handles of a third of the span, x is linear in the curve's parameter: 3t^2 - 2t^3 at t = 1/4.
    const Graph eased{{29'000'000, 0, 0, 400}, {29'001'200, 255, 400, 0}};
    // The positions are above 2^24 = 16,777,216, where a float can no longer hold each
    // millisecond, so precision is lost unless the sum is done from the node or in a wider type.
    EXPECT_NEAR(GraphValueAt(eased, 29'000'300), 0.15625, 1e-5);
    EXPECT_NEAR(GraphValueAt({{0, 0}, {1000, 255}}, 250), 0.25, 1e-5);
    EXPECT_EQ(GraphValueAt({}, 5), 0);
    // 204 is the level of unchanged sound. Zero would be minus infinity in decibels and is held at
    // -96.
    EXPECT_EQ(GraphValueDb(NewGraph(1000, 204), 333), 0);
    EXPECT_EQ(GraphValueDb(NewGraph(1000, 0), 333), -96);
}

TEST_F(Graphs, ReachPlaybackAsABuffer) {
    ItemStruct* const video = AddAt(0, 0, 2000, OpenClip("a.clip"));
    video->CropH = 40;
    video->GraphsFlag = true;
    ASSERT_EQ(BuildItemGraphsBuffer(video).size(), 129u);
    const auto picture = media::ParseGraphBuffer(BuildItemGraphsBuffer(video)).value();
    EXPECT_EQ(picture.flags, 0x10000u);
    EXPECT_FLOAT_EQ(picture.records[media::kOpacityRecord].ValueAt(100), 1);
    EXPECT_EQ(picture.records[media::kKeptWidthRecord].ValueAt(100), 75);
    EXPECT_EQ(picture.records[media::kKeptHeightRecord].ValueAt(100), 100);

    ItemStruct* const audio = video->Partner;
    ASSERT_EQ(BuildItemGraphsBuffer(audio).size(), 2009u);
    // 20 dB is a factor of 10. The right volume graph is switched off, which counts as -96 dB, and
    // with the gain that makes -76. The old gain returns at the end of the test.
    const media::ScopedValue gain(MasterGain, 20.0);
    audio->GraphOn[kRightVolumeGraph] = false;
    audio->Graphs[kLeftPanGraph] = {{0, 0, 0, 10}, {500, 255, 20, 30}, {900, 0, 40, 0}};
    const auto sound = media::ParseGraphBuffer(BuildItemGraphsBuffer(audio)).value();
    EXPECT_FLOAT_EQ(sound.records[media::kLeftGainRecord].ValueAt(0), 10);
    EXPECT_NEAR(sound.records[media::kRightGainRecord].ValueAt(0), 1.585e-4, 1e-7);  // -76 dB
    std::vector<int> positions;
    // The handles become points of their own: 0 + 10, 500 - 20, 500 + 30 and 900 - 40 lie between
    // the three nodes.
    for (const auto& point : sound.records[media::kLeftPanRecord].points)
        positions.push_back(point.positionMs);
    EXPECT_EQ(positions, (std::vector{0, 10, 480, 500, 530, 860, 900}));
    // The range starts before the first node and runs past the last, so the held end values are
    // compared too.
    for (int ms = -100; ms < 1000; ms += 50) {
        EXPECT_NEAR(sound.records[media::kLeftPanRecord].ValueAt(ms),
                    GraphValueAt(audio->Graphs[kLeftPanGraph], ms), 1e-5);
    }
}

TEST_F(Graphs, KeepTheirSlopeWhenDrawnFarFromTheirNodes) {
    constexpr int kSize = 104;
    const win::DibSection picture(kSize, kSize);
    const win::BitmapDc dc(picture.Get());
    const auto pen = static_cast<HPEN>(GetStockObject(WHITE_PEN));
    const GraphStyle style{.curvePen = pen, .durationToPixels = [](int ms) { return ms; }};
    const Graph ramp{{0, 0}, {100'000, 255}};

    // At one pixel for each millisecond, the nodes lie 25,000 pixels to the left and nearly 75,000
    // to the right of this picture.
    ASSERT_TRUE(DrawGraph(ramp, dc, 25'000, 25'000 + kSize, 0, kSize, style));
    EXPECT_EQ(GetPixel(dc, 50, 75), RGB(255, 255, 255));
    // The range begins after the last node, so there is nothing to draw.
    EXPECT_FALSE(DrawGraph(ramp, dc, 100'001, 100'100, 0, kSize, style));
}

}  // namespace
}  // namespace corvel
