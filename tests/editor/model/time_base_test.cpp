/*
 * Checks the conversions between milliseconds, frames, samples and timecode text, and the search
 * of a sorted marker list. The rates behind the conversions are global settings, so the lines
 * after a rate change depend on it. Where no rate has been set, the numbers rest on 25 frames a
 * second, 40 ms each, and 48000 samples a second.
 */
#include "editor/model/time_base.h"

#include <climits>

#include "editor/model/device_formats.h"
#include "editor/model/markers.h"
#include "editor/model/project.h"
#include "editor/settings/preferences.h"
#include "tests/editor/model/headless_editor.h"

namespace corvel {
namespace {

using TimeBase = ModelTest;

TEST_F(TimeBase, ConvertsBetweenUnits) {
    // Half a frame rounds away from zero, for negative times too: 20 of 40 ms gives 1, and -20
    // gives -1.
    EXPECT_EQ(MsToFrames(20), 1);
    EXPECT_EQ(MsToFrames(-20), -1);
    // Samples come in whole frames: 30 ms rounds to one frame of 40 ms, which is 40 * 48 = 1920
    // samples.
    EXPECT_EQ(MsToSamples(30), 1920);
    EXPECT_EQ(MsToSamples(44'000'000), 2'112'000'000);
    EXPECT_EQ(SamplesToMs(2'112'000'000), 44'000'000);
    // The true product would overflow an int, so the answer stops at INT_MAX.
    EXPECT_EQ(MsToSamples(INT_MAX), INT_MAX);
    EXPECT_EQ(MsToFramesAt(ImageFormatStruct{.Rate = 25}, 1000), 0);
    AudioPlaylistFormats[kFinalFiles].SamplesPerSecond = 0;
    EXPECT_EQ(SamplesToMs(1), 33);
    SetProjectRate(30000, 1001);
    EXPECT_EQ(FramesToMs(1), 33);
    EXPECT_EQ(QuarterFrame(), 8);
}

TEST_F(TimeBase, WritesAndReadsText) {
    EXPECT_EQ(FormatTimecode(3'723'040, false), "1:02:03:01 ");
    EXPECT_EQ(FormatTimecode(-40, false), "-0:00:00:01 ");
    // Long times are capped before they are written: 138:53:20 is 500,000 seconds, well below
    // INT_MAX milliseconds.
    EXPECT_EQ(FormatTimecode(INT_MAX, false), "138:53:20:00 ");
    // Digits are read in pairs from the right, whatever the colons say. 1:2:3:4 becomes 12 seconds
    // and 34 frames, and 34 is clipped to frame 24, so the answer is 12,960 ms. Text without
    // digits, or far too long, gives 0.
    const std::pair<std::string, int> texts[] = {
        {"1:02:03:04", 3'723'160},   {"01020304", 3'723'160}, {"1:2:3:4", 12'960},
        {"99:99:99:99", 89'999'960}, {"-0:00:01:00", -1000},  {"none", 0},
        {std::string(100, '1'), 0},
    };
    for (const auto& [text, ms] : texts) EXPECT_EQ(ParseTimecode(text, false), ms) << text;

    SetProjectRate(30000, 1001);
    // Drop-frame counting skips the numbers 00 and 01 in each minute but the tenth, so ten minutes
    // hold 18000 - 9 * 2 = 17982 frames.
    const std::pair<int, const char*> dropFrames[] = {
        {1799, "0:00:59,29 "}, {1800, "0:01:00,02 "}, {17982, "0:10:00,00 "}, {107892, "1:00:00,00 "}};
    for (const auto& [frame, text] : dropFrames) EXPECT_EQ(FormatTimecode(FramesToMs(frame), false), text);
    EXPECT_EQ(FormatTimecode(FramesToMs(1800), true), "0:01:00.00 ");

    SetProjectRate(25, 1);
    VideoInSMPTE = 0;
    EXPECT_EQ(FormatTimecode(-1000, false), "-25");
    EXPECT_EQ(ParseTimecode("010", false), 400);
    EXPECT_EQ(ParseTimecode(" -5", false), -200);
    // As a plain frame count, unreadable text gives frame 1, not 0 as it does for a timecode.
    EXPECT_EQ(ParseTimecode("abc", false), 40);
}

TEST_F(TimeBase, TextAndFrameRoundTripAtEveryCommonRate) {
    const std::pair<int, int> rates[] = {{15, 1}, {24000, 1001}, {24, 1},       {25, 1}, {30000, 1001},
                                         {30, 1}, {50, 1},       {60000, 1001}, {60, 1}, {29970026, 1000000}};
    for (const auto& [rate, scale] : rates) {
        SetProjectRate(rate, scale);
        for (const bool nonDrop : {false, true}) {
            for (int frame = 0; frame < 400'000; frame += frame < 4000 ? 1 : 599) {
                ASSERT_EQ(MsToFrames(ParseTimecode(FormatTimecode(FramesToMs(frame), nonDrop), nonDrop)),
                          frame)
                    << rate;
            }
        }
    }
}

TEST_F(TimeBase, EachRulerLabelFallsToOneTick) {
    EXPECT_TRUE(DropFrameTimecode(50, false, 1, 1.0));
    EXPECT_FALSE(DropFrameTimecode(51, false, 1, 1.0));
    SetProjectRate(30000, 1001);
    EXPECT_TRUE(DropFrameTimecode(1800, false, 1, 1.0));  // 0:01:00,02 stands in for the dropped ,00
    EXPECT_TRUE(DropFrameTimecode(1828, false, 1, 1.0));
    EXPECT_FALSE(DropFrameTimecode(1830, false, 1, 1.0));
    for (const int step : {1, 2, 7, 30}) {
        int labels = 0;
        // Twenty minutes with a label each ten seconds make 120, even at steps such as 7 that pass
        // over the exact frame of a label.
        for (int frame = 0; frame < 17982 * 2 - 100; frame += step)
            labels += DropFrameTimecode(frame, false, step, 10.0);
        EXPECT_EQ(labels, 120) << step;
    }
}

TEST_F(TimeBase, FollowsTheSourcesRateAndTheItemsSpeed) {
    SetProjectRate(30, 1);
    ItemStruct* const video = AddAt(0, 0, 2000, OpenClip("a.clip"));
    // A field of a 25-frame source lasts 20 ms and the nearest one is taken: 31 ms is 1.55 fields,
    // so field 2, the first of frame 1.
    const std::tuple<int, int, int> fields[] = {{8, 0, 0}, {12, 0, 1}, {31, 1, 0}};
    for (const auto& [ms, frame, field] : fields) {
        EXPECT_EQ(MsToSourceFrame(video, ms).frame, frame);
        EXPECT_EQ(MsToSourceFrame(video, ms).field, field);
    }
    video->Speed = 3;
    EXPECT_EQ(SourceLength(video), 666);
    EXPECT_EQ(SourceLength(video->Partner), 2000);
    // The sound follows its partner's speed when asked for frames, 25 * 3 = 75, while samples are
    // counted without it.
    EXPECT_EQ(MsToSourceUnits(video->Partner, 1000, SourceUnit::Frames, SpeedMode::Apply), 75);
    EXPECT_EQ(MsToSourceUnits(video, 1000, SourceUnit::Frames, SpeedMode::Ignore), 25);
    EXPECT_EQ(MsToSourceUnits(video, 1000, SourceUnit::Samples, SpeedMode::Apply), 48000);
    EXPECT_EQ(SourceLength(AddAt(1, 0, 1000)), kOpenEnd);

    CurrentQuality = kThumbnailFiles;
    EXPECT_EQ(SourceLength(video->Partner), 2000);
    CurrentQuality = kFinalFiles;
}

TEST(MarkerList, StaysSortedAndIsSearchedBetweenItsBounds) {
    MarkerList list;
    ProjectModified = false;
    AddMarker(list, 5000, std::string(90, 'a'));
    AddMarker(list, 1000, "first");
    // A marker at a time already taken goes behind the earlier one. 90 characters fit, but a
    // longer text is cut to 89.
    AddMarker(list, 5000, std::string(91, 'b'));
    EXPECT_TRUE(ProjectModified);
    EXPECT_EQ(list[1].Text, std::string(90, 'a'));
    EXPECT_EQ(list[2].Text, std::string(89, 'b'));

    EXPECT_EQ(PreviousMarker(list, 5000), 0);
    EXPECT_EQ(PreviousMarker(list, 1000), -1);
    EXPECT_EQ(NextMarker(list, 1000), 1);
    EXPECT_EQ(NextMarker(list, 5000), -1);
    EXPECT_EQ(NearestMarkerInRange(list, 1000, 5000), -1);
    // The middle of the range is 3000, as far from 1000 as from 5000, and the earlier marker wins
    // the tie. Markers on the bounds themselves do not count.
    EXPECT_EQ(NearestMarkerInRange(list, 0, 6000), 0);
    EXPECT_EQ(NearestMarkerInRange(list, 0, 6002), 1);

    EXPECT_EQ(list[MoveMarker(list, 0, 5000)].Text, "first");
    EXPECT_FALSE(RemoveMarker(list, 3));
}

}  // namespace
}  // namespace corvel
