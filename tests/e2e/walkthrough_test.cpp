// A first film, from a new project to the exported movie, made with real mouse and keys. In frames:
//
//         0     20   30   40       65    80     100      130
//     V1  [movie]    [movie, from frame 30........]
//     V2  [fade ]                        [wipe    ]
//     V3                  [title   ]     [stills.........]
//     A1  [movie]    [movie.......................]
//     A2                                 [music..........]
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/dialogs/device_dialogs_ids.h"
#include "editor/dialogs/project_dialogs_ids.h"
#include "libs/media/text.h"
#include "libs/win/window.h"
#include "plugins/avi/aviio/dialog_ids.h"
#include "tests/e2e/editor_steps.h"
#include "tests/support/compare.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"

namespace {

using namespace test;

constexpr int kWidth = 160, kHeight = 120;
// Loudness lets through 150 Hz on either side of a tone, here 850 to 1150 and 150 to 450. Tones
// whose bands overlapped could count in each other's readings.
constexpr int kMovieHz = 1000, kMusicHz = 300;

// Blue, green and red of each source's frames.
media::Bytes MovieColor(int frame) {
    // Must match the formula that the constructor gives FFmpeg. Green tells which source frame is
    // seen: 2 * 99 = 198 for the last of 100, which still fits a byte.
    return {0, static_cast<uint8_t>(2 * frame), 200};
}
media::Bytes StillColor(int number) {
    return {200, static_cast<uint8_t>(4 * number), 0};
}

// The result points into the picture, which must outlive it. Row 2 is expected to show the plain
// movie at frame 50 too, while the title is on, so no letter may reach it.
media::ByteSpan ColorAt(const test::Picture& picture, int x, int y = 2) {
    return {picture.At(x, y), 3};
}

// Both sources keep one channel at 0, so their own colors never count, however bright the other
// channels are.
int WhitePixels(const test::Picture& picture) {
    int count = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) count += std::ranges::min(ColorAt(picture, x, y)) > 240;
    }
    return count;
}

// The peak of one tone in the exported sound, over four frames from this one.
double Loudness(int hertz, int frame) {
    // At 25 frames a second 0.16 s is four frames: frame 88 reads from 3.52 s to 3.68 s. SoX
    // prints its statistics to the error stream, hence the redirection. Without a matching line
    // stod throws.
    return std::stod(
        test::Shell(media::Format("sox film.wav -n sinc -t 100 %d-%d trim %.2f 0.16 stat 2>&1 | "
                                  "sed -n 's/Maximum amplitude: *//p'",
                                  hertz - 150, hertz + 150, frame / 25.0)));
}

// The steps hand their results on through the editor's project and the scratch files, so each
// needs the ones before it.
class Walkthrough : public testing::Test, protected test::EditorSteps {
protected:
    Walkthrough() : EditorSteps(editor) {
        const auto pictures = [](const char* formula) {
            return media::Format("-f lavfi -i color=s=%dx%d:r=25,format=gbrp,geq=%s ", kWidth, kHeight,
                                 formula);
        };
        const auto tone = [](int hertz, double level) {
            return media::Format("-f lavfi -i 'aevalsrc=%.2f*sin(2*PI*%d*t):c=stereo:s=44100' ", level,
                                 hertz);
        };
        test::Ffmpeg(pictures("r=200:g=2*N:b=0") + tone(kMovieHz, 0.25) +
                     "-t 4 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le movie.avi");
        // N counts from 0 as the file names do, so still0049.tga, the last of 50, holds
        // StillColor(49).
        test::Ffmpeg(pictures("r=0:g=4*N:b=200") + "-t 2 -pix_fmt bgr24 -start_number 0 still%04d.tga");
        test::Ffmpeg(tone(kMusicHz, 0.5) + "-t 2 music.wav");
        editor.WriteSetting("SOFTWARE_MJPEG_WRITER", "Width", std::to_string(kWidth));
        editor.WriteSetting("SOFTWARE_MJPEG_WRITER", "Height", std::to_string(kHeight));
        editor.WriteSetting("SOFTWARE_MJPEG_WRITER", "Rate", "25000000");
    }

    void Start() {
        editor.Start();
        // Window handles end with the run of the editor that made them, so every start looks them
        // up again.
        video = editor.Find("MediaMain");
        audio = editor.Find("SoundsMain");
    }

    void NewProject() {
        FileMenu(kNewEntry);
        Fill(editor.WaitForDialog(), IDC_NEW_PROJECT_NAME, "Film");
        Enter("");
        Enter("Editing devices");
        EXPECT_TRUE(Editor::Text(editor.Main()).starts_with("Corvel - Film"));
    }

    void Import() {
        // Only the first still is named, but the clip has to play the whole series: frame 129 is
        // judged against number 49.
        for (const char* name : {"movie.avi", "music.wav", "still0000.tga"}) Add(kMedia, Scratch(name));
        Add(kTransitions, "wipe.tra");
        Add(kEffects, "titles.vfx");
        Add(kEffects, "fadeblack.vfx");
    }

    void Cut() {
        editor.Click(video, At(200, 0));
        editor.Key('5', {VK_CONTROL});
        Drop("movie", video, 0, 0);
        Drop("still", video, 80, 2);
        Drop("music", audio, 80, 1);

        // This splits the movie at frame 30 and shortens its first part to 20. The second part
        // stays in place, so frame 50 of the film still shows frame 50 of the movie.
        editor.Key('R', {VK_CONTROL});
        editor.Click(video, At(30, 0));
        editor.Click(video, At(200, 0));
        editor.Click(video, At(10, 0));
        // One pixel left of frame 30 is still the first part's right edge, not the second part's
        // left one. The same offset at the target makes the move exactly ten frames.
        editor.Drag(video, {30 * kPixelsPerFrame - 1, 20}, video, {20 * kPixelsPerFrame - 1, 20});
    }

    void AddEffects() {
        // Dropped at 85 and 5, these two come to span 80 to 100 and 0 to 20, like the clips they
        // work on, so Cut has to come first.
        Drop("Wipe", video, 85, 1);
        Drop("From black", video, 5, 1);
        Drop("Titles", video, 40, 2);
        // On a busy machine the double-click could come before the dropped item has its window.
        editor.WaitUntil("the titles on the timeline", [&] {
            const auto lies = [&](HWND item) {
                const RECT rect = win::RectInParent(item);
                return PtInRect(&rect, At(50, 2)) != 0;
            };
            return std::ranges::any_of(editor.FindAll("MediaWnd", video), lies);
        });
        editor.DoubleClick(video, At(50, 2));
        const HWND text = editor.Find("Edit", editor.Find("TEXTEDIT"));
        editor.Type("Film");
        // The last key may still wait in the editor's input when the test's own marker message is answered.
        editor.WaitUntil("the typed title", [&] { return Editor::Text(text) == "Film"; });
    }

    // The film's last frames are the only ones that are blue from side to side.
    void Play() {
        editor.Click(video, At(200, 0));
        editor.Key(VK_HOME);
        // Recording starts before playback, so the movie's opening tone is not missed.
        test::SoundRecorder recorder;
        editor.Key(VK_SPACE);
        editor.WaitUntil("the stills in the monitor", [&] {
            const test::Picture shown = editor.Capture(FindWindowA("Preview", "Playback"));
            // The wipe uncovers the stills from the left, so a point far to the right turns blue
            // last.
            return test::Near(ColorAt(shown, shown.width * 7 / 8, shown.height / 2), StillColor(49), 12);
        });
        const std::vector<int16_t> heard = recorder.Stop();
        for (const int hertz : {kMovieHz, kMusicHz}) {
            constexpr size_t kTenth = 2 * 4800;
            double loudest = 0;
            // Each tone sounds for only part of the recording, so the loudest tenth of a second
            // counts, not the average. A tenth is 4800 stereo pairs; an incomplete one at the end
            // is left out.
            for (size_t at = 0; at + kTenth <= heard.size(); at += kTenth)
                loudest = std::max(loudest, test::ToneLevel({&heard[at], kTenth}, 2, 48'000, hertz));
            EXPECT_GT(loudest, 0.15) << hertz << " Hz was not played";
        }
    }

    void SaveAndExit() {
        editor.Key('S', {VK_CONTROL});
        Enter("Save project", Scratch("film.vxx"));
        editor.SaveScreenshot("walkthrough");
        editor.Click(editor.Main(), {12, -10});
        // The first Escape closes the opened menu and the second leaves the menu bar, so that
        // Alt+F4 goes to the window.
        editor.Key(VK_ESCAPE);
        editor.Key(VK_ESCAPE);
        editor.Key(VK_F4, {VK_MENU});
        ASSERT_EQ(editor.WaitForExit(), 0u);
    }

    void Export() {
        FileMenu(kExportEntry);
        const HWND dialog = editor.WaitForDialog("Export");
        editor.Choose(dialog, IDC_EXPORT_VIDEO_WRITER, "Multimedia AVI");
        editor.Click(editor.Control(dialog, IDC_EXPORT_INTERLEAVE));
        editor.Click(editor.Control(dialog, IDC_EXPORT_VIDEO_SETUP));
        const HWND setup = editor.WaitForDialog("AVI file setup");
        // PAL is 25 frames a second, the rate of the sources and the one by which the sound is
        // later timed.
        editor.Choose(setup, IDC_AVI_FRAME_RATES, "PAL");
        Fill(setup, IDC_AVI_WIDTH, std::to_string(kWidth));
        Fill(setup, IDC_AVI_HEIGHT, std::to_string(kHeight));
        Accept(setup);
        Fill(dialog, IDC_EXPORT_VIDEO_NAME, Scratch("film.avi"));
        editor.Key(VK_RETURN);
        editor.AnswerMessage("Rendering completed");
    }

    static void JudgePictures() {
        const std::vector<test::Picture> film = test::DecodeFrames("film.avi");
        // Fatal, because the checks below index frames up to 129.
        ASSERT_EQ(film.size(), 130u);
        const auto expect = [&](int frame, int x, const media::Bytes& color, int tolerance = 2) {
            EXPECT_TRUE(test::Near(ColorAt(film[frame], x), color, tolerance)) << "frame " << frame;
        };
        expect(0, 80, {19, 19, 19});       // the fade starts at studio black
        // Halfway between {19, 19, 19} and the movie's {0, 20, 200} is about {10, 20, 110}. One
        // frame of the fade moves red by about 9, so a tolerance of 8 still notices a shift.
        expect(10, 80, {10, 20, 110}, 8);  // half faded in
        for (const int frame : {20, 29}) expect(frame, 80, {0, 0, 0});
        for (const int frame : {30, 50, 79}) expect(frame, 80, MovieColor(frame));
        // Halfway through the wipe both sources show: still 90 - 80 = 10 on the left, the movie on
        // the right.
        expect(90, 10, StillColor(10));
        expect(90, 150, MovieColor(90));
        for (const int frame : {100, 129}) expect(frame, 150, StillColor(frame - 80));

        // The title covers 40 to 64, so the frames on both sides of each end are checked.
        for (const int frame : {39, 65}) EXPECT_EQ(WhitePixels(film[frame]), 0) << "frame " << frame;
        for (const int frame : {40, 64}) EXPECT_GT(WhitePixels(film[frame]), 200) << "frame " << frame;
    }

    static void JudgeSound() {
        test::Ffmpeg("-i film.avi film.wav");
        EXPECT_NEAR(std::stod(test::Shell("soxi -D film.wav")), 130 / 25.0, 0.01);
        const struct {
            int frame;
            // Each reading covers four frames and must not cross a cut: 23 to 26 lies within the
            // gap from 20 to 30.
            double movie, music;
        } moments[] = {{8, 0.25, 0}, {23, 0, 0}, {50, 0.25, 0}, {88, 0.25, 0.5}, {115, 0, 0.5}};
        for (const auto& [frame, movie, music] : moments) {
            EXPECT_NEAR(Loudness(kMovieHz, frame), movie, 0.02) << "frame " << frame;
            EXPECT_NEAR(Loudness(kMusicHz, frame), music, 0.02) << "frame " << frame;
        }
    }

    Editor editor;
    HWND video = nullptr;
    HWND audio = nullptr;
};

TEST_F(Walkthrough, FromANewProjectToAMovieWithSound) {
    Start();
    NewProject();
    Import();
    Cut();
    AddEffects();
    Play();
    // A fatal failure only returns from the step itself. Without this check the test would go on
    // to start the editor again.
    ASSERT_NO_FATAL_FAILURE(SaveAndExit());

    // The export uses the reopened project, so whatever saving or loading loses shows up in the
    // film.
    Start();
    FileMenu(kOpenEntry);
    Enter("Open project", Scratch("film.vxx"));
    Export();
    JudgePictures();
    JudgeSound();
}

}  // namespace
