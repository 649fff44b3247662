// Telling pixels of each effect, worked out by hand.
#include <gtest/gtest.h>

#include "plugins/effects/strobe/counts_control.h"
#include "plugins/effects/titles/text_mask.h"
#include "tests/plugins/effects/support/effect_host.h"

namespace test {
namespace {

using media::AlphaOf;
using Settings = std::vector<std::pair<size_t, float>>;
using Box = std::array<int, 4>;  // left, bottom, and just beyond right and top

// Renders small pictures through the installed effects and checks telling pixels, or the extent of
// what is drawn, against values that follow from the geometry. Rendered opens a new instance for
// each call, so no setting carries over from one case to the next; tests that need ramps, records
// of their own or several frames keep an OpenedEffect themselves. BoxOf and IsClear reduce a
// picture to where its alpha lies, while SetOwnRecord and Title supply the settings that are not
// plain numbers.
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// `settings` pairs a parameter's index with its value, and parameters not named keep their
// defaults. `number` picks the effect within a module that has several.
EffectPicture Rendered(const std::string& module, const Settings& settings, const EffectPicture& input,
                       int number = 1, const EffectTime& time = {}) {
    OpenedEffect effect("EFFECTS\\" + module + ".vfx", number);
    for (const auto& [index, value] : settings) effect.Set(index, value);
    return effect.Execute({input}, time);
}

// The default threshold counts a pixel from about half coverage, which puts a soft edge where the
// ideal one lies. With no such pixel the box is {INT_MAX, INT_MAX, 0, 0}.
Box BoxOf(const EffectPicture& picture, int leastAlpha = 128) {
    Box box = {INT_MAX, INT_MAX, 0, 0};
    const int width = picture.format.Width;
    int at = 0;
    for (const uint32_t pixel : picture.Pixels()) {
        // `x` is initialised before `y`, so both use the same index and the increment takes effect
        // after them.
        const int x = at % width, y = at++ / width;
        if (AlphaOf(pixel) < leastAlpha) continue;
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
    }
    return box;
}

// Counts a pixel from alpha 1. A counted pixel makes the right edge at least 1, so 0 there means
// that there was none.
bool IsClear(const EffectPicture& picture) {
    return BoxOf(picture, 1)[2] == 0;
}

EffectPicture OpaqueNoise(int width, int height) {
    auto noise = EffectPicture::Noise(width, height, 1);
    media::MakeOpaque(noise.Image().Pixels());
    return noise;
}

// Replaces the first record whole and leaves the others as they were.
void SetOwnRecord(OpenedEffect& effect, const media::Bytes& record) {
    auto block = media::ParseParameterBlock(effect.data).value();
    block.records[0] = media::ParameterRecord::FromBytes(record).value();
    effect.data = media::WriteParameterBlock(block);
}

TEST(ColorTune, ChangesLevelsAndKeepsAlpha) {
    // The pictures are of one colour, and alpha 0x80 has to come through unchanged. In the first
    // row 20 % adds 51 = 0x33: 0x10 becomes 0x43, 0x64 becomes 0x97, and 0xF0 stops at 0xFF.
    const struct {
        int number;
        Settings settings;
        uint32_t from, to;
    } cases[] = {
        {1, {{0, 20}}, 0x8010F064, 0x8043FF97},
        {1, {{0, -100}}, 0x80FF1020, 0x80000000},
        {2, {{0, 100}}, 0x80C86480, 0x80FE0101},
        {2, {{0, -100}}, 0x80C80080, 0x80817F80},
        {3, {{0, 100}, {1, 0}, {3, 50}}, 0x80646464, 0x80B03271},
        {4, {{0, 50}}, 0x80646464, 0x8096575A},
        {5, {{3, 100}}, 0x80646464, 0x80646464},
        {5, {{1, 0}, {3, -50}, {4, 10}, {6, 0}}, 0x80C7C71B, 0x80BCC766},
    };
    for (const auto& [number, settings, from, to] : cases)
        EXPECT_EQ(Rendered("colortune", settings, {3, 2, from}, number).At(1, 1), to) << number;
    // Automatic levels centre on the mean of the switched channels, here red alone over many pixels, which
    // the strongest contrast then leaves where it is.
    for (const Settings& redOnly : {Settings{{1, 0}, {2, 0}, {3, 100}}, Settings{{0, 0}, {2, 0}, {3, 100}}}) {
        // Red is 200 everywhere, so its mean is 200 and contrast around it changes nothing. The
        // mean of all three channels would be 110, and red would move away from it.
        const EffectPicture wide(400, 30, 0x80C8641E);
        EXPECT_EQ(Rendered("colortune", redOnly, wide, 5).At(200, 15), 0x80C8641Eu);
    }
    // At their defaults all five effects must return the picture bit for bit.
    const auto noise = EffectPicture::Noise(9, 6, 3);
    for (int number = 1; number <= 5; ++number)
        EXPECT_TRUE(Rendered("colortune", {}, noise, number) == noise);
}

TEST(ColorTune, EachFieldHasItsOwnTime) {
    OpenedEffect brightness("EFFECTS\\colortune.vfx");
    // The ramp covers 10 frames. At frame 3 it is at 30 %, 76.5 of 255; the other field is half a
    // frame later at 35 %, 89.25. Both are cut to whole numbers.
    brightness.SetRamp(0, 0, 100);
    const auto picture = brightness.Execute({{2, 2, kBlack}}, {3, 10, FieldFlag::kFielded});
    EXPECT_EQ(picture.At(0, 0) & 0xFF, 76u);
    EXPECT_EQ(picture.At(0, 1) & 0xFF, 89u);
}

TEST(Dve, PlacesTheCard) {
    const EffectPicture white(720, 480, kWhite);
    const auto noise = OpaqueNoise(64, 48);
    // The turn in the picture's plane is parameter 3 in one module and 5 in the other; the
    // remaining settings used in the loop have the same indices in both.
    for (const auto& [module, spinZ] : {std::pair("dve2d", 3), std::pair("dve3d", 5)}) {
        EXPECT_TRUE(Rendered(module, {}, noise) == noise);
        // At 50 the card is 432 x 288, six tenths of the frame, and centred.
        EXPECT_EQ(BoxOf(Rendered(module, {{2, 50}}, white)), (Box{144, 96, 576, 384}));
        // The centre moves by 10 % of 720 and 5 % of 480, to (432, 264). The quarter turn swaps
        // the sides, so the card is 288 wide and 432 high.
        EXPECT_EQ(BoxOf(Rendered(module, {{0, 10}, {1, 5}, {2, 50}, {spinZ, 90}}, white)),
                  (Box{288, 48, 576, 480}));
        EXPECT_TRUE(IsClear(Rendered(module, {{2, 0}}, noise)));
    }
    // Turned by 90 degrees the card is seen edge on and covers nothing. By 180 it shows its back,
    // so column 0 has what column 63 had.
    EXPECT_TRUE(IsClear(Rendered("dve3d", {{4, 90}}, noise)));
    EXPECT_EQ(Rendered("dve3d", {{4, 180}}, noise).At(0, 5), noise.At(63, 5));
    // At 60 degrees the right edge is 312 nearer than the middle's 2163, and the left edge as much farther.
    const Box turned = BoxOf(Rendered("dve3d", {{2, 50}, {4, 60}}, white));
    // Without perspective each half would be 180 * 0.6 = 108 wide. The near one grows to 108 *
    // 2163 / 1851 = 126 and the far one shrinks to 108 * 2163 / 2475 = 94, which gives 360 + 126
    // and 360 - 94.
    EXPECT_EQ(std::pair(turned[0], turned[2]), std::pair(266, 486));
}

TEST(Dve, CastsASoftShadowAwayFromTheLight) {
    // The card's left edge, at 280, is thrown from 385 to 175.
    const auto picture = Rendered("dve2d", {{2, 16}}, {720, 480, kWhite});
    // The card's edge is at 360 - 80 = 280, 105 left of 385. The shadow's edge lies twice as far
    // away, at 385 - 210 = 175.
    const double edge = 385 + 2 * (360 - 360 * 1.5 / 6.75 - 385);
    // The three places are before the edge, on its ramp of 6 pixels and past it: 0, 127.5 * 2 / 6
    // = 42.5, and the full 127.5.
    for (const int x : {170, 177, 200})
        EXPECT_NEAR(AlphaOf(picture.At(x, 240)), 127.5 * std::clamp((x - edge) / 6, 0.0, 1.0), 1) << x;
    EXPECT_EQ(picture.At(200, 240), 0x7F000000u);
    EXPECT_EQ(Rendered("dve2d", {{2, 16}, {7, 0}}, {720, 480, kWhite}).At(200, 240), 0u);
}

TEST(Twirl, TurnsByTheDistance) {
    // Each pixel holds its own coordinates, x in green and y in blue, so a result names the place
    // it was read from. Both sides are below 256 and fit a byte.
    EffectPicture places(200, 150, 0);
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) places.Image().Row(y)[x] = kBlack | x << 8 | y;
    }
    // 50.5 from the centre, of a diagonal of 250, the twist is 2.03 radians.
    EXPECT_EQ(Rendered("twirl", {}, places).At(150, 75), places.At(78, 29));
    // With the twist at 0 the whole picture turns by 90 degrees: from the pixel's middle, 0.5 and
    // 20.5 off the centre, to 20.5 and -0.5.
    EXPECT_EQ(Rendered("twirl", {{2, 0}, {4, 90}}, places).At(100, 95), places.At(120, 74));
    // The centre goes to (120, 95), since both offsets are 10 % of the width. Scaled to 20 % about
    // it, the sides lie at 120 - 24, 120 + 16, 95 - 19 and 95 + 11.
    EXPECT_EQ(BoxOf(Rendered("twirl", {{0, 10}, {1, 10}, {2, 0}, {5, 20}}, places)), (Box{96, 76, 136, 106}));
}

TEST(Gradient, ShapesAndBoundaries) {
    // Point 0 is at (40, 20) and point 1 at (120, 60).
    const struct {
        Settings settings;
        int x, y;
        // The part that the second colour has, green here, against red for the first. (140, 70)
        // lies at 1.25 of the way between the points: repeated that is 0.25, mirrored 0.75.
        double share;
    } cases[] = {
        {{}, 0, 0, 0},
        {{}, 80, 40, 0.5},
        {{}, 150, 75, 1},
        {{{10, 1}}, 140, 70, 0.25},
        {{{11, 1}}, 140, 70, 0.75},
        {{{11, 1}}, 20, 10, 0.25},
        {{{1, 1}}, 120, 20, 0.707},
        {{{1, 1}, {7, 1}}, 60, 20, 0},
        {{{2, 1}}, 20, 25, 0.25},
        {{{2, 1}, {7, 1}}, 20, 25, 0.375},
        {{{3, 1}}, 50, 0, 0.25},
        {{{3, 1}, {7, 1}}, 50, 0, 0.5},
        {{{4, 1}}, 0, 40, 0.5},
        {{{4, 1}, {7, 1}}, 0, 40, 0},
        {{{5, 1}}, 120, 40, 0.75},
        {{{5, 1}, {7, 1}}, 40, 40, 0.25},
        {{{6, 1}}, 0, 40, 0.25},
        {{{6, 1}, {7, 1}}, 0, 40, 0.375},
    };
    const EffectPicture frame(160, 80, 0);
    for (const auto& [settings, x, y, share] : cases) {
        const uint32_t pixel = Rendered("gradient", settings, frame).At(x, y);
        EXPECT_NEAR(pixel >> 8 & 0xFF, 255 * share, 1.5) << x << ", " << y;
        EXPECT_NEAR(pixel >> 16 & 0xFF, 255 * (1 - share), 1.5) << x << ", " << y;
    }
    // Half opacity lowers alpha alone; red stays at 0xFF, so the colour is not multiplied by
    // alpha.
    EXPECT_EQ(Rendered("gradient", {{17, 50}}, frame).At(0, 0), 0x7FFF0000u);
    for (const size_t shape : {1, 2, 4, 5, 6})
        EXPECT_TRUE(IsClear(Rendered("gradient", {{shape, 1}, {18, -25}}, frame))) << shape;
}

TEST(Arrow, CoversItsAreaAtEveryAngle) {
    // With a diagonal of 500 the shaft is 100 by 25, and the head 50 wide and 33 long.
    const EffectPicture frame(400, 300, 0);
    for (const float angle : {0, 17, 45, 90, 200}) {
        // Adds up the coverage, edge pixels by their share. Turning a shape keeps its area, so one
        // sum serves all angles: 100 * 25 for the shaft and 50 * 33.3 / 2 for the head.
        double area = 0;
        const auto picture = Rendered("arrow", {{5, angle}}, frame);
        for (const uint32_t pixel : picture.Pixels()) area += AlphaOf(pixel) / 255.0;
        EXPECT_NEAR(area, 2500 + 2500 / 3.0, 5) << angle;
    }
    const auto up = Rendered("arrow", {{1, 0}, {5, 90}}, frame);
    // Column 218 is 18 right of the middle, outside the shaft's half width of 12.5 but inside the
    // head's 25 near its base. Row 255 therefore crosses the head and row 245 just misses the
    // shaft.
    EXPECT_EQ(up.At(218, 255), 0xFFFF00FFu);
    EXPECT_EQ(up.At(218, 245), 0u);
    EXPECT_TRUE(IsClear(Rendered("arrow", {{6, 0}}, frame)));
}

TEST(LensFlare, LightsTheLampAndTheFarSide) {
    const EffectPicture night(400, 300, kBlack);
    for (const size_t lens : {0, 1, 2}) {
        // Lens 0 is switched off first and the wanted one on after it, so for lens 0 the later
        // setting wins. 25 % each way puts the lamp at 200 + 100 and 150 + 75.
        const auto picture = Rendered("sunflare", {{0, 0}, {lens, 1}, {3, 25}, {4, 25}}, night);
        EXPECT_GT(picture.At(300, 225) & 0xFF, 230u) << lens;
        // (146, 110) is on the line from the lamp through the centre, about 0.54 as far out on the
        // other side.
        EXPECT_NE(picture.At(146, 110), kBlack) << lens;
        EXPECT_EQ(picture.At(5, 295), kBlack) << lens;
        EXPECT_TRUE(Rendered("sunflare", {{0, 0}, {lens, 1}, {5, 0}}, night) == night);
    }
}

// The 35 and 105 mm lenses shake the lamp's own glow by a grain of up to 1.5 and 0.1 of its entries, which
// at the lamp would reach before the glow's first entry: there the glow is at its brightest, in every frame.
TEST(LensFlare, TheLampStaysWhiteUnderItsGrain) {
    const EffectPicture night(400, 300, kBlack);
    for (const size_t lens : {1, 2}) {
        // The grain differs from frame to frame, so a single frame could miss the bad entries.
        for (int frame = 0; frame < 12; ++frame) {
            const auto picture =
                Rendered("sunflare", {{0, 0}, {lens, 1}, {3, 40}, {4, 40}}, night, 1, {frame, 12});
            // The lamp is at 200 + 160 and 150 + 120; the nine pixels around (360, 270) are
            // checked.
            for (int y = 269; y <= 271; ++y) {
                for (int x = 359; x <= 361; ++x) {
                    const uint32_t pixel = picture.At(x, y);
                    EXPECT_TRUE(AlphaOf(pixel) == 255 && (pixel & 0xFF) >= 235 &&
                                (pixel >> 8 & 0xFF) >= 235 && (pixel >> 16 & 0xFF) >= 235)
                        << std::hex << pixel << " at " << std::dec << x << "," << y << ", lens " << lens
                        << ", frame " << frame;
                }
            }
            EXPECT_EQ(picture.At(0, 0), kBlack);
        }
    }
}

TEST(Strobe, HoldsAndFlipsInRuns) {
    OpenedEffect hold("EFFECTS\\strobe.vfx", 1), flip("EFFECTS\\strobe.vfx", 2);
    for (OpenedEffect* effect : {&hold, &flip}) SetOwnRecord(*effect, plugin::strobe::WriteCounts({2, 3}));
    const EffectPicture first(2, 2, kWhite), second(2, 2, kBlack);
    // The counts 2 and 3 repeat every 5 frames: two frames pass the white input, then three hold
    // the source frame at which the run began, 2 and later 7.
    constexpr uint32_t kShown[] = {255, 255, 2, 2, 2, 255, 255, 7, 7, 7};
    for (int frame = 0; frame < 10; ++frame) {
        EXPECT_EQ(hold.Execute({first}, {frame}).At(0, 0) & 0xFF, kShown[frame]);
        EXPECT_EQ(flip.Execute({first, second}, {frame}).At(0, 0), kShown[frame] == 255 ? kBlack : kWhite);
        // With a single input there is nothing to flip to, so it comes through unchanged.
        EXPECT_TRUE(flip.Execute({first}, {frame}) == first);
    }
    hold.sourceFrames = [](const SourceFrameRequest&, const myimage& target) {
        // The rows are 0, 10 and 40. As they do not rise evenly, the mean of the outer two, 20,
        // differs from the middle row's own 10, and the fielded frame below has to give the mean.
        for (int y = 0; y < 3; ++y) target.Row(y)[0] = kBlack | y * y * 10;
    };
    EXPECT_EQ(hold.Execute({{1, 3, 0}}, {2, 10, FieldFlag::kFielded}).At(0, 1), kBlack | 20);
    // These counts add up to 0, so there is no period to divide the frame by; the input must come
    // through.
    SetOwnRecord(hold, plugin::strobe::WriteCounts({3, -3}));
    EXPECT_TRUE(hold.Execute({first}, {4}) == first);
}

EffectPicture Title(const std::string& text, const Settings& settings = {}, int frame = 0) {
    OpenedEffect titles("EFFECTS\\titles.vfx");
    SetOwnRecord(titles, plugin::titles::WriteTitleText({text}));
    for (const auto& [index, value] : settings) titles.Set(index, value);
    // A title has no input. The output starts with a marker value, so pixels left unwritten would
    // show up in the comparisons.
    EffectPicture output(400, 100, kUnwritten);
    output.format.Rate = 30000;
    output.format.Scale = 1001;
    EXPECT_TRUE(titles.ExecuteInto({}, output, {frame, 2000}));
    return output;
}

TEST(Titles, PlacesTextAndShadow) {
    const Box plain = BoxOf(Title("HH"));
    // Left and right edge add up to the width when the text is centred.
    EXPECT_NEAR(plain[0] + plain[2], 400, 2);
    EXPECT_NEAR(plain[3] - plain[1], 21, 2);
    // The offsets are percentages of the frame: 10 % of 400 and 20 % of 100.
    EXPECT_EQ(BoxOf(Title("HH", {{2, 10}, {3, 20}})),
              (Box{plain[0] + 40, plain[1] + 20, plain[2] + 40, plain[3] + 20}));
    EXPECT_NEAR(BoxOf(Title("HH", {{12, -50}}))[0], 202, 2);
    EXPECT_GT(BoxOf(Title("HH\r\nHH"))[3], plain[3] + 10);
    // The shadow is 10 % of the width, 40 pixels, to the right. Blurring spreads its edge evenly
    // to both sides, so the place of half alpha stays.
    for (const float blur : {0, 1})
        EXPECT_EQ(BoxOf(Title("HH", {{1, 1}, {8, 10}, {10, 100}, {11, blur}}))[2], plain[2] + 40);
    EXPECT_TRUE(IsClear(Title("")));
    // GDI's text drawing can take & as the mark of an underlined letter; here it has to show, and
    // take up room.
    EXPECT_FALSE(Title("A&B") == Title("AB"));
    EXPECT_GT(BoxOf(Title("H&H"))[2], plain[2] + 5);
}

TEST(Titles, ExpandsCodes) {
    using plugin::titles::ExpandTitleText;
    // Drop-frame time skips two numbers at each minute except the tenth ones, so frame 1800 is
    // called 02 and not 00.
    EXPECT_TRUE(Title("&S", {{14, 1}}, 1800) == Title("0:01:00:02 "));
    EXPECT_FALSE(Title("&S", {}, 1800) == Title("0:01:00:02 "));
    // Ten minutes have 18000 numbers less 9 * 2 skipped ones, which is 17982 frames.
    EXPECT_EQ(ExpandTitleText("&s", {17982, 29.97f, true}), "0:10:00:00 ");
    // 90000 frames at 25 are 3600 seconds. A doubled & gives a single one, and an unknown code or
    // a lone & at the end stays as typed.
    EXPECT_EQ(ExpandTitleText("&S&f &&D &x&", {90000, 25}), "1:00:00:00 90000 &D &x&");
}

TEST(Titles, BlurWindowHasFractionalEnds) {
    for (const auto& [radius, expected] : {std::pair(3.0, std::vector<uint8_t>{0, 50, 50, 50, 50, 0, 0}),
                                           std::pair(2.5, std::vector<uint8_t>{20, 40, 40, 40, 40, 20, 0})}) {
        plugin::titles::Mask mask(15, 1);
        // One point of 200 in the middle shows the window's own shape. Nothing of it is lost: 4 *
        // 50, and 20 + 4 * 40 + 20, where the two ends have half weight.
        mask.values[7] = 200;
        BlurTitleShadow(mask, radius);
        EXPECT_EQ(std::vector(&mask.values[4], &mask.values[11]), expected);
    }
}

}  // namespace
}  // namespace test
