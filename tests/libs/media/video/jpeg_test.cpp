#include "libs/media/jpeg.h"

#include "tests/support/compare.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

namespace test {
namespace {

using media::Bytes;
using media::PictureShape;
using media::PixelLayout;

constexpr PictureShape kShape{PixelLayout::Bgra32, 76, 42};

// Empty when the picture is refused.
Bytes Decode(media::ByteSpan jpeg, const PictureShape& shape = kShape) {
    Bytes pixels(shape.Bytes());
    return DecodeJpeg(jpeg, shape, pixels) ? pixels : Bytes();
}

void MakeJpeg(const std::string& options) {
    Ffmpeg("-f lavfi -i testsrc=s=76x42,gblur=sigma=3 -frames:v 1 " + options + " made.jpg");
}

// As ffmpeg decodes it when it too repeats each chroma sample.
Bytes Judged(const std::string& name) {
    Ffmpeg(
        "-i " + name +
        " -sws_flags neighbor+accurate_rnd+full_chroma_int -vf vflip -pix_fmt bgra -f rawvideo judged.raw");
    return ReadBytes("judged.raw");
}

size_t FindMarker(media::ByteSpan jpeg, char marker) {
    return media::AsText(jpeg).find(std::string{'\xFF', marker});
}

TEST(Jpeg, DecodesRestartIntervalsGreyAndEverySubsampling) {
    MakeJpeg("-q:v 2 -pix_fmt yuvj420p -threads 3 -thread_type slice");
    ASSERT_NE(FindMarker(ReadBytes("made.jpg"), '\xD0'), std::string::npos);
    EXPECT_GT(Psnr(Decode(ReadBytes("made.jpg")), Judged("made.jpg")), 45);

    for (const char* options :
         {"-sampling-factor 1x1", "-sampling-factor 1x2", "-sampling-factor 4x1", "-colorspace Gray"}) {
        Shell(std::string("convert made.jpg -quality 100 ") + options + " other.jpg");
        EXPECT_GT(Psnr(Decode(ReadBytes("other.jpg")), Judged("other.jpg")), 45) << options;
    }
}

TEST(Jpeg, UsesTheStandardTablesWhenAPictureHasNone) {
    // Noise at the finest quantisation needs the long codes too.
    Ffmpeg(
        "-f lavfi -i testsrc=s=76x42,format=yuvj444p,noise=alls=100 -frames:v 1 -qmin 1 -q:v 1 -huffman "
        "default made.jpg");
    Bytes jpeg = ReadBytes("made.jpg");
    const Bytes expected = Decode(jpeg);
    ASSERT_FALSE(expected.empty());
    jpeg.at(FindMarker(jpeg, '\xC4') + 1) = 0xFE;  // the tables become a comment
    EXPECT_TRUE(Near(Decode(jpeg), expected));
}

TEST(Jpeg, RefusesPicturesThatAreCutShortTooSmallOrProgressive) {
    MakeJpeg("-q:v 2");
    const Bytes jpeg = ReadBytes("made.jpg");
    for (size_t size = 0; size < jpeg.size() - 8; size += 7)
        EXPECT_TRUE(Decode(std::span(jpeg).first(size)).empty()) << size;
    EXPECT_TRUE(Decode(jpeg, {PixelLayout::Bgra32, 77, 42}).empty());
    EXPECT_TRUE(Decode(jpeg, {PixelLayout::Bgra32, 76, 43}).empty());
    Shell("convert made.jpg -interlace JPEG progressive.jpg");
    EXPECT_TRUE(Decode(ReadBytes("progressive.jpg")).empty());
}

TEST(Jpeg, FollowsItsTargetAcrossAChangeOfSceneAndKeepsBlackAndWhite) {
    constexpr PictureShape kFrame{PixelLayout::Bgra32, 160, 120};
    Ffmpeg("-f lavfi -i testsrc=s=160x120,noise=alls=40 -frames:v 1 busy.png");
    const Bytes busy = DecodeFrames("busy.png")[0].pixels;
    media::JpegEncoder encoder(media::JpegFieldRecord::Avi1, 9000);
    for (const uint8_t level : {0, 255}) {
        Bytes flat(kFrame.Bytes(), level);
        for (size_t i = 3; i < flat.size(); i += 4) flat[i] = 255;
        WriteBytes("flat.jpg", encoder.Encode(kFrame, flat));
        EXPECT_TRUE(Near(DecodeFrames("flat.jpg")[0].pixels, flat, 2));
        EXPECT_NEAR(static_cast<double>(encoder.Encode(kFrame, busy).size()), 9000, 900);
    }
}

}  // namespace
}  // namespace test
