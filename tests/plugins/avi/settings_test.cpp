/*
 * Negotiates settings with the three AVI writers and checks the formats, setting words and results
 * that come back. A test first hands WhenDialogOpens a script, then calls Negotiate, which opens
 * the dialog and so runs it. Later calls in the same test see what earlier ones stored in the ini
 * files. The fixture removes those files before each test, so the first negotiation starts from
 * the writers' own defaults.
 */
#include "callback/include/file_names.h"
#include "callback/include/ini.h"
#include "callback/texts/avi.h"
#include "plugins/avi/aviio/dialog_ids.h"
#include "plugins/avi/motionjpeg/dialog_ids.h"
#include "plugins/avi/rawavi/dialog_ids.h"
#include "tests/plugins/avi/avi_fixtures.h"

namespace test {
namespace {

using Words = std::vector<int32_t>;

// With kUseDefaults a negotiation starts from the stored settings; without it, from the format
// that the caller passes in.
constexpr uint32_t kDefaults = SettingsFlag::kUseDefaults | SettingsFlag::kVideo;
constexpr uint32_t kDialog = kDefaults | SettingsFlag::kShowDialog;

class AviSettings : public testing::Test {
protected:
    // Runs before each test, so that stored settings do not carry over. The presets are copied
    // back because a test below replaces them with its own.
    void SetUp() override {
        DeleteFileA(OpenIni()->Path());
        DeleteFileA(InProgramFolder("AVIIO.ini").c_str());
        WriteBytes(InProgramFolder("wpresets.txt"), ReadBytes(Installed("wpresets.txt")));
    }

    static std::string InProgramFolder(const char* name) { return win::ModuleFolder() + name; }
};

std::string Summary(const ImageFormatStruct& format) {
    return media::Format("%dx%d %d/%d %d", format.Width, format.Height, format.Rate, format.Scale,
                         format.ImageSize);
}

// The seconds that a writer expects to fit, against those that the free space and a data rate give.
void ExpectFreeTime(const char* plugin, ImageFormatStruct format, double bytesPerFrame) {
    GetFreeTimeOnDriveStruct request{.Percent = 1, .Directory = "T:\\", .ImageFormat = &format};
    ASSERT_EQ(CALL_PLUGIN(LoadPlugin(plugin), AVFILE_GetFreeTimeOnDrive, &request), 1) << plugin;
    const double expected = static_cast<double>(GetBytesOnDrive(&request)) / bytesPerFrame;
    // The count is in frames, the free bytes divided by the bytes of one. The extra 1 keeps some
    // tolerance when few or none fit.
    EXPECT_NEAR(request.FrameCount, expected, expected * 0.2 + 1) << plugin;
}

TEST_F(AviSettings, RatesAreRescaledAndNearNtscBecomesNtsc) {
    for (const char* plugin : {"rawavi.vxf", "motionjpeg.vxf"}) {
        // Rates are stored in millionths, with 30000/1001 as 29,970,026. The last case gives no
        // rate and expects the one that the case before it stored, so the order matters.
        for (const auto& [rate, scale, stored] : {std::tuple{25, 1, 25'000'000},
                                                  {30'000, 1001, 29'970'026},
                                                  {285, 10, 28'500'000},
                                                  {0, 0, 28'500'000}}) {
            ImageFormatStruct input = VideoFormat(kYuy2.guid, 320, 240);
            input.Rate = rate;
            input.Scale = scale;
            EXPECT_EQ(Negotiate(plugin, SettingsFlag::kVideo, input).result, 1)
                << "the field mode was made up";
            EXPECT_EQ(Summary(Negotiate(plugin, kDefaults).image),
                      media::Format("320x240 %d/1000000 153600", stored))
                << plugin;
        }
        EXPECT_EQ(Negotiate(plugin, SettingsFlag::kUseDefaults | SettingsFlag::kAudio).answer, 0);
    }
}

TEST_F(AviSettings, FreeTimeFollowsEachWritersFrameSize) {
    const ImageFormatStruct format = VideoFormat(kYuy2.guid, 720, 486);
    // The last figure is the bytes of a frame: 720 x 486 x 2 for raw video, and for the other two
    // the data rate spread over 25 frames, as in 2,000,000 / 25 = 80,000.
    ExpectFreeTime("rawavi.vxf", format, 699'840);
    ExpectFreeTime("motionjpeg.vxf", WithWords(format, {2000, 0, 0, 0}), 80'000);
    ExpectFreeTime("aviio.vxf", WithCompression(format, {.dataRate = 8000}), 320'000);

    // Without a frame rate the data rate cannot be turned into bytes per frame, so the writer must
    // give up and answer 0.
    OwnedImageFormat noRate = WithWords({}, {2000, 0, 0, 0});
    GetFreeTimeOnDriveStruct request{.ImageFormat = &noRate};
    EXPECT_EQ(CALL_PLUGIN(LoadPlugin("motionjpeg.vxf"), AVFILE_GetFreeTimeOnDrive, &request), 0);
}

TEST_F(AviSettings, UncompressedDialogEditsAndRemembers) {
    WhenDialogOpens([](const win::Controls& dialog) {
        // This is 720 x 486 at 2 bytes and 30 frames per second, in thousands of bytes. After the
        // switch to PAL and RGBA it is 720 x 576 x 4 x 25 / 1000 = 41,472.
        EXPECT_EQ(dialog.GetText(IDC_RAW_DATA_RATE), "20995");
        EXPECT_TRUE(dialog.IsChecked(IDC_RAW_EVEN_FIRST));
        Press(dialog, IDC_RAW_PAL);
        Pick(dialog, IDC_RAW_LAYOUT, 5);
        EXPECT_EQ(dialog.GetText(IDC_RAW_DATA_RATE), "41472");
        Click(dialog, IDC_RAW_NO_FIELDS);
        // A width of 0 is not taken over: the outcome below still has 720.
        dialog.SetText(IDC_RAW_WIDTH, "0");
        Press(dialog, IDOK);
    });
    const Negotiated chosen = Negotiate("rawavi.vxf", kDialog);
    WhenDialogOpens([](const win::Controls& dialog) {
        Press(dialog, IDC_RAW_NTSC);
        Press(dialog, IDCANCEL);
    });
    // The list is evaluated from left to right, so the cancelled dialog comes before the last
    // negotiation, which shows that Cancel stored nothing.
    for (const Negotiated& outcome :
         {chosen, Negotiate("rawavi.vxf", kDialog), Negotiate("rawavi.vxf", kDefaults)}) {
        EXPECT_EQ(Summary(outcome.image), "720x576 25000000/1000000 1658880");
        EXPECT_STREQ(outcome.image.Guid, FormatId::kRgba);
        EXPECT_EQ(outcome.image.Flags, ImageFlag::kProgressive);
        EXPECT_EQ(WordsOf(outcome.image), Words{0});
    }
}

TEST_F(AviSettings, MotionJpegDialogAppliesPresetsAndKeepsTheRateInRange) {
    // Only "First" and "Small" can be offered: the others have the code of another codec, a code
    // of three letters, or fields missing. "Small" separates its fields with a tab and a double
    // space, which must be accepted as well.
    WriteBytes(InProgramFolder("wpresets.txt"),
               media::AsBytes(
                   "\"DV\" 720 576 1 dvsd 0\r\n\"Short\" 720 576 1 MJP 0\r\n\"First\" 720 576 2 MJPG 0\r\n"
                   "\"Small\"\t352  288 0 dmb1 0\r\n\"Broken\" 352\r\n"));
    WhenDialogOpens([](const win::Controls& dialog) {
        EXPECT_EQ(dialog.Send(IDC_MJPEG_PAL, CB_GETCOUNT), 2);
        EXPECT_EQ(dialog.GetText(IDC_MJPEG_HIGHEST_RATE), "20736 KB/Sec");
        Pick(dialog, IDC_MJPEG_PAL, 1);
        EXPECT_EQ(dialog.GetText(IDC_MJPEG_CODE), "Compression Code = dmb1");
        EXPECT_EQ(dialog.GetText(IDC_MJPEG_LOWEST_RATE), "169 KB/Sec");
        // Sent as the bar itself would send it, with its handle in the last argument, which tells
        // the dialog what was moved.
        SendMessageA(dialog.Hwnd(), WM_HSCROLL, SB_PAGERIGHT,
                     reinterpret_cast<LPARAM>(dialog.Item(IDC_MJPEG_RATE_BAR)));
        EXPECT_EQ(dialog.GetInt(IDC_MJPEG_DATA_RATE), 2490);
        // Far above the highest rate, which is that of raw 4:2:2 video: 352 x 288 x 2 x 25 / 1000
        // = 5068.8, stored as 5069.
        dialog.SetInt(IDC_MJPEG_DATA_RATE, 99'999);
        Press(dialog, IDOK);
    });
    const Negotiated chosen = Negotiate("motionjpeg.vxf", kDialog);
    EXPECT_EQ(WordsOf(chosen.image), (Words{5069, 0, 2, 1001}));
    const Negotiated stored = Negotiate("motionjpeg.vxf", kDefaults);
    EXPECT_EQ(Summary(stored.image), "352x288 25000000/1000000 202752");
    // The fourth word is 0 here though the dialog's own answer had 1001, so it is not remembered.
    EXPECT_EQ(WordsOf(stored.image), (Words{5069, 0, 2, 0}));

    WhenDialogOpens([](const win::Controls& dialog) {
        EXPECT_EQ(dialog.Choice(IDC_MJPEG_PAL), 1);
        dialog.SetInt(IDC_MJPEG_WIDTH, 176);
        EXPECT_EQ(dialog.Choice(IDC_MJPEG_PAL), -1);
        Press(dialog, IDCANCEL);
    });
    const Negotiated cancelled =
        Negotiate("motionjpeg.vxf", SettingsFlag::kVideo | SettingsFlag::kShowDialog, chosen.image);
    EXPECT_EQ(cancelled.result, 0);
    // The 176 typed before Cancel must not reach the caller's format.
    EXPECT_EQ(cancelled.image.Width, 352);
}

// The field mode is shown as stored, and a setting that was never made shows the writer's default.
TEST_F(AviSettings, MotionJpegDialogShowsTheStoredFieldMode) {
    constexpr int kButtons[] = {IDC_MJPEG_NO_FIELDS, IDC_MJPEG_ODD_FIRST, IDC_MJPEG_EVEN_FIRST};
    const char* const kLabels[] = {"&No fielding", "&Odd field parity", "&Even field parity"};
    for (const auto& [stored, shown] : {std::pair{"0", 0}, {"1", 1}, {"2", 2}, {"", 2}}) {
        SCOPED_TRACE(stored);
        if (*stored) OpenIni()->SetString("SOFTWARE_MJPEG_WRITER", "FieldDominance", stored);
        WhenDialogOpens([&](const win::Controls& dialog) {
            for (int mode = 0; mode < 3; ++mode)
                EXPECT_EQ(dialog.IsChecked(kButtons[mode]), mode == shown) << mode;
            EXPECT_EQ(dialog.GetText(kButtons[shown]), kLabels[shown]);
            Press(dialog, IDCANCEL);
        });
        Negotiate("motionjpeg.vxf", kDialog);
        // SetUp runs once for the whole test, so the file must go here, or the last case would
        // find the 2 of the case before it.
        DeleteFileA(OpenIni()->Path());
    }
}

TEST_F(AviSettings, CodecDialogFollowsTheCompressorAndItsStateReachesTheFile) {
    InstallTinyCodec();
    const Negotiated defaults = Negotiate("aviio.vxf", kDefaults | SettingsFlag::kAudio);
    EXPECT_STREQ(defaults.audio.Description, "44KHz 16bit Stereo");
    EXPECT_STREQ(defaults.image.Description, "720 x 486 24bit");

    const auto chooseTinyCodec = [](const win::Controls& dialog) {
        // Finds the codec by the start of its name, as its place in the list depends on what is
        // installed.
        const auto index =
            dialog.Send(IDC_AVI_COMPRESSOR, CB_FINDSTRING, -1, reinterpret_cast<LPARAM>("Tiny"));
        Pick(dialog, IDC_AVI_COMPRESSOR, static_cast<int>(index));
    };
    const Messages messages(IDCANCEL);
    WhenDialogOpens([&](const win::Controls& dialog) {
        chooseTinyCodec(dialog);
        EXPECT_EQ(dialog.Send(IDC_AVI_DEPTH, CB_GETCOUNT), 1);
        EXPECT_EQ(dialog.GetText(IDC_AVI_FRAME_SIZES), "Other") << "720 is too wide for it";
        EXPECT_FALSE(IsWindowEnabled(dialog.Item(IDC_AVI_ABOUT)));
        dialog.SetInt(IDC_AVI_WIDTH, 4);
        dialog.SetInt(IDC_AVI_HEIGHT, 2);
        Pick(dialog, IDC_AVI_FRAME_RATES, 4);
        dialog.SetInt(IDC_AVI_FRAME_RATE, 45);
        Pick(dialog, IDC_AVI_CHANNELS, 1);
        Press(dialog, IDC_AVI_CONFIGURE);
        Press(dialog, IDC_AVI_CONFIGURE);
        // A click toggles the box, so it may only happen when the box is ticked.
        if (dialog.IsChecked(IDC_AVI_USE_DATA_RATE)) Click(dialog, IDC_AVI_USE_DATA_RATE);
        dialog.SetInt(IDC_AVI_QUALITY, 0);
        Press(dialog, IDOK);  // stays open
        dialog.SetInt(IDC_AVI_QUALITY, 250);
        Press(dialog, IDOK);
    });
    const Negotiated chosen = Negotiate("aviio.vxf", kDialog | SettingsFlag::kAudio);
    EXPECT_EQ(messages.Count(Text::QualityIsZero), 1);
    for (const Negotiated& outcome : {chosen, Negotiate("aviio.vxf", kDefaults)}) {
        EXPECT_EQ(Summary(outcome.image), "4x2 30000000/1000000 24");
        EXPECT_STREQ(outcome.audio.Description, "44KHz 16bit Mono");
        Words words = WordsOf(outcome.image);
        words.resize(7);
        // The quality of 250 was limited to 100 percent, which is 10,000 in this word. The words
        // after the seventh are left out of the comparison.
        EXPECT_EQ(words, (Words{148, media::FourCc("TINY"), 10'000, 0, 512, 4, 0}));
    }

    WhenDialogOpens([](const win::Controls& dialog) {
        Press(dialog, IDC_AVI_CONFIGURE);
        Press(dialog, IDCANCEL);
    });
    const Negotiated cancelled =
        Negotiate("aviio.vxf", SettingsFlag::kVideo | SettingsFlag::kShowDialog, chosen.image);
    EXPECT_EQ(cancelled.result, 0);
    ASSERT_TRUE(
        WritingFile("aviio.vxf", "state", cancelled.image).Write(VideoFormat(kRgb24.guid, 4, 2), Bytes(24)));
    const Bytes bytes = ReadBytes("state.avi");
    // The two presses of Configure in the accepted dialog reach the file as 2. The press in the
    // cancelled dialog must not count, or this would be 3.
    EXPECT_EQ(bytes.at(Find(bytes, "00dc") + 8 + 25), 2);

    EXPECT_EQ(Negotiate("aviio.vxf", SettingsFlag::kVideo | SettingsFlag::kShowDialog).answer, 0)
        << "nothing to edit";
}

}  // namespace
}  // namespace test
