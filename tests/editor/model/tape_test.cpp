/*
 * Checks how sources are cut down to the tape stretches in use and how captured files are joined
 * to their clips again. OpenReel and Logged supply sources with and without a file, Use places
 * stretches of them on the timeline, and RelinkSources or UpdateCapturedItems then gives the items
 * new sources. Positions inside a file are milliseconds, tape positions are frames, and at 25
 * frames a second one frame is 40 ms. Whatever file an item ends up on, it has to show the same
 * tape frames as before.
 */
#include "pluginhost/include/tape.h"
#include "editor/model/source_opening.h"
#include "editor/model/tape_sources.h"
#include "editor/settings/directories.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "tests/editor/model/headless_editor.h"

namespace corvel {
namespace {

// TapeLength holds the end frame, not a duration, so the pair reads as from and to.
std::pair<int, int> StretchOf(const ItemStruct* item) {
    return {item->Source->TapeStart, item->Source->TapeLength};
}

class Tape : public ModelTest {
protected:
    // Tape frames 1000 to 2000.
    SourceStruct* OpenReel(int samples = 0) const {
        return OpenClip("reel.clip",
                        {.frames = 1000, .samples = samples, .tapeStartMs = 40'000, .tapeEndMs = 80'000});
    }

    ItemStruct* Use(SourceStruct* source, int inFrame, int outFrame) {
        // The step of 100 s exceeds the 40 s of the reel, so items placed one after another do not
        // overlap.
        nextStart += 100'000;
        return AddItemFromSource(
            Library, source, {.start = nextStart, .in = inFrame * 40, .out = outFrame * 40, .name = "Take"});
    }

    static SourceStruct* Logged(int in, int out) {
        // The source has no file, just its place on the tape, and its bin item covers the whole
        // stretch.
        SourceStruct* const source = Offline("");
        static_cast<TapeInfo&>(*source) = {
            .HasTapeTimecode = true, .TapeName = "Reel", .TapeStart = in, .TapeLength = out};
        AddItemFromSource(Library, source, {.inBin = true, .out = (out - in) * 40});
        return source;
    }

    // The file reaches handle frames beyond the clip on both sides. The tape name is in capitals
    // to show that case does not matter when it is matched with "Reel".
    static BatchCaptureRecord Captured(const char* name, int in, int out, int handle = 0) {
        BatchCaptureRecord clip{.TapeName = "REEL",
                                .Notes = "good",
                                .VideoTrack = 1,
                                .FileStart = in - handle,
                                .ClipIn = in,
                                .ClipOut = out,
                                .FileEnd = out + handle,
                                .Captured = 1};
        media::CopyText(clip.FileName, name);
        return clip;
    }

    int nextStart = 0;
};

TEST_F(Tape, ConsolidatingKeepsEveryItemOnItsFrames) {
    SourceStruct* const reel = OpenReel();
    AddItemFromSource(Library, reel, {.inBin = true, .binPath = "\\LibName 1\\"})->Notes = "interview";
    ItemStruct* const first = Use(reel, 100, 150);
    ItemStruct* const reachedLater = Use(reel, 250, 300);
    // With 5 frames of lead, first covers 1095 to 1155 and reachedLater 1245 to 1305. This item
    // covers 1155 to 1265 and joins them into one stretch, although it comes last.
    ItemStruct* const bridge = Use(reel, 160, 260);
    ItemStruct* const apart = Use(reel, 900, 998);
    SetGraphValue(apart->Graphs[0], 910 * 40, 9, false, true);
    Logged(0, 500);

    RelinkSources({.deleteOriginals = true, .leadIn = 5, .leadOut = 5});
    EXPECT_EQ(Library.size(), 2);
    for (const ItemStruct* item : {first, reachedLater, bridge})
        EXPECT_EQ(StretchOf(item), std::pair(1095, 1305));
    EXPECT_EQ(reachedLater->In, 155 * 40);
    // The lead-out would reach 2003 but stops at the end of the reel, 2000.
    EXPECT_EQ(StretchOf(apart), std::pair(1895, 2000));
    // The node moves with the picture: file frame 910 is tape frame 1910, which is frame 15 of a
    // file starting at 1895.
    EXPECT_EQ(*GraphNodeAt(apart->Graphs[0], 1), (GraphNode{15 * 40, 9}));
    EXPECT_EQ(first->Source->FileName[0], folder + "reel.clip");
    EXPECT_EQ(apart->Source->FileName[0], folder + "reel02.clip");
    EXPECT_FALSE(win::FileExists(folder + "reel.clip"));

    ASSERT_EQ(AllViewCount(Library), 2);
    const ItemStruct* const binItem = AllViewAt(Library, 1);
    EXPECT_EQ(std::tuple(binItem->Name, binItem->Notes, binItem->BinPath),
              std::tuple("Take", "interview", "\\LibName 1\\"));
}

TEST_F(Tape, NamelessStretchesStayApartAndTheirHalvesPairUp) {
    SourceStruct* const reel = OpenReel(1000 * 1920);
    const ItemStruct* const early = Use(reel, 100, 150);
    const ItemStruct* const late = Use(reel, 500, 600);
    RelinkSources({});
    EXPECT_EQ(StretchOf(early), std::pair(1100, 1150));
    EXPECT_EQ(StretchOf(late->Partner), std::pair(1500, 1600));
    EXPECT_TRUE(win::FileExists(folder + "reel.clip"));
    // Two stretches with two halves each make four bin items, and each must have the other half of
    // its own stretch as partner.
    ASSERT_EQ(AllViewCount(Library), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(StretchOf(AllViewAt(Library, i)->Partner), StretchOf(AllViewAt(Library, i)));
}

TEST_F(Tape, AFileThatTheOtherHalfKeepsIsNotDeleted) {
    ItemStruct* const video = Use(OpenReel(1000 * 1920), 0, 1000);
    // The video now needs 100 frames while the sound still uses the whole reel. The sound keeps
    // its file under keepUnchanged, so the video's new file needs a name of its own.
    video->Out = 3990;
    RelinkSources({.deleteOriginals = true, .keepUnchanged = true});
    EXPECT_EQ(StretchOf(video), std::pair(1000, 1100));
    EXPECT_EQ(video->Source->FileName[0], folder + "reel_v.clip");
    EXPECT_TRUE(video->Partner->Source->Open[0] && win::FileExists(folder + "reel.clip"));

    // Without keepUnchanged the sound is relinked as well, and nothing holds the old file any
    // longer.
    RelinkSources({.deleteOriginals = true});
    EXPECT_FALSE(video->Partner->Source->Open[0] || win::FileExists(folder + "reel.clip"));
}

TEST_F(Tape, CapturedFilesReconnectTheirClips) {
    const ItemStruct* const used = Use(Logged(1000, 1100), 10, 20);
    const ItemStruct* const lost = Use(Logged(3000, 3100), 10, 20);
    Logged(5000, 5100);
    VideoDirectories[0] = {"C:\\nowhere\\", folder};
    WriteClip("take.clip", {.frames = 200, .samples = 0});

    const BatchCaptureRecord clips[] = {Captured("take.clip", 1000, 1100, 50),
                                        Captured("lost.clip", 3000, 3100)};
    UpdateCapturedItems(clips);
    EXPECT_EQ(TakeMessages(), std::vector{30});
    EXPECT_EQ(used->Source->FileName[0], folder + "take.clip");
    EXPECT_EQ(StretchOf(used), std::pair(950, 1150));
    // The file starts 50 frames before the clip, so frame 10 of the clip, tape frame 1010, is
    // frame 60 of the file.
    EXPECT_EQ(std::pair(used->In, used->Out), std::pair(60 * 40, 70 * 40 - 10));
    EXPECT_EQ(used->Source->Items[0]->Notes, "good");
    // A clip whose file was not found keeps its timeline item on a closed source.
    EXPECT_TRUE(ItemListContains(lost, VideoItems) && !lost->Source->Open[0]);
    EXPECT_EQ(Library.size(), 2);
}

TEST_F(Tape, ANewClipGetsAPairOfEqualLength) {
    AudioDirectories[0] = {folder + "sound\\"};
    // The folder has to exist before the sound clip can be written into it.
    CreateDirectoryA((folder + "sound").c_str(), nullptr);
    WriteClip("new.clip", {.frames = 100, .samples = 0});
    WriteClip("sound\\new.clip", {.frames = 0, .samples = 90 * 1920});
    BatchCaptureRecord clip = Captured("new.clip", 0, 100);
    clip.AudioTracks[1] = 1;

    UpdateCapturedItems({&clip, 1});
    const ItemStruct* const video = AllViewAt(Library, 0);
    ASSERT_NE(video->Partner, nullptr);
    // The picture has 100 frames and the sound 90; both are cut to the shorter, 90 * 40 - 10.
    EXPECT_EQ(std::pair(video->Out, video->Partner->Out), std::pair(3590, 3590));
}

TEST_F(Tape, ComparesAndNumbersNames) {
    EXPECT_TRUE(BaseNamesEqual("C:\\a\\Clip.AVI", "D:\\b\\clip.mov"));
    EXPECT_FALSE(BaseNamesEqual("", ""));
    SourceStruct* const source = Logged(0, 100);
    source->FileName = {"D:\\v1.0\\a.b.avi", "D:\\plain"};
    SplitSequenceName(source, "02");
    // The number replaces what follows the first dot of the file name, up to the extension. The
    // dot in the folder v1.0 does not count, and a name without extension gets the number at its
    // end.
    EXPECT_EQ(source->FileName, (FileNames{"D:\\v1.0\\a02.avi", "D:\\plain02"}));

    source->Items[0]->BinPath = "\\LibName 12\\";
    EXPECT_TRUE(MatchesBatchFilter(source, "\\", true));
    EXPECT_FALSE(MatchesBatchFilter(source, "\\", false));
    // The closing backslash is part of the comparison, so bin 1 does not take in bin 12.
    EXPECT_FALSE(MatchesBatchFilter(source, "\\LibName 1\\", true));
}

}  // namespace
}  // namespace corvel
