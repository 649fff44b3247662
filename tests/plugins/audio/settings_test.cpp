/*
 * Operates the plugin's settings dialogs and checks what the settings calls answer and keep. A
 * handler for the dialog is registered before the call that opens it, because that call returns
 * only once the dialog is closed. What was chosen is then read from the returned record, from a
 * later call without a dialog, or from the ini file.
 */
#include "callback/include/ini.h"
#include "plugins/audio/resource.h"
#include "tests/plugins/audio/wave_device.h"

namespace {

// On their own these flags answer the remembered format without showing a dialog.
constexpr uint32_t kRemembered = SettingsFlag::kAudio | SettingsFlag::kUseDefaults;

TEST(AudioSettings, TheDialogsChoiceIsRemembered) {
    SetSettingsStruct settings{.Flags = kRemembered};
    ASSERT_TRUE(CALL_DEVICE(AVFILE_SetWritingSettings, &settings));
    EXPECT_STREQ(settings.OutputAudioFormat.Description, "48KHz 16bit Stereo");

    // Cancel goes first, while the default is still what is remembered; after OK there would be no
    // default left to find unchanged.
    for (const int button : {IDCANCEL, IDOK}) {
        test::WhenDialogOpens([=](const win::Controls& dialog) {
            // The second entry of each list, which together make 44KHz 8bit Mono.
            for (const int id : {IDC_AUDIO_CHANNELS, IDC_AUDIO_DEPTH, IDC_AUDIO_RATE}) dialog.Choose(id, 1);
            test::Press(dialog, button);
        });
        settings = {.Flags = kRemembered | SettingsFlag::kShowDialog};
        ASSERT_TRUE(CALL_DEVICE(AVFILE_SetWritingSettings, &settings));
        EXPECT_EQ(settings.Result, button == IDOK);

        // A fresh record without the dialog, so the description can only come from what was
        // remembered.
        settings = {.Flags = kRemembered};
        ASSERT_TRUE(CALL_DEVICE(AVFILE_SetWritingSettings, &settings));
        EXPECT_STREQ(settings.OutputAudioFormat.Description,
                     button == IDOK ? "44KHz 8bit Mono" : "48KHz 16bit Stereo");
    }
}

TEST(AudioSettings, CalculatesAndKeepsTheDrift) {
    test::WhenDialogOpens([](const win::Controls& main) {
        // Registered before the Advanced button is pressed, since that press opens the second
        // dialog.
        test::WhenDialogOpens([](const win::Controls& dialog) {
            dialog.SetText(IDC_DRIFT_TOTAL, "1000");
            dialog.SetText(IDC_DRIFT_OFFSET, "3");
            // Text that is not a number is dropped and the last good value comes back, written
            // with six decimals.
            dialog.SetText(IDC_DRIFT_OFFSET, "1.2.3");
            EXPECT_EQ(dialog.GetText(IDC_DRIFT_OFFSET), "3.000000");
            // Percentages are held to at most 100.
            dialog.SetText(IDC_DRIFT_PERCENT, "250");
            EXPECT_EQ(dialog.GetText(IDC_DRIFT_PERCENT), "100.000000");
            // An offset of 3 in a total of 1000 is 0.3 percent; with the video first it counts as
            // negative.
            dialog.Send(IDC_DRIFT_VIDEO_FIRST, BM_CLICK);
            test::Press(dialog, IDC_DRIFT_CALCULATE);
            EXPECT_EQ(dialog.GetText(IDC_DRIFT_PERCENT), "-0.300000");
            test::Press(dialog, IDOK);
        });
        test::Press(main, IDC_AUDIO_ADVANCED);
        test::Press(main, IDOK);
    });
    SetSettingsStruct settings{.Flags = kRemembered | SettingsFlag::kShowDialog};
    ASSERT_TRUE(CALL_DEVICE(AVFILE_SetRecordingSettings, &settings));

    media::ByteReader record(ExtraBytes(settings.OutputAudioFormat));
    EXPECT_EQ(record.Size(), 32U);
    // The percentage lies at offset 16 of the 32-byte record, where the recording looks for it.
    record.Seek(16);
    EXPECT_EQ(record.F64(), -0.3);
    EXPECT_EQ(OpenIni()->GetDouble("AudioRecordingSettings_Advanced", "SamplesCorrectionPercent", 0), -0.3);
    // Releases the format's extra bytes, so it comes after the last read of them.
    EXPECT_TRUE(CALL_DEVICE(AVFILE_ReleaseFormatsFromSetRecordingSettings, &settings));
}

}  // namespace
