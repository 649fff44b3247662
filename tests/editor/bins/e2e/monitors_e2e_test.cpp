// The monitors in the real editor. Its playback device shows nothing, so the pictures are the editor's own.
#include "callback/include/parameter_form.h"
#include "editor/settings/dialogs_ids.h"
#include "tests/editor/bins/e2e/bins_fixture.h"

namespace {

constexpr int kAlwaysFit = 1003;

class MonitorPictures : public BinsFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(CopyFileA(test::Fake("blank_player.vxf").c_str(), (editor.Folder() + "blank.vxf").c_str(),
                              FALSE));
        editor.WriteSetting("COMPOSITION", "VideoPlaylistDeviceID", "BLANK-PLAYER");
        editor.WriteSetting("COMPOSITION", "VideoPlaylistImplementationId", "BLANK-PLAYER");
        editor.WriteSetting("ITEMFLOATER", "ScrubRealTimeAreas", "1");
        for (int slot = 0; slot < 4; ++slot)
            PlaceWindow("PREVIEW", std::to_string(slot), 940, 50 + 170 * slot, 180, 150);
        Start();
        AddMovie("clip.avi", 4, true);
        QuickAdd(0);
        ruler = editor.Find("TimeLineWnd");
    }

    void ExpectFrame(const std::string& monitorTitle, int frame) {
        const HWND monitor = Titled("Preview", monitorTitle);
        const test::Picture expected = test::DecodeFrames("clip.avi").at(frame);
        editor.WaitUntil(media::Format("frame %d in the monitor", frame), [&] {
            const test::Picture shown = editor.Capture(monitor);
            // Beside the middle, where an effect's tools draw their marks.
            const auto agrees = [&](int quarter) {
                const uint8_t* pixel = expected.At(expected.width / 4, expected.height * quarter / 4);
                return std::equal(pixel, pixel + 3, shown.At(shown.width / 4, shown.height * quarter / 4));
            };
            return agrees(1) && agrees(3);
        });
    }

    static POINT OnRuler(int frame) { return {3 * frame, 8}; }

    int RowNamed(const std::string& name) {
        const Texts cells = Cells(root);
        const auto found = std::ranges::find(cells, name);
        if (found == cells.end()) ADD_FAILURE() << name << " is not in the bin";
        return static_cast<int>(found - cells.begin());
    }

    // The colour of a monitor that has shown nothing for a while.
    std::array<uint8_t, 3> EmptyColour(const std::string& monitorTitle) {
        const test::Picture shown = editor.Capture(Titled("Preview", monitorTitle));
        const uint8_t* pixel = shown.At(0, 0);
        EXPECT_TRUE(IsPlain(shown, {pixel[0], pixel[1], pixel[2]})) << monitorTitle;
        return {pixel[0], pixel[1], pixel[2]};
    }

    void ExpectEmpty(const std::string& monitorTitle, const std::array<uint8_t, 3>& colour) {
        const HWND monitor = Titled("Preview", monitorTitle);
        editor.WaitUntil("no picture in the monitor " + monitorTitle,
                         [&] { return IsPlain(editor.Capture(monitor), colour); });
    }

    // A row takes its height and a line.
    HWND ItemOnRow(int row) {
        for (const HWND item : editor.FindAll("MediaWnd")) {
            const RECT place = win::RectInParent(item);
            if (place.top / (place.bottom - place.top + 1) == row) return item;
        }
        ADD_FAILURE() << "no item on row " << row;
        return HWND{};
    }

    static bool IsPlain(const test::Picture& shown, const std::array<uint8_t, 3>& colour) {
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                if (!std::equal(colour.begin(), colour.end(), shown.At(x, y))) return false;
            }
        }
        return shown.width > 0;
    }

    HWND ruler = nullptr;
};

TEST_F(MonitorPictures, ShowThePositionAndTheEndsOfATrim) {
    for (const int frame : {60, 17}) {
        editor.Click(ruler, OnRuler(frame));
        ExpectFrame("Playback", frame);
    }
    editor.Command(IDM_SHOW_ALL_MONITORS);
    const HWND video = editor.Find("MediaMain");
    editor.Drag(video, {299, 20}, video, {239, 20});
    editor.SaveScreenshot("monitors");
    ExpectFrame("clip.avi - Trim out", 79);
}

TEST_F(MonitorPictures, MayCloseAndLoseTheirSourceDuringAScrub) {
    const auto scrub = [main = editor.Main()] {
        for (int frame = 0; frame < 90; ++frame) win::PostCommand(main, IDM_PREVIEW_AT_FRAME, frame);
    };
    for (int round = 0; round < 6; ++round) {
        scrub();
        editor.Command(round % 2 ? IDM_SHOW_ALL_MONITORS : IDM_HIDE_ALL_MONITORS);
    }
    scrub();
    ExpectFrame("Playback", 89);

    ClickRow(root, 0);
    editor.Command(IDM_DELETE);
    // The question's own loop serves these, so the workers are busy when the answer comes.
    scrub();
    editor.AnswerMessage("removed from its involvement", IDC_QUESTION_YES_TO_ALL);
    EXPECT_EQ(Cells(root), Texts{});
    EXPECT_TRUE(editor.FindAll("MediaWnd").empty());
    EXPECT_EQ(editor.Exit(), 0u);
}

// A clip of sound alone has no pictures for the source monitors, which are emptied and name it, whether it
// is chosen on the timeline or in the bin.
TEST_F(MonitorPictures, ASoundClipEmptiesTheSourceMonitorsAndIsNamedThere) {
    test::Ffmpeg("-f lavfi -i sine=440:r=44100 -t 2 tone.wav");
    editor.AddFile(test::Scratch("tone.wav"));
    const int toneRow = RowNamed("tone.wav");
    QuickAdd(toneRow);
    editor.Command(IDM_SHOW_ALL_MONITORS);
    const HWND clipPictures = editor.FindAll("MediaWnd").at(0);
    const HWND toneSound = editor.FindAll("SoundsWnd").back();

    const std::pair<const char*, std::function<void()>> choices[] = {
        {"on the timeline",
         [&] {
             editor.Click(toneSound, {10, 10});
         }},
        {"in the bin", [&] { ClickRow(root, toneRow); }},
    };
    for (const auto& [where, choose] : choices) {
        SCOPED_TRACE(where);
        editor.Click(clipPictures, {10, 10});
        ExpectFrame("clip.avi - Trim in", 0);
        const auto empty = EmptyColour("clip.avi - Result");
        choose();
        ExpectEmpty("tone.wav - Trim in", empty);
        ExpectEmpty("tone.wav - Trim out", empty);
    }
    editor.SaveScreenshot("sound_clip_in_source_monitors");
}

// An effect without inputs leaves nothing in the source monitors of the effect opened before it.
TEST_F(MonitorPictures, AnEffectWithoutInputsEmptiesTheSourceMonitors) {
    editor.AddFile(editor.Folder() + "EFFECTS\\sunflare.vfx", IDM_ADD_EFFECTS);
    editor.AddFile(editor.Folder() + "EFFECTS\\gradient.vfx", IDM_ADD_EFFECTS);
    editor.Command(IDM_SHOW_ALL_MONITORS);
    // Each effect goes on the row under the current item, and becomes the current item.
    editor.Click(editor.Find("MediaWnd"), {10, 10});
    ExpectFrame("clip.avi - Trim in", 0);
    const auto empty = EmptyColour("clip.avi - Result");
    QuickAdd(RowNamed("Lens flare"));
    editor.DoubleClick(ItemOnRow(1), {10, 10});
    editor.Click(ruler, OnRuler(10));
    ExpectFrame("Lens flare - Source 1", 10);

    QuickAdd(RowNamed("Gradients designer"));
    editor.DoubleClick(ItemOnRow(2), {10, 10});
    Titled("Preview", "Gradients designer - Result");
    editor.Click(ruler, OnRuler(12));
    ExpectEmpty("Source 1", empty);
    ExpectEmpty("Source 2", empty);
    editor.SaveScreenshot("effect_without_inputs");
}

// An effect opened under the time cursor shows its input there at once, without a move of the cursor.
TEST_F(MonitorPictures, AnEffectOpenedUnderTheCursorShowsItsInputThere) {
    editor.AddFile(editor.Folder() + "EFFECTS\\sunflare.vfx", IDM_ADD_EFFECTS);
    editor.Command(IDM_SHOW_ALL_MONITORS);
    const HWND clip = editor.Find("MediaWnd");
    editor.Click(clip, {10, 10});
    QuickAdd(RowNamed("Lens flare"));
    editor.Click(clip, {10, 10});
    editor.Click(ruler, OnRuler(10));
    ExpectFrame("clip.avi - Trim in", 0);

    editor.DoubleClick(ItemOnRow(1), {10, 10});
    ExpectFrame("Lens flare - Source 1", 10);
    editor.SaveScreenshot("effect_opened_under_cursor");
}

// A clip's Video page marks the middle of its picture on the Playback monitor. Choosing a sound, which
// shows nothing there, takes the marks off at once.
TEST_F(MonitorPictures, ChoosingAnotherItemTakesAPagesMarksOffThePlaybackMonitor) {
    test::Ffmpeg("-f lavfi -i sine=440:r=44100 -t 2 tone.wav");
    editor.AddFile(test::Scratch("tone.wav"));
    editor.Click(editor.Find("MediaWnd"), {10, 10});
    // The monitors lie over the floater's tabs here.
    editor.Command(editor.Find("ItemFloater"), IDM_FLOATER_VIDEO_PAGE);
    editor.Click(ruler, OnRuler(12));
    ExpectFrame("Playback", 12);
    const HWND monitor = Titled("Preview", "Playback");
    const test::Picture frame = test::DecodeFrames("clip.avi").at(12);
    // Along the marks' upright line, above the middle where the clip's two colours meet.
    const auto unmarked = [&] {
        const test::Picture shown = editor.Capture(monitor);
        for (int twentieths = 1; twentieths <= 2; ++twentieths) {
            const uint8_t* expected = frame.At(frame.width / 2, frame.height * (10 - twentieths) / 20);
            if (!std::equal(expected, expected + 3,
                            shown.At(shown.width / 2, shown.height * (10 - twentieths) / 20)))
                return false;
        }
        return true;
    };
    editor.WaitUntil("the page's marks on the Playback monitor", [&] { return !unmarked(); });

    ClickRow(root, RowNamed("tone.wav"));
    Titled("Preview", "tone.wav - Trim in");
    editor.WaitUntil("the Playback monitor without the marks", unmarked);
}

// The light of a sun flare has a marker in the monitor, which the mouse drags along.
TEST_F(MonitorPictures, HandTheMouseToAnEffectsTools) {
    editor.AddFile(editor.Folder() + "EFFECTS\\sunflare.vfx", IDM_ADD_EFFECTS);
    // Its picture becomes the current item, and the effect goes over it.
    editor.Click(editor.Find("MediaWnd"), {10, 10});
    QuickAdd(2);
    const auto effects = editor.FindAll("MediaWnd");
    const auto onSecondRow =
        std::ranges::find_if(effects, [](HWND item) { return win::RectInParent(item).top > 0; });
    ASSERT_NE(onSecondRow, effects.end());
    editor.DoubleClick(*onSecondRow, {10, 10});
    const HWND rows = editor.Find("EffectParamsRows");
    const HWND lightX = editor.Control(rows, RowControl::kField + 3);  // after the three lenses
    ASSERT_EQ(test::Editor::Text(lightX), "0");

    editor.Click(ruler, OnRuler(10));
    const HWND monitor = Titled("Preview", "Playback");
    const POINT light = test::Editor::Middle(monitor);
    editor.Drag(monitor, light, monitor, {light.x + 30, light.y});
    editor.WaitUntil("the light to move right", [&] {
        const double moved = std::atof(test::Editor::Text(lightX).c_str());
        return moved > 10 && moved < 25;
    });
    editor.SaveScreenshot("preview_tools", monitor);
}

// Monitors that show frames pixel for pixel from their top left corners.
class MonitorFrames : public BinsFixture {
protected:
    void Start(int width, int height, const char* format) {
        ASSERT_TRUE(CopyFileA(test::Fake("blank_player.vxf").c_str(), (editor.Folder() + "blank.vxf").c_str(),
                              FALSE));
        const std::string player = editor.Folder() + "blank.ini";
        WritePrivateProfileStringA("Picture", "Width", std::to_string(width).c_str(), player.c_str());
        WritePrivateProfileStringA("Picture", "Height", std::to_string(height).c_str(), player.c_str());
        editor.WriteSetting("COMPOSITION", "VideoPlaylistDeviceID", "BLANK-PLAYER");
        editor.WriteSetting("COMPOSITION", "VideoPlaylistImplementationId", "BLANK-PLAYER");
        editor.WriteSetting("ITEMFLOATER", "ScrubRealTimeAreas", "1");
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Width", std::to_string(width));
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Height", std::to_string(height));
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Format", format);
        for (int slot = 0; slot < 4; ++slot) {
            for (const auto& [key, value] : {std::pair{"ZoomToFit", 0}, {"zoomSize", width}}) {
                editor.WriteSetting("PREVIEW", (key + std::to_string(slot)).c_str(), std::to_string(value));
            }
            PlaceWindow("PREVIEW", std::to_string(slot), 940, 50 + 170 * slot, 180, 150);
        }
        BinsFixture::Start();
    }

    // One second of the picture that the filter makes, on the timeline.
    void AddClip(const std::string& name, const std::string& filter, const char* pixelFormat) {
        test::Ffmpeg("-f lavfi -i \"" + filter + "\" -t 1 -c:v rawvideo -pix_fmt " + pixelFormat + " " +
                     name);
        editor.AddFile(test::Scratch(name));
        QuickAdd(0);
    }

    // `at` is where the picture's top left corner is, in the monitor.
    void ExpectShown(const std::string& monitorTitle, const test::Picture& expected, POINT at = {}) {
        const HWND monitor = Titled("Preview", monitorTitle);
        editor.WaitUntil("the frame in the monitor " + monitorTitle, [&] {
            const test::Picture shown = editor.Capture(monitor);
            for (int y = 0; y < expected.height; ++y) {
                for (int x = 0; x < expected.width; ++x) {
                    const uint8_t* pixel = shown.At(x + at.x, y + at.y);
                    if (!std::equal(expected.At(x, y), expected.At(x, y) + 3, pixel)) return false;
                }
            }
            return true;
        });
        editor.SaveScreenshot(media::Format("monitor_%dx%d", expected.width, expected.height), monitor);
    }
};

TEST_F(MonitorFrames, AFrameOfOddWidthIsShownAsFfmpegDecodesIt) {
    Start(33, 24, FormatId::kRgb24);
    // Every pixel differs from its neighbours, so a row that starts a byte early or late shows.
    AddClip("odd.avi", "color=s=33x24:r=25,format=gbrp,geq=r='7*X':g='10*Y':b='3*X+5*Y+40*N'", "bgr24");
    editor.Click(editor.Find("TimeLineWnd"), {3 * 4, 8});
    const test::Picture frame = test::DecodeFrames("odd.avi").at(4);
    ExpectShown("Playback", frame);

    // Alt and the right button drag the picture along.
    const HWND monitor = Titled("Preview", "Playback");
    editor.Drag(monitor, {50, 50}, monitor, {63, 57}, {VK_MENU}, VK_RBUTTON);
    ExpectShown("Playback", frame, {13, 7});

    // Fitted to the window, it keeps the frame's shape while the window is sized.
    editor.Command(monitor, kAlwaysFit);
    const RECT client = win::ClientRect(monitor);
    editor.Drag(monitor, {client.right / 2, client.bottom + 2}, monitor,
                {client.right / 2, client.bottom + 42});
    editor.WaitUntil("the window to take the frame's shape", [&] {
        const RECT now = win::ClientRect(monitor);
        return now.bottom > client.bottom + 30 && std::abs(now.bottom * 33 - now.right * 24) <= 33;
    });
}

// The composition lies on its opaque background, so the source of a trim shows it.
TEST_F(MonitorFrames, TransparencyShowsTheCheckerboard) {
    Start(40, 20, FormatId::kRgba);
    // Red, opaque on the right half and see-through on the left.
    AddClip("clear.avi", "color=s=40x20:r=25,format=rgba,geq=r=200:g=0:b=0:a='255*gte(X,20)'", "bgra");
    editor.Command(IDM_SHOW_ALL_MONITORS);
    const HWND video = editor.Find("MediaMain");
    editor.Drag(video, {74, 20}, video, {44, 20});

    // Squares of five pixels, white where both or neither of the counts from the bottom left lie in the
    // lower half of ten.
    test::Picture expected{40, 20, media::Bytes(40 * 20 * 4)};
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            const uint8_t square = ((19 - y) % 10 < 5) == (x % 10 < 5) ? 255 : 128;
            const std::array<uint8_t, 3> pixel =
                x >= 20 ? std::array<uint8_t, 3>{0, 0, 200} : std::array<uint8_t, 3>{square, square, square};
            std::ranges::copy(pixel, const_cast<uint8_t*>(expected.At(x, y)));
        }
    }
    ExpectShown("clear.avi - Trim out", expected);
}

using FreshMonitors = BinsFixture;

// Scroll bars are shown unless the picture fits the window.
TEST_F(FreshMonitors, OnlyThePlaybackMonitorFitsItsWindowAndNoneOptimisesToolDrawing) {
    Start();
    editor.Command(IDM_SHOW_ALL_MONITORS);
    for (const char* title : {"Playback", "Result", "Source 1", "Source 2"}) {
        const HWND monitor = Titled("Preview", title);
        EXPECT_EQ((GetWindowLongA(monitor, GWL_STYLE) & WS_HSCROLL) == 0, title[0] == 'P') << title;
    }
    // As each stores it: none optimises tool drawing, and only Playback (kind 1) fits.
    editor.Exit();
    for (int slot = 0; slot < 4; ++slot) {
        const std::string index = std::to_string(slot);
        SCOPED_TRACE(index);
        const bool playback = editor.ReadSetting("PREVIEW", ("Type" + index).c_str()) == "1";
        EXPECT_EQ(editor.ReadSetting("PREVIEW", ("ZoomToFit" + index).c_str()), playback ? "1" : "0");
        EXPECT_EQ(editor.ReadSetting("PREVIEW", ("OptimizeToolDrawing" + index).c_str()), "0");
    }
}

using LevelMeter = BinsFixture;

TEST_F(LevelMeter, FollowsTheSoundThatPlaysAndHoldsItsPeak) {
    // Both channels at -18 dB, but the right one at -6 dB for its first two seconds.
    test::Ffmpeg(
        "-f lavfi -i 'aevalsrc=0.125*sin(6283*t)|if(lt(t\\,2)\\,0.5\\,0.125)*sin(6283*t):s=44100' "
        "-t 90 tone.wav");
    // A peak is held until it is outdone, so that it waits for the test.
    WritePrivateProfileStringA("VUMETERVALUES", "HoldValue", "1000",
                               (editor.Folder() + "WaveVXF.dat").c_str());
    PlaceWindow("VUMETER", "", 960, 300, 120, 400);
    Start();
    editor.AddFile(test::Scratch("tone.wav"));
    QuickAdd(0);
    const HWND meter = Titled("ODAudioMon", "VU");
    const test::Picture silent = editor.Capture(meter);

    // The meter indices at which the lit runs of a column begin, from the top: the peak mark, then the bar.
    // The scale has -18 dB at 136 and -6 dB at 179.
    const auto runs = [&](const test::Picture& shown, int x) {
        std::vector<int> starts;
        bool lit = false;
        for (int y = 0; y < shown.height; ++y) {
            const bool differs = shown.At(x, y)[1] != silent.At(x, y)[1];
            if (differs && !lit) starts.push_back(255 * (shown.height - y) / shown.height);
            lit = differs;
        }
        return starts;
    };
    const auto about = [](const std::vector<int>& found, std::vector<int> wanted) {
        return found.size() == wanted.size() && std::equal(found.begin(), found.end(), wanted.begin(),
                                                           [](int a, int b) { return std::abs(a - b) <= 2; });
    };
    editor.Command(IDM_PLAY);
    editor.WaitUntil("the bars to rise", [&] {
        const test::Picture shown = editor.Capture(meter);
        return about(runs(shown, 5), {136}) && about(runs(shown, shown.width - 5), {179});
    });
    editor.WaitUntil("the right bar to fall below its peak", [&] {
        const test::Picture shown = editor.Capture(meter);
        return about(runs(shown, 5), {136}) && about(runs(shown, shown.width - 5), {179, 136});
    });
    editor.SaveScreenshot("vu_meter", meter);
    editor.Command(IDM_PLAY);
    editor.WaitUntil("the bars and peaks to go", [&] {
        const test::Picture shown = editor.Capture(meter);
        return runs(shown, 5).empty() && runs(shown, shown.width - 5).empty();
    });
}

}  // namespace
