// The pixels of compositing and sampling, and key frames across lengths and sizes, worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "plugins/effects/glyphfx/pixmaps.h"
#include "plugins/effects/glyphfx/sampler.h"
#include "tests/plugins/effects/glyphfx/title_builder.h"

namespace test {
namespace {

CAlphaPixmap Filled(int width, int height, uint32_t color, bool keepsAlpha = true) {
    CAlphaPixmap image(keepsAlpha, false);
    image.SetSize(width, height);
    image.Fill(color);
    return image;
}

// Columns, and rows from the top, of the pixels that differ from `color`.
std::pair<std::set<int>, std::set<int>> Changed(const CAlphaPixmap& image, uint32_t color) {
    std::set<int> columns, rows;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (image.Row(y, kFromTop)[x] == color) continue;
            columns.insert(x);
            rows.insert(y);
        }
    }
    return {columns, rows};
}

TEST(TitleCompositing, BlendsStraightAlphaAsItAlwaysHas) {
    struct Case {
        const char* what;
        bool keepsAlpha;
        uint32_t destination, source, expected;
    };
    const Case cases[] = {
        {"over a transparent output, copied", true, 0x00000000, 0x80204060, 0x80204060},
        {"128 over 128 in the output", true, 0x80000000, 0x80FFFFFF, 0xC0AAAAAA},
        {"128 over opaque white in the preview", false, 0xFFFFFFFF, 0x80000000, 0xFF7F7F7F},
        {"opaque replaces", true, 0x80123456, 0xFF654321, 0xFF654321},
        {"transparent leaves", false, 0xFF123456, 0x00FFFFFF, 0xFF123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAlphaPixmap target = Filled(1, 1, c.destination, c.keepsAlpha);
        const CAlphaPixmap source = Filled(1, 1, c.source);
        DrawImage(target, 0, 0, source);
        EXPECT_EQ(target.Pixels()[0], c.expected);
    }
}

TEST(TitleCompositing, CoversAColumnMoreAtAFractionAndOnlyItsFieldsRows) {
    const CAlphaPixmap image = Filled(4, 3, 0xFFFFFFFF);
    CAlphaPixmap whole = Filled(20, 10, 0);
    DrawAlphaImage(whole, 10.0f, 2.0f, image, Field::Both);
    EXPECT_EQ(Changed(whole, 0).first, (std::set<int>{10, 11, 12, 13}));
    CAlphaPixmap fraction = Filled(20, 10, 0);
    DrawAlphaImage(fraction, 10.25f, 2.0f, image, Field::Both);
    EXPECT_EQ(Changed(fraction, 0).first, (std::set<int>{10, 11, 12, 13, 14}));
    // A quarter of the left pixel's weight reaches the column beyond it.
    EXPECT_EQ(fraction.Row(2, kFromTop)[14] >> 24, 255u * 256 / 1024);

    CAlphaPixmap odd = Filled(20, 10, 0);
    DrawAlphaImage(odd, 0.0f, 0.0f, Filled(20, 10, 0xFFFFFFFF), Field::Odd);
    EXPECT_EQ(Changed(odd, 0).second, (std::set<int>{1, 3, 5, 7, 9}));
}

// Of an image in one colour, only alpha is mixed; the result is what the mix of the colours gives.
TEST(TitleCompositing, MixesAnImageOfOneColourAsAnyOther) {
    CAlphaPixmap image(true, false);
    image.SetSize(7, 5);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x)
            image.Row(y, kFromTop)[x] = (x + y) % 3 ? 0x00336699u | uint32_t(40 * x + 9 * y) << 24 : 0;
    }
    // Over an output partly covered, partly transparent and partly opaque, column by column.
    const auto backdrop = [](int pattern) {
        CAlphaPixmap target = Filled(16, 12, 0x80102030);
        for (int y = 0; y < 12; ++y) {
            for (int column = 0; column < 16; ++column) {
                const uint32_t kinds[] = {0x80102030, 0, 0xFF405060};
                target.Row(y, kFromTop)[column] = kinds[pattern == 0 ? 0 : (column + y * pattern) % 3];
            }
        }
        return target;
    };
    for (const auto& [x, pattern] : {std::pair{3.0f, 0}, {3.3f, 0}, {3.75f, 0}, {3.3f, 1}, {2.6f, 2}}) {
        CAlphaPixmap general = backdrop(pattern), known = backdrop(pattern);
        DrawAlphaImage(general, x, 2.6f, image, Field::Both);
        image.SetOneColor(0x336699);
        DrawAlphaImage(known, x, 2.6f, image, Field::Both);
        image.SetSize(7, 5);  // forgets the colour, and the pixels: make them again
        for (int y = 0; y < 5; ++y) {
            for (int column = 0; column < 7; ++column) {
                image.Row(y, kFromTop)[column] =
                    (column + y) % 3 ? 0x00336699u | uint32_t(40 * column + 9 * y) << 24 : 0;
            }
        }
        EXPECT_TRUE(std::equal(general.Pixels(), general.Pixels() + 16 * 12, known.Pixels()))
            << x << " " << pattern;
    }
}

TEST(TitleSampling, AveragesAnEightByEightWindowAndSizesToAFraction) {
    // A mask of 8 by 8 whose left half is set, sampled at factor 4 into a padded 4 by 4 result.
    auto mask = std::make_unique<COneBitPixels>(8, 8, true);
    for (int y = 0; y < 8; ++y) mask->Bits()[static_cast<size_t>(y * mask->Stride())] = 0xF0;
    ColorPair color;
    color.Set(Rgba(255, 0, 0), kOpaqueBlack);
    COneBitSuperSampler sampler(&color, nullptr);
    sampler.SetFactor(4);
    sampler.SetTargetSize(4, 4);
    int width = 0, height = 0;
    sampler.GetSourceSize(width, height);
    EXPECT_EQ(std::pair(width, height), std::pair(8, 8));
    sampler.SetSource(std::move(mask));
    ASSERT_TRUE(sampler.BoxSample());
    // The window of result (1, 1) is mask rows and columns -2 .. 5: of its 36 pixels inside, 24 are set.
    EXPECT_EQ(sampler.Result()->Row(1, kFromTop)[1], 0x00FF0000u | (24u * 255 / 64) << 24);
    // Result (2, 2) sees columns 2 .. 9 and rows 2 .. 7: 2 set columns of 8 by 6 rows.
    EXPECT_EQ(sampler.Result()->Row(2, kFromTop)[2] >> 24, 12u * 255 / 64);

    // A half-set window in the middle of a larger mask gives 127.
    auto half = std::make_unique<COneBitPixels>(16, 16, true);
    for (int y = 0; y < 16; ++y) {
        half->Bits()[static_cast<size_t>(y * half->Stride())] = 0xFF;
        half->Bits()[static_cast<size_t>(y * half->Stride() + 1)] = 0xC0;
    }
    sampler.SetTargetSize(6, 6);
    sampler.SetSource(std::move(half));
    ASSERT_TRUE(sampler.BoxSample());
    EXPECT_EQ(sampler.Result()->Row(3, kFromTop)[3] >> 24, 127u);  // columns 6 .. 13, of which 6 .. 9 are set

    // The area sampler meets a fractional size: a full mask covers everything but its margin.
    auto full = std::make_unique<COneBitPixels>(40, 40, true);
    std::fill(full->Bits().begin(), full->Bits().end(), 0xFF);
    sampler.SetTargetSize(13, 13);
    sampler.SetSource(std::move(full));
    ASSERT_TRUE(sampler.AreaSample(12.5f, 12.5f));
    EXPECT_EQ(sampler.Result()->Row(6, kFromTop)[6] >> 24, 255u);
    const uint32_t margin = sampler.Result()->Row(0, kFromTop)[6] >> 24;  // half its footprint lies outside
    EXPECT_GT(margin, 0u);
    EXPECT_LT(margin, 128u);
}

TEST(TitleKeyFrames, SurviveChangesOfLengthAndOfFrameSize) {
    TestTitle title(720, 576, 101);
    CGraphicGlyph& graphic = title.Graphic();
    title.Animate(graphic, {.locationAnimated = true});
    title.SetFramePosition({50, 101});
    title.Move(graphic, 359, 0);
    graphic.LocationKeys()->KeyFrames().back()->SetValue({359.5f / 719, 0});
    title.SetFrame(50, 201);
    EXPECT_EQ(graphic.LocationKeys()->GetKeyFrameFrames(), (std::vector<int>{0, 100}));
    title.SetFrame(100, 201);
    graphic.Interpolate();
    EXPECT_FLOAT_EQ(graphic.GetLocation().first, 359.5f);
    title.SetFrameSize(1920, 1080);
    graphic.Interpolate();
    EXPECT_FLOAT_EQ(graphic.GetLocation().first, 959.5f);

    // Previous and next skip the key frame at or before the current frame.
    TestTitle keys(720, 576, 21);
    CGraphicGlyph& moved = keys.Graphic();
    keys.Animate(moved, {.locationAnimated = true});
    for (const int frame : {10, 20}) {
        keys.SetFramePosition({frame, 21});
        keys.Move(moved, frame, 0);
    }
    keys.SetFrame(15, 21);
    moved.LocationKeys()->GoToPreviousKeyFrame();
    EXPECT_EQ(keys.GetFrame(), 0);
    keys.SetFrame(15, 21);
    moved.LocationKeys()->GoToNextKeyFrame();
    EXPECT_EQ(keys.GetFrame(), 20);
}

// An effect of one frame has no time to divide, and a frame a pixel wide no room.
TEST(TitleKeyFrames, OfOneFrameOrOnePixelGiveTimeZeroAndDrawNothing) {
    TestTitle title(720, 576, 1);
    CTextGlyph& text = title.Text("one");
    title.Animate(text, {.locationAnimated = true, .roll = true});
    title.Move(text, 5, 5);
    EXPECT_EQ(title.GetTime(), 0.0);
    EXPECT_EQ(title.GetSecondFieldTime(), 0.0);
    text.Interpolate();
    EXPECT_TRUE(std::isfinite(text.GetLocation().first));
    EXPECT_TRUE(std::isfinite(text.GetLocation().second));
    EXPECT_EQ(text.LocationKeys()->KeyFrames().back()->RescaledFrame(11), 0);

    for (const auto& [width, height] : {std::pair(1, 576), std::pair(720, 1)}) {
        TestTitle thin(width, height, 11);
        thin.Graphic();
        CAlphaAgent agent(CAlphaAgent::Mode::Output);
        thin.SetFrameSize(width, height, false, false, &agent);
        thin.DrawFrame(agent);
        EXPECT_EQ(Changed(agent.Image(), 0).first.size(), 0u);
    }
}

}  // namespace
}  // namespace test

namespace test {
namespace {

TEST(TitleAgent, CopiesOutAndConvertsBetweenViewAndImage) {
    CAlphaAgent agent(CAlphaAgent::Mode::Preview);
    agent.SetSize(4, 3);
    agent.Create(false, false);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) agent.Image().Row(y, kFromTop)[x] = static_cast<uint32_t>(10 * y + x);
    }
    std::vector<uint32_t> all(12);
    agent.CopyAllOut(all.data(), kFromTop);
    EXPECT_EQ(all, (std::vector<uint32_t>{0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}));
    agent.CopyAllOut(all.data(), !kFromTop);
    EXPECT_EQ(all[0], 20u);
    std::vector<uint32_t> rect(4);
    agent.CopyRectOut({1, 0}, {2, 2}, rect.data());  // rows counted as a bottom-up image stores them
    EXPECT_EQ(rect, (std::vector<uint32_t>{21, 22, 11, 12}));

    agent.SetViewSize(8, 6);
    EXPECT_EQ(agent.ViewToImagePoint({3, 5}).x, 2);  // 1.5 rounds away from zero
    EXPECT_EQ(agent.ViewToImagePoint({1, 1}).x, 0);  // 0.5, below 1, loses its half
    EXPECT_EQ(agent.ImageToViewPoint({2, 1}).y, 2);
    const RECT view = agent.ImageToViewRect({1, 1, 3, 2});
    EXPECT_EQ(std::tuple(view.left, view.top, view.right, view.bottom), std::tuple(2, 2, 6, 4));
}

}  // namespace
}  // namespace test

namespace test {
namespace {

size_t AlphaLevels(const CAlphaPixmap& image) {
    std::set<uint32_t> levels;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) levels.insert(image.Row(y, kFromTop)[x] >> 24);
    }
    return levels.size();
}

// In the editor with Instant Feedback, a change shows at once without anti-aliasing, and the background pass
// that it asks for draws it anti-aliased.
TEST(TitleQuality, ShowsAChangeFastAndAsksForTheFinePass) {
    TestTitle title;
    title.SetSetupOpen(true);
    CGraphicGlyph& graphic = title.Graphic();
    title.Run(std::make_unique<CChangeGraphicPropCommand>(&graphic, GraphicShape{0},
                                                          GraphicShape{Shape::kEllipse}));
    CAlphaAgent agent(CAlphaAgent::Mode::Preview);
    title.SetFrameSize(720, 576, false, false, &agent);
    title.DrawFrame(agent);
    ASSERT_TRUE(graphic.FaceImage());
    EXPECT_EQ(AlphaLevels(*graphic.FaceImage()), 2u);
    EXPECT_TRUE(title.IsRenderRequested());

    title.SetBackgroundRendering(true);
    graphic.Refresh(false);
    title.SetBackgroundRendering(false);
    EXPECT_GT(AlphaLevels(*graphic.FaceImage()), 10u);

    // Without Instant Feedback every change is drawn at full quality at once.
    Prefs prefs = title.GetPrefs();
    prefs[Pref::kInstantFeedback] = 0;
    title.SetPrefs(prefs);
    title.Size(graphic, 120, 90);
    title.DrawFrame(agent);
    EXPECT_GT(AlphaLevels(*graphic.FaceImage()), 10u);
}

}  // namespace
}  // namespace test
