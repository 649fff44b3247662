/*
 * Builds batch capture lists from a project's Library and checks which clips enter them, how they
 * are merged and what their records hold. Log puts a source with tape data into a bin, and NamesIn
 * reduces the list built for a bin to its file names. Records are expected in the order in which
 * the clips were logged. One test hands its records back through UpdateCapturedItems, to check
 * that a round trip leaves the Library as it was.
 */
#include "callback/texts/capture.h"
#include "editor/capture/capture.h"
#include "editor/model/item.h"
#include "editor/model/item_creation.h"
#include "editor/model/source_opening.h"
#include "editor/model/tape_sources.h"
#include "tests/editor/engine/test_project.h"

namespace corvel {
namespace {

using BatchList = ProjectTest;
using Names = std::vector<std::string>;

// A clip of one medium that has no file yet.
SourceStruct* Log(const std::string& name, const std::string& bin, int in, int out) {
    // The extension decides the medium: a name ending in ".avi" makes a picture, any other name a
    // sound.
    const bool video = name.ends_with(".avi");
    SourceStruct* const source = ReopenMediaItem(
        Library, {.names = {test::Scratch(name), ""}, .wanted = {}, .wantAudio = !video, .wantVideo = video});
    // The notes keep the extension, so a merged record shows which half they came from.
    AddItemFromSource(Library, source, {.inBin = true, .binPath = bin})->Notes = "about " + name;
    source->HasTapeTimecode = source->TapeFlag2 = true;
    source->TapeName = "Reel";
    source->TapeStart = in;
    // The field takes the out point, not a duration: 100 and 200 come back as ClipIn 100 and
    // ClipOut 200.
    source->TapeLength = out;
    return source;
}

Names NamesIn(const std::string& bin, bool recurse) {
    Names names;
    // value() takes for granted that a list came back, so this helper suits bins below the limit
    // of 600 clips.
    const auto records = BuildBatchCaptureList({"", bin, recurse}).value();
    for (const BatchCaptureRecord& record : records) names.push_back(record.FileName);
    return names;
}

TEST_F(BatchList, HoldsTheLoggedClipsOfTheBinAndPerhapsOfItsChildren) {
    Log("own.1.avi", "\\12\\", 100, 200);
    Log("child.avi", "\\12\\3\\", 300, 400);
    // Near misses of "\12\": one has the same digits in another order, the next begins with "\12"
    // but goes on without the backslash. A match on a prefix without its closing backslash would
    // let "\123\" in.
    Log("stranger.avi", "\\21\\", 500, 600);
    Log("longer.avi", "\\123\\", 700, 800);
    Log("unlogged.avi", "\\12\\", 0, 50)->HasTapeTimecode = false;
    // The record's name is expected to end before the first dot, so "own.1.avi" becomes "own".
    EXPECT_EQ(NamesIn("\\12\\", false), Names{"own"});
    EXPECT_EQ(NamesIn("\\12\\", true), (Names{"own", "child"}));
    EXPECT_EQ(NamesIn("\\", false), Names{});
}

TEST_F(BatchList, BothHalvesOfAClipShareOneRecord) {
    Log("pair.avi", "\\", 100, 200);
    SourceStruct* const sound = Log("pair.wav", "\\", 100, 200);
    sound->TapeFlagA = false;
    sound->TapeWord2 = true;
    Log("open.wav", "\\", 0, kOpenEnd);
    // The same stem in another bin must not merge with the sound: the record checked below has no
    // video track.
    Log("open.avi", "\\elsewhere\\", 900, 950);

    const auto records = BuildBatchCaptureList({"", "\\"}).value();
    ASSERT_EQ(records.size(), 2u);
    const BatchCaptureRecord& pair = records[0];
    EXPECT_STREQ(pair.TapeName, "Reel");
    EXPECT_STREQ(pair.Notes, "about pair.wav");
    EXPECT_EQ(std::to_array(pair.AudioTracks), (std::array{0u, 1u, 0u, 1u}));
    // The in and out points fill both the clip's and the file's range.
    EXPECT_EQ((std::array{pair.FileStart, pair.ClipIn, pair.ClipOut, pair.FileEnd}),
              (std::array{100, 100, 200, 200}));
    EXPECT_TRUE(pair.VideoTrack && pair.TapeFlag2 && pair.Flags == 1 && !pair.Captured);

    const BatchCaptureRecord& open = records[1];
    EXPECT_STREQ(open.FileName, "open_a");
    EXPECT_FALSE(open.VideoTrack);
    // Logged from 0 to kOpenEnd, the file's ends come back exchanged.
    EXPECT_EQ((std::array{open.FileStart, open.FileEnd}), (std::array{kOpenEnd, 0}));
}

TEST_F(BatchList, AClipInUseIsClosedAndLocked) {
    MakeClip("used.avi", 5);
    SourceStruct* const source = Place("used.avi", 0, 0, 5)->Source;
    source->HasTapeTimecode = true;
    ClosePlaylists();
    const BatchCaptureRecord record = BuildBatchCaptureList({"", "\\"}).value().at(0);
    // The clip has its file already, hence Captured, and Flags is 0 where the pair without files
    // above has 1.
    EXPECT_TRUE(record.Captured && record.Flags == 0);
    // Building the list has a side effect: the source's final file is closed.
    EXPECT_FALSE(source->Open[kFinalFiles]);
}

TEST_F(BatchList, ClosingWithoutACaptureKeepsAClipsPairWhoseFileHasNoSound) {
    // The pictures were captured into a file without sound; the sound, logged beside them, never was.
    MakeClip("quiet.avi", 5);
    SourceStruct* const pictures = ReopenMediaItem(Library, {.names = {test::Scratch("quiet.avi"), ""}});
    ASSERT_TRUE(pictures && pictures->Open[kFinalFiles] && !pictures->HasAudio);
    ItemStruct* const picture = AddItemFromSource(Library, pictures, {.inBin = true, .binPath = "\\"});
    // Assigning through the base replaces the tape data alone; the open file and the media of the
    // source stay as they are.
    static_cast<TapeInfo&>(*pictures) = {.HasTapeTimecode = true,
                                         .TapeFlag2 = true,
                                         .TapeFlagB = true,
                                         .TapeFlagA = true,
                                         .TapeFlagC = true,
                                         .TapeName = "Reel",
                                         .TapeStart = 100,
                                         .TapeLength = 200};
    SourceStruct* const sound = Log("quiet.wav", "\\", 100, 200);
    sound->TapeFlagB = sound->TapeFlagC = true;
    LinkPartner(picture, sound->Items[0]);
    ASSERT_EQ(picture->Partner, sound->Items[0]);

    // Batch capture opened and closed twice: the tape window hands the clip back as it got it, with one
    // switch for the sound.
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        std::vector<BatchCaptureRecord> records = BuildBatchCaptureList({"", "\\"}).value();
        ASSERT_EQ(records.size(), 1u);
        records[0].AudioTracks[0] = records[0].AudioTracks[1] = 1;
        records[0].Flags = 0;
        UpdateCapturedItems(records);

        EXPECT_EQ(Library.size(), 2);
        ASSERT_NE(picture->Partner, nullptr);
        // The partner is reached through the picture, so the check holds even if the update put
        // another source in the place of the logged one.
        const SourceStruct& partner = *picture->Partner->Source;
        EXPECT_TRUE(partner.HasAudio && !partner.HasVideo && !partner.Open[kFinalFiles]);
        EXPECT_EQ(std::pair(partner.TapeStart, partner.TapeLength), std::pair(100, 200));
        EXPECT_TRUE(pictures->Open[kFinalFiles] && pictures->HasTapeAudio());
    }
}

TEST_F(BatchList, SixHundredClipsAreTooMany) {
    // Counts from 1 to 599, so the list is one short of the limit and the clip logged afterwards
    // is the 600th.
    for (int i = 1; i < 600; ++i) Log(std::to_string(i) + ".avi", "\\", i, i + 1);
    EXPECT_EQ(NamesIn("\\", false).size(), 599u);
    Log("last.avi", "\\", 700, 701);
    const test::Messages messages;
    EXPECT_FALSE(BuildBatchCaptureList({"", "\\"}));
    EXPECT_EQ(messages.Count(Text::TooManyBatchClips), 1);
}

}  // namespace
}  // namespace corvel
