// DV capture in the real editor: the tape window logs a clip 50 minutes into the DV camera stand-in's tape,
// drives the camera as its deck and captures the clip through the DV capture device, over the stand-ins of
// the system's DV filters and AVI multiplexer.
#include "libs/media/bytes.h"
#include "plugins/dv/dvingest/resource.h"
#include "tests/e2e/editor_steps.h"
#include "tests/editor/bins/e2e/bins_fixture.h"
#include "tests/fakes/avi_mux/registration.h"
#include "tests/filters/graph.h"
#include "tests/tapelog/e2e/tape_window_steps.h"

namespace {

constexpr int kExit = 18;
constexpr int kCapture = 26;
constexpr int kInCell = 53;
constexpr int kOutCell = 54;
constexpr int kFileCell = 55;
constexpr char kDvTransport[] = "61886932-9893-11d4-BE2A-0008C7A0C992";

// The camera's tape holds a recording from this frame on; each frame shows its own tape frame's number
// in binary, bit b as the brightness of the 36-pixel column b, least significant on the left.
constexpr int kTapeStart = 89990;
constexpr int kTapeFrames = 90;
constexpr int kBits = 20, kBitWidth = 36;

class DvBatchCapture : public BinsFixture {
protected:
    DvBatchCapture() {
        EXPECT_TRUE(camera.plugged);
        EXPECT_EQ(S_OK, test::RegisterFilterServer("sampledrop.ax"));
        EXPECT_TRUE(aviMux.registered);

        test::Ffmpeg(media::Format(
            "-f lavfi -i \"color=s=720x480:r=30000/1001,format=gray,"
            "geq=lum='if(mod(floor((N+%d)/pow(2,floor(X/%d))),2),235,16)'\" "
            "-f lavfi -i sine=frequency=1000:sample_rate=48000 -frames:v %d -target ntsc-dv -f dv tape.dv",
            kTapeStart, kBitWidth, kTapeFrames));
        test::Ffmpeg("-i tape.dv -ar 48000 -ac 2 -c:a pcm_s16le tape.wav");
        SetEnvironmentVariableA("DV_CAMERA_TAPE", test::Scratch("tape.dv").c_str());
        SetEnvironmentVariableA("DV_CAMERA_SOUND", test::Scratch("tape.wav").c_str());
        SetEnvironmentVariableA("DV_CAMERA_TAPE_START", std::to_string(kTapeStart).c_str());

        // An NTSC DV project, as the camera's tape is.
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Width", "720");
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "Height", "480");
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "FrameRate", "29970026");
        editor.WriteSetting("COMPOSITION", "AllwaysEnableBatchCapture", "1");
        editor.WriteSetting("DeckControl", "Model", kDvTransport);
        editor.WriteSetting("DeckControl", "LeadIn", "0");
        editor.WriteSetting("DeckControl", "LeadOut", "5");
        editor.WriteSetting("dvtransport", "Pause Delay", "100");
        editor.WriteSetting("DV Capture", "Interleave", "1");
        test::Shell("mkdir -p final/DEFAULT");
        for (const char* list : {"FINAL_VIDEO_DIRECTORIES", "FINAL_AUDIO_DIRECTORIES"})
            editor.WriteSetting(list, "VName0", test::Scratch("final\\DEFAULT\\"));
    }

    ~DvBatchCapture() override {
        editor.Kill();
        test::RegisterFilterServer("sampledrop.ax", false);
    }

    // The number that each frame of the file's pictures shows, as ffmpeg decodes them.
    static std::vector<int> Numbers(const std::string& name) {
        test::Ffmpeg("-i " + name + " -map 0:v -f rawvideo -pix_fmt gray numbers.gray");
        const media::Bytes pixels = test::ReadBytes("numbers.gray");
        constexpr size_t kFrameBytes = 720 * 480;
        std::vector<int> numbers;
        for (size_t frame = 0; frame + kFrameBytes <= pixels.size(); frame += kFrameBytes) {
            int number = 0;
            for (int bit = 0; bit < kBits; ++bit)
                if (pixels[frame + 240 * 720 + bit * kBitWidth + kBitWidth / 2] > 128) number |= 1 << bit;
            numbers.push_back(number);
        }
        return numbers;
    }

    const test::PluggedDvCamera camera;
    const fakes::AviMuxRegistration aviMux;
};

TEST_F(DvBatchCapture, ALoggedClipFiftyMinutesInIsCapturedIntoOneType2FileAndReturnsToTheBin) {
    Start();
    const HWND tape = test::OpenBatchCapture(editor, root);
    const HWND row = GetDlgItem(FindWindowExA(tape, nullptr, "DECKWNDCLASS", nullptr), 0);
    // Frames 90000 and 90045 in the drop-frame count of an NTSC DV deck.
    test::TypeIntoCell(editor, GetDlgItem(row, kInCell), "00:50:03,00");
    test::TypeIntoCell(editor, GetDlgItem(row, kOutCell), "00:50:04,15");
    test::TypeIntoCell(editor, GetDlgItem(row, kFileCell), "shore");
    editor.SaveScreenshot("dv_batch_capture");
    editor.Click(GetDlgItem(tape, kCapture));
    editor.AnswerMessage("Is the tape currently in the deck?", IDYES);
    editor.AnswerMessage("Batch Capture completed");
    editor.Click(GetDlgItem(tape, kExit));
    // The clip's pictures and its sound come back as two items. Wine has no DV decompressor to read the
    // pictures with, and the sound writer found no file of its own, so the sound stays offline unasked.
    EXPECT_NE(editor.AnswerMessage("Unable to open this file.").find("shore.AVI"), std::string::npos);
    editor.WaitUntil("the editor to be given back",
                     [&] { return IsWindowEnabled(editor.Main()) && !IsWindow(tape); });
    EXPECT_EQ(Cells(root), (Texts{"shore", "shore"}));

    const std::string file = "final/DEFAULT/shore.avi";
    EXPECT_EQ(
        test::Shell("ffprobe -v error -show_entries stream=codec_name,sample_rate,channels -of csv=p=0 " +
                    file + " | sed 's/,*$//'"),
        "dvvideo\npcm_s16le,48000,2\n");
    const std::vector<int> numbers = Numbers(file);
    ASSERT_FALSE(numbers.empty());
    EXPECT_NEAR(numbers.front(), 90000, 2);
    EXPECT_NEAR(numbers.back(), 90049, 2);
    for (size_t i = 1; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i - 1] + 1, numbers[i]) << "frame " << i << " follows its forerunner on the tape";
    // The tape's tone, as long as the pictures within a frame: a capture stopped between a frame's picture
    // and its sound keeps the picture alone. NTSC frames hold 1,600 or 1,602 samples in a run of five, 1601.6
    // on average: such a frame is 1,602 at most, and the frames before it lie up to 1.6 off their average.
    test::Ffmpeg("-i " + file + " -map 0:a shore.wav");
    EXPECT_NEAR(std::stod(test::Shell("soxi -s shore.wav")), numbers.size() * 48000.0 * 1001 / 30000, 1603.6);
    EXPECT_NEAR(std::stod(test::Shell("sox shore.wav -n remix 1 stat -freq 2>&1 | grep '^[0-9]' | "
                                      "sort -gk2 | tail -1")),
                1000, 15);
}

// With one camera plugged in and a port beyond it stored, the capture settings show and keep that camera.
class DvCaptureSettings : public BinsFixture {
protected:
    DvCaptureSettings() {
        EXPECT_TRUE(camera.plugged);
        editor.WriteSetting("DV Capture", "Current DV Port", "7");
    }
    ~DvCaptureSettings() override { editor.Kill(); }

    const test::PluggedDvCamera camera;
};

TEST_F(DvCaptureSettings, APortBeyondTheCamerasIsShownAndKeptAsTheLastCamera) {
    Start();
    const HWND devices = test::OpenEditingSettings(editor);
    editor.SaveScreenshot("dv_capture_port_beyond_devices", devices);
    editor.Click(editor.Control(devices, IDC_DEVICES_VIDEO_RECORDER_SETUP));
    const HWND settings = editor.WaitForDialog("DV capture settings");
    editor.SaveScreenshot("dv_capture_port_beyond_settings", settings);
    EXPECT_EQ("DV device 0", test::Editor::Text(settings, IDC_CAPTURE_DEVICE));
    EXPECT_TRUE(test::Editor::Text(settings, IDC_CAPTURE_DEVICE_INFO).starts_with("Tape standard"))
        << test::Editor::Text(settings, IDC_CAPTURE_DEVICE_INFO);
    // The system menu, which offers LoadSkin.
    editor.Key(VK_SPACE, {VK_MENU});
    editor.Sync();
    editor.SaveScreenshot("dv_capture_system_menu");
    editor.Key(VK_ESCAPE);
    editor.Click(editor.Control(settings, IDOK));
    editor.WaitUntil("the capture settings to close", [&] { return !IsWindow(settings); });
    editor.Click(editor.Control(devices, IDOK));
    editor.WaitUntil("the devices to close", [&] { return !IsWindow(devices); });
    EXPECT_EQ("0", editor.ReadSetting("DV Capture", "Current DV Port"));
}

}  // namespace
