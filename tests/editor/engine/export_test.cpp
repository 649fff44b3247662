/*
 * Places short generated clips and tones on a project's timeline, exports them through
 * ExportComposition and compares the decoded result with pictures and sound worked out
 * independently. Expected frames come from the source clips, from ImageMagick or from the frame
 * numbers drawn into the material, so that the engine is not judged by itself. Writers' calls are
 * checked through the shared studio record, whose log of letters shows the order of the media. The
 * project runs at 25 frames a second, 40 ms a frame, unless a test calls SetProjectFormat, which
 * it does before placing items.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "callback/texts/common.h"
#include "callback/texts/engine.h"
#include "editor/base/abort.h"
#include "editor/model/device_formats.h"
#include "editor/model/item_creation.h"
#include "editor/model/source_opening.h"
#include "editor/settings/preferences.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "tests/editor/engine/test_project.h"
#include "tests/support/frame_numbers.h"
#include "tests/support/plugins.h"

namespace corvel {
namespace {

using Export = ProjectTest;

// The two lists must be different objects, and first + count must stay within the source list,
// because insertion reads straight through its iterators with no check.
void Append(Pictures& to, const Pictures& from, int first, int count) {
    to.insert(to.end(), from.begin() + first, from.begin() + first + count);
}

std::string Repeated(const std::string& text, int times) {
    std::string all;
    while (times-- > 0) all += text;
    return all;
}

// The tone lasts two seconds and peaks at a quarter of full scale, about 8192 in 16-bit samples.
// For stereo the one generated channel is copied to both sides, so either side may be measured
// against the same sine.
void MakeTone(const std::string& name, int frequency, int rate, int channels) {
    test::Ffmpeg(media::Format("-f lavfi -i 'aevalsrc=0.25*sin(2*PI*%d*t):s=%d:d=2' -af 'pan=%s' %s",
                               frequency, rate, channels == 1 ? "mono|c0=c0" : "stereo|c0=c0|c1=c0",
                               name.c_str()));
}

TEST_F(Export, ClipGapClipIsBitExactAndInOrder) {
    const Pictures first = MakeClip("a.avi", 30);
    const Pictures second = MakeClip("b.avi", 40);
    Place("a.avi", 0, 0, 25);
    // The last argument is the In point: frames 50 to 74 show source frames 7 to 31. Frames 25 to
    // 49 stay empty and must come out in the background colour.
    Place("b.avi", 0, 50, 25, 7);

    Pictures expected;
    Append(expected, first, 0, 25);
    expected.insert(expected.end(), 25, SolidPicture(BackgroundColor));
    Append(expected, second, 7, 25);
    EXPECT_TRUE(SamePictures(ExportPictures(), expected));

    ExportRequest part = Request("part.avi");
    // At 40 ms a frame this range is frames 70 to 79. The item ends at 75, so the expected list
    // keeps its last five frames and gains five of background.
    part.startMs = 2800;
    part.endMs = 3200;
    ASSERT_EQ(ExportComposition(part), ExportResult::Written);
    expected.erase(expected.begin(), expected.begin() + 70);
    expected.insert(expected.end(), 5, SolidPicture(BackgroundColor));
    EXPECT_TRUE(SamePictures(test::DecodeFrames("part.avi"), expected))
        << "a range that runs past the last item";
}

TEST_F(Export, SourcesOfOtherLayoutsMeetInOneFile) {
    // Grey, so that no converter's way of spreading the chroma matters.
    const Pictures yuy2 = MakeClip("yuy2.avi", 10, "-vf hue=s=0 -pix_fmt yuyv422");
    const Pictures rgb = MakeClip("rgb.avi", 10);
    test::SavePicture(rgb[3], "still.png");
    test::Ffmpeg("-i still.png -pix_fmt bgr24 still.bmp");
    Place("yuy2.avi", 0, 0, 10);
    // A still has one picture for whatever length it is given, so the same image is expected five
    // times, between two clips of different pixel layouts.
    Place("still.bmp", 0, 10, 5);
    Place("rgb.avi", 0, 15, 10);

    const Pictures out = ExportPictures();
    // Stops the test on a wrong count, since the slices below would otherwise reach past the end
    // of the list.
    ASSERT_EQ(out.size(), 25u);
    EXPECT_TRUE(SamePictures({out.begin(), out.begin() + 10}, yuy2, 2));
    EXPECT_TRUE(SamePictures({out.begin() + 10, out.begin() + 15}, Pictures(5, rgb[3])));
    EXPECT_TRUE(SamePictures({out.begin() + 15, out.end()}, rgb));
}

TEST_F(Export, AnImageSequenceGoesOutAndComesBackAsAClip) {
    const Pictures clip = MakeClip("a.avi", 6);
    Place("a.avi", 0, 0, 6);
    const std::pair<std::string, const char*> writers[] = {{"tga", "68F82791-1588-11d1-8AE9-00A0C91D299F"},
                                                           {"BMP", "6E0BC5D1-C602-11d0-AA04-000094753D70"},
                                                           {"dpx", "62552D92-6BFC-11d1-8C9D-00A0C91D299F"}};
    Pictures expected = clip;
    for (const auto& [extension, id] : writers) {
        ExportRequest request = Request("shot0.avi");
        request.writerId = id;
        request.path = test::Scratch("shot0." + extension);
        request.videoFormat = MakeImageFormat(FormatId::kRgba, clip[0].width, clip[0].height);
        // The range is held to the first six frames because the loop keeps lengthening the track
        // with the sequences it has written; each writer must get the original clip alone.
        request.endMs = FramesToMs(6);
        ASSERT_EQ(ExportComposition(request), ExportResult::Written) << extension;
        EXPECT_EQ(win::ListFiles("shot*." + extension).size(), 6u);
        // Each sequence is placed right behind what is already there, at frames 6, 12 and 18, and
        // named by its first file. The final export thus reads all three back through the engine's
        // own readers, 24 frames in all.
        Place("shot0." + extension, 0, static_cast<int>(expected.size()), 6);
        Append(expected, clip, 0, 6);
    }
    EXPECT_TRUE(SamePictures(test::DecodeFrames("shot%d.tga"), clip));
    EXPECT_TRUE(SamePictures(ExportPictures(), expected));
}

// Written over a longer run of the same name, once the user agrees, the run comes back as it was written.
TEST_F(Export, AnImageSequenceWrittenOverALongerOneComesBackAsWritten) {
    const Pictures clip = MakeClip("a.avi", 6);
    Place("a.avi", 0, 0, 6);
    // Nine files of one byte stand in for the longer run. They are no pictures, so a file of the
    // old run that survived could not pass as a frame.
    for (int number = 0; number < 9; ++number)
        test::WriteBytes(media::Format("shot%d.tga", number), media::Bytes{1});
    ExportRequest request = Request("shot0.avi");
    request.writerId = "68F82791-1588-11d1-8AE9-00A0C91D299F";
    request.path = test::Scratch("shot0.tga");
    request.videoFormat = MakeImageFormat(FormatId::kRgba, clip[0].width, clip[0].height);
    request.endMs = FramesToMs(6);
    {
        const test::Messages messages(IDYES);
        ASSERT_EQ(ExportComposition(request), ExportResult::Written);
        // One question covers the whole run, not one for each numbered file.
        EXPECT_EQ(messages.Count(Text::OverwriteFile), 1);
    }
    // Numbers 6 to 8 of the old run have to be gone. If they stayed, the run would be taken as
    // nine frames long, and the material length checked below would be wrong.
    EXPECT_EQ(win::ListFiles("shot*.tga").size(), 6u);
    EXPECT_TRUE(SamePictures(test::DecodeFrames("shot%d.tga"), clip));
    EXPECT_EQ(Place("shot0.tga", 0, 6, 6)->MaterialLength, FramesToMs(6));
}

TEST_F(Export, SpeedAndFrameRateChooseTheSourceFrames) {
    const Pictures clip = MakeClip("a.avi", 30);
    const Pictures fifty = MakeClip("fifty.avi", 20, "-pix_fmt bgr24", 50);
    // Speed 3 takes source frames 0, 3, 6 and so on; 0.5 shows each source frame twice, 0, 0, 1,
    // 1. The 50 frames a second clip plays at its normal speed, so the 25 a second project takes
    // every second frame.
    Place("a.avi", 0, 0, 10)->Speed = 3;
    Place("a.avi", 0, 10, 10)->Speed = 0.5;
    Place("fifty.avi", 0, 20, 10);

    Pictures expected;
    for (int i = 0; i < 10; ++i) expected.push_back(clip[3 * i]);
    for (int i = 0; i < 10; ++i) expected.push_back(clip[i / 2]);
    for (int i = 0; i < 10; ++i) expected.push_back(fifty[2 * i]);
    EXPECT_TRUE(SamePictures(ExportPictures(), expected));
}

TEST_F(Export, FieldsAreWovenInTheWritersOrder) {
    // At this speed a frame's two fields fall on the first two of every three source frames.
    const Pictures clip = MakeClip("a.avi", 30);
    Place("a.avi", 0, 0, 10)->Speed = 3;
    for (const bool topFirst : {true, false}) {
        const std::string name = topFirst ? "top.avi" : "bottom.avi";
        const uint32_t mode = topFirst ? 2 : 1;
        OwnedImageFormat format = VideoWritingFormats[0];
        // The field order travels as four bytes attached to the format: 2 for top first, 1 for
        // bottom first. The format is a local copy, so the shared table of writing formats keeps
        // its own entry.
        AttachExtra(format, {reinterpret_cast<const uint8_t*>(&mode), sizeof mode});
        ExportRequest request = Request(name);
        request.videoFormat = format;
        ASSERT_EQ(ExportComposition(request), ExportResult::Written);

        Pictures woven;
        for (int frame = 0; frame < 10; ++frame) {
            test::Picture& picture = woven.emplace_back(clip[3 * frame]);
            // The base picture is the earlier field's source frame; only the lines of the later
            // field are replaced. With top first those are the odd lines. For output frame 2 the
            // even lines come from source frame 6 and the odd ones from 7, as the second field
            // falls at 7.5.
            for (int y = topFirst ? 1 : 0; y < kHeight; y += 2) {
                // Rows are stored bottom-up with four bytes a pixel, so line y counted from the
                // top begins at row kHeight - 1 - y of the buffer.
                std::copy_n(clip[3 * frame + 1].At(0, y), 4 * kWidth,
                            &picture.pixels[(kHeight - 1 - y) * 4 * kWidth]);
            }
        }
        // Read through the reader plugin because it can be asked for interleaved lines; a plain
        // decode gives the two fields stacked one above the other.
        const test::ReadingFile file("rawavi.vxf", test::Scratch(name));
        ImageFormatStruct interleaved = file.Offered(FormatId::kRgba);
        interleaved.Flags = ImageFlag::kInterleaved;
        Pictures written;
        for (int frame = 0; frame < file.info.FrameCount; ++frame) {
            written.push_back({kWidth, kHeight, file.ReadFrame(frame, interleaved)});
            // Brings the buffer to exactly the picture's size, so that a difference in buffer
            // length does not count as a difference in pictures.
            written.back().pixels.resize(4 * kWidth * kHeight);
        }
        EXPECT_TRUE(SamePictures(written, woven)) << name;
    }
    EXPECT_FALSE(Fielded) << "the writer's fields are not the project's";
}

TEST_F(Export, LayersOpacityAndASmallerClipMatchImageMagick) {
    const Pictures bottom = MakeClip("bottom.avi", 11);
    const Pictures middle = MakeClip("middle.avi", 11);
    const Pictures small = MakeClip("small.avi", 11, "-vf crop=32:24 -pix_fmt bgr24");
    Place("bottom.avi", 0, 0, 11);
    ItemStruct* const fading = Place("middle.avi", 1, 0, 11);
    fading->PictureFlag = true;
    fading->GraphFlag[kOpacityGraph] = false;
    // Opacity rises from 0 to 255 over the first 400 ms, which is ten frames. Frame 5, at 200 ms,
    // is therefore half opaque, and this matches the 10 * frame percent given to ImageMagick
    // below.
    fading->Graphs[kOpacityGraph] = {{0, 0}, {400, 255}, {440, 255}};
    // 153 of 255 is 60 percent, the amount the second dissolve below uses.
    SetOpacity(Place("small.avi", 2, 0, 11), 153);

    const Pictures out = ExportPictures();
    for (const int frame : {0, 5, 10}) {
        test::SavePicture(bottom[frame], "0.png");
        test::SavePicture(middle[frame], "1.png");
        test::SavePicture(small[frame], "2.png");
        test::Shell(
            media::Format("convert 0.png 1.png -compose dissolve -define compose:args=%d -composite 2.png "
                          "-gravity center -define compose:args=60 -composite PNG24:judge.png",
                          10 * frame));
        EXPECT_TRUE(SamePicture(out.at(frame), test::DecodeFrames("judge.png").at(0), 2)) << frame;
    }
}

TEST_F(Export, AnotherSizeAndRateThanTheProjects) {
    const Pictures clip = MakeClip("a.avi", 5);
    Place("a.avi", 0, 5, 5);
    ExportRequest request = Request("small.avi");
    request.videoFormat = MakeImageFormat(FormatId::kRgb24, kWidth / 2, kHeight / 2, ImageFlag::kProgressive);
    request.videoFormat.Rate = 50;
    request.videoFormat.Scale = 1;
    request.endMs = 400;
    ASSERT_EQ(ExportComposition(request), ExportResult::Written);

    const Pictures out = test::DecodeFrames("small.avi");
    ASSERT_EQ(out.size(), 20u);
    // Output frame 9 lies at 180 ms, just before the clip starts at 200 ms, so even the far corner
    // must still be background.
    EXPECT_TRUE(std::equal(out[9].At(31, 23), out[9].At(31, 23) + 3, SolidPicture(BackgroundColor).At(0, 0)));
    test::SavePicture(clip[2], "full.png");
    test::Shell("convert full.png -filter triangle -resize 50% PNG24:half.png");
    // Output frame 15 lies at 300 ms, 100 ms into the clip. That is source frame 2.5, shown as
    // frame 2. Two different scalers are compared, hence a signal-to-noise bound and not equality.
    EXPECT_GT(test::Psnr(out[15].pixels, test::DecodeFrames("half.png").at(0).pixels), 40);
    // The project must still count 25 frames to the second after an export at 50.
    EXPECT_EQ(MsToFrames(1000), 25);
}

// A 24 fps project written at 29.97: every frame shows the item under its time, whatever frame of its own the
// engine picks for that time. The nearest frame to the first cut lies before it, to the second after it, and
// the nearest to the end lies before that.
TEST_F(Export, AtAnotherRateEveryFrameShowsTheItemUnderItsTime) {
    SetProjectFormat(kWidth, kHeight, 24);
    constexpr int kCuts[] = {0, 29, 31, 59};  // in the project's frames
    std::vector<Pictures> clips;
    for (int i = 0; i < 3; ++i) {
        const std::string name = media::Format("%c.avi", 'a' + i);
        clips.push_back(MakeClip(name, kCuts[i + 1] - kCuts[i], "-pix_fmt bgr24", 24));
        Place(name, 0, kCuts[i], kCuts[i + 1] - kCuts[i]);
    }
    const Pictures out = ExportPicturesAt(30000, 1001, FramesToMs(59));
    // 59 frames at 24 a second make 73.68 frames at 29.97, rounded to 74.
    EXPECT_EQ(out.size(), 74u);  // 2.458 s
    EXPECT_TRUE(ShowClipsUnderTheirTimes(out, 30000 / 1001.0, {std::begin(kCuts), std::end(kCuts)}, clips));
}

// The same written with stacked fields, from clips whose file goes on past their Out: the later field of an
// item's last frame falls after the item's end, and still shows the item's own last frame.
TEST_F(Export, AtAnotherRateNoFieldShowsMaterialBeyondItsItem) {
    SetProjectFormat(kWidth, kHeight, 24);
    // The source holds 100 numbered frames, while the furthest item ends at 75 + 19 = 94. Every
    // item thus has real material past its Out, and a field that reads too far shows a number
    // outside the item's range.
    test::Ffmpeg(test::FrameNumberedSource(kWidth, kHeight, 24) +
                 " -frames:v 100 -c:v rawvideo -pix_fmt bgr24 n.avi");
    struct Cut {
        int in, length, start = 0;
    };
    // Cuts of several phases against the written frames.
    Cut items[] = {{0, 23}, {48, 23}, {75, 19}, {10, 30}, {60, 17}};
    int start = 0;
    for (Cut& cut : items) {
        Place("n.avi", 0, cut.start = start, cut.length, cut.in);
        start += cut.length;
    }

    constexpr uint32_t kTopFirst = 2;
    OwnedImageFormat format = VideoWritingFormats[0];
    format.Rate = 30000;
    format.Scale = 1001;
    AttachExtra(format, {reinterpret_cast<const uint8_t*>(&kTopFirst), sizeof kTopFirst});
    ExportRequest request = Request("fields.avi");
    request.videoFormat = format;
    ASSERT_EQ(ExportComposition(request), ExportResult::Written);

    const Pictures out = test::DecodeFrames("fields.avi");
    ASSERT_EQ(out.size(), static_cast<size_t>(std::lround(FramesToMs(start) * 30 / 1001.0)));
    for (size_t frame = 0; frame < out.size(); ++frame) {
        // Start of the written frame, counted in project frames. The last of the 140 starts at
        // 111.3, before the total of 112, so the search below finds an item for each of them.
        const double inProject = frame * 1001 / 30000.0 * 24;
        const Cut& item =
            *std::ranges::find_if(items, [&](const Cut& cut) { return inProject < cut.start + cut.length; });
        const size_t half = out[frame].pixels.size() / 2;
        for (const bool top : {true, false}) {
            // The buffer runs bottom-up, so the upper field's half of the picture is the second
            // half of the bytes.
            const auto first = out[frame].pixels.begin() + (top ? half : 0);
            const test::Picture field{kWidth, kHeight / 2, {first, first + half}};
            const int number = test::FrameNumberIn(field);
            EXPECT_TRUE(number >= item.in && number < item.in + item.length)
                << "frame " << frame << (top ? ", upper" : ", lower") << " field shows source frame "
                << number << " of the item of frames " << item.in << " to " << item.in + item.length - 1;
        }
    }
}

TEST_F(Export, MonoAndStereoOfTwoRatesMixWithoutAClick) {
    MakeTone("mono.wav", 440, 44100, 1);
    MakeTone("stereo.wav", 1000, 48000, 2);
    Place("mono.wav", 0, 0, 50);
    Place("stereo.wav", 1, 0, 20);
    // The second piece starts at the source frame where the first one stops, so the tone should
    // run on through the cut at frame 20 as if it were whole. A sample dropped or repeated there
    // breaks the match with the ideal sine.
    Place("stereo.wav", 1, 20, 30, 20);

    const std::vector<int16_t> out = ExportSound();
    ASSERT_EQ(out.size(), 2 * 96'000u);
    EXPECT_NEAR(test::ToneLevel(out, 2, 48000, 440), 0.25, 0.01);
    EXPECT_NEAR(test::ToneLevel(out, 2, 48000, 1000), 0.25, 0.01);
    int worst = 0;
    for (size_t i = 0; i < out.size() - 2; ++i) {
        // Both channels of a pair share one moment, hence the whole-number halving of the index.
        const double t = static_cast<double>(i / 2) / 48000;
        const double ideal =
            8192 * (std::sin(2 * std::numbers::pi * 440 * t) + std::sin(2 * std::numbers::pi * 1000 * t));
        worst = std::max(worst, static_cast<int>(std::abs(out[i] - ideal)));
    }
    // The slower tone alone changes by up to 8192 * 2 * pi * 440 / 48000, about 472, from one
    // sample to the next, so the limit leaves room for resampling error but not for a shift.
    EXPECT_LT(worst, 100) << "a sample early or late would be 470 off";
}

TEST_F(Export, MasterGainCountsOnlyWhenAskedFor) {
    MakeTone("stereo.wav", 1000, 48000, 2);
    Place("stereo.wav", 0, 25, 50);
    MasterGain = -6;
    // One second of stereo silence, for the 25 empty frames before the item.
    std::vector<int16_t> expected(2 * 48'000);
    std::ranges::copy(test::DecodeSamples("stereo.wav"), std::back_inserter(expected));
    EXPECT_TRUE(test::Near(ExportSound(), expected));

    UseMasterGainInFileRender = 1;
    // -6 dB is a factor of 10^(-6/20) = 10^-0.3, about 0.501. The tolerance of 1 below allows for
    // rounding.
    for (int16_t& sample : expected) sample = static_cast<int16_t>(std::lround(sample * std::pow(10, -0.3)));
    EXPECT_TRUE(test::Near(ExportSound(), expected, 1));
}

TEST_F(Export, FlashAndBeepStayTogetherOverTwoHundredCuts) {
    SetProjectFormat(kWidth, kHeight, 30000, 1001);
    test::Ffmpeg(
        "-f lavfi -i \"color=black:s=64x48:r=30000/1001,geq=255*eq(N\\,30):128:128\" -frames:v 60 "
        "-c:v rawvideo -pix_fmt bgr24 flash.avi");
    test::Ffmpeg("-f lavfi -i \"aevalsrc=0.5*between(t\\,1.001\\,1.03):s=48000:d=2\" -ac 2 beep.wav");
    for (const char* name : {"flash.avi", "beep.wav"}) {
        // In points run from 0 to 19, so a seven-frame cut reaches source frame 25 at most. The
        // flash at frame 30 and the beep at 1.001 s, the same moment, can appear only in the last
        // item.
        for (int cut = 0; cut < 200; ++cut) Place(name, 0, 7 * cut, 7, cut % 20);
        Place(name, 0, 1400, 20, 25);
    }

    const Pictures pictures = ExportPictures();
    const std::vector<int16_t> sound = ExportSound();
    const auto flash = std::ranges::find_if(pictures, [](auto& picture) { return *picture.At(0, 0) > 128; });
    const auto beep = std::ranges::find_if(sound, [](int16_t sample) { return sample > 4000; });
    // The last item starts at 1400 with In 25, so source frame 30 lands at 1405. Had no flash been
    // found, the distance would be the whole length and the check would fail.
    EXPECT_EQ(flash - pictures.begin(), 1405);
    EXPECT_NEAR((beep - sound.begin()) / 2 / 48000.0, 1405 * 1001 / 30000.0, 0.002);
    EXPECT_NEAR(sound.size() / 2 / 48000.0, pictures.size() * 1001 / 30000.0, 0.001);
}

TEST_F(Export, TheWriterGetsInterleavedMediaPassesAndWholeSegments) {
    MakeClip("a.avi", 12);
    Place("a.avi", 0, 2, 10);
    studio.passCount = 2;
    ASSERT_EQ(ExportComposition(Request("both.std")), ExportResult::Written);
    // V and A alternate for each of the 12 frames, the two empty ones included, and the 1 marks
    // the start of the second pass.
    EXPECT_EQ(studio.writes, Repeated("VA", 12) + "1" + Repeated("VA", 12));

    // Assigning a fresh record clears the log and all earlier settings along with it.
    studio = {.takesSegments = true};
    ASSERT_EQ(ExportComposition(Request("both.std")), ExportResult::Written);
    // The first segment is the gap, with sound for its two frames, and the second is the item,
    // with sound for its ten. Pictures go as whole segments while sound still goes frame by frame.
    EXPECT_EQ(studio.writes, "SAAS" + Repeated("A", 10));
}

// One frame is rendered without the workers, which is how the hidden items are made.
TEST_F(Export, OneFrameGoesOutLikeALongerRange) {
    const Pictures clip = MakeClip("a.avi", 10);
    Place("a.avi", 0, 0, 10);
    ExportRequest picture = Request("one.avi");
    picture.startMs = 200;
    picture.endMs = 240;
    ASSERT_EQ(ExportComposition(picture), ExportResult::Written);
    // 200 to 240 ms is frame 5 alone.
    EXPECT_TRUE(SamePictures(test::DecodeFrames("one.avi"), {clip[5]}));

    ExportRequest both = Request("one.std");
    both.startMs = 200;
    both.endMs = 240;
    ASSERT_EQ(ExportComposition(both), ExportResult::Written);
    EXPECT_EQ(studio.writes, "VA");
    studio = {.takesSegments = true};
    ASSERT_EQ(ExportComposition(both), ExportResult::Written);
    EXPECT_EQ(studio.writes, "SA");
}

TEST_F(Export, NoFailureIsReportedAsSuccess) {
    MakeClip("a.avi", 40);
    ItemStruct* const clip = Place("a.avi", 0, 0, 40);
    ExportRequest broken = Request("broken.std");
    broken.startMs = 200;
    EXPECT_EQ(ExportComposition(broken), ExportResult::Incomplete);
    // The range starts at project frame 5, yet the full pairs before the failure number
    // kBrokenFrame: the writer's frames count from the start of the range.
    EXPECT_EQ(studio.writes, Repeated("VA", kBrokenFrame));

    studio = {.failsToClose = true};
    EXPECT_EQ(ExportComposition(Request("a.std")), ExportResult::Incomplete);

    // The flag is raised while frame 3 is being written. That frame still gets its sound, which
    // makes four pairs, 0 to 3, before the export stops.
    studio = {.onFrame = [](int frame) { AbortFlag = frame == 3; }};
    EXPECT_EQ(ExportComposition(Request("a.std")), ExportResult::Incomplete);
    EXPECT_EQ(studio.writes, Repeated("VA", 4));
    // The export has to lower the flag itself, or the exports that follow would be cut short too.
    EXPECT_FALSE(AbortFlag);

    // Lives to the end of the test, so the counts below add up over several exports.
    const test::Messages messages;
    studio = {.writerGuid = FormatId::kDv};
    EXPECT_EQ(ExportComposition(Request("a.std")), ExportResult::Nothing);
    EXPECT_EQ(messages.Count(Text::WriterLacksFormat), 1);

    // A failing reader is not told as a failing writer.
    studio = {};
    // Takes the reader's function away and keeps it, so that it can be put back for the cases that
    // need this clip readable.
    const auto read = std::exchange(clip->Source->ReadImageFrame[kFinalFiles], nullptr);
    EXPECT_EQ(ExportComposition(Request("a.std")), ExportResult::Nothing);
    EXPECT_EQ(messages.Count(Text::TroubleReadingFile), 1);
    clip->Source->ReadImageFrame[kFinalFiles] = read;

    // A closed file is named before anything is written, also after a clip that could be.
    MakeClip("b.avi", 10);
    CloseSourceReaders(Place("b.avi", 0, 40, 10)->Source, kFinalFiles);
    studio = {};
    EXPECT_EQ(ExportComposition(Request("a.std")), ExportResult::Nothing);
    // The first 40 frames could have been rendered, so an empty log shows that the closed file was
    // found before the writer got anything.
    EXPECT_EQ(studio.writes, "");
    EXPECT_EQ(messages.Count(Text::TroubleReadingFile), 2);
    EXPECT_NE(messages.Texts().back().find(test::Scratch("b.avi")), std::string::npos);

    EXPECT_EQ(ExportComposition(Request("no folder\\a.std")), ExportResult::Nothing);
    EXPECT_EQ(messages.Count(Text::OutputFolderMissing), 1) << "the cause, not a file name in use";
    EXPECT_EQ(messages.Count(Text::CannotWriteFile), 0);
}

TEST_F(Export, RefusalsLeaveEverythingAsItWas) {
    const Pictures clip = MakeClip("a.avi", 10);
    MakeClip("full.avi", 3);
    Place("a.avi", 0, 0, 10);
    SourceStruct* const inBin = AddMediaItem(Library, {.names = {test::Scratch("full.avi"), ""}});
    AddItemFromSource(Library, inBin, {.inBin = true, .audioRow = -1});

    // Runs one export that must be refused with exactly one message of the given kind. After each,
    // the clip in the bin must still be open with its three frames, which would fail if the file
    // had been closed or replaced before the refusal.
    const auto refusal = [&](TextId text, const std::string& name, auto change) {
        const test::Messages messages(text == Text::OverwriteFile ? IDNO : IDYES);
        ExportRequest request = Request(name);
        change(request);
        // No to writing over the file is the user's choice, not a failure.
        EXPECT_EQ(ExportComposition(request),
                  text == Text::OverwriteFile ? ExportResult::Declined : ExportResult::Nothing);
        EXPECT_EQ(messages.Count(text), 1) << static_cast<int>(text);
        EXPECT_TRUE(inBin->Open[0] && inBin->VideoLength[0] == 3);
    };
    refusal(Text::OutputFileInUse, "a.avi", [](auto&) {});
    refusal(Text::OverwriteFile, "full.avi", [](auto&) {});
    // 10 ms is a quarter of a frame, which leaves no frame to write.
    refusal(Text::NothingToMake, "full.avi", [](auto& request) { request.endMs = 10; });
    refusal(Text::NoOutputSettings, "full.avi", [](auto& request) { request.video = false; });
    refusal(Text::VideoDrivesFull, "full.avi", [](auto& request) { request.writerId = kStudioDeviceId; });

    const test::Messages yes(IDYES);
    EXPECT_EQ(ExportComposition(Request("full.avi")), ExportResult::Written);
    // The same source object now reports the ten frames of the timeline in place of its old three,
    // so the export reopened it where it was.
    EXPECT_TRUE(inBin->Open[0] && inBin->VideoLength[0] == 10) << "the bin's clip is the new file";
}

}  // namespace
}  // namespace corvel
