// The floater, a parameter page and the key-frame dialog in the real editor, at three pixels a frame.
#include <windows.h>

#include <commctrl.h>

#include <map>

#include "callback/include/parameter_form.h"
#include "editor/dialogs/device_dialogs_ids.h"
#include "editor/floater/control_ids.h"
#include "editor/floater/keyframes/params_dialog.h"
#include "editor/settings/dialogs_ids.h"
#include "libs/media/path.h"
#include "libs/media/preset_file.h"
#include "libs/win/file.h"
#include "libs/win/gdi.h"
#include "tests/editor/bins/e2e/bins_fixture.h"

namespace {

using namespace corvel;
using namespace RowControl;
using test::Editor;

// Drives a running editor through mouse, keys and messages, and judges it by its windows' text and
// places, captured pixels and exported files. Open starts the editor, so settings and plug-in
// files that it reads at the start have to be in place before that call. PlaceMovie calls Open
// itself; a test uses one or the other.
class Floater : public BinsFixture {
protected:
    // With a device that shows nothing, the pictures in the monitors are the editor's own.
    void UseBlankPlayer() {
        // Call this helper before Open or PlaceMovie. A failed ASSERT ends this helper, not the
        // test that calls it.
        ASSERT_TRUE(CopyFileA(test::Fake("blank_player.vxf").c_str(), (editor.Folder() + "blank.vxf").c_str(),
                              FALSE));
        editor.WriteSetting("COMPOSITION", "VideoPlaylistDeviceID", "BLANK-PLAYER");
        editor.WriteSetting("COMPOSITION", "VideoPlaylistImplementationId", "BLANK-PLAYER");
        editor.WriteSetting("ITEMFLOATER", "ScrubRealTimeAreas", "1");
        PlaceWindow("PREVIEW", "0", 875, 400, 120, 120);
    }

    void Open() {
        editor.WriteSetting("COMMONDIALOG_SETPARAM", "SetParamsZoomLevel", "1");
        Start();
        floater = editor.Find("ItemFloater");
        video = editor.Find("MediaMain");
        audio = editor.Find("SoundsMain");
    }

    void PlaceMovie(int seconds) {
        Open();
        AddMovie("clip.avi", seconds, true);
        // Row 1 of the bin is the clip, so what a test adds next becomes row 2; PlaceEffect and
        // the transition test count on that.
        ClickRow(root, 1);
        QuickAdd(1);
        // The window is not used here. Looking it up makes sure that the clip is on the
        // composition before the test goes on.
        editor.Find("MediaWnd");
    }

    // Drops the module's effect on the row beneath the movie, and answers the rows of its page.
    HWND PlaceEffect(const std::string& module) {
        editor.AddFile(editor.Folder() + module, IDM_ADD_EFFECTS);
        // At three pixels a frame, x 30 is frame 10, and y 51 lies on the second row. The
        // double-click at x 60, frame 20, must fall inside the dropped effect to open its page.
        editor.Drag(Row(root, 2), kGrip, video, {30, 51});
        editor.DoubleClick(video, {60, 51});
        return editor.Find("EffectParamsRows");
    }

    HWND ShowPage(int id, const char* className) {
        editor.Click(editor.Control(floater, id));
        return editor.Find(className);
    }

    // Replaces the field's text, and leaves the field.
    void Type(HWND page, int id, const std::string& text) {
        const HWND field = editor.Control(page, id);
        editor.Click(field);
        // Selecting from 0 to -1 takes the whole text, so the first character replaces it. The
        // characters go straight to the field as WM_CHAR, past the keyboard's focus and shortcuts.
        SendMessageA(field, EM_SETSEL, 0, -1);
        for (const char letter : text) SendMessageA(field, WM_CHAR, letter, 0);
        // The page is told that the field was left though the focus has not moved; this notice is
        // what makes it take the value. It is posted, so Sync has to follow before anything is
        // read.
        win::PostCommand(page, MAKELONG(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(field));
        editor.Sync();
    }

    // Start and length of the clip in frames, from a window three pixels wide for each of them:
    // left 150 and width 300 give {50, 100}.
    std::pair<int, int> FramesOf(HWND section) {
        const RECT rect =
            win::RectInParent(editor.Find(section == video ? "MediaWnd" : "SoundsWnd", section));
        return {rect.left / 3, win::Width(rect) / 3};
    }

    // The blue of each frame's lower half.
    std::vector<int> Export(const std::string& name) {
        std::vector<int> blues;
        for (const test::Picture& frame : ExportFrames(name)) blues.push_back(frame.At(32, 40)[0]);
        return blues;
    }

    // Each graph row's buttons stand beside the top of its graph, with the value field and spinner just under
    // them.
    static void ExpectRowsBesideTheirGraphs(HWND pane, int count) {
        for (int index = 0; index < count; ++index) {
            // Controls of one graph row share an index added to their base ids, and all are
            // children of the pane, so their rectangles can be compared directly.
            const RECT graph = win::RectInParent(GetDlgItem(pane, kGraph + index));
            const RECT keys = win::RectInParent(GetDlgItem(pane, kKeys + index));
            const RECT field = win::RectInParent(GetDlgItem(pane, kField + index));
            const RECT spinner = win::RectInParent(GetDlgItem(pane, kSpinner + index));
            for (const RECT& control : {keys, field, spinner}) {
                EXPECT_GE(control.left, graph.right) << index;
                EXPECT_GE(control.top, graph.top) << index;
                EXPECT_LE(control.bottom, graph.bottom) << index;
            }
            EXPECT_EQ(field.top, keys.bottom) << index;
            EXPECT_EQ(spinner.top, field.top) << index;
        }
    }

    HWND floater = nullptr;
    HWND video = nullptr;
    HWND audio = nullptr;
};

TEST_F(Floater, TypedTimesMoveAndTrimAClipWithItsPartner) {
    PlaceMovie(4);
    editor.Click(video, {100, 20});
    EXPECT_EQ(Editor::Text(floater), "Item info - clip.avi (in composition)");
    const HWND trim = editor.Find("ItemChanges");
    // Trimming the in point locks the out point, so the length is then taken from the front.
    const struct {
        int field;
        const char* text;
        std::pair<int, int> frames;
    } entries[] = {{IDC_TRIM_RESULT_IN, "2,00", {50, 100}},
                   {IDC_TRIM_SOURCE_IN, "10+", {60, 90}},
                   {IDC_TRIM_SOURCE_LENGTH, "2,00", {100, 50}},
                   {IDC_TRIM_RESULT_OUT, "5-", {95, 50}}};
    // Each entry starts from where the last one left the clip. Two seconds are 50 frames; 10+ adds
    // ten frames to the in point, giving 60 and 90; a length of 50 with the end held at 150 starts
    // at 100; 5- moves the end to 145 and the whole clip with it.
    for (const auto& [field, text, frames] : entries) {
        Type(trim, field, text);
        EXPECT_EQ(FramesOf(video), frames) << text;
        EXPECT_EQ(FramesOf(audio), frames) << text;
    }
    editor.SaveScreenshot("floater_trim", floater);

    // Tab goes through the time fields, and from the last to the first.
    const DWORD thread = GetWindowThreadProcessId(trim, nullptr);
    const auto focus = [&] {
        // GetFocus would tell only of the calling thread; the editor's focus has to be asked for
        // by its own thread's id.
        GUITHREADINFO info{.cbSize = sizeof info};
        return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
    };
    editor.Click(editor.Control(trim, IDC_TRIM_SOURCE_IN));
    for (const int next : {IDC_TRIM_SOURCE_OUT, IDC_TRIM_SOURCE_LENGTH, IDC_TRIM_RESULT_IN,
                           IDC_TRIM_RESULT_OUT, IDC_TRIM_SOURCE_IN}) {
        editor.Key(VK_TAB);
        editor.WaitUntil("Tab to reach the next field",
                         [&] { return focus() == editor.Control(trim, next); });
    }

    editor.Click(editor.Control(trim, IDC_FLOATER_TO_IN));
    // Twenty steps from the in point at 95 put the split at 115, so the front part is 20 frames
    // long and the rear 30.
    for (int step = 0; step < 20; ++step) editor.Command(IDM_STEP_FORWARD);
    editor.Click(editor.Control(trim, IDM_SPLIT));
    EXPECT_EQ(FramesOf(audio), std::pair(95, 20));

    const HWND info = ShowPage(IDM_FLOATER_INFO_PAGE, "ItemInfo");
    EXPECT_EQ(Editor::Text(info, IDC_INFO_INSTANCE), " Instance 3 Of 3");
    EXPECT_NE(Editor::Text(info, IDC_INFO_TEXT).find("Size 64 X 48"), std::string::npos);
    editor.SaveScreenshot("floater_info", floater);
    editor.Click(editor.Control(ShowPage(IDM_FLOATER_VIDEO_PAGE, "ItemVideo"), IDC_VIDEO_PAGE_ON));
    editor.SaveScreenshot("floater_video");
    const std::vector<int> blues = Export("off");
    EXPECT_EQ(blues.back(), 0);
    // The rear part is switched off and is 30 frames long, so 31 from the end is the last frame of
    // the part still shown.
    EXPECT_EQ(blues.at(blues.size() - 31), 255);
}

TEST_F(Floater, TheInfoPageGivesAFractionalFrameRate) {
    Open();
    // 30000 / 1001 is 29.97003, which a whole-number rate could not show.
    test::Ffmpeg("-f lavfi -i color=s=64x48:r=30000/1001 -t 1 -c:v rawvideo -pix_fmt bgr24 ntsc.avi");
    editor.AddFile(test::Scratch("ntsc.avi"));
    ClickRow(root, 0);
    const HWND info = ShowPage(IDM_FLOATER_INFO_PAGE, "ItemInfo");
    std::string text;
    editor.WaitUntil("the clip's lines on the Info page", [&] {
        text = Editor::Text(info, IDC_INFO_TEXT);
        return text.find("Size 64 X 48") != std::string::npos;
    });
    editor.SaveScreenshot("floater_info_ntsc", floater);
    EXPECT_NE(text.find("Orig frame rate 29.97\r\n"), std::string::npos) << text;
}

TEST_F(Floater, LevelsAreTypedInDecibelsAndHeardWhileTheyAreMoved) {
    // Ninety seconds of film keep the play going through both waits.
    PlaceMovie(90);
    editor.Click(audio, {100, 25});
    const HWND page = ShowPage(IDM_FLOATER_AUDIO_PAGE, "ItemAudio");
    const HWND left = editor.Control(page, IDC_AUDIO_SLIDER);
    // 20 is above the top of the range and stops at 255, shown as 12.00. The readout gives the
    // stored step, not the typed text: -6 becomes 180, or -5.76.
    for (const auto& [typed, value, shown] :
         {std::tuple{"20", 255, "12.00"}, {"-6", 180, "-5.76"}, {"0", 204, "0.00"}}) {
        Type(page, IDC_AUDIO_READOUT, typed);
        // The slider counts down from the top, so its position is 255 less the level. The next
        // readout is checked, not the one typed in, as the two move together.
        EXPECT_EQ(255 - SendMessageA(left, TBM_GETPOS, 0, 0), value);
        EXPECT_EQ(Editor::Text(page, IDC_AUDIO_READOUT + 1), shown);
    }
    editor.SaveScreenshot("floater_audio", floater);

    const test::SoundRecorder recorder;
    const auto hears = [&](int least, int most) {
        // Judges the latest 9600 samples and answers false until there are that many. The two
        // ranges asked for below do not overlap, so the first tone can't pass for the louder one.
        const std::vector<int16_t> heard = recorder.Heard();
        if (heard.size() < 9600) return false;
        const int peak = *std::max_element(heard.end() - 9600, heard.end());
        return peak >= least && peak <= most;
    };
    editor.Command(IDM_PLAY);
    editor.WaitUntil("the tone", [&] { return hears(2000, 5000); });
    const POINT middle = Editor::Middle(left);
    editor.MoveMouse(left, middle);
    // The button stays down until the louder tone is heard, so the level must change during the
    // drag and not at its end.
    editor.MouseDown();
    editor.MoveMouse(left, {middle.x, 0});
    editor.WaitUntil("the louder tone", [&] { return hears(8000, 20000); });
    editor.MouseUp();
}

TEST_F(Floater, TheKeyFrameDialogPreviewsTheFrameThatIsTyped) {
    PlaceMovie(2);
    editor.Click(editor.Control(PlaceEffect("EFFECTS\\scale.vfx"), kKeys));
    const HWND dialog = editor.Find("EffectParamsDia");
    const HWND result = Titled("BlankImageWindow", "Result");
    const HWND source = Titled("BlankImageWindow", "Source 1");
    EXPECT_EQ(editor.FindAll("BlankImageWindow").size(), 2u);
    EXPECT_FALSE(IsWindowEnabled(editor.Composition()));

    // The green of the clip's upper half is its frame number.
    const auto frameIn = [&](HWND preview) {
        const test::Picture shown = editor.Capture(preview);
        return int{shown.At(shown.width / 2 - 20, shown.height / 2 - 16)[1]};
    };
    // The dialog opens at the effect's first frame, read here rather than assumed from the drop.
    const int first = std::stoi(Editor::Text(dialog, IDC_KEYS_FRAME));
    // With this on, the previews follow a typed frame. The effect still has its opening values, so
    // result and source agree.
    editor.Click(editor.Control(dialog, IDC_KEYS_AUTO_RENDER));
    Type(dialog, IDC_KEYS_FRAME, std::to_string(first + 12));
    editor.SaveScreenshot("key_frame_previews");
    EXPECT_EQ(frameIn(source), first + 12);
    EXPECT_EQ(frameIn(result), first + 12);

    editor.Click(editor.Control(dialog, IDC_KEYS_SOURCE_LOCK));
    // One frame before the effect goes back to its first. With the source locked, the result still
    // shows frame first + 12 of the clip while the key time moves.
    Type(dialog, IDC_KEYS_FRAME, std::to_string(first - 1));
    EXPECT_EQ(Editor::Text(dialog, IDC_KEYS_FRAME), std::to_string(first));
    EXPECT_EQ(frameIn(result), first + 12);

    editor.Click(editor.Control(dialog, IDC_KEYS_MASK));
    // The mask of an opaque picture is white, which is 255 here and beyond what a frame number of
    // this 50-frame clip could be.
    EXPECT_EQ(frameIn(result), 255);
    editor.Key(VK_RETURN);
    editor.WaitUntil("the dialog to close", [&] { return !IsWindow(dialog) && !IsWindow(result); });
    EXPECT_TRUE(IsWindowEnabled(editor.Composition()));
}

// Escape does what Cancel does, wherever the keyboard is in the dialog: the value typed there is dropped.
TEST_F(Floater, EscapeCancelsTheKeyFrameDialog) {
    PlaceMovie(2);
    const HWND rows = PlaceEffect("EFFECTS\\scale.vfx");
    const std::string before = Editor::Text(rows, kField);
    // Three places for the focus: the value itself, the frame field and the preset name. In the
    // first case the click below is skipped, as the value has it already.
    for (const int focused : {int{kField}, int{IDC_KEYS_FRAME}, int{IDC_KEYS_PRESET}}) {
        SCOPED_TRACE(focused);
        editor.Click(editor.Control(rows, kKeys));
        const HWND dialog = editor.Find("EffectParamsDia");
        const HWND value = editor.Control(editor.Control(dialog, IDC_KEYS_PANE), kField);
        editor.Click(value);
        // From the end of the text, twelve backspaces clear a value of up to twelve characters.
        editor.Key(VK_END);
        for (int i = 0; i < 12; ++i) editor.Key(VK_BACK);
        editor.Type("7");
        if (focused != kField) editor.Click(editor.Control(dialog, focused));
        editor.Key(VK_ESCAPE);
        editor.WaitUntil("the dialog to close", [&] { return !IsWindow(dialog); });
        EXPECT_TRUE(IsWindowEnabled(editor.Composition()));
        EXPECT_EQ(Editor::Text(rows, kField), before);
    }
}

// A double-click on Titles opens its page with the keyboard in the text: "g" goes there, not to Goto.
TEST_F(Floater, TheTitlesTextTakesTheKeysOnceADoubleClickOpensItsPage) {
    PlaceMovie(2);
    PlaceEffect("EFFECTS\\titles.vfx");
    const HWND text = editor.Control(editor.Find("TEXTEDIT"), 101);
    // No click goes before this, so the letters land wherever the double-click left the keyboard.
    editor.Type("go");
    editor.Sync();
    EXPECT_EQ(editor.FrontDialog(), nullptr) << Editor::Text(editor.FrontDialog());
    EXPECT_EQ(Editor::Text(text), "go");
    editor.SaveScreenshot("titles_typed");
}

// Strobing2 over a red clip (its Source 1, two rows up) and a green one (Source 2, the row above): each count
// typed on its page sets the runs of the source that its label names, as the export shows.
TEST_F(Floater, TheStrobeCountsAreLabelledWithTheSourceThatTheyRun) {
    Open();
    // Lime is full green, 255; ffmpeg's green is just 128 and would not pass the check for more
    // than 128 below.
    for (const char* colour : {"red", "lime"}) {
        test::Ffmpeg(media::Format(
            "-f lavfi -i color=%s:s=64x48:r=25 -t 2 -c:v rawvideo -pix_fmt bgr24 %s.avi", colour, colour));
        editor.AddFile(test::Scratch(std::string(colour) + ".avi"));
    }
    editor.AddFile(editor.Folder() + "EFFECTS\\strobe.vfx", IDM_ADD_EFFECTS);
    const auto rowIndex = [&](const std::string& name) {
        // Rows are found by name, since the order in the bin is not counted on. A missing name
        // gives the number of rows, one past the last.
        const Texts names = Cells(root);
        return static_cast<int>(std::ranges::find(names, name) - names.begin());
    };
    editor.Drag(Row(root, rowIndex("red.avi")), kGrip, video, {3, 10});
    // One row's pitch is the clip's height and one pixel more; the three drops go to rows 0, 1 and
    // 2 by it.
    const int rowStep = win::Height(win::RectInParent(editor.Find("MediaWnd", video))) + 1;
    editor.Drag(Row(root, rowIndex("lime.avi")), kGrip, video, {3, rowStep + 10});
    editor.Drag(Row(root, rowIndex("Strobing2")), kGrip, video, {3, 2 * rowStep + 10});
    editor.DoubleClick(video, {60, 2 * rowStep + 10});
    const HWND counts = editor.Find("MYEDIT");

    // Two different counts, 4 and 5, so that swapped labels would show.
    constexpr struct { int label, edit, typed; } kRows[] = {{103, 102, 4}, {105, 104, 5}};
    std::map<std::string, int> typedFor;  // by the source that the label names
    for (const auto& [label, edit, typed] : kRows) {
        const std::string text = Editor::Text(counts, label);
        const size_t source = text.find("Source ");
        ASSERT_NE(source, std::string::npos) << text;
        typedFor[text.substr(source)] = typed;
        editor.Click(editor.Control(counts, edit));
        editor.Key(VK_END);
        for (int i = 0; i < 4; ++i) editor.Key(VK_BACK);
        editor.Type(std::to_string(typed));
    }
    editor.Click(editor.Find("TimeLineWnd"), {400, 8});
    editor.SaveScreenshot("strobe_counts", floater);

    // The runs of each colour; those at the ends may be cut by the effect's ends.
    std::vector<std::pair<std::string, int>> runs;
    for (const test::Picture& frame : ExportFrames("strobed")) {
        const uint8_t* pixel = frame.At(32, 24);
        // Bytes come as blue, green, red. A stray colour forms a run called neither, for which the
        // map gives 0, so anywhere but at the two ends it fails the check.
        const std::string source = pixel[2] > 128 && pixel[1] < 128   ? "Source 1"
                                   : pixel[1] > 128 && pixel[2] < 128 ? "Source 2"
                                                                      : "neither";
        if (runs.empty() || runs.back().first != source) runs.emplace_back(source, 0);
        ++runs.back().second;
    }
    ASSERT_GE(runs.size(), 6u);
    for (size_t at = 1; at + 1 < runs.size(); ++at)
        EXPECT_EQ(runs[at].second, typedFor[runs[at].first]) << runs[at].first << ", run " << at;
}

TEST_F(Floater, AnEffectIsSetUpKeyFramedAndKeptAsAPreset) {
    UseBlankPlayer();
    PlaceMovie(2);
    const HWND rows = PlaceEffect("EFFECTS\\scale.vfx");
    const HWND monitor = Titled("Preview", "Playback");
    // Tests one point in the lower left of the monitor, blue while the clip's lower half covers
    // it. Red is tested as well, so white does not count.
    const auto awaitBlue = [&](bool blue) {
        editor.WaitUntil("the monitor to follow", [&] {
            const test::Picture shown = editor.Capture(monitor);
            const uint8_t* pixel = shown.At(shown.width / 3, shown.height * 2 / 3);
            return (pixel[0] == 255 && pixel[2] == 0) == blue;
        });
    };
    // The first parameter is the picture's horizontal position.
    const HWND slider = editor.Control(rows, kSlider);
    const POINT middle = Editor::Middle(slider);
    Type(rows, kField, "1");
    awaitBlue(true);
    // The slider's right end moves the picture sideways, away from that point; typing 0 brings it
    // back.
    editor.Drag(slider, middle, slider, {2 * middle.x, middle.y});
    awaitBlue(false);
    Type(rows, kField, "0");
    awaitBlue(true);
    editor.SaveScreenshot("effect_page");

    HWND dialog = nullptr;
    HWND pane = nullptr;
    // Each opening makes new windows, so the handles are looked up again here and shared with the
    // other lambdas.
    const auto open = [&] {
        editor.Click(editor.Control(rows, kKeys));
        dialog = editor.Find("EffectParamsDia");
        pane = editor.Control(dialog, IDC_KEYS_PANE);
    };
    const auto close = [&](int button) {
        editor.Command(dialog, button);
        editor.WaitUntil("the dialog to close", [&] { return !IsWindow(dialog); });
    };
    // A preset holds the dialog's block as it stands, so one saved at the opening holds the item's.
    const std::string presets = editor.Folder() + "EFFECTS\\scale.pst";
    // Adds the preset through the dialog, then takes its block from the file on disk. An empty
    // answer means that the name is not there.
    const auto keep = [&](const char* name) {
        editor.SetText(dialog, IDC_KEYS_PRESET, name);
        editor.Command(dialog, IDC_KEYS_ADD_PRESET);
        for (media::Preset& preset : media::ParsePresetFile(test::ReadBytes(presets)).presets) {
            if (preset.name == name) return std::move(preset.block);
        }
        return media::Bytes();
    };
    open();
    const media::Bytes opened = keep("as it was");
    ASSERT_FALSE(opened.empty());
    editor.Click(editor.Control(pane, kKeys));
    const HWND graph = editor.Control(pane, kGraph);
    const POINT centre = Editor::Middle(graph);
    // Ctrl and click adds a point in the middle, and the drag lifts the one at the right end. The
    // position thus holds for the first half and then runs off, so early frames stay blue and
    // later ones lose it.
    editor.Click(graph, centre, {VK_CONTROL});
    editor.Drag(graph, {2 * centre.x - 4, centre.y}, graph, {2 * centre.x - 4, 1});
    editor.Click(editor.Control(dialog, IDC_KEYS_AUTO_RENDER));
    EXPECT_NE(keep("leave"), opened);
    editor.SaveScreenshot("key_frames");
    close(IDCANCEL);
    EXPECT_EQ(std::ranges::min(Export("cancelled")), 255);

    open();
    EXPECT_EQ(keep("as it was"), opened) << "Cancel changed the block";
    editor.Choose(dialog, IDC_KEYS_PRESET, "leave");
    close(IDOK);
    const std::vector<int> blues = Export("keyed");
    // Frame 12 lies in the flat part of the graph; the lowest value, 0, comes from where the
    // picture has left.
    EXPECT_EQ(blues.at(12), 255);
    EXPECT_EQ(std::ranges::min(blues), 0);

    media::Bytes file = test::ReadBytes(editor.Folder() + "EFFECTS\\scale.pst");
    // Nine bytes short, the preset file can't be read whole. The command is posted so that the
    // test is free to answer the message, and the export must not change, since the item keeps its
    // own block.
    file.resize(file.size() - 9);
    test::WriteBytes(editor.Folder() + "EFFECTS\\scale.pst", file);
    win::PostCommand(rows, kKeys);
    editor.AnswerMessage("Trouble opening or reading");
    dialog = editor.Find("EffectParamsDia");
    close(IDOK);
    EXPECT_EQ(Export("truncated"), blues);

    editor.Command(editor.Find("ItemVideo"), IDC_VIDEO_PAGE_RESET);
    editor.AnswerMessage("reset the parameters", IDC_QUESTION_YES_TO_ALL);
    EXPECT_EQ(std::ranges::min(Export("reset")), 255);
    EXPECT_EQ(editor.Exit(), 0u);
}

TEST_F(Floater, AWholeNumberFromTenToTwentyIsKeptAsThirtyOneBytes) {
    ASSERT_TRUE(CopyFileA(test::Fake("one_number_effect.vfx").c_str(),
                          (editor.Folder() + "EFFECTS\\one_number.vfx").c_str(), FALSE));
    PlaceMovie(2);
    editor.Click(editor.Control(PlaceEffect("EFFECTS\\one_number.vfx"), kKeys));
    const HWND dialog = editor.Find("EffectParamsDia");
    editor.SetText(dialog, IDC_KEYS_PRESET, "a");
    editor.Command(dialog, IDC_KEYS_ADD_PRESET);
    const media::PresetFile file =
        media::ParsePresetFile(test::ReadBytes(editor.Folder() + "EFFECTS\\one_number.pst"));
    ASSERT_EQ(file.presets.size(), 1u);
    const media::Bytes& block = file.presets[0].block;
    EXPECT_EQ(block.size(), 31u);
    media::ParameterRows rows(1);
    ASSERT_TRUE(media::LoadRows(rows, media::ParseParameterBlock(block).value()));
    // Time 500 lies midway, so a straight run from 10 to 20 gives 15. Reading the block back shows
    // that its 31 bytes hold the graph, not just that the size is right.
    EXPECT_EQ(rows[0].ValueAt(500), 15);
    ExpectRowsBesideTheirGraphs(editor.Control(dialog, IDC_KEYS_PANE), 1);
    editor.SaveScreenshot("key_frames_one_number", dialog);
    editor.Command(dialog, IDCANCEL);
    editor.WaitUntil("the dialog to close", [&] { return !IsWindow(dialog); });
}

TEST_F(Floater, SwitchesActOnAMultiSelectionAndEachFlatteningIsAskedFor) {
    PlaceMovie(4);
    // A second copy on the third row.
    editor.Drag(Row(root, 1), kGrip, video, {150, 80});
    editor.Command(IDM_SHOW_OPACITY_GRAPHS);
    // Frames 33 and 83 at three pixels each, on rows one and three; each point falls on its own
    // clip alone.
    const POINT first{100, 20};
    const POINT second{250, 80};
    const auto selectBoth = [&] {
        editor.Click(video, first);
        editor.Click(video, second, {VK_SHIFT});
    };
    selectBoth();
    EXPECT_EQ(Editor::Text(floater), "Item info - multi selection (in composition)");

    const HWND page = ShowPage(IDM_FLOATER_VIDEO_PAGE, "ItemVideo");
    const auto state = [&](int id) { return SendMessageA(editor.Control(page, id), BM_GETCHECK, 0, 0); };
    const auto click = [&](int id) { editor.Click(editor.Control(page, id)); };
    EXPECT_EQ(state(IDC_VIDEO_PAGE_LOCK), BST_CHECKED);
    click(IDC_VIDEO_PAGE_LOCK);
    EXPECT_EQ(state(IDC_VIDEO_PAGE_LOCK), BST_UNCHECKED);
    // Unlocked, each clip gets a third point, which locking would flatten.
    for (const POINT point : {first, second}) editor.Click(video, point, {VK_CONTROL}, VK_RBUTTON);
    selectBoth();
    EXPECT_EQ(Editor::Text(floater), "Item info - multi selection (in composition)");
    click(IDC_VIDEO_PAGE_LOCK);
    editor.AnswerMessage("Locking this Graph", IDNO);
    EXPECT_EQ(state(IDC_VIDEO_PAGE_LOCK), BST_UNCHECKED);
    click(IDC_VIDEO_PAGE_LOCK);
    editor.AnswerMessage("Locking this Graph", IDYES);
    // A plain Yes answers for one item only.
    editor.AnswerMessage("Locking this Graph", IDYES);
    EXPECT_EQ(state(IDC_VIDEO_PAGE_LOCK), BST_CHECKED);

    // The first clip alone is switched off, so that the switch of both is mixed.
    // A press on a selected item keeps the selection, which a press beside the items clears.
    editor.Click(video, {400, 45});
    editor.Click(video, first);
    EXPECT_EQ(Editor::Text(floater), "Item info - clip.avi (in composition)");
    click(IDC_VIDEO_PAGE_ON);
    selectBoth();
    EXPECT_EQ(state(IDC_VIDEO_PAGE_ON), BST_INDETERMINATE);
    editor.SaveScreenshot("floater_multi_selection", floater);
    // Both take the opposite of the first one's switch.
    click(IDC_VIDEO_PAGE_ON);
    EXPECT_EQ(state(IDC_VIDEO_PAGE_ON), BST_CHECKED);
    click(IDC_VIDEO_PAGE_ON);
    EXPECT_EQ(state(IDC_VIDEO_PAGE_ON), BST_UNCHECKED);
    EXPECT_EQ(std::ranges::max(Export("none")), 0);
}

TEST_F(Floater, ThePagePicksAColourFromTheMonitor) {
    UseBlankPlayer();
    PlaceMovie(2);
    const HWND rows = PlaceEffect("EFFECTS\\titles.vfx");
    editor.Click(editor.Find("TimeLineWnd"), {60, 8});
    const HWND monitor = Titled("Preview", "Playback");
    const RECT client = win::ClientRect(monitor);
    const POINT blue{client.right / 3, client.bottom * 2 / 3};
    editor.WaitUntil("the clip in the monitor", [&] {
        const test::Picture shown = editor.Capture(monitor);
        return shown.At(blue.x, blue.y)[0] == 255 && shown.At(blue.x, blue.y)[2] == 0;
    });
    // Not every row need have a pick button, so the loop looks for the first that does; kMostRows
    // ends the search. That row is taken as red, and the two after it as green and blue, in
    // percent: blue 255 reads 100.
    int red = 0;
    while (!GetDlgItem(rows, kPick + red)) ASSERT_LT(++red, kMostRows);
    editor.Click(editor.Control(rows, kPick + red));
    editor.Click(monitor, blue);
    EXPECT_EQ(Editor::Text(rows, kField + red) + "," + Editor::Text(rows, kField + red + 1) + "," +
                  Editor::Text(rows, kField + red + 2),
              "0,0,100");
}

TEST_F(Floater, ATransitionsDialogShowsBothSources) {
    PlaceMovie(4);
    editor.Drag(Row(root, 1), kGrip, video, {150, 80});
    editor.AddFile(editor.Folder() + "TRANS\\wipe.tra", IDM_ADD_TRANSITIONS);
    editor.Drag(Row(root, 2), kGrip, video, {200, 51});
    int later = 0;
    for (const HWND clip : editor.FindAll("MediaWnd", video))
        later = std::max<int>(later, win::RectInParent(clip).left / 3);
    editor.DoubleClick(video, {200, 51});
    editor.Click(editor.Control(editor.Find("EffectParamsRows"), kKeys));
    const HWND dialog = editor.Find("EffectParamsDia");
    // A third window, as a transition has two sources beside the result.
    EXPECT_EQ(editor.FindAll("BlankImageWindow").size(), 3u);
    editor.Click(editor.Control(dialog, IDC_KEYS_AUTO_RENDER));
    const auto frameIn = [&](const std::string& title) {
        const test::Picture shown = editor.Capture(Titled("BlankImageWindow", title));
        return int{shown.At(shown.width / 2 - 20, shown.height / 2 - 16)[1]};
    };
    // The transition starts where the later clip does, at its first frame.
    const int first = std::stoi(Editor::Text(dialog, IDC_KEYS_FRAME));
    EXPECT_EQ(first, later);
    // The earlier clip starts at 0, so its frame number is the composition's, while the later one
    // is at its own frame 0. Ten frames on, both have moved by ten.
    EXPECT_EQ(std::pair(frameIn("Source 1"), frameIn("Source 2")), std::pair(later, 0));
    Type(dialog, IDC_KEYS_FRAME, std::to_string(first + 10));
    EXPECT_EQ(std::pair(frameIn("Source 1"), frameIn("Source 2")), std::pair(later + 10, 10));
    editor.SaveScreenshot("key_frames_two_sources");

    // Narrower, and with taller graphs.
    const HWND pane = editor.Control(dialog, IDC_KEYS_PANE);
    const RECT place = win::WindowRect(dialog);
    // Only the width changes: the flags keep place, stacking and activation as they are.
    SetWindowPos(dialog, nullptr, 0, 0, 480, win::Height(place), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const HWND bar = editor.Control(pane, kSplitBar);
    const POINT grip = Editor::Middle(bar);
    editor.Drag(bar, grip, bar, {grip.x, grip.y + 40});
    editor.WaitUntil("taller graphs",
                     [&] { return win::Height(win::RectInParent(editor.Control(pane, kGraph))) > 60; });
    ExpectRowsBesideTheirGraphs(pane, 4);
    editor.SaveScreenshot("key_frames_tall_graphs", dialog);
    editor.Command(dialog, IDCANCEL);
    editor.WaitUntil("the dialog to close", [&] { return !IsWindow(dialog); });
}

TEST_F(Floater, TheKeyFrameDialogShowsTheResultOverWhiteBlackOrTheComposition) {
    PlaceMovie(2);
    const HWND rows = PlaceEffect("EFFECTS\\scale.vfx");
    // Half as wide, the picture leaves a transparent band at each side.
    Type(rows, kField + 2, "32");
    editor.Click(editor.Control(rows, kKeys));
    const HWND dialog = editor.Find("EffectParamsDia");
    const HWND result = Titled("BlankImageWindow", "Result");
    editor.Click(editor.Control(dialog, IDC_KEYS_AUTO_RENDER));
    const auto beside = [&] {
        const test::Picture shown = editor.Capture(result);
        // The picture, now 32 wide, reaches 16 pixels from the middle and the full frame 32, so 26
        // lies in the empty band, where the chosen backing shows through.
        const uint8_t* pixel = shown.At(shown.width / 2 - 26, shown.height / 2 + 12);
        return std::array<int, 3>{pixel[0], pixel[1], pixel[2]};
    };
    for (const auto& [button, colour] : {std::pair{IDC_KEYS_OVER_WHITE, std::array{255, 255, 255}},
                                         {IDC_KEYS_OVER_BLACK, std::array{0, 0, 0}}}) {
        editor.Click(editor.Control(dialog, button));
        editor.WaitUntil("the overlay", [&] { return beside() == colour; });
    }
    editor.Click(editor.Control(dialog, IDC_KEYS_OVER_COMPOSITION));
    editor.SaveScreenshot("key_frames_over_composition");
    editor.Command(dialog, IDCANCEL);
    editor.WaitUntil("the dialog to close", [&] { return !IsWindow(dialog); });
}

// Takes a module's path under the editor's folder as its parameter, so each module is a test of
// its own with a fresh editor.
class ModulePage : public Floater, public testing::WithParamInterface<std::string> {};

// Each effect of the module in turn, as a bin item; those without parameters have no page.
TEST_P(ModulePage, OpensForEachEffectThatHasParameters) {
    Open();
    ShowPage(IDM_FLOATER_VIDEO_PAGE, "ItemVideo");
    editor.AddFile(editor.Folder() + GetParam(),
                   GetParam().ends_with(".vfx") ? IDM_ADD_EFFECTS : IDM_ADD_TRANSITIONS);
    const std::string stem(media::StemOf(GetParam()));
    // One module can bring in several effects, each with its own bin row.
    const size_t effects = Cells(root).size();
    int pages = 0;
    for (size_t row = 0; row < effects; ++row) {
        ClickRow(root, static_cast<int>(row));
        editor.Sync();
        // Sync comes first, so that an absent page means no parameters and not a page still to
        // come.
        if (editor.FindAll("EffectParamsRows").empty()) continue;
        editor.SaveScreenshot(media::Format("page_%s_%zu", stem.c_str(), row), floater);
        ++pages;
    }
    // Titles are set up in their own editor on the monitors, not on a page of rows.
    const bool plain = stem == "key" || stem == "dissolve" || stem == "glyphfx";
    // Checked both ways: a plain module must give no page, and any other at least one.
    EXPECT_EQ(pages == 0, plain) << pages << " of " << effects;
}

std::vector<std::string> Modules() {
    std::vector<std::string> modules;
    for (const auto& [folder, pattern] : {std::pair{"EFFECTS\\", "*.vfx"}, {"TRANS\\", "*.tra"}}) {
        // Listed from the installed folders when the tests are registered, before an editor runs;
        // the path is kept relative, as the test puts the editor's folder before it.
        for (const std::string& name : win::ListFiles(test::Installed(folder) + pattern))
            modules.push_back(folder + name);
    }
    return modules;
}

INSTANTIATE_TEST_SUITE_P(Every, ModulePage, testing::ValuesIn(Modules()));

}  // namespace
