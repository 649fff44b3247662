/*
 * Checks the byte form of a ParameterBlock and the evaluation of its records. Blocks are written
 * and parsed, in some tests cut, damaged or overwritten in between, and records are read as
 * constants, keys or interpolated values. Times are stored in thousandths and asked for as
 * fractions, so ValueAt(0.4) looks at time 400.
 */
#include "libs/media/parameter_block.h"

#include <gtest/gtest.h>

#include <cmath>

#include "libs/media/bytes.h"

namespace media {
namespace {

ParameterBlock SampleBlock() {
    const KeyFrame curve[] = {{0, 1.5f, 0, 200}, {400, -2, 100, 50}, {1000, 8, 300, 0}};
    return {
        .viewFlags = 0x48,
        .records = {ParameterRecord::Ramp(-7, 300, 0), ParameterRecord::FromKeys(curve, ParamFlags::kBezier)},
        .name = "slow"};
}

TEST(ParameterBlock, IsStoredFieldByFieldWithWholeValuesAsIntegers) {
    ByteWriter expected;
    for (const int32_t word : {8, 2, /* whole */ 2, 0, -7, 1000, 300, /* fractional */ 2, 0})
        expected.I32(word);
    expected.F32(1);
    expected.I32(1000);
    expected.F32(-0.25f);
    expected.Text("ab", 4);

    const ParameterBlock block{
        8,
        {ParameterRecord::Ramp(-7, 300, 0), ParameterRecord::Ramp(1, -0.25f, ParamFlags::kFractional)},
        "ab"};
    EXPECT_EQ(ParseParameterBlock(expected.View()), block);
    EXPECT_EQ(WriteParameterBlock(block), expected.Take());
}

TEST(ParameterBlock, ValuesReadBackWithoutKnowingTheirKind) {
    for (const uint32_t flags : {0u, ParamFlags::kFractional}) {
        for (const float value : {0.0f, -0.0f, 1.0f, -1.0f, 37.5f, -1e-20f, 8388607.0f, -8388608.0f, 3e38f}) {
            EXPECT_EQ(ParameterRecord::Ramp(value, value, flags).ConstantValue(), value) << value;
        }
        EXPECT_EQ(ParameterRecord::Ramp(NAN, INFINITY, flags).ConstantValue(), 0);
    }
}

TEST(ParameterBlock, KeysAreJoinedByStraightLinesAndHeldOutside) {
    // Two keys at 700 make a jump. The line from 300 climbs towards 50, giving 10 + 40 * 100 / 400
    // = 20 at 0.4, while 0.8 lies halfway from -4 to -8.
    const KeyFrame keys[] = {{100, 10}, {300, 10}, {700, 50}, {700, -4}, {900, -8}};
    const auto record = ParameterRecord::FromKeys(keys, 0);
    const std::pair<double, float> cases[] = {{-1, 10},         {0.2, 10}, {0.4, 20},
                                              {0.3005, 10.05f}, {0.8, -6}, {2, -8}};
    for (const auto& [time, value] : cases) EXPECT_NEAR(record.ValueAt(time), value, 1e-4) << time;
    EXPECT_FALSE(record.ConstantValue());
}

TEST(ParameterBlock, BezierKeysKeepTheirHandlesAndEase) {
    // The last two numbers of a key are the reach of its handles before and after it. The first
    // segment thus has control points at x = 0, 400, 400, 800 and y = 0, 0, 100, 100. Three keys
    // and two handles for each of two segments make 7 points.
    const KeyFrame keys[] = {{0, 0, 0, 400}, {800, 100, 400, 50}, {1000, 0, 20, 0}};
    const auto record = ParameterRecord::FromKeys(keys, ParamFlags::kBezier);
    EXPECT_EQ(record.PointCount(), 7u);
    EXPECT_EQ(record.Keys(ParamFlags::kBezier), std::vector(std::begin(keys), std::end(keys)));
    // A quarter of the way along the first segment the curve is at x = 237.5, y = 15.625.
    EXPECT_NEAR(record.ValueAt(0.2375, ParamFlags::kBezier), 15.625, 0.05);
}

TEST(ParameterBlock, IsRefusedWhenARecordIsCutOrOverstated) {
    Bytes bytes = WriteParameterBlock(SampleBlock());
    // The name ends the block and takes its length plus two bytes. A cut inside it is tolerated; a
    // cut anywhere before it is not.
    const size_t recordsEnd = bytes.size() - SampleBlock().name.size() - 2;
    for (size_t size = 0; size <= bytes.size(); ++size) {
        EXPECT_EQ(ParseParameterBlock(ByteSpan(bytes).first(size)).has_value(), size >= recordsEnd) << size;
    }
    for (const size_t countAt : {4, 8}) {
        Bytes damaged = bytes;
        // The count 2 becomes 0x20000002. At eight bytes a point, a 32-bit product would be 16,
        // just the size of the two points that are there.
        damaged[countAt + 3] = 0x20;  // times eight, this wraps to nothing in 32 bits
        EXPECT_FALSE(ParseParameterBlock(damaged));
    }
}

TEST(ParameterBlock, OverwritingOneParameterLeavesTheRest) {
    Bytes bytes = WriteParameterBlock(SampleBlock());
    ASSERT_TRUE(OverwriteParameter(bytes, 1, 1, ParamFlags::kBezier));
    EXPECT_FALSE(OverwriteParameter(bytes, 2, 1, 0));
    const auto block = ParseParameterBlock(bytes).value();
    EXPECT_EQ(block.records[0], SampleBlock().records[0]);
    // The record becomes constant through its values alone; the middle key keeps its time and
    // handles.
    EXPECT_EQ(block.records[1].ConstantValue(), 1);
    EXPECT_EQ(block.records[1].Keys(ParamFlags::kBezier)[1], (KeyFrame{400, 1, 100, 50}));
    EXPECT_EQ(block.name, "slow");
}

}  // namespace
}  // namespace media
