/*
 * Plays small projects into a sink that records what reaches it, and compares the recorded frames
 * with the source pictures or with an export. A test places items, reopens the playlists so that
 * they reflect the project and the sink's properties, starts playing, and waits for the end or
 * stops. The sink's frames carry a time stamp counted from the start of play, which tells the
 * frame that each should show. Some tests drive the clock with reported sound, others slow the
 * rendering with an effect that waits. The rest check which stretches are played directly and how
 * single frames are drawn and repainted.
 */
#include <numeric>
#include <set>
#include <thread>

#include "callback/include/sound_clock.h"
#include "editor/model/item.h"
#include "libs/media/text.h"
#include "libs/win/sync.h"
#include "tests/converter/sink_project.h"
#include "tests/support/frame_numbers.h"

namespace corvel {
namespace {

constexpr int kRate = 10;
// At 10 frames a second one frame lasts 100000 microseconds.
constexpr int64_t kFrameUs = 1'000'000 / kRate;
constexpr int kFrames = 30;

class Converter : public SinkProjectTest {
protected:
    // The clip is twice as long as the stretch that is played, which leaves pictures that a plain
    // placement from its beginning never shows.
    Converter() : clip(MakeClip("a.avi", 2 * kFrames, "-pix_fmt bgr24", kRate)) {
        SetProjectFormat(kWidth, kHeight, kRate);
    }

    // The top layer begins at frame 5 and ends with the lower one at 30, so frame 0 has one layer
    // and frame 10 has two.
    ItemStruct* PlaceTwoLayers() {
        Place("a.avi", 0, 0, kFrames);
        ItemStruct* const top = Place("a.avi", 1, 5, kFrames - 5, 20);
        SetOpacity(top, 100);
        return top;
    }

    // An effect that takes this long for each frame, unless it is aborted, and passes its input on.
    void PlaceSlowEffect(int costMs) {
        // The cost is captured by value because the effect runs long after this method has
        // returned. It looks for an abort about every 5 ms, so even an endless cost can be broken
        // off.
        studio.execute = [costMs](void*, VideoEffectStruct& call) {
            for (const int64_t end = win::NowMs() + costMs; win::NowMs() < end && !call.Host.IsAborted();)
                Sleep(5);
            return 0;
        };
        // The effect begins at frame 1, so frame 0 comes without delay.
        PlaceEffect(win::ModulePath(GetModuleHandleA("studio_devices.vxf")), 1, 1, kFrames - 1);
    }

    void Start(int start, int length) {
        // Frames of an earlier play go first, so that the checks see only this one.
        sink.frames.clear();
        ASSERT_TRUE(Call(EXAVFILE_QueuePlaying, QueuePlayingStruct{.Start = start, .Length = length}));
        ASSERT_TRUE(Call(EXAVFILE_StartPlaying));
    }

    static int Position() {
        GetPositionStruct position;
        EXAVFILE_GetPositionPlaying(VideoPlaylist.module, VideoPlaylist.handle, &position);
        return position.Position;
    }

    // Waits until the position is past the end and only then stops; stopping earlier would cut off
    // the renders still under way.
    static void PlayToEnd() {
        EXPECT_TRUE(test::WaitUntil(
            [] { return Call(EXAVFILE_GetPositionPlaying, GetPositionStruct{}) == kPositionPastEnd; }));
        Call(EXAVFILE_StopPlaying);
    }

    // With a sound card that waits for the picture: the sound is heard in real time, but never beyond the
    // middle of the frame that the sink is still waiting for. So however busy the machine, no frame is late.
    void PlayToEndWithAPatientSound(int start, int length) {
        std::atomic<int> arrived = 0;
        // The sink is given the address of a local variable, so it has to be cleared again before
        // this method returns.
        sink.arrivals = &arrived;
        std::jthread sound([&](std::stop_token stop) {
            int64_t playedUs = 0;
            for (int64_t lastUs = win::NowUs(); !stop.stop_requested(); Sleep(2)) {
                const int64_t nowUs = win::NowUs();
                // After three arrivals the limit is 3 * 100000 + 50000 = 350000, the middle of
                // frame 3. Time spent waiting at the limit is dropped and not caught up later,
                // because lastUs moves on all the same.
                playedUs = std::min(playedUs + nowUs - std::exchange(lastUs, nowUs),
                                    arrived * kFrameUs + kFrameUs / 2);
                ReportSoundPlayed(playedUs);
            }
        });
        Start(start, length);
        PlayToEnd();
        sound.request_stop();
        // The thread has to be finished before the stop is reported, or a last report of played
        // sound could follow it.
        sound.join();
        ReportSoundStopped();
        sink.arrivals = nullptr;
    }

    static int IndexOf(const RecordingSink::Frame& frame) {
        // Adding half a frame rounds to the nearest: a stamp of 299999 gives 349999 / 100000 = 3,
        // where plain division would give 2.
        return (frame.record.TimeUs + kFrameUs / 2) / kFrameUs;
    }
    static test::Picture PictureOf(const RecordingSink::Frame& frame) {
        return {kWidth, kHeight, frame.pixels};
    }

    // Each frame is the one that its stamp names, and the stamps rise.
    void ExpectRightlyStamped(std::span<const test::Picture> expected) {
        // Starting from -1 lets frame 0 pass. Indices may leave gaps, since play may skip, but
        // none may come twice or go back.
        int previous = -1;
        for (const RecordingSink::Frame& frame : sink.frames) {
            const int index = IndexOf(frame);
            ASSERT_TRUE(index > std::exchange(previous, index) && index < std::ssize(expected)) << index;
            EXPECT_TRUE(SamePicture(PictureOf(frame), expected[index])) << "frame " << index;
        }
    }

    const Pictures clip;
};

TEST_F(Converter, PlaysTheFramesThatAreExported) {
    PlaceTwoLayers();
    PlaceEffect(test::Installed("EFFECTS\\fadeblack.vfx"), 2, 12, 10);
    const Pictures exported = ExportPictures();
    ReopenPlaylists();
    // Only if each segment is rendered during play does the comparison with the export test the
    // live rendering.
    for (const auto& entry : VideoPlaylist.segments) EXPECT_EQ(entry.kind, SegmentKind::RealTime);

    PlayToEndWithAPatientSound(3, kFrames - 3);
    // Stamps count from the start of play, so stamp 0 belongs to frame 3 of the export.
    ExpectRightlyStamped(std::span(exported).subspan(3));
    EXPECT_EQ(sink.frames.size(), kFrames - 3u);
    EXPECT_EQ(sink.frames.front().record.TimeUs, 0);
    EXPECT_EQ(sink.calls, "OQGX");
    EXPECT_EQ(Call(EXAVFILE_GetPositionPlaying, GetPositionStruct{}), kPositionStopped);
}

TEST_F(Converter, PlaysEachSourceFrameOnceByTheNumberBurntIntoIt) {
    test::Ffmpeg(test::FrameNumberedSource(kWidth, kHeight, kRate) +
                 media::Format(" -frames:v %d -c:v rawvideo -pix_fmt bgr24 numbered.avi", kFrames));
    Place("numbered.avi", 0, 0, kFrames);
    ReopenPlaylists();
    PlayToEndWithAPatientSound(3, kFrames - 3);
    std::vector<int> played, expected(kFrames - 3);
    // The number is read from the picture itself, whatever its stamp says. Comparing the whole
    // list with 3 to 29 finds a frame that is missing, repeated or out of order.
    for (const RecordingSink::Frame& frame : sink.frames)
        played.push_back(test::FrameNumberIn(PictureOf(frame)));
    std::iota(expected.begin(), expected.end(), 3);
    EXPECT_EQ(played, expected);
}

TEST_F(Converter, ASlowEffectMakesItSkipAndNotLag) {
    Place("a.avi", 0, 0, kFrames);
    // Each frame costs 1600 ms but is due after 100, so most of them have to be left out.
    PlaceSlowEffect(1600);
    ReopenPlaylists();
    Start(0, kFrames);
    PlayToEnd();
    ExpectRightlyStamped(clip);
    EXPECT_LT(sink.frames.size(), kFrames * 2u / 3);
    EXPECT_GT(sink.frames.size(), 1u);
    // The 29 frames with the effect cost 46.4 s one after another; even eight at a time would need
    // 5.8 s, while the project itself lasts 3.
    EXPECT_LT(win::NowUs() - sink.startUs, 1600'000 * (kFrames - 1) / 8)
        << "rendering all would take that long";
}

// A print with sound is stamped frame after frame on the DV output, so a frame that it skips would shorten
// the tape's picture against its sound.
TEST_F(Converter, APrintWithSoundOnADvOutputHoldsAPictureForEachFrameThatItSkips) {
    sink.flags = SinkFlag::kDvOutput;
    Place("a.avi", 0, 0, kFrames);
    PlaceSlowEffect(1600);
    ReopenPlaylists();
    VideoPlaylist.Close();
    // The playlist is closed and built again as for a print, with the tape open. The span is in
    // milliseconds: 30 * 1000 / 10 = 3000.
    ASSERT_TRUE(RebuildVideoPlaylist(0, kFrames * 1000 / kRate, {.tapeOpen = true}));
    // A stretch rendered beforehand would not lag, and then nothing would be skipped.
    ASSERT_EQ(VideoPlaylist.KindAt(10), SegmentKind::RealTime);
    std::atomic<int> arrived = 0;
    sink.arrivals = &arrived;
    Start(0, kFrames);
    // A print plays on until the deck's out point: the last frame is never left out, however late.
    EXPECT_TRUE(test::WaitUntil([&] { return arrived >= kFrames; }, 20'000));
    Call(EXAVFILE_StopPlaying);
    sink.arrivals = nullptr;
    ASSERT_EQ(sink.frames.size(), size_t{kFrames});
    std::set<int> rendered;
    int previous = 0;
    for (int index = 0; index < kFrames; ++index) {
        const RecordingSink::Frame& frame = sink.frames[index];
        // The stamps have no gaps here, unlike in ordinary play: the frame at place 12 is stamped
        // as 12.
        EXPECT_EQ(IndexOf(frame), index);
        // Finds the source frame that is really shown. If none matches, the result is the clip's
        // length, 60, which fails the next check.
        const int shown =
            std::ranges::find_if(clip, [&](auto& each) { return !!SamePicture(PictureOf(frame), each); }) -
            clip.begin();
        // A held picture may be older than its stamp but never newer, and the pictures may not go
        // back: stamps 4 to 7 may all show frame 3.
        EXPECT_TRUE(shown >= previous && shown <= index) << "frame " << index << " shows " << shown;
        rendered.insert(previous = shown);
    }
    EXPECT_LT(rendered.size(), kFrames * 2u / 3) << "it skipped";
}

TEST_F(Converter, StopBreaksOffTheRendersUnderWay) {
    Place("a.avi", 0, 0, kFrames);
    // Such a frame would take more than three weeks, so the stop can return only if the abort
    // reaches the effect. Frame 0, which the effect does not cover, is the one frame that arrives.
    PlaceSlowEffect(INT32_MAX);
    ReopenPlaylists();
    Start(0, kFrames);
    EXPECT_TRUE(Call(EXAVFILE_StopPlaying));
    EXPECT_EQ(sink.frames.size(), 1u);
}

TEST_F(Converter, FollowsTheSoundsClock) {
    Place("a.avi", 0, 0, kFrames);
    ReopenPlaylists();
    Start(0, kFrames);
    // A sound card that runs at half speed.
    const auto playedUs = [&] { return (win::NowUs() - sink.startUs) / 2; };
    EXPECT_TRUE(test::WaitUntil([&] {
        ReportSoundPlayed(playedUs());
        return Position() >= 10;
    }));
    // Position 10 must not be reached much before the sound has played that far; two frames of
    // slack are allowed.
    EXPECT_GT(playedUs(), 8 * kFrameUs);
    ReportSoundStopped();
    Call(EXAVFILE_StopPlaying);
    const RecordingSink::Frame& last = sink.frames.back();
    const int shown =
        std::ranges::find_if(clip, [&](auto& each) { return !!SamePicture(PictureOf(last), each); }) -
        clip.begin();
    // Stamps follow real time while the picture follows the sound. Near frame 10 the sound has
    // played 1 s in about 2 s, so the stamp is near 2000000, well over the 1500000 asked for.
    EXPECT_GT(last.record.TimeUs, shown * kFrameUs * 3 / 2);
}

TEST_F(Converter, ALiveUpdateReachesFramesThatWereRenderedAhead) {
    ItemStruct* const top = PlaceTwoLayers();
    ReopenPlaylists();
    Start(0, 20);
    ASSERT_TRUE(test::WaitUntil([] { return Position() >= 2; }));
    // The change comes while play is near frame 2. The export below is made afterwards and has the
    // new opacity, so a last frame rendered ahead with the old one would differ.
    SetOpacity(top, 30);
    PlayToEnd();
    EXPECT_TRUE(SamePicture(PictureOf(sink.frames.back()), ExportPictures().at(IndexOf(sink.frames.back()))));
}

TEST_F(Converter, LoopsAndEditsDuringPlayNeverHang) {
    ItemStruct* const top = PlaceTwoLayers();
    ReopenPlaylists();
    for (int round = 0; round < 40; ++round) {
        Start(round % 10, kFrames);
        SetOpacity(top, 20 + round);
        RefreshPlayback(top->Start, top->End(), true);
        // In rounds 0, 13, 26 and 39 the playlists are even reopened in the middle of play.
        if (round % 13 == 0) ReopenPlaylists();
        Call(EXAVFILE_StopPlaying);
    }
    Start(0, kFrames);
    // Closed without a stop while still playing; the sink's record must end with these two calls,
    // in this order.
    ClosePlaylists();
    EXPECT_TRUE(sink.calls.ends_with("XC"));
}

TEST_F(Converter, DrawsSingleFramesAndKeepsTheLastForAnotherWindow) {
    sink.displayCapabilities = DisplayCapability::kDrawsInWindow;
    sink.flags = SinkFlag::kPreview | FieldFlag::kMask;
    Place("a.avi", 0, 0, kFrames);
    ReopenPlaylists();
    EXPECT_EQ(VideoPlaylist.info.Flags, PlaylistFlag::kNoPrintToTape | FieldFlag::kMask);
    EXPECT_EQ(VideoPlaylist.info.DisplayCapabilities, DisplayCapability::kDrawsInWindow);
    // The sink's flags reach the playlist when it is opened, hence another reopening after the
    // change.
    sink.flags = SinkFlag::kPreview;
    ReopenPlaylists();

    Start(0, 2);
    PlayToEnd();
    EXPECT_TRUE(Call(EXAVFILE_DrawFrameFromPlaylist, DrawFrameStruct{.Frame = 7}));
    // Drawing succeeds without a window although nothing reaches the sink. Frame 7 is kept all the
    // same, and the first window to come is painted with it.
    EXPECT_TRUE(sink.frames.empty()) << "there is no monitor yet";

    // The window is set before the record is cleared, so a frame that this alone might draw is not
    // taken for the repaint. The handles are made-up numbers that are only compared.
    const auto repaints = [&](HWND window, const test::Picture& expected) {
        Call(EXAVFILE_UpdatePlaybackWindow, UpdatePlaybackWindowStruct{.Window = window});
        sink.frames.clear();
        return Call(EXAVFILE_DisplayImageFromBuffer, DisplayImageStruct{.Flags = PreviewFlag::kRepaint}) &&
               sink.window == window && SamePicture(PictureOf(sink.frames.at(0)), expected);
    };
    EXPECT_TRUE(repaints(reinterpret_cast<HWND>(1), clip[7]));
    EXPECT_EQ(sink.frames.at(0).record.Flags, SinkBufferFlag::kShowAtOnce);
    // A picture handed over by the caller also becomes the one that is kept. Frame 40 lies beyond
    // the project's 30 frames, so it cannot have come from the timeline.
    EXPECT_TRUE(Call(EXAVFILE_DisplayImageFromBuffer,
                     DisplayImageStruct{.Pixels = clip[40].pixels.data(),
                                        .Format = MakeImageFormat(FormatId::kRgba, kWidth, kHeight)}));
    EXPECT_TRUE(repaints(reinterpret_cast<HWND>(2), clip[40]));

    Start(0, 15);
    Call(EXAVFILE_UpdatePlaybackWindow, UpdatePlaybackWindowStruct{.Window = reinterpret_cast<HWND>(3)});
    PlayToEnd();
    EXPECT_TRUE(repaints(reinterpret_cast<HWND>(3), clip[14])) << "play carries on in the new window";
}

TEST_F(Converter, GivesTheSinkItsFormatAndResolution) {
    sink.displayCapabilities = DisplayCapability::kDrawsInWindow;
    sink.formats = {FormatId::kUyvy, FormatId::kRgba};
    sink.formatFlags = ImageFlag::kHalfResolution;
    BackgroundColor = RGB(255, 255, 255);
    ReopenPlaylists();
    Call(EXAVFILE_UpdatePlaybackWindow, UpdatePlaybackWindowStruct{.Window = reinterpret_cast<HWND>(1)});
    Start(0, 1);
    PlayToEnd();
    const RecordingSink::Frame& frame = sink.frames.at(0);
    EXPECT_EQ(frame.record.Format.Width, kWidth / 2);
    // The project is empty, so only the white background is drawn. In UYVY two white pixels are U
    // 128, Y 235, V 128, Y 235, because video white is 235 and not 255.
    EXPECT_TRUE(test::Near(std::span(frame.pixels).last(4), media::Bytes{128, 235, 128, 235}));
}

TEST_F(Converter, LeavesToTheEditorWhatItCannotOrShouldNotPlay) {
    // Reopens the playlists each time, so that each pair shows the settings in force at that
    // moment.
    const auto kinds = [] {
        ReopenPlaylists();
        return std::vector{VideoPlaylist.KindAt(0), VideoPlaylist.KindAt(10)};
    };
    using enum SegmentKind;
    ItemStruct* const top = PlaceTwoLayers();
    sink.flags = SinkFlag::kRenderEffectsAhead;
    EXPECT_EQ(kinds(), (std::vector{RealTime, NeedsRender}));

    sink.flags = 0;
    EXPECT_EQ(kinds(), (std::vector{RealTime, RealTime}));
    // Only the top item changes its speed, so frame 0, which it does not cover, stays playable.
    top->Speed = 0.5;
    top->MaterialLength *= 2;
    EXPECT_EQ(kinds(), (std::vector{RealTime, NeedsRender}));
}

TEST_F(Converter, LeavesToTheEditorAnEffectThatFetchesOtherFrames) {
    studio.infoFlags = EffectInfoFlag::kFetchesSource;
    Place("a.avi", 0, 0, kFrames);
    // The effect costs no time, so it is the flag and not slowness that leaves this stretch to the
    // editor.
    PlaceSlowEffect(0);
    ReopenPlaylists();
    EXPECT_EQ(VideoPlaylist.KindAt(10), SegmentKind::NeedsRender);
}

}  // namespace
}  // namespace corvel
