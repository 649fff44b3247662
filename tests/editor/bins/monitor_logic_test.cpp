// The parts of the monitors and the level meter that need no window.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/bins/monitors/latest_job_worker.h"
#include "editor/bins/monitors/meter_ballistics.h"
#include "editor/bins/monitors/picture_view.h"
#include "editor/bins/monitors/scrub_route.h"
#include "editor/bins/monitors/scrub_speed.h"

namespace corvel {
namespace {

using enum PictureView::Direction;

// The zoom is the width in pixels at which the picture is shown: a 320x240 frame at zoom 400 is
// 400 wide and 300 high.
PictureView ViewOf(Extent frame, Extent client, int zoom) {
    PictureView view;
    view.SetFrameSize(frame);
    view.SetClientSize(client);
    view.zoom = zoom;
    return view;
}

// The picture starts 300x225 with its edges at 0, so (150, 45) lies half way across and a fifth of
// the way down. At 400x300 those fractions are 200 and 60 pixels, which the edges must make up
// for.
TEST(PictureView, ZoomKeepsTheAnchoredPointInPlace) {
    PictureView view = ViewOf({320, 240}, {300, 200}, 300);
    view.ZoomAbout(view.AnchorAt(150, 45), view.ZoomedIn());
    EXPECT_EQ(view.Length(kHorizontal), 400);
    EXPECT_EQ(view.Length(kVertical), 300);
    EXPECT_EQ(view.Edge(kHorizontal), 150 - 200);
    EXPECT_EQ(view.Edge(kVertical), 45 - 60);

    // From 12 the step out ends at 10, not at the 9 that undoing a step of four thirds would give.
    view.zoom = 12;
    view.ZoomAbout(view.CentreAnchor(), view.ZoomedOut());
    EXPECT_EQ(view.zoom, 10);
    EXPECT_EQ(view.ZoomedIn(), 13);
}

// The height limits the fit: 120 high makes 160 wide, which leaves 240 pixels, 120 on each side.
// The zoom of 999 must not matter.
TEST(PictureView, FitCentresTheWholePicture) {
    PictureView view = ViewOf({320, 240}, {400, 120}, 999);
    view.ZoomToFit();
    EXPECT_EQ(view.Length(kHorizontal), 160);
    EXPECT_EQ(view.Edge(kHorizontal), 120);
    EXPECT_EQ(view.Edge(kVertical), 0);
}

// At zoom 333 the left edge may go from -333, just out on the left, to 300, the client's width.
TEST(PictureView, PanningStopsWhenThePictureHasJustLeft) {
    PictureView view = ViewOf({320, 240}, {300, 200}, 333);
    for (const auto& [wanted, edge] : {std::pair{30, 30}, {-7, -7}, {-1000, -333}, {1000, 300}}) {
        view.MoveEdgeTo(kHorizontal, wanted);
        EXPECT_EQ(view.Edge(kHorizontal), edge);
    }
    // The narrower client leaves the edge at 300 out of reach, so it is pulled back to 100. An
    // infinite pan ends at the picture's height, 249.75 rounded to 250.
    view.SetClientSize({100, 200});
    view.axes[kVertical].pan = -INFINITY;
    view.PullIntoReach();
    EXPECT_EQ(view.Edge(kHorizontal), 100);
    EXPECT_EQ(view.Edge(kVertical), -250);
}

// The rate is 48000 times the time taken over the distance moved, averaged with the rate of the
// move before: 400 ms crossed in 40 ms gives 4800, and after a move at 48000 the mean is 26400.
// The rows share one ScrubSpeed, so their order matters.
TEST(ScrubSpeed, RendersEachMoveToLastAsLongAsItTook) {
    constexpr int kSilent = 0;
    const struct {
        int afterMs, positionMs;
        bool blip;
        int fromMs, toMs, rate;
    } moves[] = {
        {9000, 1000, false, 1000, 1040, 48000},  // after a pause
        {40, 1040, false, 1000, 1040, 48000},
        {40, 1440, false, 1040, 1440, (48000 + 4800) / 2},
        {40, 1040, false, 1040, 1440, 4800},  // backwards
        {40, 1040, false, 0, 0, kSilent},     // no move
        {400, 5040, false, 0, 0, kSilent},    // a jump
        {400, 5080, false, 0, 0, kSilent},    // too slow
        {10, 5480, false, 0, 0, kSilent},     // too fast
        {40, 5880, true, 5880, 5920, 48000},
        {501, 80, false, 80, 120, 48000},  // a pause forgets the earlier pace
    };
    ScrubSpeed speed;
    int64_t nowMs = 0;
    for (const auto& move : moves) {
        nowMs += move.afterMs;
        const auto snippet =
            speed.Advance({nowMs, move.positionMs, 0, 40, 48000, move.blip}).value_or(ScrubSnippet{});
        // An empty result was replaced by a default snippet, so silence compares as zeros.
        EXPECT_EQ(std::tie(snippet.fromMs, snippet.toMs, snippet.samplesPerSecond),
                  std::tie(move.fromMs, move.toMs, move.rate))
            << "at " << nowMs;
    }
}

// Runs through the 64 combinations of the first six flags, with the seventh held at false. The
// checks are rules that hold between wishes and route, not a table of expected routes.
TEST(ScrubRoute, EveryWishIsMetAndTheWindowHasOnePainter) {
    for (unsigned bits = 0; bits < 64; ++bits) {
        const auto bit = [&](int n) { return (bits >> n & 1) != 0; };
        const ScrubSituation s{bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), false};
        const ScrubRoute route = ChooseScrubRoute(s);
        const bool deviceShows = route.deviceDraws || route.showOnDevice;
        const bool devicePaintsWindow = deviceShows && s.deviceDrawsInWindow;
        SCOPED_TRACE(bits);
        EXPECT_FALSE(route.showInMonitor && devicePaintsWindow);
        EXPECT_TRUE(!s.wantOnScreen || route.showInMonitor || devicePaintsWindow);
        // Inside an effect the wish for the external device may go unmet, but the monitor must
        // then show the picture.
        EXPECT_TRUE(!s.wantExternal || deviceShows || s.insideEffect);
        EXPECT_TRUE(!s.insideEffect || route.showInMonitor);
        EXPECT_FALSE(s.needsRender && route.deviceDraws);
    }
}

// A bar keeps nine tenths of its height at each lower feed, and NAN counts as silence: 0.7 falls
// to 0.63.
TEST(MeterBallistics, BarsFallSlowlyAndPeaksAreHeld) {
    MeterBallistics meter(1, 0.02);
    for (const auto& [fed, shown] :
         {std::pair{0.5f, 0.5f}, {0, 0.45f}, {0, 0.405f}, {0.7f, 0.7f}, {NAN, 0.63f}}) {
        meter.FeedLevels({fed, 0});
        EXPECT_FLOAT_EQ(meter.Levels()[0], shown);
    }
    meter.FeedPeaks({0.9f, 0.2f}, 5900);
    // This is 999 ms after the peak, so it still holds, and the lower feed must not restart the
    // hold: one millisecond later it falls.
    meter.FeedPeaks({0.4f, 0.1f}, 6899);
    EXPECT_EQ(meter.Peaks(), (MeterBallistics::Pair{0.9f, 0.2f}));
    meter.FeedPeaks({0.4f, 0.1f}, 6900);
    EXPECT_FLOAT_EQ(meter.Peaks()[0], 0.89f);
}

TEST(LatestJobWorker, RunsOnlyTheNewestJobAndFreesTheOthers) {
    LatestJobWorker worker;
    const win::Event started;
    const win::Event mayFinish;
    const auto payload = std::make_shared<std::string>();
    worker.Post([&] {
        started.Set();
        mayFinish.Wait();
    });
    EXPECT_FALSE(worker.WaitUntilIdle(0)) << "a job that waits counts as work";
    worker.Start(THREAD_PRIORITY_NORMAL);
    // Without this wait the next Post could replace the first job before it had begun.
    started.Wait();

    worker.Post([payload] { *payload += "discarded"; });
    // False because the first job still runs, yet the waiting job is dropped at once and its copy
    // of the payload freed.
    EXPECT_FALSE(worker.Discard());
    EXPECT_EQ(payload.use_count(), 1);
    worker.Post([payload] { *payload += "older"; });
    worker.Post([payload] { *payload += "newest"; });
    mayFinish.Set();
    ASSERT_TRUE(worker.WaitUntilIdle(INFINITE));
    EXPECT_EQ(*payload, "newest");
    // The job's own copy must be gone by the time the worker reports itself idle.
    EXPECT_EQ(payload.use_count(), 1);
    EXPECT_TRUE(worker.Discard());
}

}  // namespace
}  // namespace corvel
