// What the transitions draw. Rows count from the bottom.
#include <gtest/gtest.h>

#include <numbers>

#include "libs/media/text.h"
#include "tests/plugins/effects/support/effect_host.h"
#include "tests/support/compare.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

namespace test {
namespace {

// The diagonal is 800.
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Position 5 in a length of 10, so an edge that crosses the 640 columns evenly stands at 320.
constexpr EffectTime kHalfWay = {5, 10};

// Multiplying by 0x010101 copies the level into the three colour bytes, so 40 becomes 0x282828.
// The level has to stay within 255, or it would carry into the next byte.
constexpr uint32_t Grey(uint32_t level) {
    return media::kAlphaMask | level * 0x010101;
}

// One effect and how to run it: the module, which of the module's effects to open, the settings to
// change by index, and the moment to draw. A setting that is not listed keeps the value the effect
// opens with.
struct Take {
    const char* module;
    int number = 1;
    std::vector<std::pair<int, float>> values = {};
    EffectTime time = kHalfWay;

    // Opens a new effect for each picture, so settings from one take cannot leak into the next and
    // the same Take can be drawn repeatedly.
    EffectPicture Render(std::vector<EffectPicture> inputs) const {
        OpenedEffect effect(media::Format("TRANS\\%s.tra", module), number);
        for (const auto& [index, value] : values) effect.Set(index, value);
        return effect.Execute(std::move(inputs), time);
    }
    // Two flat pictures of the full size, both in the pixel format that guid names.
    EffectPicture Render(uint32_t outgoing, uint32_t incoming, const char* guid = FormatId::kRgba) const {
        return Render({{kWidth, kHeight, outgoing, guid}, {kWidth, kHeight, incoming, guid}});
    }
};

// A pixel to look at and the grey it must have, alpha included, since Grey sets the alpha bits.
struct Probe {
    int x, y;
    uint32_t level;
};

struct Case {
    const char* what;
    Take take;
    std::vector<Probe> probes;
};

// Compares the pixels exactly, without a tolerance, so the expected levels include the rounding of
// the drawing code.
void ExpectLevels(const Case& row, const EffectPicture& result) {
    for (const auto& [x, y, level] : row.probes)
        EXPECT_EQ(result.At(x, y), Grey(level)) << row.what << " at " << x << ", " << y;
    // The probes look at a few points only. This counts over the whole picture, where no pixel may
    // still hold the kUnwritten marker.
    EXPECT_EQ(std::count(result.Pixels().begin(), result.Pixels().end(), kUnwritten), 0) << row.what;
}

// From black to white, so a level tells the incoming picture's share. YUVA is stored the other way up.
void ExpectFromBlackToWhite(std::initializer_list<Case> cases) {
    for (const Case& row : cases) {
        // Each case has to give the same levels in both formats, so a probe holds for either one
        // and its row needs no turning.
        for (const char* guid : {FormatId::kRgba, FormatId::kYuva})
            ExpectLevels(row, row.take.Render(Grey(0), Grey(255), guid));
    }
}

// Footage: its alpha bytes mean nothing.
std::vector<EffectPicture> Footage() {
    // The two pictures have to differ, or the tests below could not tell which of them came
    // through.
    std::vector pictures = {EffectPicture::Noise(kWidth, kHeight, 1),
                            EffectPicture::Noise(kWidth, kHeight, 2)};
    // With this flag the transitions must write opaque pixels whatever the alpha bytes hold. That
    // is why expected pictures go through Opaque or get kAlphaMask.
    for (EffectPicture& picture : pictures) picture.format.Flags = ImageFlag::kAlphaInvalid;
    return pictures;
}

// Works on its own copy, so the caller's inputs keep their alpha bytes for the next take.
EffectPicture Opaque(EffectPicture picture) {
    media::MakeOpaque(picture.Image().Pixels());
    return picture;
}

// A view into the picture, not a copy. A temporary may be passed only where the bytes are used up
// within the same expression, as in the calls to Near.
media::ByteSpan BytesOf(const EffectPicture& picture) {
    return media::AsBytes(picture.Pixels().data(), picture.Pixels().size_bytes());
}

// Five modules at their first effect and the 16 effects of maskwipes make 21 takes. The tests that
// loop over them cover a new transition once it is listed here.
std::vector<Take> AllTransitions() {
    std::vector<Take> all = {{"wipe"}, {"twinwipe"}, {"clock"}, {"iris"}, {"leafturn"}};
    for (int number = 1; number <= 16; ++number) all.push_back({"maskwipes", number});
    return all;
}

TEST(Transitions, BeginWithTheOutgoingPictureUnchanged) {
    const auto inputs = Footage();
    for (auto take : AllTransitions()) {
        // Only the position changes, so the length of 10 stays and the share is 0 of 10.
        take.time.position = 0;
        EXPECT_TRUE(take.Render(inputs) == Opaque(inputs[0])) << take.module << take.number;
    }
}

TEST(Transitions, CanEndWithTheIncomingPictureUnchanged) {
    const auto inputs = Footage();
    // The first four takes are drawn half way and reach the full incoming picture through their
    // settings alone. Effect 16 of maskwipes shrinks the outgoing picture with time instead: at
    // 999 of 1000 it would measure 0.64 by 0.48 pixels, and nothing of it may be left.
    const Take ends[] = {{"wipe", 1, {{1, 50}}},
                         {"wipe", 1, {{0, 135}, {1, 50}, {2, 50}}},
                         {"twinwipe", 1, {{1, 100}}},
                         {"iris", 1, {{2, 100}}},
                         {"maskwipes", 16, {}, {999, 1000}}};
    // The slanted wipe is the only take with more than one setting, and that is how the tolerance
    // of 4 finds it. Another take with several settings would get the looser comparison too.
    for (const auto& take : ends) {
        // The band of a slanted wipe may still touch the last corner.
        EXPECT_TRUE(
            Near(BytesOf(take.Render(inputs)), BytesOf(Opaque(inputs[1])), take.values.size() > 1 ? 4 : 0))
            << take.module;
    }
}

TEST(Transitions, RefuseInputsOfAnotherSize) {
    for (const auto& take : AllTransitions()) {
        const OpenedEffect effect(media::Format("TRANS\\%s.tra", take.module), take.number);
        // The narrower picture takes each place in turn, so checking just one of the two inputs is
        // not enough to pass.
        for (const int odd : {0, 1}) {
            std::vector inputs(2, EffectPicture(16, 12, 0));
            inputs[odd] = EffectPicture(8, 12, 0);
            // Filled with the marker beforehand, so that the comparison after the refusal shows
            // any pixel written before the sizes were checked.
            EffectPicture output(16, 12, kUnwritten);
            EXPECT_FALSE(effect.ExecuteInto(inputs, output, kHalfWay)) << take.module << take.number;
            EXPECT_TRUE(output == EffectPicture(16, 12, kUnwritten));
        }
    }
}

TEST(Transitions, RenderEachFieldAtItsOwnTime) {
    // Takes its own copy of the take, because it replaces the time. Inputs of 64 by 48 are enough
    // to tell the fields apart.
    const auto render = [](Take take, EffectTime time) {
        take.time = time;
        return take.Render({{64, 48, Grey(40)}, {64, 48, Grey(200)}});
    };
    for (const auto& take : AllTransitions()) {
        // Position 3 of 10 is 6 of 20, and the second field comes half a position later, at 7 of
        // 20. The doubled length expresses that moment in whole numbers.
        const EffectPicture early = render(take, {6, 20}), late = render(take, {7, 20});
        // If both moments looked alike, the comparison by rows below would pass without proving
        // anything.
        ASSERT_FALSE(early == late) << take.module << take.number;
        for (const uint32_t flags : {FieldFlag::kFielded, FieldFlag::kMask}) {
            const EffectPicture fielded = render(take, {3, 10, flags});
            int wrong = 0;
            for (int y = 0; y < 48; ++y) {
                // With kFielded the even rows, counted from the bottom, show the early moment and
                // the odd rows the late one. With kMask it is the other way round.
                const EffectPicture& expected = (y % 2 == 0) == (flags == FieldFlag::kMask) ? late : early;
                for (int x = 0; x < 64; ++x) wrong += fielded.At(x, y) != expected.At(x, y);
            }
            EXPECT_EQ(wrong, 0) << take.module << take.number << ", flags " << flags;
        }
    }
}

TEST(Wipe, PlacesItsEdgeAndBand) {
    // These probes serve 0, 360 and 0.03 degrees alike. Columns 9 and 600 must agree in row 240,
    // so the band has to lie level on rows 200 to 280.
    const std::vector<Probe> incomingAbove = {{9, 200, 0}, {9, 240, 126}, {600, 240, 126}, {9, 280, 255}};
    const std::vector<Probe> incomingBelow = {{9, 200, 255}, {9, 260, 62}, {9, 280, 0}};
    // The default band is 80 pixels wide around the edge, from column 280 to 360, so 126 in column
    // 320 is about half. By field, row 0 is drawn at 5 of 10 with its edge at 320, and row 479, an
    // odd one, at 5.5 of 10 with its edge at 0.55 * 640 = 352.
    ExpectFromBlackToWhite({
        {"default", {"wipe"}, {{279, 0, 255}, {280, 0, 254}, {320, 479, 126}, {360, 9, 0}}},
        {"hard, by field",
         {"wipe", 1, {{3, 0}}, {5, 10, FieldFlag::kFielded}},
         {{319, 0, 255}, {320, 0, 0}, {351, 479, 255}, {352, 479, 0}}},
        {"from the right", {"wipe", 1, {{0, 270}}}, {{280, 9, 0}, {300, 9, 62}, {360, 9, 255}}},
        {"slanted",
         {"wipe", 1, {{0, 45}, {3, 0}}},
         {{330, 251, 255}, {330, 249, 0}, {0, 0, 255}, {639, 479, 0}}},
        {"0 degrees", {"wipe", 1, {{0, 0}}}, incomingAbove},
        {"360 degrees", {"wipe", 1, {{0, 360}}}, incomingAbove},
        {"almost 0 degrees", {"wipe", 1, {{0, 0.03f}}}, incomingAbove},
        {"180 degrees", {"wipe", 1, {{0, 180}}}, incomingBelow},
        {"almost 180 degrees", {"wipe", 1, {{0, 180.03f}}}, incomingBelow},
    });
}

TEST(DoubleWipe, OpensFromItsCentreLine) {
    // Half open, the centred strip reaches 208 pixels to each side, which is half of 400 + 16, and
    // the outer 16 are band. Upright that gives columns 112 to 528, full from 128 up to 512; level
    // it gives rows 32 to 448.
    ExpectFromBlackToWhite({
        {"default",
         {"twinwipe"},
         {{111, 300, 0}, {120, 300, 127}, {128, 300, 255}, {511, 300, 255}, {520, 300, 126}, {528, 300, 0}}},
        {"level",
         {"twinwipe", 1, {{0, 0}}},
         {{9, 31, 0}, {9, 40, 126}, {9, 48, 255}, {9, 440, 126}, {9, 448, 0}}},
        {"band leaving the frame", {"twinwipe", 1, {{0, 180}, {1, 60}}}, {{9, 0, 142}, {9, 7, 255}}},
        {"hard, slanted, off centre",
         {"twinwipe", 1, {{0, 45}, {1, 10}, {2, 0}, {3, -25}}},
         {{160, 240, 255}, {360, 440, 255}, {230, 240, 255}, {240, 240, 0}, {80, 240, 0}}},
    });
}

// A share of the incoming picture that grows evenly across the frame, cut to 0 and 1.
struct Ramp {
    // The share at column x and row y is atOrigin + perColumn * x + perRow * y. Points solves this
    // for y and divides by perRow, so an upright edge cannot be described.
    double atOrigin, perColumn, perRow;  // perRow is not 0

    // Three points of the plane in ImageMagick's terms, where rows count as the bytes do.
    std::string Points() const {
        std::string points;
        // Two points of equal share in the outer columns and a third of another share do not lie
        // on one line, so they fix the plane. For the level wipe, with atOrigin -2.5 and perRow
        // 1/80, they lie at rows 240, 240 and 220.
        for (const auto& [x, share] : {std::pair{0, 0.5}, {kWidth - 1, 0.5}, {0, 0.25}}) {
            const double y = (share - atOrigin - perColumn * x) / perRow;
            points += media::Format("%d,%.6f gray(%.4f%%) ", x, y, share * 100);
        }
        return points;
    }
};

// The picture of the smaller of the ramps, as ImageMagick draws it.
media::Bytes DrawnRamps(const Ramp& first, const Ramp& second) {
    const std::string plane =
        media::Format("-size %dx%d xc:black -sparse-color Barycentric", kWidth, kHeight);
    // Darken keeps the lesser value of each pixel, which cuts a strip out of a rising and a
    // falling ramp. Passing the same ramp twice leaves it as it is, which is how the single wipe
    // uses this.
    Shell("convert " + plane + " '" + first.Points() + "' '(' " + plane + " '" + second.Points() +
          "' ')' -compose darken -composite -depth 8 expected.bgra");
    return ReadBytes("expected.bgra");
}

// Edges close to level are slanted by a fraction of a pixel across the frame, and lie where a level edge
// would. The wipe's band is 80 pixels wide and starts at row 200 of the centre column when the incoming
// picture is above it (at 280 when below); the double wipe at 40 per cent opens 166.4 pixels to both sides of
// its centre line, the last 16 of them band. Within a tenth of a degree of level the opening is drawn level,
// in whole rows, which at the frame's sides moves its edges by about a row: 16 levels of its band.
TEST(Wipes, KeepTheirBandAtAnglesNearLevel) {
    for (const float angle : {0.f, 0.05f, 0.1f, 0.3f, 179.7f, 179.9f, 180.f, 180.05f, 180.1f, 180.3f, 359.7f,
                              359.9f, 359.95f, 360.f}) {
        SCOPED_TRACE(angle);
        const double radians = angle * std::numbers::pi / 180;
        const double sine = std::sin(radians), cosine = std::cos(radians);

        const double bandStart = cosine > 0 ? 200 : 280, band = 80;
        // This is ((320 - x) * sine + (y - bandStart) * cosine) / band written out by column and
        // row. In the middle of the frame it gives 40 / 80 = 0.5 at 0 degrees and (240 - 280) * -1
        // / 80 = 0.5 at 180.
        const Ramp acrossEdge = {(320 * sine - bandStart * cosine) / band, -sine / band, cosine / band};
        const Take wipe{"wipe", 1, {{0, angle}}};
        // One row of this band is 255 / 80, about 3.2 levels, so a tolerance of 3 does not let the
        // edge slip by a whole row.
        EXPECT_TRUE(Near(BytesOf(wipe.Render(Grey(0), Grey(255))), DrawnRamps(acrossEdge, acrossEdge), 3))
            << "wipe";

        const double opening = 166.4, edgeBand = 16;
        const double fromCentre = 240 * cosine - 320 * sine;  // the centre line's distance from the origin
        // At 0 degrees this ramp falls from 1 at row 390.4 to 0 at row 406.4, and the other one
        // rises from 0 at row 73.6 to 1 at row 89.6. The lesser of the two is the opening with
        // both its bands.
        const Ramp below = {(opening + fromCentre) / edgeBand, sine / edgeBand, -cosine / edgeBand};
        const Ramp above = {(opening - fromCentre) / edgeBand, -sine / edgeBand, cosine / edgeBand};
        const Take twin{"twinwipe", 1, {{0, angle}, {1, 40}}};
        EXPECT_TRUE(Near(BytesOf(twin.Render(Grey(0), Grey(255))), DrawnRamps(below, above), 20))
            << "double wipe";
    }
}

TEST(Clock, SweepsCounterClockwise) {
    // Angles start at the right and grow towards the top. From 225 degrees a quarter turn ends at
    // 315, so 100 rows below the centre the sector lies between columns 220 and 420. From 270
    // degrees a half turn passes 0 and fills the right side. A share of 0 must leave even the
    // pixels at the start ray untouched.
    ExpectFromBlackToWhite({
        {"default", {"clock"}, {{320, 400, 255}, {20, 300, 255}, {320, 100, 0}, {620, 200, 0}}},
        {"a quarter",
         {"clock", 1, {{0, 90}, {4, 25}}},
         {{100, 400, 255}, {297, 470, 255}, {313, 470, 129}, {328, 470, 0}, {100, 100, 0}}},
        {"below the centre",
         {"clock", 1, {{0, 225}, {3, 0}, {4, 25}}},
         {{218, 140, 0}, {222, 140, 255}, {418, 140, 255}, {422, 140, 0}, {320, 400, 0}}},
        {"across 0 degrees",
         {"clock", 1, {{0, 270}}},
         {{500, 100, 255}, {500, 400, 255}, {100, 400, 0}, {100, 100, 0}}},
        {"moved centre", {"clock", 1, {{2, 25}}}, {{320, 400, 255}, {320, 300, 0}}},
        {"nothing, from 360 degrees", {"clock", 1, {{0, 360}, {4, 0}}}, {{600, 240, 0}, {600, 239, 0}}},
    });
}

TEST(Iris, OpensAnEllipseWithASoftRim) {
    // The default band lies between 160 and 240 pixels from the centre, with its middle at 200.
    // Setting 4 flattens the ellipse: at 50 the half axes are 240 and 120, and turned upright that
    // puts the edges at 352 + 120 = 472 and 312 - 240 = 72. At 100 only the row of the centre is
    // left.
    ExpectFromBlackToWhite({
        {"default, centred on 352, 312",
         {"iris"},
         {{511, 312, 255}, {552, 312, 127}, {152, 312, 127}, {352, 112, 127}, {592, 312, 0}, {112, 312, 0}}},
        {"hard", {"iris", 1, {{3, 0}}}, {{591, 312, 255}, {592, 312, 0}, {113, 312, 255}, {112, 312, 0}}},
        {"all band", {"iris", 1, {{3, 60}}}, {{352, 312, 127}}},
        {"upright",
         {"iris", 1, {{3, 0}, {4, 50}, {5, 90}}},
         {{471, 312, 255}, {472, 312, 0}, {352, 73, 255}, {352, 71, 0}}},
        {"turned", {"iris", 1, {{3, 0}, {4, 50}, {5, 45}}}, {{452, 412, 255}, {252, 412, 0}}},
        {"a line", {"iris", 1, {{3, 0}, {4, 100}}}, {{400, 312, 255}, {352, 313, 0}}},
    });
}

// At 45 degrees and 25 per cent the fold cuts 280 pixels off both borders, and the flap is that square's
// half.
TEST(PageCurl, FoldsTheCornerThatTheAnglePointsTo) {
    constexpr uint32_t kPage = 200, kIncoming = 10;
    // Positions are measured from the turned corner. The fold is the line x + y = 280, so 40, 40
    // lies beyond it and shows the incoming picture.
    const Probe fromCorner[] = {
        {40, 40, kIncoming}, {210, 210, 255},  // the light line
        {175, 175, 74},                        // half way to it: 1 - sin(45 degrees)
        {340, 10, 58},                         // the same on the page beside the flap
        {270, 300, kPage},   {600, 400, kPage},
    };
    for (const float angle : {45, 135, 225, 315}) {
        Case row{"corner", {"leafturn", 1, {{3, angle}, {4, 25}}}};
        // 225 degrees points to the lower left corner, where the positions hold as they stand. The
        // other angles mirror them: at 45 degrees, the upper right, 40, 40 becomes 600, 440.
        for (const auto& [x, y, level] : fromCorner)
            row.probes.push_back(
                {angle < 90 || angle > 270 ? kWidth - x : x, angle < 180 ? kHeight - y : y, level});
        SCOPED_TRACE(angle);
        ExpectLevels(row, row.take.Render(Grey(kPage), Grey(kIncoming)));
    }

    const Take lowLight{"leafturn", 1, {{0, 100}, {1, 50}, {2, 0}, {3, 225}, {4, 25}, {5, 25}}};
    const EffectPicture result = lowLight.Render(Grey(kPage), Grey(kIncoming));
    // The light line runs across the flap at the share in setting 5: from the fold at 140 towards
    // the tip at 280, 25 per cent is 140 + 35 = 175. Its colour comes from the first three
    // settings, where 100, 50 and 0 per cent give FF, 7F and 00.
    EXPECT_EQ(result.At(175, 175), 0xFFFF7F00);
    // The loop above found the plain page at this point, so it is the lower light that stretches
    // the shadow this far. The next probe lies past its end.
    EXPECT_EQ(result.At(270, 300), Grey(120));  // in the flap's shadow
    EXPECT_EQ(result.At(270, 380), Grey(kPage));
}

TEST(Geometric, SlidesAndPushesMoveWholePictures) {
    const auto inputs = Footage();
    // Where the incoming picture's origin stands half way. Effects 1 to 4 and 5 to 8 use the same
    // four directions in this order.
    const POINT incomingAt[] = {{320, 0}, {-320, 0}, {0, 240}, {0, -240}};
    for (int number = 1; number <= 8; ++number) {
        const EffectPicture result = Take{"maskwipes", number}.Render(inputs);
        const auto [dx, dy] = incomingAt[(number - 1) % 4];
        const bool pushed = number > 4;
        int wrong = 0;
        for (int y = 0; y < kHeight; y += 7) {
            for (int x = 0; x < kWidth; ++x) {
                const bool incoming = x >= dx && x < dx + kWidth && y >= dy && y < dy + kHeight;
                // A slide leaves the outgoing picture in place, a push moves it along. At column
                // 100, effect 1 shows outgoing column 100 and effect 5 shows 100 + 320 = 420; at
                // column 400 both show incoming column 80.
                const uint32_t expected =
                    incoming ? inputs[1].At(x - dx, y - dy) : inputs[0].At(x + pushed * dx, y + pushed * dy);
                wrong += result.At(x, y) != (expected | media::kAlphaMask);
            }
        }
        EXPECT_EQ(wrong, 0) << number;
    }
}

TEST(Geometric, PushLeftMatchesImageMagick) {
    // Row 0 is the bottom one here and the top one to ImageMagick, which makes no difference to a
    // push sideways.
    const auto inputs = Footage();
    WriteBytes("outgoing.bgra", BytesOf(inputs[0]));
    WriteBytes("incoming.bgra", BytesOf(inputs[1]));
    Shell(
        "convert -size 640x480 -depth 8 xc:black '(' outgoing.bgra -alpha opaque ')' -geometry -320+0 "
        "-composite "
        "'(' incoming.bgra -alpha opaque ')' -geometry +320+0 -composite expected.bgra");
    EXPECT_TRUE(Near(BytesOf(Take{"maskwipes", 5}.Render(inputs)), ReadBytes("expected.bgra"), 0));
}

TEST(Geometric, APushHasNoSeamBetweenPixels) {
    for (int number = 5; number <= 8; ++number) {
        // At 3 of 7 the edge falls between pixels, at 640 * 3 / 7 = 274.3 columns or 205.7 rows.
        // With two equal pictures, any gap or blend with the background there would show.
        const Take push{"maskwipes", number, {}, {3, 7}};
        EXPECT_TRUE(push.Render(Grey(200), Grey(200)) == EffectPicture(kWidth, kHeight, Grey(200))) << number;
    }
}

TEST(Geometric, WipesTrailTheirBand) {
    // Unlike the plain wipe, the band lies wholly behind the edge: moving left, the edge is at
    // column 320 and the incoming picture is full 160 pixels further, at 480. By field, odd rows
    // again stand at 352.
    ExpectFromBlackToWhite({
        {"left", {"maskwipes", 9}, {{320, 9, 0}, {400, 9, 126}, {480, 9, 255}}},
        {"right", {"maskwipes", 10}, {{320, 9, 0}, {240, 9, 126}, {160, 9, 255}}},
        {"top", {"maskwipes", 11}, {{9, 240, 0}, {9, 320, 126}, {9, 400, 255}}},
        {"bottom", {"maskwipes", 12}, {{9, 240, 0}, {9, 160, 126}, {9, 80, 255}}},
        {"hard, by field",
         {"maskwipes", 10, {{0, 0}}, {5, 10, FieldFlag::kFielded}},
         {{319, 0, 255}, {320, 0, 0}, {351, 1, 255}, {352, 1, 0}}},
    });
}

TEST(Geometric, PicturesShrinkToTheCentre) {
    constexpr uint32_t kOutgoing = Grey(50), kIncoming = Grey(150), kNothing = 0;
    // Effects 13 to 15 change pictures in the middle of their time. At 2 of 8 the outgoing picture
    // has 1 - 2 * 2 / 8 = half its size, and at 7 of 8 the incoming one has 2 * 7 / 8 - 1 = 0.75,
    // or 480 columns. Effect 16 shrinks over the whole time, to a quarter at 6 of 8.
    const struct {
        int number, frameOfEight;
        RECT rect;
        uint32_t inside, outside;
    } cases[] = {
        {13, 2, {0, 120, 640, 360}, kOutgoing, kNothing},
        {13, 4, {}, kNothing, kNothing},
        {14, 2, {160, 0, 480, 480}, kOutgoing, kNothing},
        {14, 7, {80, 0, 560, 480}, kIncoming, kNothing},
        {15, 6, {160, 120, 480, 360}, kIncoming, kNothing},
        {16, 6, {240, 180, 400, 300}, kOutgoing, kIncoming},
    };
    for (const auto& [number, frame, rect, inside, outside] : cases) {
        EffectPicture expected(kWidth, kHeight, outside);
        // The rectangle counts rows from the bottom, so top is the smaller number. An empty one
        // skips the loop and leaves the whole picture as outside.
        for (int y = rect.top; y < rect.bottom; ++y)
            std::fill_n(&expected.Image().Row(y)[rect.left], rect.right - rect.left, inside);
        const Take take{"maskwipes", number, {}, {frame, 8}};
        EXPECT_TRUE(take.Render(kOutgoing, kIncoming) == expected) << number << " at " << frame;
    }
}

}  // namespace
}  // namespace test
