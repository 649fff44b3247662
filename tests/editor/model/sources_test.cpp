/*
 * Checks how media files become sources and items, how these are copied, exchanged and closed, and
 * what happens when a file is missing or unfit. Clips written to the fixture's folder are opened
 * with OpenClip or AddMediaItem, and AddAt or AddItemFromSource turn the sources into items. The
 * tests then look at the item's times, graphs and partner and at the size of the global Library,
 * which shows whether a source was shared or made anew. Refusals are read from the noted messages,
 * which have to be taken with TakeMessages or the fixture fails the test.
 */
#include <cstring>

#include "editor/model/item_lifecycle.h"
#include "editor/model/project.h"
#include "editor/model/source_change.h"
#include "editor/model/source_opening.h"
#include "editor/model/thumbnails.h"
#include "editor/settings/directories.h"
#include "editor/settings/preferences.h"
#include "libs/win/file.h"
#include "libs/win/module.h"
#include "tests/editor/model/headless_editor.h"

namespace corvel {
namespace {

using Sources = ModelTest;

TEST_F(Sources, AClipWithSoundGivesTwoPartnersOnTwoSources) {
    ItemStruct* const video = AddAt(0, 0, kOpenEnd, OpenClip("a.clip"));
    ItemStruct* const audio = video->Partner;
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->Partner, video);
    // 50 frames last 2000 ms, and Out is kept 10 ms before the end, so the open end asked for
    // becomes 1990. The graphs below span the full 2000.
    EXPECT_EQ(std::pair(video->Out, audio->Out), std::pair(1990, 1990));
    EXPECT_TRUE(video->Source->HasVideo && !video->Source->HasAudio);
    EXPECT_TRUE(audio->Source->HasAudio && !audio->Source->HasVideo);
    // Two channels at 4 bytes per block make 2 bytes, or 16 bits, per sample.
    EXPECT_EQ(audio->Source->FirstAudioFormat()->BlockAlign, 4);
    EXPECT_EQ(video->Graphs[kOpacityGraph], NewGraph(2000, 255));
    EXPECT_EQ(audio->Graphs[kLeftVolumeGraph], NewGraph(2000, 204));
    EXPECT_EQ(audio->Graphs[kRightPanGraph], NewGraph(2000, 255));

    // Further uses, through either half, make no further sources.
    EXPECT_EQ(AddMediaItem(Library, {.names = video->Source->FileName}), video->Source);
    EXPECT_EQ(AddAt(1, 0, 1000, video->Source)->Partner->Source, audio->Source);
    // Placing the audio half still brings in the pair and returns the video item; a videoRow of
    // -1, as in the next call, leaves the audio item alone.
    EXPECT_EQ(AddAt(2, 0, 1000, audio->Source)->Source, video->Source);
    EXPECT_EQ(AddItemFromSource(Library, audio->Source, {.videoRow = -1})->Source, audio->Source);
    EXPECT_EQ(Library.size(), 2);
}

// A project asks for each half of such a clip by itself, and must not be given the other.
TEST_F(Sources, AHalfAskedForAloneIsThatHalf) {
    ItemStruct* const video = AddAt(0, 0, kOpenEnd, OpenClip("a.clip"));
    ItemStruct* const audio = video->Partner;
    ASSERT_NE(audio, nullptr);
    // The video half's names serve for both requests, so just wantAudio and wantVideo tell the
    // halves apart.
    const FileNames names = video->Source->FileName;
    EXPECT_EQ(AddMediaItem(Library, {.names = names, .wantAudio = false}), video->Source);
    EXPECT_EQ(AddMediaItem(Library, {.names = names, .wantVideo = false}), audio->Source);
    EXPECT_EQ(Library.size(), 2);
}

TEST_F(Sources, ItemsFitTheirKindOfMedia) {
    ItemStruct* const still = AddAt(0, 0, kOpenEnd, OpenClip("still.clip", {.frames = 1, .samples = 0}));
    // A single frame has no end of its own: the material is open-ended, while the placed item gets
    // the default length, counted in frames of 40 ms.
    EXPECT_EQ(std::pair(still->MaterialLength, still->Out),
              std::pair(kOpenEnd, DefaultSingleFrameLength * 40 - 10));

    ItemStruct* const mono = AddAt(0, 0, kOpenEnd, OpenClip("mono.clip", {.frames = 0, .channels = 1}));
    // A mono item uses the left graphs alone, with the pan in the middle at 128 where the right
    // channel of a stereo item has 255.
    EXPECT_TRUE(mono->IsAudio() && !mono->StereoFlag && !mono->GraphOn[kRightVolumeGraph]);
    EXPECT_EQ(mono->Graphs[kLeftPanGraph], NewGraph(2000, 128));

    SourceStruct* const both = OpenClip("both.clip");
    // The stretch asked for lies wholly behind the 2000 ms of material and is pulled back to the
    // last frame, 1960 to 1990. The audioRow of -1 keeps the partner away.
    ItemStruct* const silent = AddItemFromSource(
        Library, both, {.place = true, .videoRow = 1, .audioRow = -1, .in = 5000, .out = 6000});
    EXPECT_EQ(silent->Partner, nullptr);
    EXPECT_EQ(std::pair(silent->In, silent->Out), std::pair(1960, 1990));
    EXPECT_EQ(silent->Graphs[kOpacityGraph].front().Value, 255);
    // Equal in and out leave nothing to place, so no item is made.
    EXPECT_EQ(AddItemFromSource(Library, both, {.place = true, .in = 40, .out = 40}), nullptr);
}

TEST_F(Sources, DroppedEffectsTakeTheItemsAboveAsInputs) {
    ItemStruct* const later = AddAt(0, 1000, 2000);
    ItemStruct* const earlier = AddAt(1, 0, 2000);
    // The transition is dropped on the row that earlier occupies and pushes it down to row 2. Side
    // A goes to the input that starts first, whatever the rows: earlier at 0, later at 1000.
    ItemStruct* const transition = DropModule(SourceKind::Transition, 1, 1000, 1000);
    EXPECT_EQ(All(transition->InputsA), std::vector{earlier});
    EXPECT_EQ(All(transition->InputsB), std::vector{later});
    EXPECT_EQ(earlier->Row, 2);

    // A duplicate joins the same input side as its model, and so does an item that is given
    // another's attributes below.
    ItemStruct* const copy = DuplicateItem(later, nullptr, false, false);
    EXPECT_EQ(All(transition->InputsB), (std::vector{later, copy}));
    ItemStruct* const dragged = AddAt(5, 0, 1000);
    CopyItemAttributes(dragged, earlier);
    EXPECT_EQ(All(transition->InputsA), (std::vector{earlier, dragged}));
}

TEST_F(Sources, CopiesOwnTheirParametersAndFiles) {
    const std::string data = WriteClip("title.icg");
    // The size of 4 counts the closing zero of "abc", which the string comparison of the copy
    // relies on.
    ItemStruct* const item =
        AddItemFromSource(Library, OpenModule(SourceKind::Effect),
                          {.effectNumber = 1, .params = "abc", .paramsSize = 4, .privateFile = data});
    ItemStruct* const copy = DuplicateItem(item, nullptr, false, false);
    EXPECT_NE(copy->ParamBlock, item->ParamBlock);
    EXPECT_STREQ(static_cast<char*>(copy->ParamBlock), "abc");
    EXPECT_NE(copy->PrivateDataFile, item->PrivateDataFile);
    // The original is freed before the copy's file is read, so a file shared by the two would be
    // noticed.
    FreeItem(item);
    EXPECT_EQ(win::ReadWholeFile(copy->PrivateDataFile), win::ReadWholeFile(data));

    SourceStruct* const source = AddAt(0, 0, 1000, OpenClip("a.clip"))->Source;
    AttachExtra(source->ImageFormats[0][0], media::AsBytes("xy", 3));
    // The copy takes over the item list and formats but neither the open file nor the reader. It
    // needs its own ExtraData, since freeing the copy would otherwise take the block from the
    // source.
    SourceStruct* const closed = CopySource(source);
    EXPECT_FALSE(closed->Open[0] || closed->Reader[0]);
    EXPECT_EQ(closed->Items.size(), 1);
    EXPECT_NE(closed->ImageFormats[0][0].ExtraData, source->ImageFormats[0][0].ExtraData);
    FreeSource(closed, true);
    EXPECT_STREQ(static_cast<char*>(source->ImageFormats[0][0].ExtraData), "xy");
}

TEST_F(Sources, MovedFilesAreFoundInTheDirectoryLists) {
    WriteClip("a.clip");
    WriteClip("blur.vfx");
    // The first directory lacks the files, so the search has to go on to the second.
    ImportMediaDirectories = EffectsDirectories = {"C:\\nowhere\\", folder};
    EXPECT_EQ(AddMediaItem(Library, {.names = {"X:\\old\\a.clip"}})->FileName[0], folder + "a.clip");
    const SourceRequest effect{.names = {"X:\\Old\\effects\\blur.vfx"}, .kind = SourceKind::Effect};
    SourceStruct* const module = AddMediaItem(Library, effect);
    EXPECT_EQ(module->FileName[0], folder + "blur.vfx");
    // GivenName keeps the path from the effects folder on, without the drive and the folders above
    // that depend on the machine.
    EXPECT_EQ(module->GivenName[0], "\\effects\\blur.vfx");
    // The same old path leads to the module already loaded, though its FileName now differs from
    // the request.
    EXPECT_EQ(AddMediaItem(Library, effect), module);
    EXPECT_EQ(EffectsDirectories.size(), 2u);

    std::string path = "C:\\Trans\\x\\Trans\\wipe1.tra";
    EXPECT_TRUE(NormalizePluginName(SourceKind::Transition, path));
    // The path is cut at the last \Trans\, not the first, and the digit at the end of the name is
    // dropped.
    EXPECT_EQ(path, "\\Trans\\wipe.tra");
    EXPECT_EQ(AddMediaItem(Library, {.names = {"overlay.vfx"}, .kind = SourceKind::Transition}), nullptr);
}

TEST_F(Sources, FilesThatCannotBeUsedAreLeftClosedOrRefused) {
    Answers = {IDCANCEL};
    SourceStruct* const missing = AddMediaItem(Library, {.names = {"X:\\a.clip"}, .wantAudio = false});
    // The source of a missing file stays in the library as a closed video source that is no longer
    // wanted; with required set, the next call returns null instead.
    EXPECT_TRUE(!missing->Open[0] && !missing->Wanted[0] && missing->HasVideo && !missing->HasAudio);
    EXPECT_EQ(AddMediaItem(Library, {.names = {"X:\\b.clip"}, .required = true}), nullptr);
    EXPECT_EQ(TakeMessages(), std::vector{30});

    // An unknown format still yields a closed source, whereas a clip without RGBA or without any
    // content yields none. That makes two sources with the missing one.
    EXPECT_FALSE(OpenClip("a.unknown")->Open[0]);
    EXPECT_EQ(OpenClip("yuv.clip", {.offersRgba = false}), nullptr);
    EXPECT_EQ(OpenClip("empty.clip", {.frames = 0, .samples = 0}), nullptr);
    EXPECT_EQ(TakeMessages(), (std::vector{31, 78, 45}));
    EXPECT_EQ(Library.size(), 2);

    OpenFinals = 0;
    SourceStruct* const unopened = OpenClip("a.clip");
    // With OpenFinals off the file is not opened but stays wanted, unlike the missing file above.
    EXPECT_TRUE(unopened->Wanted[0] && !unopened->Open[0]);
}

TEST_F(Sources, AFileThatCannotBeOpenedTakesTheLengthOfAStillAndNotTheOpenEnd) {
    for (const bool sound : {false, true}) {
        SourceStruct* const virtualFile =
            AddMediaItem(Library, {.names = {WriteClip(sound ? "b.unknown" : "a.unknown")},
                                   .wantAudio = sound,
                                   .wantVideo = !sound});
        ASSERT_TRUE(virtualFile && !virtualFile->Open[0]);
        EXPECT_EQ(TakeMessages(), std::vector{31});
        const ItemStruct* const placed = AddItemFromSource(Library, virtualFile,
                                                           {.place = true,
                                                            .videoRow = sound ? -1 : 0,
                                                            .audioRow = sound ? 0 : -1,
                                                            .start = 1000,
                                                            .out = kOpenEnd});
        // The open end passed as out must not get through, or the project itself would seem
        // endless; the still's default length takes its place.
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->Out - placed->In, FramesToMs(DefaultSingleFrameLength) - 10);
        EXPECT_EQ(ItemListEnd(sound ? AudioItems : VideoItems), placed->End());
        EXPECT_LT(placed->End(), 60'000);
    }
}

TEST_F(Sources, ChangingTheFileRefitsTheItemsOrIsTakenBack) {
    ItemStruct* const item = AddAt(0, 0, 2000, OpenClip("a.clip", {.samples = 0}));
    // A video item needs a picture it can read: sound alone or no RGBA gives 13, an empty file 45.
    // After each refusal the item has its old file open again and keeps its Out.
    const std::pair<Clip, std::vector<int>> refused[] = {
        {{.frames = 0}, {13}}, {{.offersRgba = false}, {13}}, {{.frames = 0, .samples = 0}, {45}}};
    for (const auto& [clip, messages] : refused) {
        ReopenItemReaders(item, "", WriteClip("b.clip", clip));
        EXPECT_EQ(TakeMessages(), messages);
        EXPECT_EQ(item->Source->FileName[0], folder + "a.clip");
        EXPECT_TRUE(item->Source->Open[0] && item->Out == 1990);
    }
    ReopenItemReaders(item, "", WriteClip("short.clip", {.frames = 10}));
    // 10 frames last 400 ms, so the item shrinks to 390. The sound in the new clip is ignored, as
    // the source is a video source.
    EXPECT_EQ(item->Out, 390);
    EXPECT_FALSE(item->Source->HasAudio);
    ReopenItemReaders(item, "", WriteClip("still.clip", {.frames = 1, .samples = 0}));
    EXPECT_EQ(item->MaterialLength, kOpenEnd);

    // No item is given, so a new one is made: frame 5 starts at 200 ms, and 10 frames later less
    // 10 ms is 590. The same change a second time makes none.
    const SourceChange added{
        .fileName = WriteClip("new.clip", {.frames = 0}), .startFrames = 5, .lengthFrames = 10};
    const ItemStruct* const binItem = ChangeItemSource(added).newItem;
    EXPECT_EQ(std::tuple(binItem->Name, binItem->In, binItem->Out), std::tuple("new", 200, 590));
    EXPECT_EQ(ChangeItemSource(added).newItem, nullptr);
}

TEST_F(Sources, BinItemsShowAFrameOrTheirKind) {
    // Reads the stock picture for a kind from beside the program, at thumbnail size, and fails the
    // test if it cannot be read.
    const auto picture = [](const char* name) {
        std::vector<uint8_t> pixels(kThumbnailBytes);
        EXPECT_TRUE(
            ReadPictureFile(pixels.data(), win::ModuleFolder() + name, kThumbnailWidth, kThumbnailHeight));
        return pixels;
    };
    const ItemRequest inBin{.inBin = true, .thumbnailMode = 700};
    const ItemStruct* const video = AddItemFromSource(Library, OpenClip("a.clip"), inBin);
    EXPECT_EQ(video->Thumbnail, std::vector<uint8_t>(kThumbnailBytes, 49));
    EXPECT_EQ(video->Partner->Thumbnail, picture("audio.dat"));
    EXPECT_EQ(AddItemFromSource(Library, Offline(), inBin)->Thumbnail, picture("nofile.dat"));
    EXPECT_EQ(AddItemFromSource(Library, OpenModule(SourceKind::Transition), inBin)->Thumbnail,
              picture("pi_tra.dat"));
    // Thumbnails belong to bin items; an item placed on the timeline from the same source has
    // none.
    EXPECT_TRUE(AddAt(0, 0, 1000, video->Source)->Thumbnail.empty());

    // Both reads fail before a pixel is written, so no buffer is needed, and the two together
    // leave a single message.
    EXPECT_FALSE(ReadPictureFile(nullptr, folder + "a.clip", 1, 1));
    EXPECT_FALSE(ReadPictureFile(nullptr, folder + "none.bmp", 1, 1));
    EXPECT_EQ(TakeMessages(), std::vector{45});
}

TEST_F(Sources, ClosingDeletesTheRendersThatAreNotKept) {
    const std::string dropped = WriteClip("dropped.clip");
    const std::string kept = WriteClip("kept.clip");
    for (const std::string& path : {dropped, kept}) AddMediaItem(RenderedVideo, {.names = {path}});
    // The same file is now in both lists, and being in the kept one is what saves it from deletion
    // on closing.
    AddMediaItem(KeptVideoRenders, {.names = {kept}});
    CloseProject();
    EXPECT_FALSE(win::FileExists(dropped));
    EXPECT_TRUE(win::FileExists(kept));
    EXPECT_TRUE(RenderedVideo.empty() && KeptVideoRenders.empty());
}

}  // namespace
}  // namespace corvel
