/*
 * Checks that the playlists behind playback follow the composition as it is edited, undone,
 * rendered and played. The fixture opens them over a 50-frame clip; the tests place and change
 * items, then compare the cuts and kinds of the segments, and often the pictures drawn through the
 * playback device with those of an export. Switches in the shared studio state make the fake
 * devices refuse layers, sound, updates or a start, and its logs show which orders arrived. At 25
 * frames a second a frame lasts 40 ms, which ties frame numbers to the times here.
 */
#include "callback/texts/engine.h"
#include "editor/base/abort.h"
#include "editor/engine/device_setup.h"
#include "editor/engine/playback.h"
#include "editor/engine/rendered.h"
#include "editor/engine/zones.h"
#include "editor/model/edit_state.h"
#include "editor/model/item_creation.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/project.h"
#include "editor/model/undo.h"
#include "editor/settings/devices.h"
#include "editor/settings/directories.h"
#include "editor/settings/preferences.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/sync.h"
#include "tests/editor/engine/test_project.h"

namespace corvel {
namespace {

class Playlists : public ProjectTest {
protected:
    Playlists() : clip(MakeClip("a.avi", 50)) { ReopenPlaylists(); }

    // The start of each video segment, with ! for a placeholder and * for a rendered file.
    static std::string Layout() {
        std::string text;
        int end = 0;
        for (const auto& [segment, kind] : VideoPlaylist.segments) {
            // Segments must join up from frame 0: exchange stores this one's end and gives back
            // the previous one's. After a segment from 0 to 10, the next has to start at 10.
            EXPECT_EQ(std::exchange(end, segment->Start + segment->Length), segment->Start);
            text += media::Format("%s%d%s", text.empty() ? "" : " ", segment->Start,
                                  kind == SegmentKind::RealTime   ? ""
                                  : kind == SegmentKind::Rendered ? "*"
                                                                  : "!");
        }
        return text;
    }

    // Without the files of the hidden items, of which the placeholder is made only once a segment needs it.
    static int RenderedFileCount() {
        int hidden = 0;
        for (const auto& [zone, video] :
             {std::pair{Zone::Background, true}, {Zone::Background, false}, {Zone::Placeholder, true}}) {
            hidden += FindRenderedItemAt(ZoneMs(zone), video) != nullptr;
        }
        return static_cast<int>(win::ListFiles(test::Scratch("renders\\*")).size()) - hidden;
    }

    // Gives segments at 0, 10, 30 and 40. The upper item shows the clip from frame 25, so the
    // layers differ, and opacity 100 of 255 lets the lower one through, so 10 to 30 needs both.
    ItemStruct* PlaceTwoLayers() {
        Place("a.avi", 0, 0, 40);
        ItemStruct* const top = Place("a.avi", 1, 10, 20, 25);
        SetOpacity(top, 100);
        return top;
    }

    void ExpectPlayedAsExported() {
        const Pictures exported = ExportPictures();
        Pictures played;
        for (size_t frame = 0; frame < exported.size(); ++frame) played.push_back(Played(frame));
        EXPECT_TRUE(SamePictures(played, exported));
    }

    const Pictures clip;
};

TEST_F(Playlists, EditsRebuildOnlyTheSegmentsTheyTouch) {
    EXPECT_EQ(Layout(), "0");
    EXPECT_FALSE(FindRenderedItemAt(ZoneMs(Zone::Placeholder), true)) << "no segment has needed it yet";
    EXPECT_EQ(PlaylistImageFormats[0].at(0).Width, kWidth) << "what the device leaves open is the project's";
    EXPECT_FALSE(ProjectModified);
    ItemStruct* const top = PlaceTwoLayers();
    Place("a.avi", 0, 45, 5);
    EXPECT_EQ(Layout(), "0 10 30 40 45 50");
    ExpectPlayedAsExported();

    // Segment 2 runs from 30 to 40, past the upper item. The same pointer afterwards means that it
    // was kept, not rebuilt with equal contents.
    const auto* const untouched = VideoPlaylist.segments[2].segment.get();
    DetachItem(top, true);
    FreeItem(top);
    EXPECT_EQ(VideoPlaylist.segments[2].segment.get(), untouched);
    EXPECT_TRUE(SamePicture(Played(15), clip[15]));

    // Removal leaves the cut at 30 in place; building afresh joins 0 to 40 into one segment.
    ReopenPlaylists();
    EXPECT_EQ(Layout(), "0 40 45 50");
    EXPECT_EQ(RenderedFileCount(), 0);
}

TEST_F(Playlists, UndoRebuildsTheStretchThatItChangesAndNoMore) {
    ItemStruct* const top = PlaceTwoLayers();
    Place("a.avi", 0, 45, 5);
    PushMoveUndo(nullptr, top);
    const int oldStart = top->Start;
    const int oldEnd = top->End();
    top->Start = FramesToMs(25);
    InvalidateItemIndexes(top);
    // Both places need a refresh: 10 to 30 loses the layer and 25 to 45 gains it. Segment 4, from
    // 45, lies outside both.
    RefreshPlayback(oldStart, oldEnd, true);
    RefreshPlayback(top->Start, top->End(), true);
    EXPECT_EQ(Layout(), "0 10 25 40 45 50");

    const auto* const untouched = VideoPlaylist.segments[4].segment.get();
    UndoToLevel(0);
    EXPECT_EQ(Layout(), "0 10 30 40 45 50");
    EXPECT_EQ(VideoPlaylist.segments[4].segment.get(), untouched);
    ExpectPlayedAsExported();
    // Undoing once more at the same level redoes the move.
    UndoToLevel(0);
    EXPECT_EQ(Layout(), "0 10 25 40 45 50");
    ExpectPlayedAsExported();
}

TEST_F(Playlists, RefusedRangesShowAPlaceholderUntilAPlayRendersThem) {
    studio.refusesLayers = true;
    ItemStruct* const top = PlaceTwoLayers();
    ItemStruct* const fast = Place("a.avi", 0, 40, 10);
    fast->Speed = 2;
    fast->MaterialLength = 1000;
    RefreshPlayback(fast->Start, fast->End(), true);
    EXPECT_EQ(Layout(), "0 10! 30 40! 50");
    EXPECT_FALSE(SamePicture(Played(15), SolidPicture(BackgroundColor), 50));
    EXPECT_TRUE(SamePicture(Played(15), Played(45)));
    const Pictures expected = ExportPictures();

    RunPlayCommand(PlayCommand::EntireProject);
    EXPECT_EQ(Layout(), "0 10* 30 40* 50");
    EXPECT_EQ(RenderedFileCount(), 2);
    for (const int frame : {10, 29, 45}) EXPECT_TRUE(SamePicture(Played(frame), expected[frame])) << frame;

    // An edit in the middle keeps both ends of the file.
    Place("a.avi", 2, 15, 5);
    EXPECT_FALSE(IsPlaying);
    // The new opaque item hides the others from 15 to 20, so that piece plays in real time. The
    // piece from 20 must still read its file ten frames in, not from the start.
    EXPECT_EQ(Layout(), "0 10* 15 20* 30 40* 50");
    for (const int frame : {14, 20, 29}) EXPECT_TRUE(SamePicture(Played(frame), expected[frame])) << frame;

    SetOpacity(top, 200);
    EXPECT_EQ(Layout(), "0 10! 15 20! 30 40* 50");
    EXPECT_EQ(RenderedFileCount(), 1);
}

TEST_F(Playlists, RetryOnAFullDriveLooksForRoomAgain) {
    studio.refusesLayers = true;
    PlaceTwoLayers();
    const DirectoryList roomy = VideoDirectories[0];
    VideoDirectories[0] = {"Q:\\nowhere\\"};  // no drive, so no room
    int asked = 0;
    // The first retry still finds no drive; the second question restores the folder before it
    // answers, so the third look succeeds.
    const test::Messages messages([&](const std::string&) {
        if (++asked == 2) VideoDirectories[0] = roomy;
        return IDRETRY;
    });
    RunPlayCommand(PlayCommand::EntireProject);
    EXPECT_EQ(messages.Count(Text::VideoDrivesFull), 2);
    EXPECT_EQ(RenderedFileCount(), 1);
    StopPlayback();
}

TEST_F(Playlists, EscapeStopsARenderAndLeavesNoFile) {
    studio.refusesLayers = true;
    PlaceTwoLayers();
    SetOpacity(Place("a.avi", 0, 40, 10), 100);
    VideoWriterID[0] = kStudioDeviceId;
    // The id is taken on the test's thread, whose queue must get the key even if the writer calls
    // from another. Waiting for AbortFlag holds the writer at frame 5, so the six writes, frames 0
    // to 5, do not depend on timing.
    studio.onFrame = [thread = GetCurrentThreadId()](int frame) {
        if (frame != 5) return;
        PostThreadMessageA(thread, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_TRUE(test::WaitUntil([] { return AbortFlag.load(); }));
    };
    RunPlayCommand(PlayCommand::EntireProject);
    EXPECT_EQ(studio.writes, "VVVVVV");
    EXPECT_EQ(Layout(), "0 10! 30 40! 50");
    EXPECT_FALSE(FindRenderedItemAt(400, true));
    EXPECT_EQ(RenderedFileCount(), 0);
}

TEST_F(Playlists, LiveUpdatesReachEverySegmentWithoutStopping) {
    ItemStruct* const top = PlaceTwoLayers();
    // This layer cuts the upper item's stretch at 15 and 20, so frames 10 and 25 below lie in
    // different segments that must both take the new opacity.
    SetOpacity(Place("a.avi", 2, 15, 5), 50);
    RunPlayCommand(PlayCommand::Play);
    SetOpacity(top, 0);
    EXPECT_TRUE(IsPlaying);
    for (const int frame : {10, 25}) EXPECT_TRUE(SamePicture(Played(frame), clip[frame])) << frame;

    studio.refusesUpdates = true;
    SetOpacity(top, 200);
    EXPECT_FALSE(IsPlaying);
    ExpectPlayedAsExported();
}

TEST_F(Playlists, PlayingPollingLoopingAndStopping) {
    // Twenty bytes are five ints. Whichever side creates the named mapping first, the other opens
    // the same memory.
    const win::Handle mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 20,
                                                 "VLPlaylistControllerHandle"));
    const win::MappedView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
    const auto controller = [words = static_cast<const int*>(view.Get())] {
        return std::vector(words + 1, words + 5);
    };
    // Empties the log as it reads it, so each check sees just the newer orders. Capitals are for
    // pictures, small letters for sound.
    const auto transport = [&] { return std::exchange(studio.transport, ""); };
    const std::vector stopped{1, -1, -1, 0};

    RunPlayCommand(PlayCommand::EntireProject);
    EXPECT_FALSE(IsPlaying) << "there is nothing to play";
    EXPECT_EQ(controller(), stopped);

    Place("a.avi", 0, 5, 40);
    CursorFrame = 10;
    RunPlayCommand(PlayCommand::ControllerPlay);
    EXPECT_EQ(transport(), "QqGg");
    // The item ends at frame 45, so 35 frames remain. Sound counts samples, 48000 / 25 = 1920 a
    // frame: 10 frames are 19200 and 35 are 67200.
    EXPECT_EQ(std::pair(studio.lastQueued[1].Start, studio.lastQueued[1].Length), std::pair(10, 35));
    EXPECT_EQ(std::pair(studio.lastQueued[0].Start, studio.lastQueued[0].Length), std::pair(19'200, 67'200));
    studio.position = 12;
    EXPECT_TRUE(PollPlayback());
    EXPECT_EQ(controller(), std::vector({0, 12, 12, 1}));
    EXPECT_EQ(CursorFrame, 12);

    LoopPlayback = 1;
    studio.positionAnswer = kPositionPastEnd;
    // The poll that meets the end answers false although the loop has started both devices again.
    EXPECT_FALSE(PollPlayback());
    EXPECT_EQ(transport(), "XxQqGg");
    RunPlayCommand(PlayCommand::CurrentSelection);
    EXPECT_EQ(transport(), "xX") << "any play command stops a play";
    EXPECT_EQ(controller(), stopped);

    CursorFrame = 44;
    RunPlayCommand(PlayCommand::Play);
    EXPECT_EQ(studio.lastQueued[1].Start, 5) << "from the last frame, the play starts over";
    studio.positionAnswer = kPositionStopped;
    PollPlayback();
    EXPECT_FALSE(IsPlaying) << "a device that stops by itself ends the loop";

    studio.refusesStart = true;
    RunPlayCommand(PlayCommand::Play);
    EXPECT_FALSE(IsPlaying);
    EXPECT_EQ(controller(), stopped);
}

TEST_F(Playlists, PicturesPlayOnWhenTheSoundCannot) {
    Place("a.avi", 0, 0, 40);
    studio.soundRefusesQueue = true;
    RunPlayCommand(PlayCommand::Play);
    EXPECT_EQ(std::exchange(studio.transport, ""), "QG");
    EXPECT_TRUE(IsPlaying);
    studio.position = 12;
    EXPECT_TRUE(PollPlayback());
    EXPECT_EQ(CursorFrame, 12);

    studio.soundRefusesQueue = false;
    StopPlayback();
    RunPlayCommand(PlayCommand::Play);
    EXPECT_EQ(studio.transport.substr(studio.transport.size() - 4), "QqGg") << "the sound is back";
}

TEST_F(Playlists, BinItemsPlayOneAfterAnother) {
    SourceStruct* const source = Place("a.avi", 0, 0, 50)->Source;
    const auto inBin = [&](int in, int out) {
        return AddItemFromSource(Library, source, {.inBin = true, .audioRow = -1, .in = in, .out = out});
    };
    int endMs = 0;
    // The items last 400 and 200 ms, ten frames and five. Frame 9 ends the first, at clip frame 10
    // + 9 = 19; frame 10 opens the second, at 40 ms or clip frame 1.
    ASSERT_TRUE(RebuildPlaylists({inBin(400, 800), inBin(40, 240)}, &endMs));
    EXPECT_EQ(endMs, 600);
    EXPECT_TRUE(SamePictures({Played(9), Played(10)}, {clip[19], clip[1]}));
    ASSERT_TRUE(EnsurePlaylistsCurrent());
    EXPECT_EQ(Layout(), "0 50");
}

TEST_F(Playlists, ADeviceThatWillNotOpenLeavesThemClosed) {
    const test::Messages messages;
    // No device has this id, so nothing of the earlier playlist may remain: neither its open state
    // nor its formats.
    VideoPlayerID[0] = "gone";
    ReopenPlaylists();
    EXPECT_EQ(messages.Count(Text::CannotOpenPlayback), 1);
    EXPECT_FALSE(VideoPlaylist.IsOpen() || PlaylistsCurrent);
    EXPECT_TRUE(PlaylistImageFormats[0].empty());
}

}  // namespace
}  // namespace corvel
