// Import EDL and Export EDL in the real program.
#include <gtest/gtest.h>

#include "libs/media/text.h"
#include "libs/win/file.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"

namespace {

using Lines = std::vector<std::string>;

// Starts the program anew for each test. The tests work it through commands and dialogs, and judge
// it by the files it writes and the colours it plays.
class EdlCommands : public testing::Test {
protected:
    EdlCommands() { editor.Start(); }

    void Import(const std::string& text) {
        test::WriteBytes("in.edl", media::Bytes(text.begin(), text.end()));
        editor.Command(IDM_IMPORT_EDL);
        // A question may come before the file dialog, depending on the project that is open. No is
        // the answer whatever it says, and the import goes on.
        if (test::Editor::IsMessageBox(editor.FrontDialog())) editor.AnswerMessage("", IDNO);
        editor.ChooseFile(test::Scratch("in.edl"));
    }

    std::string Export() {
        const std::string path = test::Scratch("out.edl");
        // A list left by an earlier export would end the wait below at once and be returned in
        // place of the new one.
        DeleteFileA(path.c_str());
        editor.Command(IDM_EXPORT_EDL);
        editor.ChooseFile(path);
        editor.WaitUntil("the list", [&] { return win::FileExists(path); });
        const media::Bytes bytes = test::ReadBytes(path);
        return {bytes.begin(), bytes.end()};
    }

    void ExpectPlaybackColour(int red, int green, int blue, int slack = kColourSlack) {
        editor.WaitForPlaybackColour(red, green, blue, slack);
    }

    static constexpr int kColourSlack = 6;
    test::Editor editor;
};

void MakeColourClips() {
    for (const std::string colour : {"red", "blue"}) {
        // Uncompressed BGR keeps the colours exact, so the slack in the tests is not used up by a
        // codec.
        test::Ffmpeg("-f lavfi -i color=" + colour + ":s=160x120:r=30 -t 3 -c:v rawvideo -pix_fmt bgr24 " +
                     colour + ".avi");
    }
}

// The edit and speed lines, with single blanks.
Lines EventsOf(const std::string& text) {
    Lines events;
    for (const std::string_view line : media::Split(text, '\n')) {
        // The event numbers in these lists begin with 0. Titles, FCM lines and comments are
        // dropped, so that two lists can differ in them and still match.
        if (!line.starts_with('0') && !line.starts_with("M2")) continue;
        std::string& event = events.emplace_back();
        for (const char c : media::Trim(line)) {
            // Trimming makes the first character a non-blank, so back() is not called on an empty
            // string.
            if (c != ' ' || event.back() != ' ') event += c;
        }
    }
    return events;
}

TEST_F(EdlCommands, AListComesBackWithItsFramesTracksAndEffects) {
    for (const std::string name : {"testsrc", "smptebars"}) {
        test::Ffmpeg("-f lavfi -i " + name + "=s=160x120:r=30 -f lavfi -i sine=r=48000 -t 8 -ac 2 " +
                     "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le " + name + ".avi");
    }
    const std::string one = "* SOURCE FILE: " + test::Scratch("testsrc.avi") + "\n";
    const std::string two = "* SOURCE FILE: " + test::Scratch("smptebars.avi") + "\n";
    // Event 002 is a dissolve of 20 frames, 003 names a reel without a file, 004 is a key over a
    // background, and 005 has sound on the second track alone. Event 006 plays two seconds of
    // source, 60 frames, in one second, which is the 060.0 of its M2 line.
    const std::string list =
        "FCM: NON-DROP FRAME\n"
        "001 AX AA/V C 00:00:01:00 00:00:03:00 10:00:00:00 10:00:02:00\n" +
        one +
        "002 AX AA/V C 00:00:03:00 00:00:03:00 10:00:02:00 10:00:02:00\n"
        "002 AX AA/V D 020 00:00:02:00 00:00:05:00 10:00:02:00 10:00:05:00\n" +
        two +
        "003 TAPE7 B C 14:00:00:00 14:00:02:00 10:00:05:00 10:00:07:00\n"
        "004 TAPE7 V K B 14:00:01:00 14:00:02:00 10:00:06:00 10:00:07:00\n"
        "004 AX V K 000 00:00:00:00 00:00:01:00 10:00:06:00 10:00:07:00\n" +
        two + "005 AX A2 C 00:00:00:10 00:00:01:10 10:00:07:00 10:00:08:00\n" + one +
        "006 AX V C 00:00:04:00 00:00:06:00 10:00:08:00 10:00:09:00\n"
        "M2 AX 060.0 00:00:04:00\n" +
        one;
    Import(list);
    const std::string exported = Export();
    if (getenv("CORVEL_SCREENSHOTS")) editor.SaveScreenshot("imported_list");
    // Compares events only, since the program may word and space the other lines in its own way.
    EXPECT_EQ(EventsOf(exported), EventsOf(list)) << exported;

    // The program's own list has to come back unchanged to the last character, comments included.
    Import(exported);
    EXPECT_EQ(Export(), exported);
}

// With the devices of a first start, as a user has them: 29.97 frames a second.
TEST_F(EdlCommands, AnImportedListShowsItsDissolveAndTheFramesItStates) {
    MakeColourClips();
    // Frame N is (200, 8 N, 0).
    test::Ffmpeg(
        "-f lavfi -i \"color=s=160x120:r=30000/1001,format=gbrp,geq=r=200:g='8*N':b=0\" -frames 32 "
        "-c:v rawvideo -pix_fmt bgr24 counted.avi");
    Import(
        "001 AX V C 00:00:00:00 00:00:00:00 00:00:00:00 00:00:00:00\n"
        "001 AX V D 040 00:00:00:00 00:00:02:00 00:00:00:00 00:00:02:00\n"
        "* FROM FILE: " +
        test::Scratch("red.avi") + "\n* TO FILE: " + test::Scratch("blue.avi") +
        "\n002 AX V C 00:00:00:10 00:00:01:10 00:00:03:00 00:00:04:00\n"
        "* FROM FILE: " +
        test::Scratch("counted.avi") + "\n");
    // A frame too early or too late would be 8 greens away.
    const struct {
        int frame, red, green, blue, slack;
    } shown[] = {{0, 255, 0, 0, kColourSlack},
                 {20, 128, 0, 128, 12},
                 {50, 0, 0, 255, kColourSlack},
                 {90, 200, 80, 0, 3},
                 {105, 200, 200, 0, 3}};
    for (const auto& [frame, red, green, blue, slack] : shown) {
        editor.Command(IDM_PREVIEW_AT_FRAME, frame);
        ExpectPlaybackColour(red, green, blue, slack);
    }
}

TEST_F(EdlCommands, ABadListNamesItsLineAndLeavesNothingToExport) {
    // Gives the project a file name first, so that the end of the test can tell whether a later
    // save still goes to that file.
    editor.Command(IDM_SAVE_VERSION);
    editor.ChooseFile(test::Scratch("film"));
    editor.WaitUntil("the saved project", [&] { return win::FileExists(test::Scratch("film.vxx")); });
    const media::Bytes saved = test::ReadBytes(test::Scratch("film.vxx"));
    // The second event has a word in place of its timecodes. The first one is valid, yet the
    // export must find nothing: a list is taken whole or not at all.
    Import("TITLE: x\n001 ONE V C 00:00:00:00 00:00:01:00 00:00:00:00 00:00:01:00\n002 ONE V C soon\n");
    editor.AnswerMessage("line 3.");
    editor.Command(IDM_EXPORT_EDL);
    editor.AnswerMessage("There are no edits to export.");

    // The project that the import closed gives way to one made by hand.
    MakeColourClips();
    editor.AddFile(test::Scratch("red.avi"));
    const HWND picture = editor.FindAll("ItemPicture").at(0);
    editor.Drag(picture, editor.Middle(picture), editor.Find("MediaMain"), {4, 10});
    editor.Command(IDM_PREVIEW_AT_FRAME, 10);
    ExpectPlaybackColour(255, 0, 0);

    // That is no longer the project that was saved.
    editor.Command(IDM_SAVE_PROJECT);
    // The save has to ask for a name. Closing the dialog leaves the earlier file as it was, byte
    // for byte.
    editor.Close(editor.WaitForDialog("Save project"));
    EXPECT_EQ(test::ReadBytes(test::Scratch("film.vxx")), saved);
}

}  // namespace
