// Playing and scrubbing in the real editor, judged by what the screen shows and the sound server hears.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/composition/resource.h"
#include "libs/media/text.h"
#include "libs/win/gdi.h"
#include "libs/win/handle.h"
#include "libs/win/window.h"
#include "tests/fakes/direct_draw_counts.h"
#include "tests/support/compare.h"
#include "tests/support/editor/editor_driver.h"
#include "tests/support/folders.h"
#include "tests/support/frame_numbers.h"
#include "tests/support/messages.h"

namespace {

using test::Editor;

// Wine's choice of module for the editor, which it reads as each program starts.
constexpr char kOverrides[] = "Software\\Wine\\AppDefaults\\corvel.exe";

struct Display {
    const char* name;
    const char* method;  // as stored
    // Wine's DirectDraw gives way to GDI; the stand-in for the system's draws, and counts what it shows.
    bool standIn;
};

class EditorPlayback : public testing::TestWithParam<Display> {
protected:
    EditorPlayback() {
        if (GetParam().standIn) UseStandInDirectDraw();
        test::Ffmpeg(test::FrameNumberedSource(192, 128, 30) + " -f lavfi -i sine=f=440:r=48000 -t 8 -ac 2 " +
                     "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le clip.avi");
        // The floater is open, as at a first start, so a step moves its Trim page and shows the clip alone.
        editor.WriteSetting("DDRAWSINK", "CurUsage", GetParam().method);
        editor.WriteSetting("SOFTWARE_MJPEG_WRITER", "Width", "192");
        editor.WriteSetting("SOFTWARE_MJPEG_WRITER", "Height", "128");
        editor.Start();
        editor.AddFile(test::Scratch("clip.avi"));
        const HWND picture = editor.FindAll("ItemPicture").at(1);  // its sound comes first
        editor.Drag(picture, Editor::Middle(picture), editor.Find("MediaMain"), {0, 10});
        editor.Find("MediaWnd");
    }

    ~EditorPlayback() override {
        if (!GetParam().standIn) return;
        editor.Kill();
        RegDeleteTreeA(HKEY_CURRENT_USER, kOverrides);
        if (counts_) UnmapViewOfFile(counts_);
    }

    // Loaded from the program's folder in place of Wine's own, as another maker's DirectDraw would be.
    void UseStandInDirectDraw() {
        ASSERT_TRUE(
            CopyFileA(test::Fake("ddraw.dll").c_str(), (editor.Folder() + "ddraw.dll").c_str(), FALSE));
        ASSERT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, (std::string(kOverrides) + "\\DllOverrides").c_str(),
                                  "ddraw", REG_SZ, "native,builtin", sizeof "native,builtin"),
                  ERROR_SUCCESS);
        countsMapping_.Reset(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                sizeof(test::DirectDrawCounts), test::kDirectDrawCountsName));
        ASSERT_TRUE(countsMapping_);
        counts_ = static_cast<const test::DirectDrawCounts*>(
            MapViewOfFile(countsMapping_.Get(), FILE_MAP_READ, 0, 0, 0));
        ASSERT_NE(counts_, nullptr);
    }

    // What the stand-in display showed by the chosen method: blits, or flips of the overlay.
    LONG StandInFrames() const {
        return std::string_view(GetParam().method) == "2" ? counts_->blits : counts_->flips;
    }

    HWND Monitor() {
        HWND monitor = nullptr;
        editor.WaitUntil("the monitor",
                         [&] { return (monitor = FindWindowA("Preview", "Playback")) != nullptr; });
        return monitor;
    }

    int Shown() { return test::FrameNumberIn(editor.Capture(Monitor())); }

    void WaitForFrame(int frame) {
        editor.WaitUntil(media::Format("frame %d", frame), [&] { return Shown() == frame; });
    }

    void Goto(const char* position) {
        editor.Command(IDM_GOTO);
        const HWND dialog = editor.WaitForDialog();
        editor.SetText(dialog, IDC_GOTO_POSITION, position);
        editor.Close(dialog, IDOK);
    }

    bool IsPlaying() { return Editor::Text(editor.Control(editor.Composition(), IDM_PLAY)) == "Stop"; }

    Editor editor;
    win::Handle countsMapping_;
    const test::DirectDrawCounts* counts_ = nullptr;
};

TEST_P(EditorPlayback, PlayShowsRisingFramesWithSoundAndLeavesTheLastOne) {
    Goto("0:00:00.00");
    WaitForFrame(0);
    test::SoundRecorder recorder;
    const LONG shownBefore = GetParam().standIn ? StandInFrames() : 0;
    editor.Command(IDM_PLAY_PROJECT);
    std::vector<int> seen;
    editor.WaitUntil("the end", [&] {
        seen.push_back(Shown());
        return !IsPlaying();
    });
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_TRUE(std::ranges::is_sorted(seen) && seen.front() != test::kNoFrameNumber)
        << testing::PrintToString(seen);
    EXPECT_GE(seen.size(), 4u);
    EXPECT_GT(test::ToneLevel(recorder.Stop(), 2, 48000, 440), 0.01);
    // Every frame seen came through the chosen display, which showed many more than were looked at.
    if (GetParam().standIn) {
        EXPECT_GT(StandInFrames() - shownBefore, std::ssize(seen) + 100);
    }

    const int last = Shown();
    EXPECT_GT(last, 200);
    SetWindowPos(Monitor(), nullptr, 0, 0, 500, 380, SWP_NOMOVE | SWP_NOZORDER);
    WaitForFrame(last);
    editor.SaveScreenshot("after_play");
}

TEST_P(EditorPlayback, GotoAndScrubbingShowTheirFrameWhichOutlastsItsMonitor) {
    Goto("0:00:01.20");
    WaitForFrame(50);
    {
        const RECT area = win::WindowRect(Monitor());
        const win::OwnedWindow cover(CreateWindowExA(
            WS_EX_TOPMOST | WS_EX_NOACTIVATE, "STATIC", "", WS_POPUP | WS_VISIBLE, area.left, area.top,
            win::Width(area), win::Height(area), nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(test::WaitUntil([&] { return Shown() == test::kNoFrameNumber; }));
        editor.Command(IDM_STEP_FORWARD);
        for (int look = 0; look < 3; ++look)
            EXPECT_EQ(Shown(), test::kNoFrameNumber) << "drawn over another window";
    }
    ASSERT_TRUE(test::WaitUntil([&] { return Shown() == 51; }));

    editor.Command(IDM_SHOW_PLAY_MONITOR);
    editor.Command(IDM_SHOW_PLAY_MONITOR);
    WaitForFrame(51);

    const HWND ruler = editor.Find("TimeLineWnd");
    editor.Drag(ruler, {200, 8}, ruler, {400, 8});
    editor.WaitUntil("a later frame", [&] { return Shown() > 100; });
}

INSTANTIATE_TEST_SUITE_P(Displays, EditorPlayback,
                         testing::Values(Display{"Gdi", "0", false}, Display{"Blit", "2", true},
                                         Display{"Overlay", "1", true}),
                         [](const testing::TestParamInfo<Display>& info) { return info.param.name; });

}  // namespace
