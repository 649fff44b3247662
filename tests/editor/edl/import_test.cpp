// Edit decision lists brought into a project without windows.
#include "callback/texts/project.h"
#include "editor/base/program.h"
#include "editor/model/project.h"
#include "editor/model/time_base.h"
#include "editor/project/edl.h"
#include "editor/settings/preferences.h"
#include "libs/media/text.h"
#include "libs/media/timecode.h"
#include "tests/editor/engine/test_project.h"

#include <dlgs.h>

namespace corvel {
namespace {

using test::Scratch;

// Calls the import within the test process, so that tests can look at the items it makes and
// export their pictures. The settings and clips come from ProjectTest.
class EdlImport : public ProjectTest {
protected:
    static bool Import(const std::string& list) {
        test::WriteBytes("in.edl", media::AsBytes(list));
        // Registered before the import, because the file dialog holds up ImportEdl until it is
        // closed.
        test::WhenDialogOpens([](const win::Controls& dialog) {
            // The file dialog takes the name in a combo box or in a plain edit field, depending on
            // its style; the visible one is filled.
            dialog.SetText(IsWindowVisible(dialog.Item(cmb13)) ? cmb13 : edt1, Scratch("in.edl"));
            test::Press(dialog, IDOK);
        });
        // What the test finds afterwards, the offset included, then comes from this list and not
        // from one imported before.
        CloseProject();
        TimelineOffset = 0;
        return ImportEdl(nullptr);
    }
};

TEST_F(EdlImport, TheFirstEventBeginsTheCompositionAndTheRulerReadsTheListsTimecodes) {
    const struct {
        const char* rate;
        int numerator, denominator;
        // Drop-frame counting is tried at 29.97 alone, the rate it is meant for.
        bool drops;
    } rates[] = {{"25", 25, 1, false}, {"30000/1001", 30000, 1001, false}, {"30000/1001", 30000, 1001, true}};
    for (const auto& rate : rates) {
        SetProjectFormat(kWidth, kHeight, rate.numerator, rate.denominator);
        test::Ffmpeg(
            media::Format("-f lavfi -i testsrc2=s=%dx%d:r=%s -frames:v 30 -c:v rawvideo -pix_fmt bgr24 "
                          "clip.avi",
                          kWidth, kHeight, rate.rate));
        const Pictures clip = test::DecodeFrames("clip.avi");
        const double fps = 1.0 * rate.numerator / rate.denominator;
        for (const int hours : {0, 1, 10}) {
            // A semicolon before the frames is the usual mark of a drop-frame timecode.
            const char separator = rate.drops ? ';' : ':';
            const std::string start = media::Format("%02d:00:00%c00", hours, separator);
            SCOPED_TRACE(start + " at " + rate.rate);
            ASSERT_TRUE(Import(media::Format("FCM: %sDROP FRAME\n", rate.drops ? "" : "NON-") +
                               media::Format("001 AX V C 00:00:00:05 00:00:00:20 %s %02d:00:00%c15\n",
                                             start.c_str(), hours, separator) +
                               "* FROM FILE: " + Scratch("clip.avi") + "\n"));
            ASSERT_EQ(VideoItems.size(), 1);
            // The hour of the list goes into TimelineOffset, so the item starts at 0 even when the
            // list begins at ten hours.
            EXPECT_EQ(VideoItems[0]->Start, 0);
            EXPECT_EQ(GlobalisDropFrame != 0, rate.drops);
            // The way of counting matters for the offset: at 29.97 one hour is 108,000 frames or
            // 3,603,600 ms without drops, but 107,892 frames or about 3,599,996 ms with them.
            // Converted back, it must give the exact hour with no stray frame.
            EXPECT_EQ(
                media::FrameToTimecode(MsToFrames(TimelineOffset), media::NominalFrameRate(fps), rate.drops),
                media::Timecode{.hours = hours});

            const Pictures exported = ExportPictures();
            // The source runs from frame 5 up to but not including frame 20, so 15 pictures come
            // out, the last being clip[19].
            ASSERT_EQ(exported.size(), 15u);
            EXPECT_TRUE(SamePicture(exported.front(), clip[5]));
            EXPECT_TRUE(SamePicture(exported.back(), clip[19]));
        }
    }
}

TEST_F(EdlImport, PicturesAndSoundOfAClipStayLinkedAlsoWhenThePicturesGoOnIntoADissolve) {
    for (const char* name : {"one", "two"}) {
        test::Ffmpeg(
            media::Format("-f lavfi -i testsrc2=s=%dx%d:r=25 -f lavfi -i sine=r=48000 -t 3 -ac 2 "
                          "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le %s.avi",
                          kWidth, kHeight, name));
    }
    // The import needs the dissolve module in the program's own folder. The result is ignored, as
    // the call also fails when the folder exists already.
    CreateDirectoryA((ProgramDirectory() + "TRANS").c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(test::Installed("TRANS\\dissolve.tra").c_str(),
                          (ProgramDirectory() + "TRANS\\dissolve.tra").c_str(), FALSE));
    const std::string one = Scratch("one.avi"), two = Scratch("two.avi");
    // The second event has a cut of no length, from which the pictures of the first clip go on
    // into the dissolve for 10 frames. Its sound ends at the cut, so the two parts of that clip
    // differ in length and must still be partners.
    ASSERT_TRUE(Import("001 AX AA/V C 00:00:00:00 00:00:01:00 01:00:00:00 01:00:01:00\n* FROM FILE: " + one +
                       "\n002 AX V C 00:00:01:00 00:00:01:00 01:00:01:00 01:00:01:00\n"
                       "002 AX AA/V D 010 00:00:00:00 00:00:01:00 01:00:01:00 01:00:02:00\n* FROM FILE: " +
                       one + "\n* TO FILE: " + two + "\n"));
    ASSERT_EQ(AudioItems.size(), 2);
    // The link has to hold in both directions, between items of the same source that start
    // together.
    for (const ItemStruct* sound : AudioItems) {
        ASSERT_TRUE(sound->Partner);
        EXPECT_EQ(sound->Partner->Partner, sound);
        EXPECT_EQ(sound->Partner->Source->GivenName[0], sound->Source->GivenName[0]);
        EXPECT_EQ(sound->Partner->Start, sound->Start);
    }
}

TEST_F(EdlImport, AFreezeFrameIsNamedAsNotRead) {
    test::Ffmpeg(
        media::Format("-f lavfi -i testsrc2=s=%dx%d:r=25 -frames:v 50 -c:v rawvideo -pix_fmt bgr24 clip.avi",
                      kWidth, kHeight));
    const std::string clip = "* FROM FILE: " + Scratch("clip.avi") + "\n";
    // Exists before the import, so that it can collect the message shown during it.
    const test::Messages messages;
    ASSERT_TRUE(
        Import("001 AX V C 00:00:00:10 00:00:01:10 01:00:00:00 01:00:01:00\nM2 AX 000.0 00:00:00:10\n" +
               clip + "002 AX V C 00:00:01:00 00:00:01:10 01:00:01:00 01:00:01:10\n" + clip));
    ASSERT_EQ(messages.Count(Text::EdlFreezesLeftOut), 1);
    // The message names the event by its number in the list.
    EXPECT_NE(messages.Texts().at(0).find(" 001."), std::string::npos) << messages.Texts()[0];
    ASSERT_EQ(VideoItems.size(), 1);
    // The M2 line belongs to the first event, which is left out, and must not slow down the one
    // after it.
    EXPECT_DOUBLE_EQ(VideoItems[0]->Speed, 1.0);
}

// Two adjacent events of a 24 fps list, written at 29.97: each frame shows the event under its time. The
// nearest frame to the cut lies before it, and the nearest to the end before that.
TEST_F(EdlImport, AListExportedAtAnotherRateShowsEachEventUnderItsTime) {
    SetProjectFormat(kWidth, kHeight, 24);
    // One clip for each event, made at the 24 fps of the list, so that a frame of the clip can be
    // told from its time.
    std::vector<Pictures> clips;
    for (const char* name : {"a.avi", "b.avi"}) clips.push_back(MakeClip(name, 30, "-pix_fmt bgr24", 24));
    ASSERT_TRUE(Import(
        "FCM: NON-DROP FRAME\n"
        "001 AX V C 00:00:00:00 00:00:01:05 01:00:00:00 01:00:01:05\n* FROM FILE: " +
        Scratch("a.avi") + "\n002 AX V C 00:00:00:00 00:00:01:06 01:00:01:05 01:00:02:11\n* FROM FILE: " +
        Scratch("b.avi") + "\n"));
    ASSERT_EQ(VideoItems.size(), 2);
    // The events take 29 and 30 frames, 59 in all or 2.458 s, which makes 73.7 frames at 29.97 and
    // so 74 pictures. The cut is at 1.208 s: picture 36, at 1.201 s, still belongs to the first
    // clip, and picture 37, at 1.235 s, to the second.
    const Pictures out = ExportPicturesAt(30000, 1001, FramesToMs(59));
    EXPECT_EQ(out.size(), 74u);  // 2.458 s
    EXPECT_TRUE(ShowClipsUnderTheirTimes(out, 30000 / 1001.0, {0, 29, 59}, clips));
}

}  // namespace
}  // namespace corvel
