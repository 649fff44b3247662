// DV output in the real editor: without a device, and a whole print to tape, where the tape window runs the
// fake deck while the program plays out through the DV output sink onto the DV camera stand-in, over the
// stand-ins of the system's DV filters.
#include <cmath>
#include <fstream>

#include "editor/composition/resource.h"
#include "libs/media/bytes.h"
#include "plugins/dv/dvoutput/resource.h"
#include "tests/e2e/editor_steps.h"
#include "tests/editor/bins/e2e/bins_fixture.h"
#include "tests/filters/graph.h"

namespace {

constexpr int kPrint = 28;
constexpr int kExit = 18;
constexpr size_t kNtscFrameBytes = 120000;
constexpr int kProgramFrames = 60;  // two seconds at 29.97
constexpr char kRed[] = "FF0000";
constexpr char kBlue[] = "0000FF";

size_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA file{};
    return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &file) ? file.nFileSizeLow : 0;
}

constexpr const char* kInstalledServers[] = {"vidpin.ax", "audpin.ax", "dvtap.ax"};

// The DirectShow filters registered as the installation registers them, and unregistered after, so that no
// later test program on the desk finds them.
class InstalledFilters {
public:
    InstalledFilters() {
        for (const char* server : kInstalledServers) EXPECT_EQ(S_OK, test::RegisterFilterServer(server));
    }
    ~InstalledFilters() {
        for (const char* server : kInstalledServers) test::RegisterFilterServer(server, false);
    }
};

// The camera stand-in plugged in, over the stand-ins of the system's DV filters, and an NTSC DV project, as
// the camera's tape is, played out to it.
class DvCameraEditor : public BinsFixture {
protected:
    DvCameraEditor() {
        EXPECT_TRUE(camera.plugged);
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Width", "720");
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Height", "480");
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "FrameRate", "29970026");
        editor.WriteSetting("DDRAWSINK", "DV Output On", "1");
    }

    ~DvCameraEditor() override { editor.Kill(); }

    const test::PluggedDvCamera camera;
    InstalledFilters filters;

    // In the editor's folder, where it runs.
    static std::string Recording() { return test::Scratch("corvel\\camera.dv"); }
};

class DvPrint : public DvCameraEditor {
protected:
    DvPrint() {
        editor.WriteSetting("DDRAWSINK", "DV Port", "0");
        // The program lies ten seconds into the tape, so that it is inserted rather than crash recorded.
        editor.WriteSetting("OUTPUT_SETTINGS", "TimelineOffset", "10000");

        test::WriteBytes(editor.Folder() + "tape_deck.vxf", test::ReadBytes(test::Fake("tape_deck.vxf")));
        editor.WriteSetting("COMPOSITION", "AllwaysEnableBatchCapture", "1");
        editor.WriteSetting("DeckControl", "Model", "FAKE-DECK-1");
        // The deck counts and runs at the program's rate.
        std::ofstream(editor.Folder() + "tape_deck.ini") << "[FAKE-DECK-1]\nRate=30000/1001\n";

        // The encoder stand-in answers with the frame of the nearest colour among these, in the editor's
        // folder.
        for (const char* colour : {kRed, kBlue, "000000"})
            test::Ffmpeg(media::Format(
                "-f lavfi -i color=c=0x%s:s=720x480 -frames:v 1 -target ntsc-dv -f dv corvel/%s.dv", colour,
                colour));
    }

    // A second of red pictures, then one of blue, with a 1 kHz tone all through.
    void AddProgram() {
        const double half = kProgramFrames / 2 * 1001.0 / 30000;
        test::Ffmpeg(media::Format(
            "-f lavfi -i sine=f=1000:r=48000 -filter_complex \"color=c=red:s=720x480:r=30000/1001:d=%.3f[a];"
            "color=c=blue:s=720x480:r=30000/1001:d=%.3f[b];[a][b]concat=n=2:v=1:a=0[v]\" -map [v] -map 0:a "
            "-ac 2 -t %.3f -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le program.avi",
            half, half, 2 * half));
        editor.AddFile(test::Scratch("program.avi"));
        QuickAdd(0);
    }
};

TEST_F(DvPrint, TheProgramReachesTheTapeFrameForFrameWithItsSound) {
    Start();
    AddProgram();
    // The camera shows what the monitor shows, black past the program's end, until the print plays red.
    editor.Command(IDM_PROJECT_END);
    editor.Command(IDM_PRINT_TO_TAPE_ALL);
    HWND tape = nullptr;
    editor.WaitUntil("the tape window", [&] { return (tape = FindWindowA("TOPCLASS", "Print to Tape")); });
    const size_t before = FileSize(Recording());
    DeleteFileA(test::Scratch("corvel\\dv_mux.wav").c_str());

    editor.Click(GetDlgItem(tape, kPrint));
    editor.AnswerMessage("Is the tape currently in the deck?", IDYES);
    editor.AnswerMessage("Print to tape completed");
    const size_t after = FileSize(Recording());
    editor.Click(GetDlgItem(tape, kExit));
    editor.WaitUntil("the editor to be given back",
                     [&] { return IsWindowEnabled(editor.Main()) && !IsWindow(tape); });

    // The camera keeps its recording open while the editor runs.
    editor.Exit();
    const media::Bytes recorded = test::ReadBytes(Recording());
    ASSERT_GE(recorded.size(), after);
    ASSERT_EQ(0u, (after - before) % kNtscFrameBytes);
    const auto frameOf = [](const char* colour) {
        return test::ReadBytes(test::Scratch(std::string("corvel\\") + colour + ".dv"));
    };
    const media::Bytes red = frameOf(kRed), blue = frameOf(kBlue);
    std::string colours;  // R and B for the program's frames, . for any other
    for (size_t at = before; at + kNtscFrameBytes <= after; at += kNtscFrameBytes) {
        const auto is = [&](const media::Bytes& frame) {
            return std::equal(frame.begin(), frame.end(), recorded.begin() + static_cast<ptrdiff_t>(at));
        };
        colours += is(red) ? 'R' : is(blue) ? 'B' : '.';
    }
    const std::string print = colours.substr(std::min(colours.find('R'), colours.size()));
    ASSERT_EQ(print.size(), size_t{kProgramFrames}) << colours;
    // In order; a busy machine may hold the last red picture in place of the first blue one.
    const size_t firstBlue = print.find('B');
    EXPECT_NEAR(static_cast<double>(firstBlue), kProgramFrames / 2, 1) << colours;
    EXPECT_EQ(print, std::string(firstBlue, 'R') + std::string(kProgramFrames - firstBlue, 'B')) << colours;

    const double programSeconds = kProgramFrames * 1001.0 / 30000;
    const std::string sound = "corvel/dv_mux.wav";
    EXPECT_NEAR(programSeconds, std::stod(test::Shell("soxi -D " + sound)), 1001.0 / 30000)
        << "within a frame";
    EXPECT_NEAR(1000,
                std::stod(test::Shell("sox " + sound +
                                      " -n remix 1 stat -freq 2>&1 | grep '^[0-9]' | sort -gk2 | tail -1")),
                15);
    // Loud in every frame: the audio device's sound, not the silence that stands in for what came too late.
    const std::vector<int16_t> samples = test::DecodeSamples(sound);
    constexpr size_t kFrameSamples = 1601 * 2;
    for (size_t at = 0; at + kFrameSamples <= samples.size(); at += kFrameSamples) {
        double energy = 0;
        for (size_t i = at; i < at + kFrameSamples; ++i)
            energy += static_cast<double>(samples[i]) * samples[i];
        ASSERT_GT(std::sqrt(energy / kFrameSamples), 1000) << "silent in frame " << at / kFrameSamples;
    }
}

class DvOutputWithoutDevice : public BinsFixture {
protected:
    InstalledFilters filters;

    DvOutputWithoutDevice() {
        editor.WriteSetting("DDRAWSINK", "DV Output On", "1");
        editor.WriteSetting("COMPOSITION", "ShowNewProjSettings", "0");
    }
};

// DV output is on at first, and stays on until the user switches it off.
TEST_F(DvOutputWithoutDevice, EachStartAsksForItAndCancelPlaysOnTheDisplayUntilItIsSwitchedOff) {
    const auto startCancelling = [&] {
        editor.Launch();
        // The monitor's first picture opens the output.
        editor.AnswerMessage("could not connect to the Specified DV Device", IDCANCEL);
        editor.Composition();
        editor.Sync();
    };
    startCancelling();
    root = Titled("LibraryWindow", "Root");
    AddMovie("clip.avi", 1);
    QuickAdd(0);
    const auto playing = [&] {
        return test::Editor::Text(editor.Control(editor.Composition(), IDM_PLAY)) == "Stop";
    };
    editor.Command(IDM_PLAY_PROJECT);
    editor.WaitUntil("the program to play", playing);
    // Played through on the display, without asking again.
    editor.WaitUntil("the end", [&] { return !playing(); });
    EXPECT_NE(FindWindowA("Preview", "Playback"), nullptr);
    // The devices dialog, left by OK without a Setup, keeps the choice for the next start.
    const HWND unchanged = test::OpenEditingSettings(editor);
    editor.Click(editor.Control(unchanged, IDOK));
    editor.WaitUntil("the devices to close", [&] { return !IsWindow(unchanged); });
    editor.Sync();
    EXPECT_EQ("1", editor.ReadSetting("DDRAWSINK", "DV Output On"));
    ASSERT_EQ(editor.Exit(), 0u);

    startCancelling();
    editor.Command(IDM_EDITING_SETTINGS);
    const HWND devices = editor.WaitForDialog("ettings");
    editor.Press(devices, IDC_DEVICES_VIDEO_PLAYER_SETUP);
    const HWND output = editor.WaitForDialog("VGA / External");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(output, IDC_OUTPUT_DV))) << "there is no DV device to choose";
    editor.Close(output, IDOK);
    editor.Close(devices, IDOK);
    ASSERT_EQ(editor.Exit(), 0u);

    // Switched off, nothing asks.
    Start();
    editor.AddFile(test::Scratch("clip.avi"));
    QuickAdd(0);
    editor.Command(IDM_PLAY_PROJECT);
    editor.WaitUntil("the program to play", playing);
    editor.WaitUntil("the end", [&] { return !playing(); });
}

// With one camera plugged in and a port beyond it stored, the output takes that camera at every start, and
// its settings show it.
class DvOutputPortBeyondTheCameras : public DvCameraEditor {
protected:
    DvOutputPortBeyondTheCameras() {
        editor.WriteSetting("DDRAWSINK", "DV Port", "3");
        editor.WriteSetting("COMPOSITION", "ShowNewProjSettings", "0");
    }
};

TEST_F(DvOutputPortBeyondTheCameras, EachStartPlaysToTheCameraAndTheSettingsShowIt) {
    Start();
    // The camera opens its recording when the output's graph takes it.
    editor.WaitUntil("the output to take the camera",
                     [] { return GetFileAttributesA(Recording().c_str()) != INVALID_FILE_ATTRIBUTES; });
    editor.Sync();
    const HWND front = editor.FrontDialog();
    ASSERT_FALSE(test::Editor::IsMessageBox(front)) << test::Editor::MessageText(front);
    editor.SaveScreenshot("dv_output_port_beyond_start");

    const HWND devices = test::OpenEditingSettings(editor);
    editor.SaveScreenshot("dv_output_port_beyond_devices", devices);
    editor.Click(editor.Control(devices, IDC_DEVICES_VIDEO_PLAYER_SETUP));
    const HWND output = editor.WaitForDialog("VGA / External");
    editor.SaveScreenshot("dv_output_port_beyond_settings", output);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(output, IDC_OUTPUT_DV)));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(output, IDC_OUTPUT_DV));
    EXPECT_EQ("DV device 0", test::Editor::Text(output, IDC_OUTPUT_PORT));
    editor.Click(editor.Control(output, IDOK));
    editor.WaitUntil("the output settings to close", [&] { return !IsWindow(output); });
    editor.Click(editor.Control(devices, IDOK));
    editor.WaitUntil("the devices to close", [&] { return !IsWindow(devices); });
    EXPECT_EQ("0", editor.ReadSetting("DDRAWSINK", "DV Port"));
    EXPECT_EQ("1", editor.ReadSetting("DDRAWSINK", "DV Output On"));
}

// DV output that the user turns on stays on: a Setup left by Cancel keeps it, in the other quality too, a
// project saved while the display played does not take it back, and neither does a restart.
class DvOutputChosenByTheUser : public DvCameraEditor, protected test::EditorSteps {
protected:
    DvOutputChosenByTheUser() : EditorSteps(editor) {
        editor.WriteSetting("DDRAWSINK", "DV Output On", "0");
        editor.WriteSetting("DDRAWSINK", "DV Port", "0");
        editor.WriteSetting("COMPOSITION", "ShowNewProjSettings", "0");
    }

    // Opens the playback device's Setup from the devices dialog, lets `act` work in it, and ends it with
    // the button.
    void OutputSetup(HWND devices, int button, const std::function<void(HWND)>& act) {
        editor.Click(editor.Control(devices, IDC_DEVICES_VIDEO_PLAYER_SETUP));
        const HWND output = editor.WaitForDialog("VGA / External");
        act(output);
        editor.Click(editor.Control(output, button));
        editor.WaitUntil("the output settings to close", [&] { return !IsWindow(output); });
    }

    void CloseDevices(HWND devices) {
        editor.Click(editor.Control(devices, IDOK));
        editor.WaitUntil("the devices to close", [&] { return !IsWindow(devices); });
        editor.Sync();
    }

    // What the playback device's Setup shows, left by Cancel.
    bool ShowsDvOutput(const std::string& screenshot) {
        const HWND devices = test::OpenEditingSettings(editor);
        bool checked = false;
        OutputSetup(devices, IDCANCEL, [&](HWND output) {
            editor.SaveScreenshot(screenshot, output);
            checked = IsDlgButtonChecked(output, IDC_OUTPUT_DV) == BST_CHECKED;
        });
        CloseDevices(devices);
        return checked;
    }
};

TEST_F(DvOutputChosenByTheUser, CancelAProjectAndARestartKeepIt) {
    Start();
    editor.Key('S', {VK_CONTROL});
    Enter("Save project", test::Scratch("display.vxx"));

    const HWND devices = test::OpenEditingSettings(editor);
    OutputSetup(devices, IDOK, [&](HWND output) {
        EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(output, IDC_OUTPUT_DV));
        editor.Click(editor.Control(output, IDC_OUTPUT_DV));
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(output, IDC_OUTPUT_DV));
    });
    OutputSetup(devices, IDCANCEL, [&](HWND output) {
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(output, IDC_OUTPUT_DV)) << "as it was chosen";
    });
    CloseDevices(devices);
    EXPECT_EQ("1", editor.ReadSetting("DDRAWSINK", "DV Output On"));

    // The thumbnail quality's block was negotiated at the start, before the choice.
    editor.Key('T', {VK_SHIFT});
    editor.Sync();
    EXPECT_TRUE(ShowsDvOutput("dv_output_chosen_thumbnails")) << "in the thumbnail quality";
    EXPECT_EQ("1", editor.ReadSetting("DDRAWSINK", "DV Output On")) << "in the thumbnail quality";
    editor.Key('F', {VK_SHIFT});
    editor.Sync();

    FileMenu(test::kOpenEntry);
    Enter("Open project", test::Scratch("display.vxx"));
    EXPECT_EQ("1", editor.ReadSetting("DDRAWSINK", "DV Output On")) << "after the project opened";
    EXPECT_TRUE(ShowsDvOutput("dv_output_chosen_project")) << "with the project open";
    ASSERT_EQ(editor.Exit(), 0u);

    Start();
    EXPECT_TRUE(ShowsDvOutput("dv_output_chosen_restart")) << "after a restart";
    EXPECT_EQ("1", editor.ReadSetting("DDRAWSINK", "DV Output On"));
}

}  // namespace
