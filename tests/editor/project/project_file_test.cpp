/*
 * Saves projects and loads them again, both as written and after changes to the stored form, and
 * checks what the model then holds and what the user is told. BuildFilm makes one project that
 * most tests share, and SaveAltered rewrites its stored records between saving and loading. Stored
 * links are positions in the list of items, so many checks follow a link after an item has been
 * left out or a number points nowhere. The last tests build files of older layouts by hand. The
 * item lists, the library and the settings are global, and Load closes the project before it
 * reads.
 */
#include "editor/project/project_file.h"

#include <windows.h>
// dlgs.h needs the types of windows.h.
#include <commdlg.h>
#include <dlgs.h>

#include "callback/include/texts.h"
#include "callback/texts/common.h"
#include "callback/texts/model.h"
#include "callback/texts/project.h"
#include "editor/engine/rendered.h"
#include "editor/model/bins.h"
#include "editor/model/device_formats.h"
#include "editor/model/item_creation.h"
#include "editor/model/markers.h"
#include "editor/model/project.h"
#include "editor/model/source_opening.h"
#include "editor/model/undo.h"
#include "editor/project/body_codec.h"
#include "editor/project/body_components.h"
#include "editor/project/project_records.h"
#include "editor/settings/devices.h"
#include "editor/settings/directories.h"
#include "editor/settings/preferences.h"
#include "libs/media/path.h"
#include "libs/media/riff.h"
#include "libs/win/file.h"
#include "tests/editor/engine/test_project.h"

namespace corvel {
namespace {

using media::Bytes;
using media::ChunkScope;
using media::FourCc;
using test::Scratch;

// Passed to DecodeProjectBody with each file, so it has to agree with the header that
// WriteProjectHeader makes.
constexpr uint32_t kVersionOffset = 12;

class ProjectFileTest : public ProjectTest {
protected:
    // Fixes the settings that loading and module searches depend on. "renders" is also the folder
    // in the scratch folder where renders and private data are kept.
    ProjectFileTest() {
        ProjectName = "renders";
        CurrentQuality = kFinalFiles;
        TimelineOffset = 0;
        EffectsDirectories = {test::Installed("EFFECTS\\")};
        TransDirectories = {test::Installed("TRANS\\")};
        GraphicsDirectories = VideoDirectories[0];
        ImportMediaDirectories.clear();
    }

    // Closing first means that whatever is found afterwards came from the file.
    bool Load(const std::string& name = "film.vxx") {
        CloseProject();
        return LoadProject(Scratch(name), VideoItems, AudioItems, false, "renders");
    }

    // value() throws if the body cannot be decoded, which fails the test at that point.
    static Bytes Body(const std::string& name) {
        return DecodeProjectBody(Scratch(name), kVersionOffset).value();
    }

    // Saves the project as film.vxx with a change that the editor would not make.
    static void SaveAltered(const std::function<void(StoredProject&)>& alter) {
        // A failed ASSERT leaves this helper but not the test that called it, which then goes on
        // with the file as it is.
        ASSERT_TRUE(SaveProject(Scratch("film.vxx")));
        StoredProject project = ParseProjectBody(Body("film.vxx"), kProjectMagic).value();
        alter(project);
        // The header is written first, replacing the old file, and EncodeProjectBody then adds the
        // body behind it.
        test::WriteBytes(Scratch("film.vxx"), WriteProjectHeader());
        ASSERT_TRUE(EncodeProjectBody(Scratch("film.vxx"), WriteProjectBody(project)));
    }

    // A bin is an item of a Bin source. Its own identifier must be set before InnerBinPath is
    // asked for the path of its contents.
    static ItemStruct* AddBin(const std::string& path) {
        SourceStruct* bins = AddMediaItem(Library, {.names = {kBinMarkerName}, .kind = SourceKind::Bin});
        ItemStruct* bin = AddItemFromSource(Library, bins, {.inBin = true, .name = "Bin", .binPath = path});
        bin->OwnBinId = NewBinId();
        return bin;
    }

    // Video items: a clip, a fade on it, two more clips and a transition between them. The last clip has
    // sound.
    static void BuildFilm() {
        MakeClip("a.avi", 20);
        MakeClip("b.avi", 20);
        test::Ffmpeg("-f lavfi -i sine=r=48000:d=1 -ac 2 b.wav");
        Place("b.avi", 0, 0, 5);
        PlaceEffect(test::Installed("EFFECTS\\fadeblack.vfx"), 1, 0, 5);
        Place("a.avi", 0, 5, 10, 3)->Notes = "Good take";
        // Becomes video item 3. The transition on row 1 lies between this clip on row 2 and a.avi
        // on row 0, and takes a.avi as its A input and this one as its B input.
        ItemStruct* const b = Place("b.avi", 2, 10, 12, 2);
        SourceStruct* clock = AddMediaItem(
            Library, {.names = {test::Installed("TRANS\\clock.tra")}, .kind = SourceKind::Transition});
        AddItemFromSource(Library, clock,
                          {.place = true, .videoRow = 1, .start = 400, .out = 200, .effectNumber = 1});
        ItemStruct* const sound = Place("b.wav", 1, 10, 12, 2);
        LinkPartner(b, sound);
        // SetGraphValue answers the node it has set, so the left level can be given directly. Such
        // values show whether each field of a node is stored.
        SetGraphValue(sound->Graphs[kLeftVolumeGraph], 300, 90, false, true)->Left = 40;
        SetGraphValue(b->Graphs[kOpacityGraph], 500, 100, false, true);
        AddMarker(Markers, 440, "Chorus");

        // Calls from the inside out: a bin at the root comes first, then a bin within it. In the
        // library they are at 0 and 1, and the pair of "B" items in the inner bin is at 2 and 3.
        const std::string inner = InnerBinPath(*AddBin(InnerBinPath(*AddBin(kRootBinPath))));
        // These two are partners within the library, apart from the pair on the composition, so
        // partner numbers of both kinds are stored.
        LinkPartner(
            AddItemFromSource(Library, b->Source, {.inBin = true, .name = "B", .binPath = inner}),
            AddItemFromSource(Library, sound->Source, {.inBin = true, .name = "B", .binPath = inner}));
    }

    // Saving and loading need these components, so they exist for the whole of a test;
    // AFailedSaveLeavesTheOldFile removes them to make encoding fail.
    std::optional<ProjectBodyComponents> components{std::in_place};
};

TEST_F(ProjectFileTest, ALoadedProjectPlaysAndSavesAsTheOriginal) {
    BuildFilm();
    MasterGain = -4.3;
    VideoRecordingFormats[0] = VideoWritingFormats[0];  // one without a size would get this size on loading
    // Pictures and sound are taken before saving, as the measure for the project that is loaded.
    const Pictures pictures = ExportPictures();
    const std::vector<int16_t> sound = ExportSound();
    ASSERT_TRUE(SaveProject(Scratch("film.vxx")));
    const Bytes file = test::ReadBytes(Scratch("film.vxx"));
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 16),
              (Bytes{0x43, 0x52, 0x56, 0x4C, 0x48, 0x56, 0x65, 0x72, 4, 0, 0, 0, 0x66, 0x66, 0x06, 0x40}));

    // Settings are changed to other values, so that finding the old ones again proves that they
    // were read from the file.
    SetProjectFormat(320, 240, 30);
    MasterGain = BackgroundColor = 0;
    ASSERT_TRUE(Load());
    EXPECT_FALSE(UndoMenuEntries().front().enabled);
    EXPECT_DOUBLE_EQ(MasterGain, -4.3);
    EXPECT_EQ(Markers.at(0).Text, "Chorus");
    EXPECT_EQ(VideoItems[2]->Notes, "Good take");
    EXPECT_EQ(VideoItems[3]->Partner, AudioItems[0]);
    // The number of a bin item's partner counts among the bin items; counted among all items it
    // would lead elsewhere.
    EXPECT_EQ(AllViewAt(Library, 2)->Partner, AllViewAt(Library, 3));
    EXPECT_EQ(FindBinItemByPath(AllViewAt(Library, 2)->BinPath), AllViewAt(Library, 1));
    ASSERT_TRUE(SaveProject(Scratch("again.vxx")));
    // Saving what was loaded must give the same body, which catches any stored field that loading
    // loses or alters, even one not checked above.
    EXPECT_TRUE(Body("again.vxx") == Body("film.vxx"));
    EXPECT_TRUE(SamePictures(ExportPictures(), pictures));
    EXPECT_EQ(ExportSound(), sound);
}

TEST_F(ProjectFileTest, AClipWhoseFileIsAwayKeepsItsEditsForItsReturn) {
    BuildFilm();
    const Pictures pictures = ExportPictures();
    ASSERT_TRUE(SaveProject(Scratch("film.vxx")));
    CloseProject();
    // From here on the project names a file that is not on the disk.
    ASSERT_TRUE(MoveFileA("b.avi", "away"));
    {
        // No declines what the message offers, and the project must load all the same. One message
        // is enough, although several items use the clip.
        const test::Messages messages(IDNO);
        ASSERT_TRUE(Load());
        EXPECT_EQ(messages.Texts().size(), 1u);
    }
    // Saving while the clip is away must write its name, cuts and graphs again, or the clip would
    // come back without its edits.
    ASSERT_TRUE(SaveProject(Scratch("film.vxx")));
    ASSERT_TRUE(MoveFileA("away", "b.avi"));
    ASSERT_TRUE(Load());
    EXPECT_TRUE(SamePictures(ExportPictures(), pictures));
}

TEST_F(ProjectFileTest, LinksStayRightAroundAnItemThatIsLeftOut) {
    BuildFilm();
    SaveAltered([](StoredProject& project) { project.items[1].fileNames[0] = "C:\\EFFECTS\\overlay.vfx"; });
    ASSERT_TRUE(Load());
    // The fade at position 1 is gone, so the transition moves from 4 to 3. Its stored inputs 2 and
    // 3 must now lead to items 1 and 2; using the stored numbers as they are would link it to the
    // wrong clips.
    ASSERT_EQ(VideoItems.size(), 4);
    EXPECT_EQ(VideoItems[3]->InputsA[0], VideoItems[1]);
    EXPECT_EQ(VideoItems[3]->InputsB[0], VideoItems[2]);
    EXPECT_EQ(AudioItems[0]->Partner, VideoItems[2]);
}

TEST_F(ProjectFileTest, AnInputLinkCutShortIsSaidToBeLeftOut) {
    BuildFilm();
    ASSERT_TRUE(SaveProject(Scratch("film.vxx")));
    Bytes body = Body("film.vxx");
    // The identifier is compared as the four bytes in which it lies in the body, and the first
    // chunk of that name belongs to the transition.
    const uint32_t achd = FourCc("Achd");
    const auto at = std::search(body.begin(), body.end(), reinterpret_cast<const uint8_t*>(&achd),
                                reinterpret_cast<const uint8_t*>(&achd) + 4);
    ASSERT_NE(at, body.end());
    // The length follows the identifier, low byte first. 4 bytes are one stored position, so the
    // clip is the only A input.
    ASSERT_EQ(at[4], 4);
    at[4] = 3;  // the chunk keeps its padded length
    test::WriteBytes(Scratch("film.vxx"), WriteProjectHeader());
    ASSERT_TRUE(EncodeProjectBody(Scratch("film.vxx"), body));
    {
        const test::Messages messages;
        ASSERT_TRUE(Load());
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_EQ(messages.Count(Text::ItemsLeftOut), 1);
        const std::string line = test::Installed("TRANS\\clock.tra") + MyLoadString(Text::LeftOutCutLinks);
        EXPECT_NE(messages.Texts()[0].find(line), std::string::npos) << messages.Texts()[0];
    }
    ASSERT_EQ(VideoItems.size(), 5);
    // Three bytes do not make a position, so the link is dropped, while the B input from its own
    // chunk is kept.
    EXPECT_TRUE(VideoItems[4]->InputsA.empty());
    ASSERT_EQ(VideoItems[4]->InputsB.size(), 1);
}

// The numbers name positions among the composition's video items, or among the bin items for a bin
// item's partner.
TEST_F(ProjectFileTest, LinksAndPartnersThatNameNoItemAreSaidToBeLeftOut) {
    // Video items are stored first, in their order, and sound after them. The ASSERTs in the loop
    // check both positions by file name, so a change in BuildFilm is noticed.
    constexpr size_t kClock = 4, kSound = 5;  // the transition, and b.wav on the composition
    const auto binPartner = [](StoredProject& project) -> StoredItem& {
        // Dereferenced without a check, since BuildFilm has put a pair of partners into a bin.
        return *std::ranges::find_if(project.items, [](const StoredItem& item) {
            return item.inBin && item.partner != StoredItem::kNoPartner;
        });
    };
    // Counts the bin items in front of this one, leaving out renders, which gives the number a
    // partner is stored under. The item must be an element of project.items and not a copy,
    // because its address ends the count.
    const auto binPosition = [](const StoredProject& project, const StoredItem& item) {
        return static_cast<int>(std::count_if(&project.items[0], &item, [](const StoredItem& each) {
            return each.inBin && !each.IsRendered();
        }));
    };
    struct Case {
        const char* what;
        std::function<StoredItem&(StoredProject&)> alter;  // answers the item that loses its link
        TextId why;
        std::function<bool()> unlinked;
    };
    // The returned function keeps its own copies of item and partner, as it runs long after this
    // call has ended.
    const auto partnerIs = [](size_t item, int partner) {
        return [=](StoredProject& project) -> StoredItem& {
            project.items[item].partner = partner;
            return project.items[item];
        };
    };
    // The pointer to member chooses between inputsA and inputsB, so one helper serves both lists.
    const auto inputsAre = [](std::vector<int> StoredItem::*list, std::vector<int> positions) {
        return [=](StoredProject& project) -> StoredItem& {
            project.items[kClock].*list = positions;
            return project.items[kClock];
        };
    };
    const auto soundUnlinked = [] { return !AudioItems[0]->Partner; };
    const auto clockInputs = [](int a, int b) {
        return [=] { return VideoItems[4]->InputsA.size() == a && VideoItems[4]->InputsB.size() == b; };
    };
    for (const Case& each : std::initializer_list<Case>{
             {"a partner far past the last item", partnerIs(kSound, 9999), Text::LeftOutStrayPartner,
              soundUnlinked},
             {"a negative partner", partnerIs(kSound, -7), Text::LeftOutStrayPartner, soundUnlinked},
             {"a bin item partnered with itself",
              [&](StoredProject& project) -> StoredItem& {
                  // Both of an adjacent pair store the other's position.
                  StoredItem& item = binPartner(project);
                  // The other half of the pair must lose its number first. Otherwise its own link
                  // would join the two again, and the item would not end up alone. The search
                  // compares with item.partner, so that is changed only after the loop.
                  for (StoredItem& other : project.items) {
                      if (other.inBin && binPosition(project, other) == item.partner)
                          other.partner = StoredItem::kNoPartner;
                  }
                  // The number is a valid position, so a check of the range is not enough: loading
                  // must also see that the item names itself.
                  item.partner = binPosition(project, item);
                  return item;
              },
              Text::LeftOutStrayPartner,
              [] { return std::ranges::none_of(BuildLibraryView(Library, {}), &ItemStruct::Partner); }},
             {"an input far past the last item", inputsAre(&StoredItem::inputsA, {9999}),
              Text::LeftOutStrayLinks, clockInputs(0, 1)},
             {"a negative input", inputsAre(&StoredItem::inputsB, {-7}), Text::LeftOutStrayLinks,
              clockInputs(1, 0)},
             {"the transition as its own input", inputsAre(&StoredItem::inputsA, {2, int{kClock}}),
              Text::LeftOutStrayLinks, clockInputs(1, 1)},
         }) {
        SCOPED_TRACE(each.what);
        CloseProject();
        BuildFilm();
        std::string line;
        // The expected line is built in here, because the altered item exists only as long as the
        // stored project does.
        SaveAltered([&](StoredProject& project) {
            ASSERT_TRUE(project.items[kClock].fileNames[0].ends_with("clock.tra"));
            ASSERT_TRUE(project.items[kSound].fileNames[0].ends_with("b.wav"));
            const StoredItem& item = each.alter(project);
            // A bin item without a file name is reported by its own name.
            line =
                "\n" + (item.fileNames[0].empty() ? item.name : item.fileNames[0]) + MyLoadString(each.why);
        });
        const test::Messages messages;
        ASSERT_TRUE(Load());
        EXPECT_EQ(messages.Texts().size(), 1u);
        EXPECT_EQ(messages.Count(Text::ItemsLeftOut), 1);
        // The checks above do not end the test, so the list may be empty here.
        const std::string shown = messages.Texts().empty() ? "" : messages.Texts()[0];
        EXPECT_NE(shown.find(line), std::string::npos) << shown;
        ASSERT_EQ(VideoItems.size(), 5);
        // The stray link is gone, and good ones beside it stay: with inputs 2 and 4 the transition
        // keeps 2 and loses itself.
        EXPECT_TRUE(each.unlinked());
    }
}

TEST_F(ProjectFileTest, AModuleGoneFromDiskIsAskedForAndTheOtherLinksStayRight) {
    CreateDirectoryA("modules", nullptr);
    CreateDirectoryA("moved", nullptr);
    ASSERT_TRUE(CopyFileA(test::Installed("EFFECTS\\fadeblack.vfx").c_str(), "modules\\fade.vfx", FALSE));
    // The folder is listed among the effects directories, so the module counts as an installed one
    // and is searched for when it is missing.
    EffectsDirectories.insert(EffectsDirectories.begin(), Scratch("modules\\"));
    BuildFilm();
    SaveAltered([](StoredProject& project) { project.items[1].fileNames[0] = Scratch("modules\\fade.vfx"); });
    ASSERT_TRUE(MoveFileA("modules\\fade.vfx", "moved\\fade.vfx"));

    // Cancel leaves out what uses the module, and says so.
    int asked = 0;
    // The handler runs later, when Load opens the dialog. It therefore copies chosen, which would
    // be gone by then, and shares asked, which outlives it.
    const auto answer = [&](const std::string& chosen) {
        test::WhenDialogOpens([&, chosen](const win::Controls& dialog) {
            // Counts the dialog only if it is the search for a moved module, so another dialog
            // shows as a wrong number.
            asked += win::WindowText(dialog.Hwnd()) == MyLoadString(Text::FindMovedModule);
            if (chosen.empty()) return test::Press(dialog, IDCANCEL);
            // The file dialog has its name field as a combo box or as an edit field, and the
            // visible one is filled in.
            dialog.SetText(IsWindowVisible(dialog.Item(cmb13)) ? cmb13 : edt1, chosen);
            test::Press(dialog, IDOK);
        });
    };
    {
        const test::Messages messages;
        answer("");
        ASSERT_TRUE(Load());
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(messages.Texts().size(), 1u);
        EXPECT_EQ(messages.Count(Text::TroubleReadingFile), 1);
    }
    ASSERT_EQ(VideoItems.size(), 4);
    // With the fade left out, the links have to move down by one, as they do for a module of an
    // unknown name.
    EXPECT_EQ(VideoItems[3]->InputsA[0], VideoItems[1]);
    EXPECT_EQ(VideoItems[3]->InputsB[0], VideoItems[2]);
    EXPECT_EQ(AudioItems[0]->Partner, VideoItems[2]);

    // The file was not saved in between, so it still names the old place and the question comes
    // again, for the second time in all.
    answer(Scratch("moved\\fade.vfx"));
    ASSERT_TRUE(Load());
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(VideoItems.size(), 5);
    // The source takes the place that was chosen, and the item is whole again with its input.
    EXPECT_EQ(VideoItems[1]->Source->FileName[0], Scratch("moved\\fade.vfx"));
    ASSERT_EQ(VideoItems[1]->InputsA.size(), 1);
    EXPECT_EQ(VideoItems[1]->InputsA[0], VideoItems[0]);
    EXPECT_EQ(VideoItems[4]->InputsA[0], VideoItems[2]);
    EXPECT_EQ(VideoItems[4]->InputsB[0], VideoItems[3]);
    EXPECT_EQ(AudioItems[0]->Partner, VideoItems[3]);
}

// A module in a folder of the user's own runs only once the user has picked it there, which the search
// offers first; and what is said names that place.
TEST_F(ProjectFileTest, AModuleWhereTheProjectSaysIsOfferedThereAndNamed) {
    // This folder is not among the effects directories, which is what sets the module apart from
    // an installed one.
    CreateDirectoryA("mine", nullptr);
    ASSERT_TRUE(CopyFileA(test::Installed("EFFECTS\\fadeblack.vfx").c_str(), "mine\\fade.vfx", FALSE));
    BuildFilm();
    const std::string stated = Scratch("mine\\fade.vfx");
    SaveAltered([&](StoredProject& project) { project.items[1].fileNames[0] = stated; });
    std::string offered;
    const auto answer = [&](bool pick) {
        test::WhenDialogOpens([&, pick](const win::Controls& dialog) {
            char folder[MAX_PATH] = "";
            // The dialog gives its folder apart from the name in the field, so both are joined to
            // compare them with the stored path.
            SendMessageA(dialog.Hwnd(), CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
            offered =
                media::JoinPath(folder, dialog.GetText(IsWindowVisible(dialog.Item(cmb13)) ? cmb13 : edt1));
            test::Press(dialog, pick ? IDOK : IDCANCEL);
        });
    };
    {
        const test::Messages messages;
        answer(false);
        ASSERT_TRUE(Load());
        // The offer must be the very path in the project, so that one click on OK is enough to
        // accept it.
        EXPECT_EQ(offered, stated);
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_EQ(messages.Count(Text::TroubleReadingFile), 1);
        EXPECT_NE(messages.Texts()[0].find(stated), std::string::npos) << messages.Texts()[0];
    }
    // OK is pressed without typing anything, so loading depends on the offer alone.
    answer(true);
    ASSERT_TRUE(Load());
    ASSERT_EQ(VideoItems.size(), 5);
    EXPECT_EQ(VideoItems[1]->Source->FileName[0], stated);
}

TEST_F(ProjectFileTest, ADeviceThatIsNotInstalledIsReplacedAndSaid) {
    const std::string device = ChosenDevice(DeviceKind::Playback, true, kFinalFiles).id;
    const ImageFormatStruct format = VideoPlaylistFormats[kFinalFiles];
    SaveAltered([](StoredProject& project) {
        StoredDevices& playback = project.settings[0].devices[kStoredPlayback];
        playback.videoId = "NO-SUCH-DEVICE";
        // The width was meant for the missing device. It must go along with the device, and the
        // check below finds the old width.
        playback.video.width = 720;
    });
    const test::Messages messages;
    ASSERT_TRUE(Load());
    EXPECT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Count(Text::DevicesReplaced), 1);
    // The device chosen before loading is used in place of the unknown one.
    EXPECT_EQ(ChosenDevice(DeviceKind::Playback, true, kFinalFiles).id, device);
    EXPECT_EQ(VideoPlaylistFormats[kFinalFiles].Width, format.Width);
}

TEST_F(ProjectFileTest, MergedBinsKeepTheirOwnContents) {
    BuildFilm();
    ASSERT_TRUE(SaveProject(Scratch("film.vxx")));
    ItemList merged;
    // Both kinds go into one list when merging: five video items and one sound make six.
    ASSERT_TRUE(LoadProject(Scratch("film.vxx"), merged, merged, true, ""));
    EXPECT_EQ(merged.size(), 6);
    // Merging leaves the composition's own data alone; a second "Chorus" would make two markers.
    EXPECT_EQ(Markers.size(), 1u);
    // Items from a file that is already in the library share its source.
    EXPECT_EQ(merged[0]->Source, VideoItems[0]->Source);
    // The merged bins are at 4 and 5 and their pair at 6 and 7. If they kept the stored
    // identifiers, both pairs would be found in the first inner bin.
    EXPECT_EQ(FindBinItemByPath(AllViewAt(Library, 2)->BinPath), AllViewAt(Library, 1));
    EXPECT_EQ(FindBinItemByPath(AllViewAt(Library, 6)->BinPath), AllViewAt(Library, 5));
}

TEST_F(ProjectFileTest, AFailedSaveLeavesTheOldFile) {
    ASSERT_TRUE(SaveProject(Scratch("film.vxx")));
    // The old file holds an empty project, so any part of the film written over it would show.
    const Bytes old = test::ReadBytes(Scratch("film.vxx"));
    BuildFilm();
    const test::Messages messages;
    // A failed save answers false, keeps the old bytes and leaves no temporary file. The cases
    // follow the order of the work, from gathering the data to replacing the file.
    const auto expectFailure = [&](const char* when) {
        EXPECT_FALSE(SaveProject(Scratch("film.vxx"))) << when;
        EXPECT_EQ(test::ReadBytes(Scratch("film.vxx")), old) << when;
        EXPECT_FALSE(win::FileExists(Scratch("film.vxx.~new"))) << when;
    };
    {
        // While this handle is open the private data cannot be read, so the save fails before it
        // writes anything.
        const win::File held = win::File::Create(Scratch("title.dat"));
        VideoItems[1]->PrivateDataFile = Scratch("title.dat");
        expectFailure("gathering");
        // Cleared so that the following saves get past gathering and fail at their own step.
        VideoItems[1]->PrivateDataFile.clear();
    }
    // A folder of that name stands in the way of the temporary file.
    CreateDirectoryA("film.vxx.~new", nullptr);
    expectFailure("creating");
    RemoveDirectoryA("film.vxx.~new");
    // A full disk takes no byte; the device stands in for the file beside.
    test::Shell("ln -s /dev/full film.vxx.~new");
    expectFailure("writing to a full disk");
    test::Shell("rm film.vxx.~new");
    test::Shell("ln -s /dev/full full.vxx");
    // Encoding has to report the failed write itself, as this call does not go through SaveProject
    // and shows no message.
    EXPECT_FALSE(EncodeProjectBody(Scratch("full.vxx"), Bytes(100'000)));
    {
        // An open file cannot be replaced on Windows, so the new one is complete here and only the
        // last step fails.
        const win::File held = win::File::OpenForReading(Scratch("film.vxx"));
        expectFailure("replacing");
    }
    components.reset();
    expectFailure("encoding");
    // One for each call of expectFailure; the missing component is named in a message of its own
    // besides.
    EXPECT_EQ(messages.Count(Text::ErrorWritingFile), 5);
    EXPECT_EQ(messages.Count(Text::ProjectComponentMissing), 1);
}

TEST_F(ProjectFileTest, DamageAndEscapeLoadNothingAndDeleteNothing) {
    BuildFilm();
    const std::string render = PrerenderSegment(0, 200, true)->Source->FileName[0];
    ASSERT_TRUE(SaveProject(Scratch("film.vxx")));
    // Marks the render as one to keep, so that the many calls of CloseProject below do not delete
    // its file.
    KeepRenders();
    const Bytes whole = test::ReadBytes(Scratch("film.vxx"));
    const test::Messages messages;
    int tries = 0;
    // Goes through the first 40 and the last 80 bytes one by one and takes each 37th between. Two
    // files are tried at each place, hence the step of 2 for tries.
    for (size_t at = 0; at < whole.size(); at += at < 40 || at + 80 > whole.size() ? 1 : 37, tries += 2) {
        Bytes damaged = whole;
        // The flipped bit changes with the position, so high and low bits both get their turn.
        damaged[at] ^= 1 << at % 8;
        test::WriteBytes(Scratch("bad.vxx"), damaged);
        EXPECT_FALSE(Load("bad.vxx")) << "flipped at " << at;
        // At 0 this is an empty file. The cut never reaches the full length, so no try is the
        // whole project.
        test::WriteBytes(Scratch("bad.vxx"), std::span(whole).first(at));
        EXPECT_FALSE(Load("bad.vxx")) << "cut at " << at;
    }
    // The failed loads have left the project empty, so the whole one is put back into its records
    // here. An empty list also shows that nothing was left behind.
    SaveAltered([&](StoredProject& project) {
        ASSERT_TRUE(project.items.empty());
        test::WriteBytes(Scratch("whole.vxx"), whole);
        project = ParseProjectBody(Body("whole.vxx"), kProjectMagic).value();
        std::ranges::reverse(project.items);  // the render comes first
    });
    // The key waits in this thread's own queue, where loading finds it and stops. With the items
    // reversed, the render has its turn before the clips.
    PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(Load());
    // Each damaged file gives one message, and the stopped load adds the last one.
    EXPECT_EQ(messages.Count(Text::TroubleReadingFile), tries + 1);
    EXPECT_TRUE(Library.empty() && RenderedVideo.empty() && VideoItems.empty() && Markers.empty());
    CloseProject();
    // A load that was given up must not take the render with it, as the saved project still names
    // the file.
    EXPECT_TRUE(win::FileExists(render));
}

TEST_F(ProjectFileTest, RendersLastUntilNoSavedStateNamesThem) {
    BuildFilm();
    const std::string render = PrerenderSegment(0, 200, true)->Source->FileName[0];
    ASSERT_TRUE(SaveProject(Scratch("film.vxx")));
    KeepRenders();
    ASSERT_TRUE(Load());
    KeepRenders();
    // The render has to be on the composition again after loading, and not just on the disk.
    EXPECT_TRUE(FindRenderedItemAt(100, true));
    DeleteFormerRenders();
    // Taking the render off the composition leaves its file in place. Deleting is left to
    // DeleteFormerRenders, which spared the render before, while it was still in use.
    RemoveRenderedItems(0, 200, true);
    EXPECT_TRUE(win::FileExists(render));
    DeleteFormerRenders();
    EXPECT_FALSE(win::FileExists(render));
}

TEST_F(ProjectFileTest, AHostileFileIsKeptWithinBounds) {
    BuildFilm();
    // The same module also lies in the scratch folder, which is not among the effects directories.
    test::WriteBytes(Scratch("fadeblack.vfx"), test::ReadBytes(test::Installed("EFFECTS\\fadeblack.vfx")));
    MakeClip("precious.avi", 5);
    SaveAltered([](StoredProject& project) {
        // Both stored names would lead out of the project folder if they were used to build a
        // path.
        project.settings[0].projectName = project.settings[1].projectName = "..\\..";
        // A rate is divided by its scale, so 0 must not reach the formats. Loading puts 1 in its
        // place.
        project.settings[0].devices[kStoredWriting].video.scale = 0;
        StoredItem& fade = project.items[1];
        fade.fileNames[0] = Scratch("fadeblack.vfx");
        fade.privateName = "..\\escaped.dat";
        fade.privateData = Bytes{1, 2, 3};
        // 1 is the fade itself and 4 is the transition, which in turn gets the fade as its input
        // below. Together they would make a circle that has no end when it is followed. -7 and 99
        // name no item.
        fade.singleInputs = {1, 4, -7, 99};
        project.items[4].inputsA = {1};
        // Above the highest level of a graph, so it is brought down to kGraphMax.
        project.items[5].graphs[0][0].value = 4000;
        project.items[5].graphs[0].push_back({.position = 60000, .value = 50});  // a minute into a second
        project.items[0].speed = 0;
        // Both names lead to the user's own clip. The second begins with the render folder and
        // leaves it again, so comparing the beginning of the path would not be enough. As renders
        // these files could be deleted along with the project.
        for (const char* name : {"precious.avi", "renders\\..\\precious.avi"}) {
            StoredItem render = project.items[0];
            render.fileNames[0] = Scratch(name);
            render.inBin = render.renderedVideo = true;
            project.items.push_back(render);
        }
        // Read from the list anew, because the push_back calls above may have moved the items, and
        // fade would then refer to freed memory. The copies are also needed for the insertion
        // further down.
        StoredItem library = project.items[1], strange = project.items[1];
        library.fileNames[0] = "C:\\Tools\\evil.dll";
        library.kind = static_cast<int>(SourceKind::Transition);
        // No SourceKind has this number, so the item is left out before its file name matters.
        strange.kind = 9;
        strange.fileNames[0] = "C:\\strange.vfx";
        project.items.insert(project.items.end(), {library, strange});
    });
    {
        // What is left out is said once, each with its reason.
        const test::Messages messages;
        ASSERT_TRUE(Load());
        ASSERT_EQ(messages.Texts().size(), 1u);
        const std::string said = messages.Texts()[0];
        EXPECT_EQ(messages.Count(Text::ItemsLeftOut), 1);
        for (const std::string& line :
             {Scratch("precious.avi") + MyLoadString(Text::LeftOutRenderElsewhere),
              "C:\\Tools\\evil.dll" + std::string(MyLoadString(Text::LeftOutNoModule)),
              "C:\\strange.vfx" + std::string(MyLoadString(Text::LeftOutOfUnknownKind))}) {
            EXPECT_NE(said.find(line), std::string::npos) << said;
        }
    }
    EXPECT_EQ(ProjectName, "renders");
    EXPECT_EQ(VideoWritingFormats[0].Scale, 1);
    EXPECT_EQ(VideoItems[0]->Speed, 1);
    // The installed module of the same name is used in place of the one the project names.
    EXPECT_EQ(VideoItems[1]->Source->FileName[0], test::Installed("EFFECTS\\fadeblack.vfx"));
    EXPECT_FALSE(ItemHasDescendant(VideoItems[1], VideoItems[1]));
    // The stored name is not followed out of the folder, yet the three bytes still arrive in a
    // file of the project's own.
    EXPECT_TRUE(VideoItems[1]->PrivateDataFile.starts_with(Scratch("renders\\")));
    EXPECT_EQ(test::ReadBytes(VideoItems[1]->PrivateDataFile), (Bytes{1, 2, 3}));
    EXPECT_EQ(AudioItems[0]->Graphs[0].front().Value, kGraphMax);
    for (const Graph& graph : AudioItems[0]->Graphs) {
        if (!graph.empty()) {
            // The node at 60000 ms must not stretch the graph past the end of the material.
            EXPECT_EQ(graph.back().Position, AudioItems[0]->MaterialLength);
        }
    }
    CloseProject();
    // This is the point of the two false renders: closing the project must leave the clip on the
    // disk.
    EXPECT_TRUE(win::FileExists(Scratch("precious.avi")));
}

// Plain files of the older product, put together from offsets without the editor's writer.
class OlderFileTest : public ProjectFileTest {
protected:
    using Words = std::vector<std::pair<size_t, int>>;
    // The words in header are added to the defaults that WriteOlderFile gives to all items, and
    // levels become graph nodes 400 ms apart.
    struct Item {
        std::string file;
        Words header;
        std::vector<int> levels{};
    };

    // Fills the record with zeros and then sets four-byte words at their offsets. An offset must
    // leave room for four bytes, as nothing checks it, and a later word replaces an earlier one at
    // the same place.
    static void WriteRecord(media::ByteWriter& out, uint32_t id, size_t size, const Words& words) {
        Bytes record(size);
        for (const auto& [at, value] : words) std::memcpy(&record[at], &value, sizeof value);
        media::WriteChunk(out, id, record);
    }

    // Each ChunkScope lasts to the end of its block, so the order of the declarations gives the
    // nesting of the lists. The outer block has to end before the bytes are taken, so that all the
    // chunks are closed by then.
    static void WriteOlderFile(float version, const std::vector<Item>& items) {
        media::ByteWriter out;
        {
            const ChunkScope form(out, media::kRiffId, FourCc("VXIL"));
            // A file of version 1 has no version chunk, and loading must take its absence as that
            // version.
            if (version > 1) media::WriteChunk(out, FourCc("HVer"), media::AsBytes(&version, sizeof version));
            {
                const ChunkScope headers(out, media::kListId, FourCc("hdrs"));
                const ChunkScope quality(out, media::kListId, FourCc("FOS "));
                // -60 at offset 152 is the gain in tenths, read as -6 from version 3.4 on, while a
                // file of version 1 gives 0.
                WriteRecord(out, FourCc("fos "), 3092, {{0, 1}, {4, 1}, {152, -60}, {3088, 1500}});
            }
            const ChunkScope list(out, media::kListId, FourCc("ITMS"));
            for (const Item& item : items) {
                const ChunkScope itemList(out, media::kListId, FourCc("ITEM"));
                Words header = {{0, 800}, {12, 5000}, {20, 3}, {32, -1}, {92, 1}};
                // The item's own words go last, so that {32, 0} for a sound replaces the -1 among
                // the defaults.
                header.insert(header.end(), item.header.begin(), item.header.end());
                WriteRecord(out, FourCc("Ihdr"), 128, header);
                media::WriteChunk(out, FourCc("Fnme"), media::AsBytes(Scratch(item.file)));
                // The second chunk of the same name holds the item's name, so the order of the two
                // matters.
                media::WriteChunk(out, FourCc("Fnme"), media::AsBytes("Take"));
                const ChunkScope graph(out, media::kListId, FourCc("VOLM"));
                int position = 0;
                for (const int level : item.levels)
                    WriteRecord(out, FourCc("volm"), 8,
                                {{0, std::exchange(position, position + 400)}, {4, level}});
            }
        }
        test::WriteBytes(Scratch("film.vxx"), out.View());
    }

    static std::vector<int> Levels(const ItemStruct* item) {
        std::vector<int> levels;
        for (const GraphNode& node : item->Graphs[0]) levels.push_back(node.Value);
        return levels;
    }

    void SetUp() override {
        // 20 frames of 40 ms last 0.8 seconds, the same as the sound.
        MakeClip("take.avi", 20);
        test::Ffmpeg("-f lavfi -i sine=r=48000:d=0.8 take.wav");
    }
};

TEST_F(OlderFileTest, EachVersionGetsItsConversions) {
    const struct {
        float version;
        std::vector<int> opacity, volume;
        double gain;
        int binItems;
    } cases[] = {
        {1.0f, {128, 0, 255}, {204, 0, 255}, 0, 2},
        {3.4f, {128, 0, 255}, {204, 0, 255}, -6, 2},
        {4.0f, {50, 100, 0}, {50, 100, 0}, -6, 0},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(expected.version);
        // The sound names the clip as its partner by position 0, and loading has to link the two
        // both ways.
        WriteOlderFile(expected.version, {{"take.avi", {{28, 1}, {124, 1}}, {50, 100, 0}},
                                          {"take.wav", {{24, 1}, {32, 0}}, {50, 100, 0}}});
        ASSERT_TRUE(Load());
        ASSERT_EQ(VideoItems.size() + AudioItems.size(), 2);
        EXPECT_EQ(Levels(VideoItems[0]), expected.opacity);
        EXPECT_EQ(Levels(AudioItems[0]), expected.volume);
        EXPECT_EQ(MasterGain, expected.gain);
        // For the two lower versions the library shows an item for both the clip and the sound;
        // for version 4 it shows none.
        EXPECT_EQ(AllViewCount(Library), expected.binItems);
        EXPECT_EQ(AudioItems[0]->Partner, VideoItems[0]);
        EXPECT_EQ(VideoItems[0]->Out, 790);
        EXPECT_EQ(VideoItems[0]->CropH, 30);
        EXPECT_EQ(TimelineOffset, 2000);
    }
}

TEST_F(OlderFileTest, ACapturedClipGetsItsSoundFileWhenTheUserAgrees) {
    // One captured file holds both pictures and sound, and both items name it. The sound already
    // lies beside it as a file of its own.
    test::Ffmpeg("-i take.avi -i take.wav -c copy renders/take.avi");
    ASSERT_TRUE(MoveFileA("take.wav", "renders\\take.wav"));
    WriteOlderFile(3.4f, {{"renders\\take.avi", {{28, 1}, {84, 1}, {104, 1}, {108, 1}}},
                          {"renders\\take.avi", {{24, 1}, {32, 0}, {84, 1}, {104, 1}, {108, 1}}}});
    {
        const test::Messages messages(IDCANCEL);
        // Cancelling the question stops the load, and no source may be left in the library.
        EXPECT_FALSE(Load());
        EXPECT_TRUE(Library.empty());
    }
    const test::Messages messages(IDOK);
    ASSERT_TRUE(Load());
    EXPECT_EQ(messages.Count(Text::AudioMustBeSplit), 1);
    ASSERT_EQ(AudioItems.size(), 1);
    // The sound item now uses the separate file, while it stays the partner of the picture.
    EXPECT_EQ(AudioItems[0]->Source->FileName[0], Scratch("renders\\take.wav"));
    EXPECT_EQ(AudioItems[0]->Partner, VideoItems[0]);
}

}  // namespace
}  // namespace corvel
