// Titles rendered through the module's exports, as the host renders them, judged by ImageMagick where it can.
#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "callback/include/ccir.h"
#include "libs/media/text.h"
#include "tests/plugins/effects/glyphfx/title_builder.h"
#include "tests/plugins/effects/support/effect_host.h"
#include "tests/support/tools.h"

namespace test {
namespace {

constexpr char kModule[] = "EFFECTS\\glyphfx.vfx";

// Starts inside out, so the first pixel taken in sets all four sides: min(INT_MAX, x) and max(-1,
// x) both give x. Until then right is -1, which is what Empty looks at. Width and Height mean
// something only for a box that is not empty.
struct Box {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;  // right and bottom included
    bool Empty() const { return right < 0; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// Of the pixels whose alpha is at least `least`, with y from the top.
Box BoxOf(const EffectPicture& picture, int least = 128) {
    Box box;
    for (int y = 0; y < picture.format.Height; ++y) {
        for (int x = 0; x < picture.format.Width; ++x) {
            // At counts rows from the bottom, so y from the top is turned over first: in 576 rows,
            // y 0 reads row 575. The alpha is the top byte of the pixel.
            if (static_cast<int>(picture.At(x, picture.format.Height - 1 - y) >> 24) < least) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                   std::max(box.bottom, y)};
        }
    }
    return box;
}

// The title comes first and the rest have defaults, so a test can write only the title, or the
// title and a size. Tests that need another pixel format set guid afterwards.
struct Rendering {
    media::Bytes title;
    int width = 720;
    int height = 576;
    const char* guid = FormatId::kRgba;
};

// A title is drawn from its own data, so the list of inputs is empty. A failed call is reported
// but does not stop the test, and the picture handed back then still has whatever was in it.
EffectPicture Render(const OpenedEffect& effect, const Rendering& rendering, const EffectTime& time) {
    EffectPicture output(rendering.width, rendering.height, kUnwritten, rendering.guid);
    EXPECT_TRUE(effect.ExecuteInto({}, output, time));
    return output;
}

// Opens the effect anew for each picture, so nothing rasterized for an earlier call can be reused.
// Tests about what an instance keeps between frames open their own effect and call Render.
EffectPicture RenderOnce(const Rendering& rendering, const EffectTime& time = {}) {
    const OpenedEffect effect(kModule, 1, 0, rendering.title);
    return Render(effect, rendering, time);
}

// ImageMagick's trim of the picture: "WxH+X+Y", y from the top.
std::string Trimmed(const EffectPicture& picture, const std::string& name) {
    Picture saved{picture.format.Width, picture.format.Height, {}};
    const auto pixels = picture.Pixels();
    saved.pixels.assign(reinterpret_cast<const uint8_t*>(pixels.data()),
                        reinterpret_cast<const uint8_t*>(pixels.data() + pixels.size()));
    SavePicture(saved, name);
    // The alpha becomes a grey picture cut at half, the same cut as BoxOf's default of 128, and %@
    // prints the box that trimming would leave. This checks BoxOf with code that shares nothing
    // with it.
    return Shell("convert " + name + " -alpha extract -threshold 50% -format %@ info:");
}

TEST(TitleRender, OfANewGraphicIsAnOrangeBoxAtTheTopLeft) {
    TestTitle title;
    title.Graphic();
    const Rendering rgb{title.SaveTitle()};
    const EffectPicture picture = RenderOnce(rgb);
    // Anti-aliased, the shape keeps a margin of a pixel inside its box.
    const Box box = BoxOf(picture);
    EXPECT_LE(box.left, 1);
    EXPECT_LE(box.top, 1);
    EXPECT_NEAR(box.Width(), 180, 2);
    EXPECT_NEAR(box.Height(), 144, 2);
    // Bottom-up rows: the top left is in the last stored row.
    EXPECT_EQ(picture.Pixels()[static_cast<size_t>(575 - 70) * 720 + 90], 0xFFFF8040u);
    // The point 400, 300 lies well outside the 180 by 144 box, so its pixel must be 0 in colour as
    // well as in alpha.
    EXPECT_EQ(picture.Pixels()[static_cast<size_t>(575 - 300) * 720 + 400], 0u);
    EXPECT_EQ(Trimmed(picture, "graphic.png"),
              media::Format("%dx%d+%d+%d", box.Width(), box.Height(), box.left, box.top));
    // A draft has no anti-aliasing and so no soft margin: the box is exact here, where the picture
    // above needs a tolerance.
    EXPECT_EQ(Trimmed(RenderOnce(rgb, {0, 10, 0, kDraftQuality}), "draft.png"), "180x144+0+0");

    Rendering yuv = rgb;
    yuv.guid = FormatId::kYuva;
    const EffectPicture video = RenderOnce(yuv);
    // The same orange as 0xFFFF8040 above, given as 255, 128, 64. The expected word holds y in the
    // lowest byte, then cb, cr and the opaque alpha.
    const auto [y, cb, cr] = CcirFromRgb(255, 128, 64);
    const uint32_t expected = uint32_t(y) | uint32_t(cb) << 8 | uint32_t(cr) << 16 | 0xFF000000u;
    // Top-down rows: the top left is in the first stored row.
    EXPECT_EQ(video.Pixels()[70u * 720 + 90], expected);
    EXPECT_EQ(video.Pixels()[300u * 720 + 400], 0u);
}

// One instance renders the same frame three times with only the quality changed, so an outline
// kept from the first call would show up in the second. An ellipse is used because its curved edge
// needs partly covered pixels, which a box on whole pixels does not.
TEST(TitleRender, RasterizesAgainWhenOnlyTheQualityCrossesFinal) {
    TestTitle title;
    CGraphicGlyph& graphic = title.Graphic();
    title.Size(graphic, 101, 51);
    title.Run(std::make_unique<CChangeGraphicPropCommand>(&graphic, GraphicShape{0},
                                                          GraphicShape{Shape::kEllipse}));
    const Rendering rendering{title.SaveTitle()};
    const OpenedEffect effect(kModule, 1, 0, rendering.title);
    // Counts the different alpha values in the whole picture. Hard edges leave two, one for the
    // empty ground and one for the shape, while anti-aliasing adds the steps between them.
    const auto edgeAlphas = [](const EffectPicture& picture) {
        std::set<uint32_t> alphas;
        for (const uint32_t pixel : picture.Pixels()) alphas.insert(pixel >> 24);
        return alphas.size();
    };
    const EffectPicture draft = Render(effect, rendering, {0, 10, 0, 999});
    const EffectPicture final = Render(effect, rendering, {0, 10, 0, kBestQuality});
    const EffectPicture draftAgain = Render(effect, rendering, {0, 10, 0, 999});
    EXPECT_EQ(edgeAlphas(draft), 2u);  // hard edges without anti-aliasing
    EXPECT_GT(edgeAlphas(final), 10u);
    EXPECT_TRUE(draftAgain == draft);
}

TEST(TitleRender, FollowsKeyFramesAndDrawsTheSecondFieldHalfAFrameLater) {
    TestTitle title;
    CGraphicGlyph& graphic = title.Graphic();
    // The location must be animated before the moves, so that each move sets the place at the
    // title's current frame: x 0 at frame 0 and x 100 at frame 10. Frame 5 then lies at x 50, and
    // y stays at 100.
    title.Animate(graphic, {.locationAnimated = true});
    title.Move(graphic, 0, 100);
    title.SetFramePosition({10, 11});
    title.Move(graphic, 100, 100);
    const Rendering rendering{title.SaveTitle()};
    const OpenedEffect effect(kModule, 1, 0, rendering.title);

    EXPECT_EQ(Trimmed(Render(effect, rendering, {5, 11, 0, kDraftQuality}), "frame5.png"), "180x144+50+100");

    // By fields at the final quality, which moves objects by fractions of a pixel.
    const int left = BoxOf(Render(effect, rendering, {5, 11})).left;
    EXPECT_NEAR(left, 50, 1);
    // As the effect kit does: the host's rows count from the bottom, and without kEvenFirst its even rows
    // show the frame's own time (odd rows from the top of an even height), with kEvenFirst its odd rows.
    for (const uint32_t order : {0u, FieldFlag::kEvenFirst}) {
        SCOPED_TRACE(order);
        const EffectPicture fields = Render(effect, rendering, {5, 11, FieldFlag::kFielded | order});
        // Finds the first column at least half opaque. A row without ink gives -1, which cannot
        // pass for the expected left edge near 50.
        const auto leftOnRow = [&](int rowFromBottom) {
            for (int x = 0; x < 720; ++x) {
                if (fields.At(x, rowFromBottom) >> 24 >= 128) return x;
            }
            return -1;
        };
        // Row 170 from the top runs through the box, which covers rows 100 to 243. From the bottom
        // that is 405, made even as 404, so 404 and 405 are neighbours from different fields and
        // both cross the box.
        const int ownRow = (575 - 170) & ~1;  // even
        const int own = leftOnRow(order ? ownRow + 1 : ownRow);
        const int later = leftOnRow(order ? ownRow : ownRow + 1);
        EXPECT_EQ(own, left);
        // The box moves 100 pixels in 10 frames, so half a frame is 5 pixels.
        EXPECT_EQ(later, left + 5);
    }
}

TEST(TitleRender, OfARollStartsAndEndsOutsideTheFrame) {
    TestTitle title;
    CTextGlyph& text = title.Text("Rolls\rup");
    title.Animate(text, {.roll = true});
    const Rendering rendering{title.SaveTitle()};
    const OpenedEffect effect(kModule, 1, 0, rendering.title);
    // Frames 0 and 20 are the first and last of 21. A threshold of 1 makes even the faintest edge
    // pixel count as ink, so the text must be wholly outside at both ends.
    EXPECT_TRUE(BoxOf(Render(effect, rendering, {0, 21}), 1).Empty());
    EXPECT_TRUE(BoxOf(Render(effect, rendering, {20, 21}), 1).Empty());
    EXPECT_FALSE(BoxOf(Render(effect, rendering, {10, 21}), 1).Empty());
}

TEST(TitleRender, PlacesAShadowByItsShareOfTheFrameHeight) {
    TestTitle title(720, 480);
    CGraphicGlyph& graphic = title.Graphic();
    ShadowRecord shadow = graphic.GetShadow();
    shadow.offsetPixels = 12;
    title.Run(std::make_unique<CChangeShadowPropCommand>(&graphic, graphic.GetShadow(), shadow));
    AllColorProps colors = graphic.GetColors();
    // Entry 2 colours the shadow. Pure green differs from the orange face, so the two can be told
    // apart by colour alone.
    colors.colors[2] = Rgba(0, 255, 0);
    title.Run(std::make_unique<CChangeAllColorPropCommand>(&graphic, graphic.GetColors(), colors));
    Rendering rendering{title.SaveTitle()};
    // Below the final quality the edges stay hard, so every pixel of the face or the shadow has
    // exactly its own colour. Blended edge pixels would match neither and make the boxes too
    // small.
    const EffectPicture picture = RenderOnce(rendering, {0, 10, 0, 500});
    const auto boxOf = [&](uint32_t color) {
        Box box;
        for (int y = 0; y < 576; ++y) {
            for (int x = 0; x < 720; ++x) {
                if (picture.At(x, 575 - y) != color) continue;
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
        }
        return box;
    };
    const Box face = boxOf(0xFFFF8040u);
    const Box shadowBox = boxOf(0xFF00FF00u);
    EXPECT_EQ(std::tuple(face.left, face.top), std::tuple(0, 0));
    // The face covers part of the shadow, but the shadow's right and bottom edges stay in view.
    // The expected 10 equals 12 x 480 / 576, the offset times the title's height over the
    // picture's.
    EXPECT_EQ(shadowBox.right - face.right, 10);
    EXPECT_EQ(shadowBox.bottom - face.bottom, 10);
}

// A title rendered from one instance on four threads at once gives what one thread gives.
TEST(TitleRender, OnFourThreadsGivesTheFramesOfOne) {
    TestTitle title;
    CTextGlyph& text = title.Text("Four\rthreads");
    title.Animate(text, {.crawl = true});
    title.Graphic();
    const Rendering rendering{title.SaveTitle(), 96, 72};
    const OpenedEffect effect(kModule, 1, 0, rendering.title);
    constexpr int kFrames = 12;
    // Renders all frames from a given one onwards, wrapping round, and files each under its own
    // number. Results can then be compared whatever the order: from 9 the order is 9, 10, 11, 0
    // and so on.
    const auto renderAll = [&](int first) {
        std::vector<std::vector<uint32_t>> frames(kFrames);
        for (int count = 0; count < kFrames; ++count) {
            const int frame = (first + count) % kFrames;
            // Odd frames are drawn by fields and even ones whole, so calls of both kinds meet in
            // the one instance.
            const EffectPicture picture =
                Render(effect, rendering, {frame, kFrames, frame % 2 ? FieldFlag::kFielded : 0u});
            frames[static_cast<size_t>(frame)].assign(picture.Pixels().begin(), picture.Pixels().end());
        }
        return frames;
    };
    const auto alone = renderAll(0);
    // Declared after the effect and the frames to compare with, so it is destroyed first. Its
    // jthreads join then, before anything they refer to goes away.
    std::vector<std::jthread> threads;
    for (int at = 0; at < 4; ++at) threads.emplace_back([&, at] { EXPECT_TRUE(renderAll(3 * at) == alone); });
}

}  // namespace
}  // namespace test
