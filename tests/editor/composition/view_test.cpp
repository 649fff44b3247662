/*
 * Checks the arithmetic behind the timeline view and the controls around it: zoom steps, pixel and
 * time mapping, scrolling, zoom history, item zones, shuttle pace, waveforms, status texts, time
 * entries, markers and clip speed. Tests on the View fixture start from an empty project at 25 fps
 * and zoom level 4, then change the globals that the tested functions read, such as the frame
 * rate, TimeOrigin and RulerWidth. The plain tests need no project and pass their data in
 * directly. Most expectations are exact numbers, so a change in rounding shows up here.
 */
#include "editor/composition/dialogs.h"
#include "editor/composition/envelope.h"
#include "editor/composition/item_window.h"
#include "editor/composition/shuttle.h"
#include "editor/composition/status_help.h"
#include "editor/composition/zoom_history.h"
#include "editor/model/markers.h"
#include "editor/resources/commands.h"
#include "editor/ui/time_field.h"
#include "libs/media/scope_exit.h"
#include "tests/editor/composition/scene.h"

namespace corvel {
namespace {

using View = Scene;

TEST_F(View, ZoomLevelsGiveStepsOfAtLeastThreePixels) {
    // At level 4 both rates show 75 pixels a second. A frame at 30 fps would get just 2.5 pixels,
    // so two frames share a step of 5; at 25 fps one frame gets 3. Level -1 is accepted and gives
    // one frame the full label distance of 80 pixels, as level 0 does.
    const struct {
        int rate, level, framesPerStep, pixelsPerStep;
    } cases[] = {{30, 4, 2, 5}, {25, 4, 1, 3}, {25, -1, 1, 80}, {30, 0, 1, 80}, {25, 25, 1125, 3}};
    for (const auto& each : cases) {
        SetFrameRate(each.rate, 1);
        SetZoomLevel(each.level);
        EXPECT_EQ(std::pair(FramesPerStep, PixelsPerStep), std::pair(each.framesPerStep, each.pixelsPerStep))
            << each.rate << " fps, level " << each.level;
    }
}

TEST_F(View, TimesMapToPixelsAndTicks) {
    SetFrameRate(30, 1);
    SetZoomLevel(4);
    // The origin counts frames. At 2.5 pixels a frame it shifts the view by 25 pixels, so 1000 ms,
    // or 30 frames, lie at 75 - 25 = 50.
    TimeOrigin = 10;
    EXPECT_EQ(TimeToPixel(1000), 50);
    EXPECT_EQ(PixelToTime(50), 1000);
    // A duration ignores the origin and covers one pixel more than the distance of 75.
    EXPECT_EQ(DurationToPixels(1000), 76);
    // Ticks are 5 pixels apart, so the snap changes between 12 and 13. Frame 0 lies 25 pixels left
    // of the view, and an x further left snaps to it instead of to a negative frame.
    for (const auto& [x, tickX, frame] : {std::tuple(12, 10, 14), {13, 15, 16}, {-100, -25, 0}}) {
        const RulerTick tick = SnapToRulerTick(x);
        EXPECT_EQ(std::pair(tick.x, tick.frame), std::pair(tickX, frame)) << x;
    }
}

TEST_F(View, FittingASpanSurvivesATinyRulerAndAnEmptySpan) {
    // At level 4 a span of 10,000 ms takes 750 pixels. One frame more takes 753 and already asks
    // for level 5, although the ruler has 800. An open end and a ruler of no width must also give
    // a usable level.
    for (const auto& [width, spanMs, level] : {std::tuple(800, 10'000, 4),
                                               {800, 10'040, 5},
                                               {800, 0, 0},
                                               {800, kOpenEnd, 20},
                                               {30, 1000, 4},
                                               {0, 0, 0}}) {
        const media::ScopedValue ruler(RulerWidth, width);
        EXPECT_EQ(ZoomLevelToFit(spanMs, true), level) << width << " pixels, " << spanMs << " ms";
    }
}

TEST_F(View, ScrollingStaysWithinTheComposition) {
    const media::ScopedValue ruler(RulerWidth, 800);
    TimeOrigin = 100;
    // Every case starts from 100, as ScrolledOrigin returns the new origin without storing it. A
    // line is 25 frames here; at 3 pixels a frame a page would pass either end, so it stops at 0
    // or at 299, the last frame of 300.
    for (const auto& [code, origin] : {std::pair(SB_LINELEFT, 75),
                                       {SB_LINERIGHT, 125},
                                       {SB_PAGELEFT, 0},
                                       {SB_PAGERIGHT, 299},
                                       {SB_LEFT, 0},
                                       {SB_RIGHT, 299}}) {
        EXPECT_EQ(ScrolledOrigin(code, 300), origin) << code;
    }
}

TEST(ZoomHistory, KeepsAChangedViewForRedoAndForgetsTheOldest) {
    ZoomHistory history;
    EXPECT_FALSE(history.Undo({}));
    for (int level = 0; level < 120; ++level) history.Push({.zoomLevel = level});
    // Undo takes the current view, here level 500, and keeps it for the Redo that follows.
    EXPECT_EQ(history.Undo({.zoomLevel = 500})->zoomLevel, 119);
    EXPECT_EQ(history.Redo()->zoomLevel, 500);
    EXPECT_FALSE(history.Redo());
    TimelineView view{.zoomLevel = 500};
    // From 119 down to 21 are 99 views, so 150 undos run past the oldest one kept. Each result is
    // dereferenced, so a used up history has to repeat its oldest view, whereas one without any
    // push returns nothing.
    for (int i = 0; i < 150; ++i) view = *history.Undo(view);
    EXPECT_EQ(view.zoomLevel, 21);
}

TEST(ItemZones, OnlyEdgesInViewCanBeGrabbed) {
    // The item is 12 pixels wide and entirely in view, so its two edge zones meet in the middle,
    // between 5 and 6. With the last argument true, even pixel 0 counts as a half and not as an
    // edge.
    const ItemWindowState narrow{.visibleLength = 990, .rect = {0, 0, 12, 30}, .times = {0, 0, 990}};
    EXPECT_EQ(ZoneAt(narrow, 5, false), ItemZone::InEdge);
    EXPECT_EQ(ZoneAt(narrow, 6, false), ItemZone::OutEdge);
    EXPECT_EQ(ZoneAt(narrow, 0, true), ItemZone::LeftHalf);
    // Cut off on both sides: 40 is hidden on the left, and 40 + 500 ends before 990. The outermost
    // pixels are then not the item's real edges.
    const ItemWindowState clipped{
        .clippedLeft = 40, .visibleLength = 500, .rect = {0, 0, 99, 30}, .times = {0, 0, 990}};
    EXPECT_EQ(ZoneAt(clipped, 0, false), ItemZone::LeftHalf);
    EXPECT_EQ(ZoneAt(clipped, 98, false), ItemZone::RightHalf);
}

TEST(Shuttle, LevelsGiveTheirPace) {
    // The speed is frames divided by frame times: level 0 goes back 8 frames at a time, level 6
    // goes back one frame in 8 frame times, and level 7 stands still.
    for (const auto& [level, frames, frameTimes] :
         {std::tuple(0, -8, 1), {3, -1, 1}, {6, -1, 8}, {7, 0, 1}, {9, 1, 4}, {13, 4, 1}}) {
        EXPECT_EQ(PaceOfShuttleLevel(level), (ShuttlePace{frames, frameTimes})) << level;
    }
}

TEST(Envelope, KeepsEachChannelsExtremesAndDoesNotWrap) {
    std::vector<int16_t> stereo(2 * 60);
    stereo[2 * 15] = INT16_MIN;
    stereo[2 * 45 + 1] = INT16_MAX;
    std::vector<uint8_t> lowest(2 * 3), highest(2 * 3);
    ResampleToWaveform(stereo, 44'100, 2, lowest, highest);
    // Each column holds a left and a right byte. Silence is 127, INT16_MIN becomes 0 and INT16_MAX
    // 255. The left dip falls in the second column and the right peak in the third, without
    // touching the other channel.
    EXPECT_EQ(lowest, (std::vector<uint8_t>{127, 127, 0, 127, 127, 127}));
    EXPECT_EQ(highest, (std::vector<uint8_t>{127, 127, 127, 127, 127, 255}));
}

TEST(StatusHelp, LinesAreComposedAndBounded) {
    EXPECT_EQ(GetStatusHelpText(IDM_ZOOM_1_SECOND), "Set the timeline zoom level");
    EXPECT_EQ(GetStatusHelpText(Help::ShuttleSpeed, "-1/4"), "Shuttle at -1/4 X Speed");
    // An unknown id gives an empty text, which differs from the missing value returned while the
    // status bar is hidden.
    EXPECT_EQ(GetStatusHelpText(12345), "");
    EXPECT_EQ(GetStatusHelpText(Help::Reading, std::string(5000, 'x'))->size(), 1000u);
    const media::ScopedValue hidden(ShowStatusBar, 0);
    EXPECT_FALSE(GetStatusHelpText(IDM_PLAY));
}

TEST_F(View, TimeFieldsShowTheOffsetAndTakeRelativeEntries) {
    const TimeFormat time{.offsetMs = 3'600'000};
    const TimeFormat frames{.timecode = false, .offsetMs = 1000};
    EXPECT_EQ(time.Parse(time.Format(10'000)), 10'000);
    // Two seconds and five frames of 40 ms remain after the offset of an hour: 2200.
    EXPECT_EQ(time.Parse("1:00:02:05"), 2200);
    // A plain entry is absolute: 250 frames are 10,000 ms, less the offset of 1000. A trailing
    // sign moves the current 5000 by 10 frames, or 400 ms, without the offset. An empty entry
    // keeps the current time.
    for (const auto& [entry, ms] : {std::pair("250", 9000), {"10+", 5400}, {"10- ", 4600}, {"", 5000}}) {
        EXPECT_EQ(frames.ParseEntry(entry, 5000), ms) << entry;
    }
}

TEST_F(View, PeriodicMarkersAreAddedOnceAndNeverAtTheEnd) {
    // An interval of a single frame and a reversed range add nothing. The valid call gives 1000,
    // 4000 and 7000, leaves out the end at 10,000, and adds no duplicates in its second round.
    AddPeriodicMarkers(1000, 9000, 40);
    AddPeriodicMarkers(9000, 1000, 3000);
    for (int round = 0; round < 2; ++round) AddPeriodicMarkers(1000, 10'000, 3000);
    ASSERT_EQ(Markers.size(), 3u);
    EXPECT_EQ(Markers.back().Time, 7000);
}

TEST_F(View, ANewSpeedKeepsTheSourceFramesAndStopsAtTheNextItem) {
    // The clip shows source frames 50 to 100 of 250. At 50 fps they lie at 1000 and 2000 ms. At 20
    // fps frame 50 falls on 2500, half way between project frames, hence the tolerance for In. At
    // 12.5 fps the clip would run from 4000 to 8000, but the next item starts at 3000, so Out
    // stops at 7000.
    for (const auto& [rate, inMs, outMs, materialMs] :
         {std::tuple(50.0, 1000, 2000, 5000), {20.0, 2520, 5000, 12'520}, {12.5, 4000, 7000, 20'000}}) {
        Reset();
        ItemStruct* clip = Clip(0, 2000, 3990);
        Clip(3000, 0, 990);
        clip->Source->ImageFormats[CurrentQuality] = {VideoWritingFormats[CurrentQuality]};
        clip->Source->VideoLength[CurrentQuality] = 250;
        const media::ScopedValue open(clip->Source->Open[CurrentQuality], true);
        SetItemFrameRate(clip, rate);
        EXPECT_NEAR(clip->In, inMs, 20) << rate;
        EXPECT_EQ(std::pair(clip->Out, clip->MaterialLength), std::pair(outMs, materialMs)) << rate;
    }
}

// So fast that its one frame lasts less than a frame of the project: the clip keeps a frame.
TEST_F(View, ANewSpeedLeavesAClipAFrameAtLeast) {
    ItemStruct* clip = Clip(0, FramesToMs(10), FramesToMs(11));
    clip->Source->ImageFormats[CurrentQuality] = {VideoWritingFormats[CurrentQuality]};
    clip->Source->VideoLength[CurrentQuality] = 250;
    const media::ScopedValue open(clip->Source->Open[CurrentQuality], true);
    // At 1000 fps source frame 10 lasts from 10 to 11 ms. Both times fall within the first project
    // frame of 40 ms, so rounding alone could leave a length of zero.
    SetItemFrameRate(clip, 1000);
    EXPECT_GE(clip->In, 0);
    EXPECT_EQ(clip->Length(), FramesToMs(1)) << clip->In << " to " << clip->Out;
}

}  // namespace
}  // namespace corvel
