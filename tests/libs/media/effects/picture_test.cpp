/*
 * Checks scaling, layering and warping on small pictures whose pixels can be worked out by hand. A
 * Picture is filled by a function of x and y, handed over as a PictureView and compared pixel by
 * pixel. Targets start out holding a filler value, so a pixel left unwritten shows up. kBlank is
 * transparent but has a colour of its own, which tells a blanked pixel from a transparent one made
 * from the source.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "libs/media/layers.h"
#include "libs/media/scaler.h"
#include "libs/media/warp.h"

namespace media {
namespace {

using Pixels = std::vector<uint32_t>;

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;
constexpr uint32_t kClearGreen = 0x0000FF00;
constexpr uint32_t kBlank = 0x00123456;

struct Picture {
    template <class PixelAt>
    Picture(int width, int height, PixelAt pixelAt) : width(width), height(height) {
        for (int at = 0; at < width * height; ++at) pixels.push_back(pixelAt(at % width, at / width));
    }
    Picture(int width, int height) : Picture(width, height, [](int, int) { return 0xDEADBEEF; }) {}

    // The view is made from a pointer into pixels, so the Picture must stay alive while the view
    // is in use.
    operator PictureView() { return PictureView::Packed(pixels.data(), width, height); }
    uint32_t At(int x, int y) const { return pixels.at(y * width + x); }

    int width;
    int height;
    Pixels pixels;
};

uint32_t Noise(int x, int y) {
    return (x * 2654435761u ^ y * 40503u) * 2246822519u + 12345;
}

ScaleJob Placing(ScaleRect source, ScaleRect target) {
    return {.evenRows = {source, target}, .oddRows = {source, target}, .blank = kBlank};
}

int StopAtOnce() {
    return 1;
}

TEST(Scaler, EdgeCoverageGoesIntoAlphaWhicheverWayTheEdgesAreGiven) {
    Picture source(8, 8, [](int, int) { return kRed; });
    for (const ScaleRect rect : {ScaleRect{1.25, 0.5, 3.5, 2}, ScaleRect{3.5, 2, 1.25, 0.5}}) {
        Picture target(5, 3);
        ASSERT_TRUE(ScalePicture(source, target, Placing({0, 0, 8, 8}, rect)));
        // The rectangle covers 0.75, 1 and 0.5 of columns 1 to 3, and 0.5 and 1 of rows 0 and 1.
        // Its first corner gets 255 * 0.75 * 0.5 = 95.6, rounded to 96, which is 0x60.
        EXPECT_EQ(target.pixels, (Pixels{kBlank, 0x60FF0000, 0x80FF0000, 0x40FF0000, kBlank,  //
                                         kBlank, 0xBFFF0000, kRed, 0x80FF0000, kBlank,        //
                                         kBlank, kBlank, kBlank, kBlank, kBlank}));
    }
}

TEST(Scaler, ACropShowsNothingFromOutsideItAndNothingBeyondTheSource) {
    Picture source(8, 1, [](int x, int) { return x < 4 ? kRed : kBlue; });
    Picture target(4, 1);
    // Two source columns go into each target pixel: 4 to 8 fill the first two with blue, with no
    // red from column 3, and 8 to 12 lie outside the source.
    ScalePicture(source, target, Placing({4, 0, 12, 1}, {0, 0, 4, 1}));
    EXPECT_EQ(target.pixels, (Pixels{kBlue, kBlue, kBlank, kBlank}));
}

TEST(Scaler, TransparentPixelsLendNoColour) {
    // A plain average would mix in green; colour weighted by alpha stays pure red while alpha
    // itself averages to half.
    Picture source(2, 2, [](int x, int) { return x == 0 ? kRed : kClearGreen; });
    Picture target(1, 1);
    ScalePicture(source, target, WholePictureJob(source, target));
    EXPECT_EQ(target.At(0, 0) & ~kAlphaMask, 0xFF0000u);
    EXPECT_NEAR(AlphaOf(target.At(0, 0)), 127.5, 0.5);
}

TEST(Scaler, FineStripesShrinkToGrey) {
    Picture source(200, 200, [](int x, int y) { return (x + y) % 2 ? kWhite : kBlack; });
    Picture target(37, 29);
    ScalePicture(source, target, WholePictureJob(source, target));
    // Each target pixel covers about 5.4 by 6.9 source pixels, so their average is near grey,
    // whereas picking single pixels would give 0 or 255.
    for (const uint32_t pixel : target.pixels) ASSERT_NEAR(pixel & 0xFF, 127.5, 2);
}

TEST(Scaler, FieldsKeepApartAndHaveTheirOwnPlaces) {
    Picture source(4, 21, [](int, int y) { return y % 2 ? kBlue : kRed; });
    Picture target(2, 8);
    ScaleJob job = Placing({0, 0, 4, 21}, {0, 0, 1, 8});
    job.oddRows.target = {1, 0, 2, 8};
    job.keepFields = true;
    ScalePicture(source, target, job);
    for (int y = 0; y < 8; ++y) {
        // Even rows may fill only column 0, with red, and odd rows only column 1, with blue;
        // mixing the fields would blend the two colours.
        EXPECT_EQ(target.At(y % 2, y), y % 2 ? kBlue : kRed) << y;
        EXPECT_EQ(target.At(1 - y % 2, y), kBlank) << y;
    }
}

TEST(Scaler, AbsurdRectanglesStillWriteEveryPixelFromInsideTheSource) {
    const double edges[] = {-1e30, -3, 0, 1e-9, 0.6, 2.999, 3, 1e30, INFINITY, NAN};
    Picture source(3, 3, [](int, int) { return kRed; });
    for (const double a : edges) {
        for (const double b : edges) {
            for (ScaleJob job : {Placing({a, a, b, b}, {0, 0, 3, 3}), Placing({0, 0, 3, 3}, {a, a, b, b})}) {
                Picture target(3, 3);
                job.keepFields = true;
                ScalePicture(source, target, job);
                for (const uint32_t pixel : target.pixels) {
                    // Partial alpha is accepted, since an edge can cover part of a pixel, but the
                    // colour must be red. The filler value fails both tests.
                    ASSERT_TRUE(pixel == kBlank || (pixel | kAlphaMask) == kRed) << a << " to " << b;
                }
            }
        }
    }
}

TEST(Layers, OverMatchesTheFormulaForEveryPairOfAlphas) {
    for (int lowerAlpha = 0; lowerAlpha < 256; lowerAlpha += 5) {
        Picture upper(259, 1, [](int x, int) { return WithAlpha(Noise(x, 1), x % 256); });
        const Picture lower(259, 1, [&](int x, int) { return WithAlpha(Noise(x, 2), lowerAlpha); });
        Pixels result = lower.pixels;
        LayOver(upper.pixels, result);
        EXPECT_EQ(result[0], lower.pixels[0]);
        EXPECT_EQ(result[255], upper.pixels[255]);
        // Starts at 1 because two alphas of 0 would make the divisor below zero. As an example,
        // alpha 51 over 100 gives 51 + 100 * 0.8 = 131.
        for (int x = 1; x < 256; ++x) {
            const double above = x / 255.0;
            const double below = lowerAlpha / 255.0 * (1 - above);
            ASSERT_NEAR(AlphaOf(result[x]), 255 * (above + below), 0.501);
            const double blue =
                ((upper.pixels[x] & 0xFF) * above + (lower.pixels[x] & 0xFF) * below) / (above + below);
            ASSERT_NEAR(result[x] & 0xFF, blue, 0.501) << x << " over " << lowerAlpha;
        }
    }
}

constexpr WarpFilter kFilters[] = {WarpFilter::Nearest, WarpFilter::Bilinear, WarpFilter::Area};

TEST(Warp, AWholePixelShiftIsExactAndUncoversBlank) {
    Picture source(9, 7, [](int x, int y) { return Noise(x, y) | 1 << kAlphaShift; });
    // The mapper is given a target position and returns the source position to fetch, so x - 1
    // moves the picture one pixel to the right.
    const InverseMapper shift([](WarpPoint at) { return WarpPoint{at.x - 1, at.y + 2}; });
    for (const WarpFilter filter : kFilters) {
        for (const RowSet rows : {RowSet::All, RowSet::Even, RowSet::Odd}) {
            Picture target(9, 7);
            const Picture expected(9, 7, [&](int x, int y) {
                // Rows of the other field must keep what the target held, so the expected picture
                // has to be built before the warp writes to the target.
                if (y % RowStep(rows) != FirstRow(rows)) return target.At(x, y);
                return x < 1 || y > 4 ? kBlank : source.At(x - 1, y + 2);
            });
            ASSERT_TRUE(
                WarpPicture(source, target, shift, {.rows = rows, .filter = filter, .blank = kBlank}));
            EXPECT_EQ(target.pixels, expected.pixels);
        }
    }
}

TEST(Warp, HigherQualitySmoothsEdgesAndThenShrinking) {
    Picture source(60, 60, [](int x, int) { return x % 2 ? kWhite : kBlack; });
    // Positions are those of pixel centres. Target column 0 asks at 0.5 and lands at 0.25 * 4 -
    // 0.5 = 0.5, half a source pixel or 0.125 target pixels inside the edge, hence a coverage of
    // 0.5 + 0.125 = 0.625. Column 7 lands at 28.5, the centre of a black column, so only averaging
    // the four columns it spans gives grey.
    const InverseMapper shrink([](WarpPoint at) { return WarpPoint{(at.x - 0.25) * 4 - 0.5, at.y * 4}; });
    const auto warped = [&](WarpFilter filter) {
        Picture target(16, 15);
        WarpPicture(source, target, shrink, {.filter = filter});
        return target;
    };
    EXPECT_EQ(AlphaOf(warped(WarpFilter::Nearest).At(0, 5)), 255);
    EXPECT_NEAR(AlphaOf(warped(WarpFilter::Bilinear).At(0, 5)), 0.625 * 255, 1);
    EXPECT_EQ(warped(WarpFilter::Bilinear).At(7, 5), kBlack);
    EXPECT_NEAR(warped(WarpFilter::Area).At(7, 5) & 0xFF, 127.5, 1);
}

TEST(Warp, PositionsThatAreNowhereGiveBlank) {
    Picture source(4, 4, [](int, int) { return kRed; });
    for (const WarpFilter filter : kFilters) {
        for (const double nowhere : {std::nan(""), HUGE_VAL, -1e300}) {
            Picture target(4, 4);
            const InverseMapper away([&](WarpPoint at) { return WarpPoint{at.x, nowhere}; });
            WarpPicture(source, target, away, {.filter = filter, .blank = kBlank});
            EXPECT_EQ(target.pixels, Pixels(16, kBlank));
        }
    }
}

TEST(Pictures, ScalingAndWarpingStopWhenAborted) {
    Picture source(4, 4, Noise);
    Picture target(4, 4);
    ScaleJob job = WholePictureJob(source, target);
    job.aborted = StopAtOnce;
    EXPECT_FALSE(ScalePicture(source, target, job));
    EXPECT_FALSE(
        WarpPicture(source, target, InverseMapper([](WarpPoint at) { return at; }), {.aborted = StopAtOnce}));
}

}  // namespace
}  // namespace media
