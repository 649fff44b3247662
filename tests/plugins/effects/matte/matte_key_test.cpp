// The matte's key on 64 x 64 RGBA through the installed module. Rows count from the bottom; with the shapes
// symmetric top to bottom that is the same as from the top.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "tests/plugins/effects/matte/matte_shapes.h"
#include "tests/plugins/effects/support/effect_host.h"

namespace plugin::matte {
namespace {

constexpr char kModule[] = "EFFECTS\\mattecut.vfx";
constexpr uint32_t kColor = 0x80336699;

struct Sample {
    int x, y;
    int alpha;
};

struct KeyCase {
    const char* name;
    media::Bytes block;
    int frame = 0;
    uint32_t fieldFlags = 0;
    std::vector<Sample> samples;
    int tolerance = 0;
};

// 20.104's sums for an edge on a pixel boundary: 63 outside, 191 inside.
std::vector<Sample> SquareFrom16To48() {
    std::vector<Sample> samples = {{32, 32, 255}, {0, 0, 0}, {63, 63, 0}, {0, 63, 0}};
    for (const int along : {20, 32, 40}) {
        samples.insert(samples.end(), {{15, along, 63},
                                       {16, along, 191},
                                       {47, along, 191},
                                       {48, along, 63},
                                       {along, 15, 63},
                                       {along, 16, 191},
                                       {along, 47, 191},
                                       {along, 48, 63}});
    }
    return samples;
}

MatteDocument Moving(std::vector<Vec2> from, std::vector<Vec2> to) {
    MatteDocument matte = MatteWith(0, std::move(from));
    MatteDocument later = MatteWith(10, std::move(to));
    matte.keys.insert(*later.keys.begin());
    return matte;
}

TEST(MatteKey, KeysTheFrameByItsShapes) {
    MatteDocument uneven = Moving(Square(25, 75), Square(25, 75));
    MatteNode fifth = MatteNode::Corner({50, 80});
    fifth.index = 4;
    uneven.keys.at(10).shapes[0].nodes.push_back(fifth);
    // The side that closes the square bows out to the left, to 10 % at the middle row.
    MatteDocument bowed = MatteWith(0, Square(25, 75));
    auto& corners = bowed.keys.at(0).shapes[0].nodes;
    ASSERT_EQ(corners.size(), 4u);
    corners[3].handleB = {5, 65};
    corners[0].handleA = {5, 35};

    const KeyCase cases[] = {
        {"level 0", BlockOf(MatteWith(0, Square(25, 75))), 0, 0, SquareFrom16To48()},
        {"level 128",
         BlockOf(MatteWith(0, Square(25, 75), 128)),
         0,
         0,
         {{32, 32, 127}, {24, 40, 127}, {0, 0, 0}},
         24},
        {"level 255", BlockOf(MatteWith(0, Square(25, 75), 255)), 0, 0, {{32, 32, 0}, {0, 0, 0}}},
        {"halfway between keys", BlockOf(Moving(Box(0, 25, 50, 75), Box(50, 25, 100, 75))), 5, 0,
         SquareFrom16To48()},
        // The even rows follow the shapes half a frame later (t = 0.55, the left edge at 17.6 pixels).
        {"by fields",
         BlockOf(Moving(Box(0, 25, 50, 75), Box(50, 25, 100, 75))),
         5,
         FieldFlag::kFielded,
         {{15, 33, 63}, {16, 33, 191}, {17, 33, 255}, {16, 32, 63}, {17, 32, 127}, {18, 32, 191}}},
        {"node counts differ", BlockOf(uneven), 5, 0, {{32, 32, 0}, {0, 0, 0}, {20, 20, 0}}},
        {"closed by a curve", BlockOf(bowed), 0, 0, {{8, 32, 255}, {3, 32, 0}, {48, 32, 63}}},
    };
    for (const KeyCase& row : cases) {
        SCOPED_TRACE(row.name);
        test::OpenedEffect matte(kModule, 1, 0, row.block);
        const test::EffectPicture input(64, 64, kColor);
        const test::EffectPicture output =
            matte.Execute({input}, {.position = row.frame, .length = 10, .fieldFlags = row.fieldFlags});
        for (const Sample& sample : row.samples) {
            SCOPED_TRACE(testing::Message() << "at " << sample.x << ", " << sample.y);
            EXPECT_NEAR(static_cast<int>(output.At(sample.x, sample.y) >> 24), sample.alpha, row.tolerance);
        }
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) ASSERT_EQ(output.At(x, y) & 0xFFFFFF, kColor & 0xFFFFFF);
        }
    }
}

// GDI pads a monochrome bitmap's rows to 16-bit words, so at an odd width each row has a spare byte.
TEST(MatteKey, KeysOddWidthsRowByRow) {
    test::OpenedEffect matte(kModule, 1, 0, BlockOf(MatteWith(0, Square(25, 75))));
    const test::EffectPicture output = matte.Execute({test::EffectPicture(33, 17, kColor)});
    const auto alpha = [&](int x, int y) { return static_cast<int>(output.At(x, y) >> 24); };
    EXPECT_EQ(alpha(16, 8), 255);
    for (int y = 0; y < 17; ++y) {
        for (int x = 0; x < 33; ++x) {
            ASSERT_EQ(alpha(x, y), alpha(32 - x, y)) << x << ", " << y;
            ASSERT_EQ(alpha(x, y), alpha(x, 16 - y)) << x << ", " << y;
        }
    }
}

TEST(MatteKey, LeavesTheFrameWithoutKeyFramesOrWithADamagedBlock) {
    MatteDocument matte = MatteWith(0, Square(25, 75));
    media::Bytes cut = BlockOf(matte);
    cut.resize(4 + 32 + 8 + 10 + 65 * 3);  // within the last node
    media::Bytes infinite = BlockOf(matte);
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    std::memcpy(&infinite[4 + 32 + 8 + 10], &notANumber, sizeof notANumber);
    media::Bytes prefixTooLong = BlockOf(matte);
    prefixTooLong[1] = 0xFF;

    // Cut inside the count of the prefix.
    const media::Bytes cutCount[] = {{7}, {7, 0}, {7, 0, 0}};

    const media::Bytes blocks[] = {BlockOf(MatteDocument()),
                                   {0, 0, 0, 0},
                                   cut,
                                   infinite,
                                   prefixTooLong,
                                   cutCount[0],
                                   cutCount[1],
                                   cutCount[2]};
    for (const media::Bytes& block : blocks) {
        test::OpenedEffect effect(kModule, 1, 0, block);
        // The instance keeps the block as the project stored it.
        EXPECT_EQ(effect.data, block) << block.size() << " bytes";
        const test::EffectPicture input = test::EffectPicture::Noise(64, 64, 7);
        EXPECT_EQ(effect.Execute({input}, {.position = 3}), input);
    }
}

TEST(MatteKey, AnswersAsItsInterfaceSays) {
    const test::OpenedEffect matte(kModule);
    EXPECT_EQ(matte.Info().Flags, EffectInfoFlag::kResultInFirstInput | EffectInfoFlag::kOwnOpacity);
    EXPECT_STREQ(matte.Info().Name, "Garbage Matte Tool");
    EXPECT_STREQ(matte.Info().Description, "This effect is a tool to create free drawn mattes");
    EXPECT_EQ(matte.Info().HasIcon, 1);
    EXPECT_EQ(matte.data, media::Bytes(4));  // a new instance's block is the prefix of an empty matte

    EffectQueryRecord query;
    ASSERT_EQ(CALL_PLUGIN(matte.Module(), AVFILE_QueryInterfaceEffect, &query), 1);
    EXPECT_STREQ(query.DeviceID, "615241A9-9801-11d1-9F7A-080036460C03");
    EXPECT_STREQ(query.DeviceIID, "615241A9-9801-11d1-9F7A-080036460C03");
    EXPECT_EQ(query.Capabilities, 3u);
    EXPECT_EQ(query.EffectCount, 1);
}

}  // namespace
}  // namespace plugin::matte
