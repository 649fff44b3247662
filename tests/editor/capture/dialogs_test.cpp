// The Capture and Create Thumbnails dialogs of the real program.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/capture/capture_ids.h"
#include "editor/dialogs/device_dialogs_ids.h"
#include "libs/media/scope_exit.h"
#include "libs/win/file.h"
#include "pluginhost/include/formats.h"
#include "tests/support/compare.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"

namespace {

using Names = std::vector<std::string>;
using Pictures = std::vector<test::Picture>;

constexpr char kUncompressedWriter[] = "221A45C3-89EC-11d2-818D-00A0C96E62CA";
// The writer of AVI files with sound.
constexpr char kCodecWriter[] = "DA70E8C1-E6D6-11d1-8933-000094753E29";
// Differs from the id above in one digit, C2 for C1. The two belong to different settings and must
// not be exchanged.
constexpr char kCodecWriterImplementation[] = "DA70E8C2-E6D6-11d1-8933-000094753E29";

// The constructor prepares folders and settings but leaves the editor unstarted, so that a test
// can still add settings, modules and effects before it calls Start.
class CaptureDialogs : public testing::Test {
protected:
    CaptureDialogs() {
        test::Shell("mkdir -p final/DEFAULT thumbs/DEFAULT");
        // Picture and sound share one directory, so a single call of Files sees the files of both.
        for (const char* list : {"FINAL_VIDEO_DIRECTORIES", "FINAL_AUDIO_DIRECTORIES"})
            editor.WriteSetting(list, "VName0", test::Scratch("final\\DEFAULT\\"));
        for (const char* list : {"THUMB_VIDEO_DIRECTORIES", "THUMB_AUDIO_DIRECTORIES"})
            editor.WriteSetting(list, "VName0", test::Scratch("thumbs\\DEFAULT\\"));
        editor.WriteSetting("COMPOSITION", "ShowNewProjSettings", "0");
        editor.WriteSetting("COMPOSITION", "VideoPlaylistDeviceID", "NONE");
        // The result is ignored, so a folder without this module will do as well.
        DeleteFileA((editor.Folder() + "dvingest.vxf").c_str());
    }

    // Has to come before Start, as in the tests that use it.
    void InstallCamera() {
        test::WriteBytes(editor.Folder() + "camera.vxf", test::ReadBytes(test::Fake("camera.vxf")));
    }

    // The one recorder of both media; the writer of AVI files with sound when the picture is to bring it.
    void StartWithCamcorder(bool interleaving = false, const std::string& module = "camcorder.vxf") {
        // Whichever fake is asked for, it is installed under the same file name, so the choice of
        // the device below stays the same.
        test::WriteBytes(editor.Folder() + "camcorder.vxf", test::ReadBytes(test::Fake(module)));
        if (interleaving) {
            editor.WriteSetting("COMPOSITION", "VideoWritingDeviceID", kCodecWriter);
            editor.WriteSetting("COMPOSITION", "VideoWritingImplementationId", kCodecWriterImplementation);
        }
        editor.Start();
        editor.Command(IDM_EDITING_SETTINGS);
        const HWND devices = editor.WaitForDialog("Editing");
        // The sound recorder is all that is chosen here; the tests then find the picture recorded
        // as well.
        editor.Choose(devices, IDC_DEVICES_AUDIO_RECORDER, "Camcorder");
        editor.Close(devices, IDOK);
    }

    HWND OpenCapture() {
        editor.Command(IDM_CAPTURE);
        return editor.WaitForDialog("Capture");
    }

    // An empty name leaves the one in the dialog. The call returns once the question is answered,
    // not when the take is over, so callers wait for the items or for the button afterwards. It
    // expects no question about existing files.
    void Record(HWND dialog, const std::string& name, int answer = IDOK) {
        if (!name.empty()) editor.SetText(dialog, IDC_CAPTURE_NAME, name);
        editor.Press(dialog, IDC_CAPTURE_RECORD);
        editor.AnswerMessage("Press OK to Start Recording.", answer);
    }

    // Counts all items in the bins, not the new ones: a take that adds one item to two is awaited
    // with 3.
    void WaitForItems(size_t count) {
        editor.WaitUntil("the bin items", [&] { return BinItems().size() == count; });
    }

    Names BinItems() const {
        Names names;
        for (const HWND cell : editor.FindAll("ItemTitle")) {
            // Disabled title cells are not counted as items.
            if (IsWindowEnabled(cell)) names.push_back(test::Editor::Text(cell));
        }
        return names;
    }

    // Tests compare the result with exact lists, so a leftover file fails them as much as a
    // missing one does.
    static Names Files(const std::string& folder) {
        Names names = win::ListFiles(test::Scratch(folder + "\\DEFAULT\\*"));
        std::erase_if(names, [](const std::string& name) { return name.starts_with("VXL"); });  // renders
        return names;
    }

    // Without sound, through the uncompressed writer.
    Pictures ExportVideo(const std::string& name) {
        editor.Command(IDM_EXPORT_ALL);
        const HWND dialog = editor.WaitForDialog("Export");
        editor.Choose(dialog, IDC_EXPORT_VIDEO_WRITER, "Uncompressed");
        editor.SetText(dialog, IDC_EXPORT_VIDEO_NAME, test::Scratch(name));
        editor.Check(dialog, IDC_EXPORT_AUDIO, false);
        editor.Press(dialog, IDOK);
        // The message marks the end of the rendering; decoding before it could meet an unfinished
        // file.
        editor.AnswerMessage("Rendering completed");
        return test::DecodeFrames(name);
    }

    void MakeThumbnails(bool rebuild) {
        editor.Command(IDM_CREATE_THUMBNAILS);
        // Kept in the fixture because some tests close the dialog or cancel the work after this
        // method has returned.
        thumbnails = editor.WaitForDialog("Create thumbnails");
        editor.Check(thumbnails, IDC_THUMBS_REBUILD, rebuild);
        editor.SaveScreenshot("thumbnails", thumbnails);
        // Posted rather than sent, so the call returns at once and the test can answer messages or
        // cancel while the thumbnails are being made.
        PostMessageA(thumbnails, WM_COMMAND, IDOK, 0);
    }

    test::Editor editor;
    HWND thumbnails = nullptr;
};

TEST_F(CaptureDialogs, SoundArrivesInTheBinWithItsTone) {
    editor.Start();
    const HWND dialog = OpenCapture();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_CAPTURE_VIDEO))) << "there is no video recorder";
    // An empty name is refused with a message before the question about starting appears.
    editor.SetText(dialog, IDC_CAPTURE_NAME, "");
    editor.Press(dialog, IDC_CAPTURE_RECORD);
    editor.AnswerMessage("must contain only");

    // The meter lives on after a failed start.
    const HWND meter = editor.Control(dialog, IDC_CAPTURE_METER);
    // Taken before the tone starts, as the picture that the moving meter is compared with.
    const test::Picture silent = editor.Capture(meter);
    // The 1000 Hz tone plays in the background for up to 300 seconds. The shell echoes its process
    // number, which the next statement needs to stop it.
    const std::string player = test::Shell(
        "sox -n -r 48000 -c 2 -b 16 tone.wav synth 300 sine 1000 vol 0.3; paplay tone.wav >/dev/null 2>&1 & "
        "echo $!");
    // Stops the player however the test is left, so the tone doesn't sound on into later tests.
    const media::ScopeExit silence([&] { test::Shell("kill " + player); });
    editor.WaitUntil("the meter", [&] { return editor.Capture(meter).pixels != silent.pixels; });
    editor.SaveScreenshot("capture", dialog);

    editor.SetText(dialog, IDC_CAPTURE_LENGTH, "0:00:03:00");
    // The space and the dot test how a file name is made: "take 1.new" becomes "take_1", while the
    // notes keep what was typed.
    Record(dialog, "take 1.new");
    WaitForItems(1);
    EXPECT_EQ(editor.Text(dialog, IDC_CAPTURE_NOTES), "take 1.new");
    editor.Close(dialog, IDOK);

    EXPECT_EQ(BinItems(), Names{"take_1"});
    EXPECT_NEAR(std::stod(test::Shell("soxi -D final/DEFAULT/take_1.wav")), 3, 0.01);
    // sox lists frequencies with their strength; sorting by the second column puts the strongest
    // last, and stod reads the frequency at its start. With 4096 points at 48000 Hz the lines are
    // about 11.7 Hz apart, so 15 allows for a neighbouring one.
    EXPECT_NEAR(std::stod(test::Shell("sox final/DEFAULT/take_1.wav -n remix 1 stat -freq 2>&1 | "
                                      "grep '^[0-9]' | sort -gk2 | tail -1")),
                1000, 15);
    EXPECT_TRUE(IsWindowEnabled(editor.Main()));
}

// Without the tape library a bin's Batch capture button captures by hand, and printing to tape does nothing.
TEST_F(CaptureDialogs, WithoutTheTapeLibraryTheBinsBatchCaptureOpensTheCaptureDialog) {
    constexpr int kBinBatchCaptureButton = 1016;
    // Asserts that the library was there to delete; otherwise the test would not show what its
    // absence changes.
    ASSERT_TRUE(DeleteFileA((editor.Folder() + "tapelog.dll").c_str()));
    editor.Start();
    // The print commands do nothing at all.
    editor.Command(IDM_PRINT_TO_TAPE_ALL);
    editor.Command(IDM_DV_PRINT_ALL);
    // A command that does nothing gives no sign to wait for, so Sync comes before the checks.
    editor.Sync();
    EXPECT_EQ(editor.FrontDialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(editor.Main()));

    editor.Click(editor.Control(editor.Find("LibraryWindow"), kBinBatchCaptureButton));
    const HWND dialog = editor.WaitForDialog("Capture");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_CAPTURE_RECORD)));
    editor.Close(dialog, IDOK);
    EXPECT_TRUE(IsWindowEnabled(editor.Main()));
}

TEST_F(CaptureDialogs, PictureAndSoundArriveLinkedAndFailedStartsLeaveNothing) {
    InstallCamera();
    editor.Start();
    const HWND dialog = OpenCapture();
    EXPECT_EQ(editor.Text(dialog, IDC_CAPTURE_NAME), "DEFAULT0000");
    // The camera has nothing to set up; the recorders are opened again.
    editor.Press(dialog, IDC_CAPTURE_VIDEO_SETUP);
    // This start fails after the question was answered with OK, the next one is given up at the
    // question. The folder is checked after both.
    Record(dialog, "jammed");
    editor.AnswerMessage("Unable to start video recording device");
    Record(dialog, "cancelled", IDCANCEL);
    editor.Sync();
    EXPECT_EQ(Files("final"), Names{});

    // Without a length it records until it is stopped, which Close does too.
    Record(dialog, "DEFAULT0000");
    // The field counts up during the take. Its parts have fixed widths, so comparing text compares
    // times: "0:00:00:29" sorts before "0:00:01", and "0:00:01:00" after it.
    editor.WaitUntil("a second", [&] { return editor.Text(dialog, IDC_CAPTURE_LENGTH) >= "0:00:01"; });
    EXPECT_EQ(editor.Text(dialog, IDC_CAPTURE_RECORD), "Stop");
    editor.SaveScreenshot("capture_recording", dialog);
    // During a take this button ends the recording and leaves the dialog open, which is why the
    // dialog is closed again below.
    editor.Press(dialog, IDOK);
    WaitForItems(2);
    editor.Sync();
    // The suggested name has counted up past the take just made.
    EXPECT_EQ(editor.Text(dialog, IDC_CAPTURE_NAME), "DEFAULT0001");
    editor.Close(dialog, IDOK);
    const test::Picture picture = test::DecodeFrames("final/DEFAULT/DEFAULT0000.avi").at(0);
    EXPECT_TRUE(test::Near({picture.At(9, 9), 3}, media::Bytes{0x10, 0x80, 0xF0}, 4));

    // The picture's item alone is dragged; a clip in the sound window can come only from the link
    // between the two.
    editor.Drag(editor.FindAll("ItemPicture").at(0), {20, 20}, editor.Find("MediaMain"), {30, 15});
    RECT video{}, audio{};
    GetWindowRect(editor.Find("MediaWnd"), &video);
    GetWindowRect(editor.Find("SoundsWnd"), &audio);
    EXPECT_EQ(video.right, audio.right) << "the picture brings its sound, equally long";
}

// The second take is written over the first one's files, which the project has open.
TEST_F(CaptureDialogs, ACaptureOverAFileOfTheProjectRefreshesItsClips) {
    InstallCamera();
    editor.Start();
    const HWND dialog = OpenCapture();
    // The second argument is the number of files that the take would replace: none at first, then
    // the picture and the sound, with one question for each.
    const auto take = [&](const char* length, int questions) {
        editor.SetText(dialog, IDC_CAPTURE_LENGTH, length);
        editor.SetText(dialog, IDC_CAPTURE_NAME, "again");
        editor.Press(dialog, IDC_CAPTURE_RECORD);
        for (int file = 0; file < questions; ++file)
            editor.AnswerMessage("write over the existing file", IDYES);
        editor.AnswerMessage("Press OK to Start Recording.");
        // On the second take the two items are there already, so waiting for them would return at
        // once. The button's text tells when the take is over.
        editor.WaitUntil("the end of the take",
                         [&] { return editor.Text(dialog, IDC_CAPTURE_RECORD) != "Stop"; });
        WaitForItems(2);
    };
    take("0:00:00:10", 0);
    take("0:00:00:20", 2);
    editor.Close(dialog, IDOK);
    EXPECT_EQ(BinItems(), (Names{"again", "again"}));
    // 20 frames are the length of the second take; 10 would mean that the first one's file had
    // survived.
    EXPECT_EQ(
        test::Shell("ffprobe -v error -show_entries stream=nb_frames -of csv=p=0 final/DEFAULT/again.avi"),
        "20\n");
}

// One device records picture and sound: into one file when the writer can take both, else into two. Then
// the sound alone.
struct Camcorder {
    const char* module;
    bool interleaving;
};

// Runs the test below with the values listed after it, on top of the settings and helpers of
// CaptureDialogs.
class CamcorderCapture : public CaptureDialogs, public testing::WithParamInterface<Camcorder> {};

TEST_P(CamcorderCapture, TakesTheSoundBesideThePicture) {
    const auto [module, interleaving] = GetParam();
    StartWithCamcorder(interleaving, module);
    const HWND dialog = OpenCapture();
    editor.SetText(dialog, IDC_CAPTURE_LENGTH, "0:00:01:00");
    Record(dialog, "both");
    // Picture and sound in one file make one item, in two files two. The take of sound alone then
    // adds one more.
    WaitForItems(interleaving ? 1 : 2);
    editor.Check(dialog, IDC_CAPTURE_VIDEO, false);
    Record(dialog, "heard");
    WaitForItems(interleaving ? 2 : 3);
    editor.Close(dialog, IDOK);

    // ffprobe prints one line for each stream, so the text shows whether the sound went into the
    // picture's file.
    const std::string streams = "ffprobe -v error -show_entries stream=codec_type -of csv=p=0 final/DEFAULT/";
    EXPECT_EQ(test::Shell(streams + "both.avi"), interleaving ? "video\naudio\n" : "video\n");
    // at(20) also demands that the take of one second has at least 21 frames.
    const test::Picture picture = test::DecodeFrames("final/DEFAULT/both.avi").at(20);
    EXPECT_TRUE(test::Near({picture.At(9, 9), 3}, media::Bytes{0x10, 0x80, 0xF0}, 4));
    // Takes the sound out of the common file, so the loop can measure both ways of recording
    // alike.
    if (interleaving) test::Ffmpeg("-i final/DEFAULT/both.avi -vn final/DEFAULT/both.wav");
    for (const char* sound : {"both.wav", "heard.wav"}) {
        const std::string path = std::string("final/DEFAULT/") + sound;
        EXPECT_NEAR(std::stod(test::Shell("soxi -D " + path)), 1, 0.05) << sound;
        EXPECT_NEAR(std::stod(test::Shell("sox " + path +
                                          " -n remix 1 stat -freq 2>&1 | grep '^[0-9]' | "
                                          "sort -gk2 | tail -1")),
                    1000, 15)
            << sound;
    }
}

// The second writes its files itself.
INSTANTIATE_TEST_SUITE_P(IntoOneFileOrTwo, CamcorderCapture,
                         testing::Values(Camcorder{"camcorder.vxf", true}, Camcorder{"camcorder.vxf", false},
                                         Camcorder{"camcorder_disk.vxf", false}));

TEST_F(CaptureDialogs, ACancelledTakeOfARecorderThatWritesItsFilesLeavesNone) {
    StartWithCamcorder(false, "camcorder_disk.vxf");
    const HWND dialog = OpenCapture();
    Record(dialog, "dropped", IDCANCEL);
    editor.Sync();
    // Neither the picture's file nor the sound's may stay behind.
    EXPECT_EQ(Files("final"), Names{});
    editor.Close(dialog, IDOK);
}

TEST_F(CaptureDialogs, APeakStopsTheTakeWhenTheUserWishes) {
    // Written before the editor starts, as the other settings are.
    editor.WriteSetting("COMPOSITION", "NotifyOfAudioPeak", "1");
    StartWithCamcorder();
    const HWND dialog = OpenCapture();
    // No length is set and Stop is not pressed, so it is the peak that has to end the take.
    Record(dialog, "loud");
    editor.AnswerMessage("The audio has oversaturated or peaked.");
    // The take is kept: picture and sound up to the peak still arrive in the bin.
    WaitForItems(2);
    EXPECT_EQ(editor.Text(dialog, IDC_CAPTURE_RECORD), "Ready");
    editor.Close(dialog, IDOK);
    EXPECT_GE(test::DecodeFrames("final/DEFAULT/loud.avi").size(), 12u);
}

// The second directory is long, so the menu shows its ends only.
TEST_F(CaptureDialogs, ATakeGoesToTheChosenDirectoryUntilTheListIsEdited) {
    const std::string distant = "far/a/folder/with/a/name/long/enough/to/be/cut/DEFAULT";
    test::Shell("mkdir -p " + distant);
    // The shell gets forward slashes, the setting and ListFiles get backslashes. The closing
    // separator lets "*" be appended below.
    std::string distantPath = test::Scratch(distant + "/");
    std::ranges::replace(distantPath, '/', '\\');
    editor.WriteSetting("FINAL_AUDIO_DIRECTORIES", "VName1", distantPath);
    editor.Start();
    const HWND dialog = OpenCapture();
    editor.Click(editor.Control(dialog, IDC_CAPTURE_AUDIO_DRIVES));
    // "#32768" is the window class that Windows gives to its menus.
    editor.WaitUntil("the menu", [] { return FindWindowA("#32768", nullptr) != nullptr; });
    editor.SaveScreenshot("capture_directories");
    // A menu opened with the mouse has nothing selected: the first press selects the first
    // directory, the second press the distant one.
    editor.Key(VK_DOWN);
    editor.Key(VK_DOWN);
    editor.Key(VK_RETURN);

    editor.Press(dialog, IDC_CAPTURE_AUDIO_SETUP);
    const HWND setup = editor.WaitForDialog();
    // WaitForDialog was given no title, so this makes sure that it did not return the Capture
    // dialog itself.
    ASSERT_NE(setup, dialog);
    editor.SaveScreenshot("capture_audio_setup", setup);
    editor.Close(setup, IDOK);
    editor.SetText(dialog, IDC_CAPTURE_LENGTH, "0:00:00:10");
    Record(dialog, "far");
    WaitForItems(1);
    EXPECT_EQ(win::ListFiles(distantPath + "*"), Names{"far.wav"});

    // After the directories are edited, takes go to the first again.
    editor.Press(dialog, IDC_CAPTURE_DIRECTORIES);
    // Closing the dialog without a change is enough to send takes to the first directory again.
    editor.Close(editor.WaitForDialog("Directories"));
    Record(dialog, "near");
    WaitForItems(2);
    editor.Close(dialog, IDOK);
    // The exact list also shows that the earlier take left nothing in the first directory.
    EXPECT_EQ(Files("final"), Names{"near.wav"});
}

TEST_F(CaptureDialogs, ThumbnailsAreMadeOnceAndRebuiltOnRequest) {
    test::Ffmpeg("-f lavfi -i color=0x2080E0:s=640x480:r=30:d=1 -c:v rawvideo -pix_fmt bgr24 blue.avi");
    test::Ffmpeg("-f lavfi -i sine=440:r=48000:d=1 -ac 2 beep.wav");
    editor.Start();
    editor.AddFile(test::Scratch("blue.avi"));
    editor.AddFile(test::Scratch("beep.wav"));
    // The first pass makes the files, the second makes them anew; both must end with the same two
    // and no further copies.
    for (const bool rebuild : {false, true}) {
        MakeThumbnails(rebuild);
        editor.AnswerMessage("Finished making thumbnails.");
        ASSERT_EQ(Files("thumbs"), (Names{"beep.wav", "blue.AVI"}));
    }
    const test::Picture last = test::DecodeFrames("thumbs/DEFAULT/blue.AVI").back();
    // The colour 0x2080E0 is red, green, blue, while the decoded bytes begin with blue: 0xE0,
    // 0x80, 0x20.
    EXPECT_TRUE(test::Near({last.At(last.width / 2, last.height / 2), 3}, media::Bytes{0xE0, 0x80, 0x20}, 6));
    // sox's stat prints a line with a rough frequency; sed removes its label and leaves the
    // number.
    EXPECT_NEAR(
        std::stod(test::Shell("sox thumbs/DEFAULT/beep.wav -n remix 1 stat 2>&1 | sed -n 's/Rough.*://p'")),
        440, 10);
    // Thumbnails belong to their clips and add no items to the bin.
    EXPECT_EQ(BinItems(), (Names{"blue.avi", "beep.wav"}));

    // Everything has its thumbnail by now, so there is nothing to do, and the dialog remains open
    // until it is closed here.
    MakeThumbnails(false);
    editor.AnswerMessage("No thumbnails to make.");
    editor.Close(thumbnails);
    editor.Sync();
    EXPECT_FALSE(editor.FrontDialog());
}

// The final files are Motion-JPEG at 64 x 48, the thumbnails uncompressed at 32 x 24. On the timeline a
// filter inverts the clip.
TEST_F(CaptureDialogs, ThumbnailsShowTheClipsOwnPictureAtTheirOwnSize) {
    editor.WriteSetting("SOFTWARE_MJPEG_WRITER", "Width", "64");
    editor.WriteSetting("SOFTWARE_MJPEG_WRITER", "Height", "48");
    editor.WriteSetting("SOFTWARE_MJPEG_WRITER", "Rate", "25000000");
    editor.WriteSetting("COMPOSITION", "InThumbMode", "1");
    editor.WriteSetting("COMPOSITION", "VideoWritingDeviceID", kUncompressedWriter);
    editor.WriteSetting("COMPOSITION", "VideoWritingImplementationId", "");
    // These are the settings behind the 32 x 24 thumbnails. The section has YUY2 in its name, yet
    // the format written to it is RGB24.
    for (const auto& [key, value] : {std::pair{"Width", "32"},
                                     {"Height", "24"},
                                     {"FrameRate", "25000000"},
                                     {"FieldDominance", "0"},
                                     {"Format", FormatId::kRgb24}}) {
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", key, value);
    }
    editor.WriteSetting("COMPOSITION", "ZoomLevel", "4");
    // The left half keeps the base colour and the box paints the right half, from column 32 of 64.
    // This way a picture that is cropped instead of scaled down would show.
    test::Ffmpeg(
        "-f lavfi -i color=0x2080E0:s=64x48:r=25:d=1,drawbox=x=32:w=32:h=48:color=0xE02020:t=fill "
        "-c:v rawvideo -pix_fmt bgr24 halves.avi");
    const std::string filter = editor.Folder() + "EFFECTS\\invert.8bf";
    test::WriteBytes(filter, test::ReadBytes(test::Fake("inverting_filter.8bf")));
    editor.Start();
    editor.Command(IDM_USE_FINAL_FILES);
    editor.AddFile(test::Scratch("halves.avi"));
    editor.AddFile(filter, IDM_ADD_EFFECTS);
    const std::vector<HWND> rows = editor.FindAll("ItemPicture");
    // Row 0, the clip, is dropped at a height of 20, and row 1, the filter, at 51.
    for (const int row : {0, 1})
        editor.Drag(rows.at(row), {8, 8}, editor.Find("MediaMain"), {34, row * 31 + 20});

    MakeThumbnails(false);
    editor.AnswerMessage("Finished making thumbnails.");
    // The filter is in the bin too but gets no thumbnail file.
    ASSERT_EQ(Files("thumbs"), Names{"halves.AVI"});
    EXPECT_EQ(test::Shell("ffprobe -v error -show_entries stream=width,height,nb_frames -of csv=p=0 "
                          "thumbs/DEFAULT/halves.AVI"),
              "32,24,25\n");
    // Blue on the left, red on the right; bytes blue first.
    const auto expectHalves = [](const test::Picture& frame, media::Bytes left, media::Bytes right) {
        // Columns 8 and 24 are the middles of the two halves of a frame 32 wide, away from the
        // blurred edge between them.
        return test::Near({frame.At(8, 12), 3}, left, 3) && test::Near({frame.At(24, 12), 3}, right, 3);
    };
    // The colours are the clip's own: the inversion on the timeline must not get into the
    // thumbnails.
    for (const test::Picture& frame : test::DecodeFrames("thumbs/DEFAULT/halves.AVI"))
        ASSERT_TRUE(expectHalves(frame, {0xE0, 0x80, 0x20}, {0x20, 0x20, 0xE0}));

    // Afterwards the composition is made at the thumbnails' size, from the final file while that is open and
    // from the thumbnail once the final files are closed.
    editor.Command(IDM_USE_THUMBNAIL_FILES);
    // Exports the composition and expects it small and inverted, whichever file it is made from.
    // The frame count is asserted first, because frame 20 is read afterwards.
    const auto expectSmallNegative = [&](const std::string& name) {
        const Pictures frames = ExportVideo(name);
        ASSERT_EQ(frames.size(), 35u) << name;
        EXPECT_EQ(std::pair(frames[0].width, frames[0].height), std::pair(32, 24));
        // The filter turns a byte b into 255 - b: 0xE0 becomes 0x1F, 0x80 becomes 0x7F and 0x20
        // becomes 0xDF.
        EXPECT_TRUE(expectHalves(frames[20], {0x1F, 0x7F, 0xDF}, {0xDF, 0xDF, 0x1F})) << name;
    };
    expectSmallNegative("with_final.avi");
    // The final files are open at this point, and the command closes them.
    editor.Command(IDM_OPEN_FINAL_FILES);
    // With the clip's file renamed, the second export can get its picture from the thumbnail
    // alone.
    test::Shell("mv halves.avi gone.avi");
    expectSmallNegative("without_final.avi");
}

TEST_F(CaptureDialogs, StillsAndMoviesWithSoundGetThumbnailsToo) {
    // Red and blue are the reverse of the movie's colour, so the two thumbnails can't be mistaken
    // for each other.
    test::Shell("convert -size 64x48 xc:'#E08020' still.bmp");
    test::Ffmpeg(
        "-f lavfi -i color=0x2080E0:s=64x48:r=25:d=1 -f lavfi -i sine=440:r=48000:d=1 -ac 2 "
        "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le talkie.avi");
    editor.Start();
    editor.AddFile(test::Scratch("still.bmp"));
    editor.AddFile(test::Scratch("talkie.avi"));
    MakeThumbnails(false);
    editor.AnswerMessage("Finished making thumbnails.");
    // Three files from two clips, as the movie gives one for its picture and one for its sound.
    ASSERT_EQ(Files("thumbs"), (Names{"still.AVI", "talkie.AVI", "talkie.wav"}));

    // A still is a frame long.
    const Pictures still = test::DecodeFrames("thumbs/DEFAULT/still.AVI");
    ASSERT_EQ(still.size(), 1u);
    EXPECT_TRUE(test::Near({still[0].At(still[0].width / 2, still[0].height / 2), 3},
                           media::Bytes{0x20, 0x80, 0xE0}, 6));
    // The movie's picture and sound each get a file.
    const Pictures movie = test::DecodeFrames("thumbs/DEFAULT/talkie.AVI");
    // The source has 25 frames in its second; the thumbnail is expected with 30 for the same time.
    EXPECT_EQ(movie.size(), 30u);
    EXPECT_TRUE(test::Near({movie.back().At(movie.back().width / 2, movie.back().height / 2), 3},
                           media::Bytes{0xE0, 0x80, 0x20}, 6));
    EXPECT_NEAR(
        std::stod(test::Shell("sox thumbs/DEFAULT/talkie.wav -n remix 1 stat 2>&1 | sed -n 's/Rough.*://p'")),
        440, 10);
}

TEST_F(CaptureDialogs, CancelledThumbnailsLeaveNoFileAndClaimNoSuccess) {
    // 120 frames at one a second make a clip of two minutes, long enough to be cancelled midway.
    test::Ffmpeg("-f lavfi -i testsrc2=s=32x24:r=1:d=120 -c:v rawvideo -pix_fmt bgr24 long.avi");
    editor.Start();
    editor.AddFile(test::Scratch("long.avi"));
    MakeThumbnails(false);
    // Waits until a file exists, so the cancel comes in the middle of the work and there is
    // something to remove.
    editor.WaitUntil("the file", [] { return !Files("thumbs").empty(); });
    PostMessageA(thumbnails, WM_COMMAND, IDCANCEL, 0);
    editor.AnswerMessage("Thumbnail creation canceled.");
    editor.Sync();
    // Neither the dialog nor a message of success may follow the one about the cancelling.
    EXPECT_FALSE(editor.FrontDialog());
    EXPECT_EQ(Files("thumbs"), Names{});
}

}  // namespace
