// Editing in the real editor with real mouse and keys, at 25 frames per second and one label a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <tuple>

#include "callback/include/scheme_font.h"
#include "editor/composition/resource.h"
#include "editor/dialogs/device_dialogs_ids.h"
#include "editor/floater/control_ids.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/gdi.h"
#include "libs/win/window.h"
#include "pluginhost/include/formats.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"

namespace {

constexpr int kPixelsPerFrame = 3;
constexpr int kRowPitch = 31;

// An item as its window shows it: first frame, length in frames, row.
using Span = std::array<int, 3>;
using Spans = std::vector<Span>;

// The middle of a row at a frame.
POINT At(int frame, int row = 0) {
    return {frame * kPixelsPerFrame + 1, row * kRowPitch + 20};
}

// Just inside the edges at a frame.
POINT OutEdge(int frame) {
    return {frame * kPixelsPerFrame - 1, 20};
}

std::vector<int> Counting(int first, int count) {
    std::vector<int> numbers(count);
    std::iota(numbers.begin(), numbers.end(), first);
    return numbers;
}

class Timeline : public testing::Test {
protected:
    // Each frame of the movie is as bright as its number.
    void Start(int seconds, bool withSound = true) {
        test::Ffmpeg(
            media::Format("-f lavfi -i 'color=s=64x48:r=25,format=gbrp,geq=r=N:g=N:b=N' %s -t %d "
                          "-c:v rawvideo -pix_fmt bgr24 movie.avi",
                          withSound ? "-f lavfi -i sine=1000:r=44100 -ac 2 -c:a pcm_s16le" : "", seconds));
        editor.WriteSetting("COMPOSITION", "ZoomLevel", "4");
        // The first writer gives the project its rate, and the second exports without loss.
        for (const char* writer : {"SOFTWARE_MJPEG_WRITER", "SOFTWARE_YUY2_WRITER"}) {
            editor.WriteSetting(writer, "Width", "64");
            editor.WriteSetting(writer, "Height", "48");
        }
        editor.WriteSetting("SOFTWARE_MJPEG_WRITER", "Rate", "25000000");
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "FrameRate", "25000000");
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Format", FormatId::kRgb24);
        editor.Start();
        editor.AddFile(test::Scratch("movie.avi"));
        video = editor.Find("MediaMain");
        audio = editor.Find("SoundsMain");
        ruler = editor.Find("TimeLineWnd");
    }

    // The pointer holds a dragged clip a frame and a pixel from its start.
    void Drop(int frame, int row = 0) {
        const HWND picture = editor.Find("ItemPicture");
        editor.Drag(picture, {8, 8}, video, {At(frame, row).x + kPixelsPerFrame, At(frame, row).y});
    }

    void Drag(POINT from, POINT to, const test::Editor::Keys& held = {}) {
        editor.Drag(video, from, video, to, held);
    }

    Spans Items(HWND section) {
        Spans spans;
        for (const HWND window : editor.FindAll(section == video ? "MediaWnd" : "SoundsWnd", section)) {
            const RECT rect = win::RectInParent(window);
            spans.push_back({static_cast<int>(rect.left / kPixelsPerFrame),
                             win::Width(rect) / kPixelsPerFrame, static_cast<int>(rect.top / kRowPitch)});
        }
        return spans;
    }

    void ExpectLinked(const Spans& spans) {
        EXPECT_EQ(Items(video), spans);
        EXPECT_EQ(Items(audio), spans);
    }

    // Writes <name>.avi and <name>.wav, and gives the number of each frame.
    std::vector<int> Export(const std::string& name = "out") {
        editor.Command(IDM_EXPORT_ALL);
        const HWND dialog = editor.WaitForDialog("Export");
        editor.Choose(dialog, IDC_EXPORT_VIDEO_WRITER, "Uncompressed");
        editor.SetText(dialog, IDC_EXPORT_VIDEO_NAME, test::Scratch(name + ".avi"));
        editor.SetText(dialog, IDC_EXPORT_AUDIO_NAME, test::Scratch(name + ".wav"));
        editor.Press(dialog, IDOK);
        editor.AnswerMessage("Rendering completed");
        std::vector<int> numbers;
        for (const test::Picture& frame : test::DecodeFrames(name + ".avi"))
            numbers.push_back(frame.At(32, 24)[1]);
        return numbers;
    }

    // The RMS amplitude of the tenth of a second around a time of <name>.wav.
    static double Level(const char* name, double seconds) {
        return std::stod(test::Shell(
            media::Format("sox %s.wav -n trim %.2f 0.1 stat 2>&1 | sed -n 's/RMS *amplitude: *//p'", name,
                          seconds - 0.05)));
    }

    // Moves the position with the Goto dialog.
    void Goto(const std::string& timecode, const std::string& screenshot = "") {
        editor.Command(IDM_GOTO);
        const HWND dialog = editor.WaitForDialog("Goto");
        editor.SetText(dialog, IDC_GOTO_POSITION, timecode);
        if (!screenshot.empty()) editor.SaveScreenshot(screenshot, dialog);
        editor.Close(dialog, IDOK);
    }

    // The position that the Goto dialog offers, read in whichever form the field shows it.
    int PositionByGoto() {
        editor.Command(IDM_GOTO);
        const HWND dialog = editor.WaitForDialog("Goto");
        const std::string text = test::Editor::Text(dialog, IDC_GOTO_POSITION);
        editor.Close(dialog);
        int hours = 0, minutes = 0, seconds = 0, frames = 0;
        if (text.find(':') == std::string::npos) return std::stoi(text);
        EXPECT_EQ(std::sscanf(text.c_str(), "%d:%d:%d:%d", &hours, &minutes, &seconds, &frames), 4) << text;
        return ((hours * 60 + minutes) * 60 + seconds) * 25 + frames;
    }

    test::Editor editor;
    HWND video = nullptr;
    HWND audio = nullptr;
    HWND ruler = nullptr;
};

TEST_F(Timeline, TrimsRipplesAndUndoes) {
    Start(4);
    Drop(50);
    Drop(150);
    ExpectLinked({{50, 100, 0}, {150, 100, 0}});

    Drag(OutEdge(150), OutEdge(125));
    ExpectLinked({{50, 75, 0}, {150, 100, 0}});
    // Out 2990 on both halves: the first clip's pictures stop after its frame 74, and its sound with them.
    const std::vector<int> numbers = Export();
    ASSERT_EQ(numbers.size(), 250u);
    EXPECT_EQ(std::vector(numbers.begin() + 50, numbers.begin() + 125), Counting(0, 75));
    EXPECT_EQ(std::vector(numbers.begin() + 150, numbers.end()), Counting(0, 100));
    EXPECT_NEAR(Level("out", 4.9) / Level("out", 3), 1, 0.03);
    EXPECT_LT(Level("out", 5.1) / Level("out", 3), 0.01);
    editor.Key('Z', {VK_CONTROL});
    editor.Command(IDM_RIPPLE_MODE);
    Drag(OutEdge(150), OutEdge(125));
    ExpectLinked({{50, 75, 0}, {125, 100, 0}});
    editor.Key('Z', {VK_CONTROL});
    ExpectLinked({{50, 100, 0}, {150, 100, 0}});
}

// With room for two records, a refused edit neither takes one of their places nor becomes an undo itself.
TEST_F(Timeline, ARefusedTrimLeavesTheHistoryAsItWas) {
    editor.WriteSetting("COMPOSITION", "UndoLevel", "1");
    Start(4, false);
    Drop(50);
    Drag(OutEdge(150), OutEdge(125));
    Drag(OutEdge(125), OutEdge(110));
    EXPECT_EQ(Items(video), (Spans{{50, 60, 0}}));

    // The clip's in point is at the start of its movie: nothing lies before it.
    editor.Key(VK_LEFT, {VK_SHIFT});
    editor.Key(VK_LEFT, {VK_SHIFT});
    // A press on an edge that goes nowhere trims nothing either.
    editor.Click(video, {At(50).x + 2, 20});
    EXPECT_EQ(Items(video), (Spans{{50, 60, 0}}));
    editor.Key('Z', {VK_CONTROL});
    EXPECT_EQ(Items(video), (Spans{{50, 75, 0}}));
    editor.Key('Z', {VK_CONTROL});
    EXPECT_EQ(Items(video), (Spans{{50, 100, 0}}));
}

// An undo leaves the cursor where it is, and changes what lies under it. Each frame's number is its
// brightness.
TEST_F(Timeline, ThePlaybackMonitorShowsTheFrameAtTheCursorAfterAnUndoAndAFailedOpen) {
    Start(4, false);
    Drop(0);
    Drop(20, 1);
    editor.WaitForPlaybackColour(0, 0, 0, 2);
    editor.Key('Z', {VK_CONTROL});
    EXPECT_EQ(Items(video), (Spans{{0, 100, 0}}));
    editor.WaitForPlaybackColour(20, 20, 20, 2);

    test::WriteBytes("broken.vxx", media::AsBytes("not a project"));
    editor.Command(IDM_OPEN_PROJECT);
    editor.AnswerMessage("", IDNO);
    editor.ChooseFile(test::Scratch("broken.vxx"));
    editor.AnswerMessage("");
    editor.WaitForPlaybackColour(0, 0, 0, 2);
}

// An export leaves the cursor at the last frame that it wrote, and draws no picture there itself.
TEST_F(Timeline, ThePlaybackMonitorShowsTheFrameAtTheCursorAfterAnExport) {
    Start(4, false);
    Drop(0);
    editor.WaitForPlaybackColour(0, 0, 0, 2);
    Export();
    EXPECT_EQ(PositionByGoto(), 99);
    editor.WaitForPlaybackColour(99, 99, 99, 2);
    editor.SaveScreenshot("playback_after_export");
}

// The final files closed while the thumbnails are in use, and opened again, are open when the final files
// are used again.
TEST_F(Timeline, AClipOpensInTheChosenModeWhateverWasToggledBefore) {
    Start(4, false);
    Drop(0);
    editor.Key('T', {VK_SHIFT});
    editor.Command(IDM_OPEN_FINAL_FILES);
    editor.Command(IDM_OPEN_FINAL_FILES);
    editor.Key('F', {VK_SHIFT});
    EXPECT_EQ(Export(), Counting(0, 100));
}

// A clip whose file was gone when the project was saved is offline in that file; once the file is back, the
// project opens it again.
TEST_F(Timeline, AProjectWithAClipSavedOfflineOpensItsFileAgain) {
    Start(4, false);
    Drop(0);
    const std::string movie = test::Scratch("movie.avi"), away = test::Scratch("away.avi");
    // With the final files closed the file can go; opening them again looks for it, and it is left unopened.
    editor.Command(IDM_OPEN_FINAL_FILES);
    ASSERT_TRUE(MoveFileA(movie.c_str(), away.c_str()));
    editor.Command(IDM_OPEN_FINAL_FILES);
    editor.AnswerMessage("Unable to find this file", IDNO);
    editor.Command(IDM_SAVE_PROJECT);
    editor.ChooseFile(test::Scratch("film"));
    editor.WaitUntil("the project's name",
                     [&] { return test::Editor::Text(editor.Main()).find("film") != std::string::npos; });

    ASSERT_TRUE(MoveFileA(away.c_str(), movie.c_str()));
    editor.Command(IDM_NEW_PROJECT);
    editor.Close(editor.WaitForDialog(), IDCANCEL);
    editor.Command(IDM_RECENT_FIRST);
    editor.WaitUntil("the clip on the timeline", [&] { return !Items(video).empty(); });
    EXPECT_EQ(Export(), Counting(0, 100));
}

TEST_F(Timeline, SlipsWithTheLengthLockedInTheFloater) {
    Start(4, false);
    Drop(0);
    Drag(OutEdge(100), OutEdge(75));
    editor.Click(video, At(20));
    editor.Click(editor.Control(editor.Find("ItemChanges"), corvel::IDC_TRIM_LOCK_LENGTH));

    // The edge stays and the pictures pass under it, as far as the movie has any. The pointer goes back to
    // the edge at each step, so each drag makes one step.
    for (const auto& [frames, first] : {std::pair(20, 20), {20, 25}}) {
        editor.MoveMouse(video, OutEdge(75));
        editor.MouseDown();
        editor.MoveMouse(video, OutEdge(75 + frames));
        editor.MouseUp();
        EXPECT_EQ(Items(video), (Spans{{0, 75, 0}})) << first;
        EXPECT_EQ(Export("slip" + std::to_string(first)), Counting(first, 75));
    }
    editor.Key('Z', {VK_CONTROL});
    EXPECT_EQ(Export("undone"), Counting(20, 75));
}

TEST_F(Timeline, CutsAndRollsWithoutBreakingTheFrames) {
    Start(4);
    Drop(0);
    editor.Key('R', {VK_CONTROL});
    editor.Click(video, At(40));
    ExpectLinked({{0, 40, 0}, {40, 60, 0}});

    editor.Click(video, At(20));
    editor.Click(video, At(70), {VK_CONTROL});
    Drag(OutEdge(40), OutEdge(60));
    ExpectLinked({{0, 60, 0}, {60, 40, 0}});
    EXPECT_EQ(Export(), Counting(0, 100));

    editor.Click(video, At(150));
    Drag(At(70), At(130));
    ExpectLinked({{0, 60, 0}, {120, 40, 0}});
}

TEST_F(Timeline, FitsADropIntoAGapAndRestacks) {
    Start(10);
    Drop(100);
    Drop(0);
    EXPECT_EQ(Items(video).front(), (Span{0, 100, 0}));

    Drag(At(20), At(80), {VK_MENU});
    ASSERT_EQ(Items(audio).size(), 2u);
    EXPECT_EQ(Items(audio).front(), (Span{60, 100, 0}));
    EXPECT_EQ(Items(video).back()[2], 1);
}

TEST_F(Timeline, PastesWhereTheMarkerIsDragged) {
    Start(2);
    Drop(0);
    editor.Key('C', {VK_CONTROL});
    editor.Command(IDM_PASTE);
    editor.Key(VK_ESCAPE);
    EXPECT_TRUE(editor.FindAll("PasteWnd").empty());

    editor.Command(IDM_PASTE);
    Drag(At(1), At(100, 1));
    editor.Key(VK_RETURN);
    EXPECT_EQ(Items(video), (Spans{{0, 50, 0}, {100, 50, 1}}));
    EXPECT_EQ(Items(audio), (Spans{{0, 50, 0}, {100, 50, 0}}));
}

TEST_F(Timeline, ChangesSpeed) {
    Start(4, false);
    Drop(0);
    editor.Command(IDM_CHANGE_SPEED);
    const HWND dialog = editor.WaitForDialog("Change video speed");
    EXPECT_EQ(test::Editor::Text(dialog, IDC_SPEED_RATE), "25.000000");
    editor.SetText(dialog, IDC_SPEED_LENGTH, "0:00:02:00");
    EXPECT_EQ(test::Editor::Text(dialog, IDC_SPEED_RATE), "50.000000");
    editor.SaveScreenshot("change_speed", dialog);
    editor.Close(dialog, IDOK);
    EXPECT_EQ(Items(video), (Spans{{0, 50, 0}}));
    const std::vector<int> numbers = Export();
    ASSERT_EQ(numbers.size(), 50u);
    EXPECT_EQ(numbers[30], 60);
}

TEST_F(Timeline, GoesShuttlesAndKeepsMarkers) {
    Start(4);
    Drop(0);
    editor.Click(video, At(150));
    Goto("0:00:02:10", "goto");
    EXPECT_EQ(PositionByGoto(), 60);

    editor.Command(IDM_FORWARD_8X);
    const HWND bar = editor.Control(editor.Composition(), IDM_SHUTTLE_BAR);
    editor.WaitUntil("the shuttle to rest at the end",
                     [&] { return SendMessageA(bar, SBM_GETPOS, 0, 0) == 7; });
    EXPECT_EQ(PositionByGoto(), 100);

    const int band = win::ClientRect(ruler).bottom - 5;
    editor.Drag(ruler, {At(50).x, band}, ruler, {At(125).x, band});
    editor.Command(IDM_PERIODIC_MARKERS);
    HWND dialog = editor.WaitForDialog("Add periodic markers");
    editor.SetText(dialog, IDC_PERIODIC_INTERVAL, "0:00:01:00");
    editor.SaveScreenshot("periodic_markers", dialog);
    editor.Close(dialog, IDOK);

    // The first marker is carried off the ruler, and the second to another frame.
    const int flags = band - 10;
    editor.Drag(ruler, {At(50).x, flags}, ruler, {At(50).x, band + 40});
    editor.Drag(ruler, {At(75).x, flags}, ruler, {At(30).x, flags});
    editor.Command(IDM_EDIT_MARKERS);
    dialog = editor.WaitForDialog("Edit markers");
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_MARKERS_LIST, LB_GETCOUNT, 0, 0), 2);
    editor.Press(dialog, IDC_MARKERS_GOTO);
    editor.SaveScreenshot("edit_markers", dialog);
    editor.Close(dialog, IDOK);
    EXPECT_EQ(PositionByGoto(), 30);
}

TEST_F(Timeline, CrossfadesWithTheEnvelopeThatSoxMeasures) {
    Start(4);
    Drop(0);
    Drop(50, 1);
    // Two ramps of a tone in phase add up to one steady tone; without them the overlap is twice as loud.
    editor.Click(audio, At(20));
    editor.Click(audio, At(130, 1), {VK_CONTROL});
    editor.Command(IDM_AUDIO_CROSSFADE);
    editor.Command(IDM_SHOW_WAVEFORM);
    editor.SaveScreenshot("crossfade", editor.Composition());
    Export();
    const double full = Level("out", 1);
    for (const double seconds : {2.5, 3.0, 3.5, 5.0})
        EXPECT_NEAR(Level("out", seconds) / full, 1, 0.03) << seconds;

    // With the later clip moved away, each ramp stands alone.
    Drag(At(70, 1), At(145, 1));
    Export("apart");
    for (const auto& [seconds, gain] :
         {std::pair(2.5, 0.75), {3.5, 0.25}, {5.5, 0.25}, {6.5, 0.75}, {8.0, 1.0}}) {
        EXPECT_NEAR(Level("apart", seconds) / full, gain, 0.05) << seconds;
    }
}

TEST_F(Timeline, FadesAndZoomsWithTheRightButton) {
    editor.WriteSetting("COMPOSITION", "ShowTansparencyOn", "1");
    Start(4);
    Drop(0);
    editor.Drag(video, At(40), video, At(50), {VK_SHIFT, VK_CONTROL}, VK_RBUTTON);
    const std::vector<int> numbers = Export();
    ASSERT_EQ(numbers.size(), 100u);
    EXPECT_EQ(numbers[40], 40);
    EXPECT_NEAR(numbers[75], 75 / 2, 3);

    editor.Drag(video, At(150), video, At(130), {}, VK_RBUTTON);
    ExpectLinked({{-20, 100, 0}});
    editor.Command(IDM_ZOOM_UNDO);
    ExpectLinked({{0, 100, 0}});

    editor.Drag(video, At(130, 1), video, At(0, 1), {VK_CONTROL}, VK_RBUTTON);
    EXPECT_TRUE(Items(video).empty());
    editor.Command(IDM_ZOOM_UNDO);
    ExpectLinked({{0, 100, 0}});
}

TEST_F(Timeline, AnEffectTakesTheSpanOfTheClipAboveIt) {
    editor.WriteSetting("COMPOSITION", "ChangeParamsOnDrop", "0");
    editor.WriteSetting("COMPOSITION", "ShowByEndPictures", "0");
    Start(4);
    Drop(50);
    editor.AddFile(editor.Folder() + "EFFECTS\\fadeblack.vfx", IDM_ADD_EFFECTS);
    const auto pictures = editor.FindAll("ItemPicture");
    editor.Drag(pictures.at(2), {8, 8}, video, At(90, 1));
    EXPECT_EQ(Items(video), (Spans{{50, 100, 0}, {50, 100, 1}}));

    editor.Command(IDM_ADD_MARKER);
    editor.MoveMouse(editor.Find("ItemPicture"), {8, 8});
    editor.MouseDown();
    for (const int frame : {190, 200}) editor.MoveMouse(video, At(frame));
    editor.SaveScreenshot("effect_and_drop_ghost", editor.Composition());
    editor.MouseUp();

    editor.Command(IDM_CHANGE_SELECTION);
    HWND dialog = editor.WaitForDialog("Change selection");
    const std::string selected = test::Editor::Text(dialog, IDC_SELECTION_START);
    editor.SetText(dialog, IDC_SELECTION_START, "0:00:03:00");
    EXPECT_EQ(test::Editor::Text(dialog, IDC_SELECTION_LENGTH), "0:00:02:00 ");
    editor.SaveScreenshot("change_selection", dialog);
    editor.Close(dialog);
    // The selection follows the fields as they are typed, and Cancel gives the one before them back.
    editor.Command(IDM_CHANGE_SELECTION);
    dialog = editor.WaitForDialog("Change selection");
    EXPECT_EQ(test::Editor::Text(dialog, IDC_SELECTION_START), selected);
    editor.Close(dialog);
}

// Over a place that an item holds, the help line says why the effect will not go there; over a free one it
// is clear again. Only the help line changes: the last good ghost stays where it was. The line is judged by
// its width against that of another help line, the one that a sound over the video rows brings.
TEST_F(Timeline, AnEffectOverAHeldPlaceSaysWhyItDoesNotGoThere) {
    editor.WriteSetting("COMPOSITION", "ChangeParamsOnDrop", "0");
    Start(4);
    Drop(50);
    editor.AddFile(editor.Folder() + "EFFECTS\\fadeblack.vfx", IDM_ADD_EFFECTS);
    const HWND frame = editor.Composition();
    // The span of the columns of the help line, in the right half of the frame's top strip, that differ
    // between two looks.
    const auto differing = [&](const test::Picture& a, const test::Picture& b) {
        const int strip = win::RectInParent(ruler).top;
        std::vector<int> columns;
        for (int x = a.width / 2; x < a.width; ++x) {
            for (int y = 0; y < strip; ++y) {
                if (std::memcmp(a.At(x, y), b.At(x, y), 3) != 0) {
                    columns.push_back(x);
                    break;
                }
            }
        }
        return columns.empty() ? 0 : columns.back() - columns.front();
    };
    test::Ffmpeg("-f lavfi -i sine=1000:r=44100 -t 2 tone.wav");
    editor.AddFile(test::Scratch("tone.wav"));
    const std::vector<HWND> binItems = editor.FindAll("ItemPicture");
    const std::vector<HWND> titles = editor.FindAll("ItemTitle");
    const auto titled = [&](const std::string& title) {
        for (size_t i = 0; i < titles.size(); ++i) {
            if (media::StartsWithNoCase(test::Editor::Text(titles[i]), title)) return binItems.at(i);
        }
        throw std::runtime_error("no bin item " + title);
    };
    const auto hold = [&](HWND item) {
        editor.MoveMouse(item, {8, 8});
        editor.MouseDown();
    };
    const HWND tone = titled("tone");
    hold(tone);
    editor.MoveMouse(video, At(150, 1));
    const test::Picture soundOverVideo = editor.Capture(frame);
    editor.MoveMouse(tone, {8, 8});
    editor.MouseUp();

    hold(titled("From black"));
    editor.MoveMouse(video, At(150, 1));
    const test::Picture free = editor.Capture(frame);
    editor.MoveMouse(video, At(90, 0));
    const test::Picture held = editor.Capture(frame);
    editor.SaveScreenshot("effect_over_a_held_place", frame);
    editor.MoveMouse(video, At(151, 1));
    const test::Picture freeAgain = editor.Capture(frame);
    editor.MouseUp();
    EXPECT_EQ(differing(free, freeAgain), 0);

    const std::string line = "An item holds this place: drop onto a free row";
    const std::string other = "Cannot drop audio in the video section of the composition window";
    LOGFONTA font = kDefaultInterfaceFont;
    media::CopyText(font.lfFaceName, "Tahoma");
    const win::Font measuring(CreateFontIndirectA(&font));
    const win::MeasuringDc dc;
    const win::Selection chosen(dc, measuring.Get());
    const double expected = static_cast<double>(win::TextSize(dc, line).cx) / win::TextSize(dc, other).cx;
    const int otherWidth = differing(free, soundOverVideo);
    ASSERT_GT(otherWidth, 100);
    EXPECT_NEAR(static_cast<double>(differing(free, held)) / otherWidth, expected, 0.03);
}

// Zoomed out until a clip is a sliver of a few pixels, its section draws it and takes its clicks.
TEST_F(Timeline, ASliverOfAClipIsDrawnSelectedAndMovedByItsSection) {
    Start(4);
    Drop(0);
    for (int level = 4; level < 16; ++level) editor.Command(IDM_ZOOM_OUT);
    EXPECT_TRUE(Items(video).empty());
    EXPECT_TRUE(Items(audio).empty());

    // The columns near the left end where row 0 differs from the empty row 1, and the colour of the first,
    // in the section's coordinates. The display may show a window a few pixels from where the window says
    // it is, so columns are only compared with each other.
    const auto sliver = [&](HWND section) {
        editor.Capture(section);
        const test::Picture screen = test::Screenshot();
        const RECT area = win::WindowRect(section);
        const auto colour = [&](int x, int row) {
            const uint8_t* pixel = screen.At(x, area.top + row * kRowPitch + 15);
            return RGB(pixel[2], pixel[1], pixel[0]);
        };
        std::vector<int> columns;
        for (int x = area.left - 8; x < area.left + 100; ++x) {
            if (colour(x, 0) != colour(x, 1)) columns.push_back(x - area.left);
        }
        return std::pair(columns, columns.empty() ? CLR_INVALID : colour(area.left + columns[0], 0));
    };
    const auto [columns, dropped] = sliver(video);
    ASSERT_GE(columns.size(), 1u);
    EXPECT_LE(columns.size(), 3u);
    EXPECT_EQ(sliver(audio).first, columns);

    // Unselected, it shows its face; pressed, it is selected and framed again.
    editor.Click(video, {600, 15});
    const COLORREF plain = sliver(video).second;
    EXPECT_NE(plain, dropped);
    editor.Click(video, {1, 15});
    const auto [pressed, framed] = sliver(video);
    EXPECT_EQ(pressed, columns);
    EXPECT_NE(framed, plain);

    editor.Drag(video, {1, 15}, video, {31, 15});
    const std::vector<int> moved = sliver(video).first;
    ASSERT_FALSE(moved.empty());
    EXPECT_NEAR(moved[0], columns[0] + 30, 3);
    EXPECT_EQ(sliver(audio).first, moved);

    // Given room again, the moved clip and its sound get their windows back.
    editor.Command(IDM_ZOOM_FIT_HORIZONTAL);
    ASSERT_EQ(Items(video).size(), 1u);
    EXPECT_GT(Items(video)[0][0], 0);
    EXPECT_EQ(Items(audio), Items(video));
}

// A busy editor, or a quick hand, may see the whole way from the bin in one move.
TEST_F(Timeline, ADropFromTheBinAfterASingleMoveLands) {
    Start(2);
    editor.MoveMouse(editor.Find("ItemPicture"), {8, 8});
    editor.MouseDown();
    editor.MoveMouse(video, {At(40).x + kPixelsPerFrame, At(40).y});
    editor.MouseUp();
    ExpectLinked({{40, 50, 0}});
}

TEST_F(Timeline, AnInterruptedDragLosesNoItem) {
    Start(2);
    Drop(0);
    const std::function<void()> interruptions[] = {
        [&] { PostMessageA(video, WM_CANCELMODE, 0, 0); },
        [&] { PostMessageA(editor.Main(), WM_TIMER, IDT_AUTOSAVE, 0); },
        [&] { editor.Command(IDM_ADD_MARKER); },
    };
    int frame = 0;
    for (const auto& interrupt : interruptions) {
        editor.MoveMouse(video, At(frame + 10));
        editor.MouseDown();
        frame += 30;
        editor.MoveMouse(video, At(frame + 10));
        interrupt();
        editor.Sync();
        // The drag is over, though the button is still down.
        editor.MoveMouse(video, At(frame + 40));
        editor.MouseUp();
        ExpectLinked({{frame, 50, 0}});
    }
    const std::vector<int> numbers = Export();
    ASSERT_GE(numbers.size(), 50u);
    EXPECT_EQ(std::vector(numbers.end() - 50, numbers.end()), Counting(0, 50));
}

TEST_F(Timeline, AnAutosaveInMidDragHoldsTheDraggedItem) {
    Start(2);
    Drop(0);
    editor.MoveMouse(video, At(10));
    editor.MouseDown();
    editor.MoveMouse(video, At(40));
    PostMessageA(video, WM_CANCELMODE, 0, 0);
    editor.MouseUp();
    editor.MoveMouse(video, At(40));
    editor.MouseDown();
    editor.MoveMouse(video, At(70));
    PostMessageA(editor.Main(), WM_TIMER, IDT_AUTOSAVE, 0);
    const std::string autosave = editor.Folder() + "corvel_c.dat";
    editor.WaitUntil("the autosave", [&] { return win::FileExists(autosave); });
    editor.MoveMouse(video, At(100));
    editor.MouseUp();
    ExpectLinked({{60, 50, 0}});
    editor.Kill();

    editor.Launch();
    editor.Composition();
    editor.Close(editor.WaitForDialog(), IDOK);
    editor.AnswerMessage("exited abnormally", IDYES);
    video = editor.Find("MediaMain");
    audio = editor.Find("SoundsMain");
    editor.Find("MediaWnd");
    ExpectLinked({{60, 50, 0}});
}

TEST_F(Timeline, TrimsToAPointWithShiftAndCtrl) {
    Start(4, false);
    Drop(0);
    // A release right of the press sets the out point there, and one left of it the in point.
    for (const auto& [from, to, span] : {std::tuple(50, 70, Span{0, 70, 0}), {40, 20, Span{20, 50, 0}}}) {
        Drag(At(from), At(to), {VK_SHIFT, VK_CONTROL});
        EXPECT_EQ(Items(video), Spans{span}) << to;
    }
    const std::vector<int> numbers = Export();
    ASSERT_EQ(numbers.size(), 70u);
    EXPECT_EQ(std::vector(numbers.begin() + 20, numbers.end()), Counting(20, 50));
}

TEST_F(Timeline, AMoveScrollsTheViewWhileThePointerIsPastItsEnd) {
    Start(2, false);
    Drop(0);
    // The view scrolls no further than the end of what is not dragged.
    Drop(150);
    const POINT grip = At(10);
    const POINT beyond{win::ClientRect(video).right + 12, grip.y};
    const HWND bar = editor.Control(editor.Composition(), IDC_TIME_SCROLL);
    const auto scrolled = [&, origin = SendMessageA(bar, SBM_GETPOS, 0, 0)] {
        return SendMessageA(bar, SBM_GETPOS, 0, 0) - origin;
    };
    editor.MoveMouse(video, grip);
    editor.MouseDown();
    editor.MoveMouse(video, beyond);
    editor.WaitUntil("the view to scroll", [&] { return scrolled() > 0; });
    const LRESULT step = scrolled();
    editor.WaitUntil("the view to scroll on", [&] { return scrolled() >= 5 * step; });
    editor.MouseUp();
    // Further than the pointer could take it in the first view.
    const int reachable = (beyond.x - grip.x) / kPixelsPerFrame + 10;
    const std::vector<int> numbers = Export();
    ASSERT_GT(numbers.size(), reachable + 50u);
    EXPECT_EQ(std::vector(numbers.end() - 50, numbers.end()), Counting(0, 50));
}

TEST_F(Timeline, EditsAnOpacityGraphWithTheRightButton) {
    editor.WriteSetting("COMPOSITION", "ShowTansparencyOn", "1");
    Start(4, false);
    Drop(0);
    editor.Click(video, At(20));
    editor.Click(editor.Control(editor.Find("ItemFloater"), IDM_FLOATER_VIDEO_PAGE));
    editor.Click(editor.Control(editor.Find("ItemVideo"), corvel::IDC_VIDEO_PAGE_LOCK));

    // The pictures are as bright as their numbers, over black: the opacity scales them.
    const auto brightness = [&](const std::string& name, int frame) { return Export(name).at(frame); };
    const POINT half{At(50).x, 15};
    editor.Click(video, half, {VK_CONTROL}, VK_RBUTTON);
    EXPECT_NEAR(brightness("added", 50), 25, 2);
    EXPECT_NEAR(brightness("added2", 90), 81, 3);

    editor.Drag(video, half, video, {At(60).x, 28}, {}, VK_RBUTTON);
    editor.SaveScreenshot("opacity_point", editor.Composition());
    EXPECT_LE(brightness("dragged", 60), 6);
    EXPECT_GT(brightness("dragged2", 50), 6);

    editor.Click(video, {At(60).x, 28}, {VK_SHIFT}, VK_RBUTTON);
    EXPECT_EQ(brightness("deleted", 60), 60);
    editor.Key('Z', {VK_CONTROL});
    EXPECT_LE(brightness("undone", 60), 6);
}

TEST_F(Timeline, EditsAVolumeGraphWithTheRightButton) {
    editor.WriteSetting("COMPOSITION", "ShowVolumeOn", "1");
    Start(4);
    Drop(0);
    editor.Click(audio, At(20));
    editor.Click(editor.Control(editor.Find("ItemFloater"), IDM_FLOATER_AUDIO_PAGE));
    const HWND page = editor.Find("ItemAudio");
    // The first lock is the left volume graph's; the right graph stays locked and follows the left one.
    editor.Click(editor.Control(page, corvel::IDC_AUDIO_LOCK));
    editor.SaveScreenshot("audio_page_unlocked", editor.Find("ItemFloater"));

    // The left channel's level two seconds in. Its graph has the upper half of the stereo item.
    const auto left = [&](const std::string& name) {
        Export(name);
        return std::stod(test::Shell(
            media::Format("sox %s.wav -n remix 1 trim 1.95 0.1 stat 2>&1 | sed -n 's/RMS *amplitude: *//p'",
                          name.c_str())));
    };
    const double full = left("before");
    const POINT onTheLine{At(50).x, 3};
    const POINT low{At(50).x, 14};
    editor.Click(audio, onTheLine, {VK_CONTROL}, VK_RBUTTON);
    editor.Drag(audio, onTheLine, audio, low, {}, VK_RBUTTON);
    editor.SaveScreenshot("volume_point", editor.Composition());
    EXPECT_LT(left("lowered") / full, 0.3);

    editor.Click(audio, low, {VK_SHIFT}, VK_RBUTTON);
    EXPECT_NEAR(left("deleted") / full, 1, 0.03);
    editor.Key('Z', {VK_CONTROL});
    EXPECT_LT(left("undone") / full, 0.3);
}

TEST_F(Timeline, PicksTheSourcesOfAnEffectWithItsButton) {
    editor.WriteSetting("COMPOSITION", "ChangeParamsOnDrop", "0");
    editor.WriteSetting("COMPOSITION", "ShowByEndPictures", "0");
    Start(4, false);
    Drop(0);
    Drop(150);
    editor.AddFile(editor.Folder() + "EFFECTS\\fadeblack.vfx", IDM_ADD_EFFECTS);
    const HWND effectInBin = editor.FindAll("ItemPicture").at(1);
    editor.Drag(effectInBin, {8, 8}, video, At(90, 1));
    const std::vector<HWND> items = editor.FindAll("MediaWnd", video);
    ASSERT_EQ(items.size(), 3u);
    const HWND first = items[0], second = items[1], effect = items[2];
    // An input shows a label at its left end, over the grey of the pictures.
    const auto labelled = [&](HWND window) {
        const test::Picture picture = editor.Capture(window);
        const uint8_t* pixel = picture.At(10, picture.height / 2 - 6);
        return pixel[0] != pixel[2];
    };
    editor.Click(effect, {100, 5});
    EXPECT_TRUE(labelled(first));
    EXPECT_FALSE(labelled(second));

    const auto pick = [&](HWND effect, HWND input) {
        editor.Click(editor.Control(effect, IDM_PICK_SOURCE));
        editor.Click(input, {100, 5});
    };
    pick(effect, second);
    EXPECT_TRUE(labelled(second));
    editor.SaveScreenshot("picked_sources", editor.Composition());
    pick(effect, first);
    EXPECT_FALSE(labelled(first));
    EXPECT_TRUE(labelled(second));

    // An effect on the effect cannot become its source.
    editor.Drag(effectInBin, {8, 8}, video, At(90, 2));
    const HWND upper = editor.FindAll("MediaWnd", video).back();
    editor.Click(upper, {100, 5});
    editor.Click(effect, {100, 5});
    pick(effect, upper);
    editor.AnswerMessage("Circular references are not allowed");
    editor.Click(upper, {100, 5});
    editor.SaveScreenshot("effect_on_effect", editor.Composition());
}

TEST_F(Timeline, TheSplitBarSharesTheHeightBetweenTheSections) {
    Start(2);
    const HWND frame = editor.Composition();
    const HWND bar = editor.Find("AVSplitGrab", frame);
    const auto top = [&](HWND window) { return static_cast<int>(win::RectInParent(window).top); };
    const int sectionsTop = top(video);
    const int lowest = top(audio) + win::ClientRect(audio).bottom;
    editor.Drag(bar, test::Editor::Middle(bar), bar, {test::Editor::Middle(bar).x, 40});
    EXPECT_EQ(top(audio), top(bar) + 4);
    EXPECT_GT(win::ClientRect(video).bottom, 100);
    EXPECT_LT(top(audio), lowest - 10);
    editor.SaveScreenshot("split_lowered", frame);

    // Near the top there is no video section left.
    editor.Drag(bar, test::Editor::Middle(bar), frame, {test::Editor::Middle(bar).x, sectionsTop + 5});
    editor.WaitUntil("the video rows to go", [&] { return !IsWindowVisible(video) || top(video) < 0; });
    EXPECT_EQ(top(audio), sectionsTop);
    editor.SaveScreenshot("split_at_top", frame);
}

TEST_F(Timeline, ModifiesAMarkerFromItsFlag) {
    Start(4);
    Drop(0);
    Goto("0:00:02:00");
    editor.Command(IDM_ADD_MARKER);

    const int flags = win::ClientRect(ruler).bottom - 15;
    editor.Click(ruler, {At(50).x, flags}, {}, VK_RBUTTON);
    HWND dialog = editor.WaitForDialog("Modify marker");
    editor.SetText(dialog, IDC_MARKER_POSITION, "0:00:03:00");
    editor.SetText(dialog, IDC_MARKER_NOTES, "Kiss");
    editor.SaveScreenshot("modify_marker", dialog);
    editor.Close(dialog, IDOK);

    editor.Command(IDM_EDIT_MARKERS);
    dialog = editor.WaitForDialog("Edit markers");
    // The line itself does not cross to this process, but its length does.
    const std::string line = "0    \t0:00:03:00     \tKiss";
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_MARKERS_LIST, LB_GETTEXTLEN, 0, 0), LRESULT(line.size()));
    editor.SaveScreenshot("modified_marker", dialog);
    editor.Press(dialog, IDC_MARKERS_GOTO);
    editor.Close(dialog, IDOK);
    EXPECT_EQ(PositionByGoto(), 75);
}

}  // namespace
