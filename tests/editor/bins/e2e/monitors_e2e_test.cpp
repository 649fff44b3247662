// The monitors in the real editor. Its playback device shows nothing, so the pictures are the editor's own.
#include "editor/settings/dialogs_ids.h"
#include "tests/editor/bins/e2e/bins_fixture.h"

namespace {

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
            const auto agrees = [&](int quarter) {
                const uint8_t* pixel = expected.At(expected.width / 2, expected.height * quarter / 4);
                return std::equal(pixel, pixel + 3, shown.At(shown.width / 2, shown.height * quarter / 4));
            };
            return agrees(1) && agrees(3);
        });
    }

    static POINT OnRuler(int frame) { return {3 * frame, 8}; }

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
