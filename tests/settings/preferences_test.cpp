/*
 * Checks that preferences get usable defaults, survive saving and loading, and stay in range when
 * the file is damaged. Load and Save work on the user's settings file and the preference globals,
 * while Stored reads the file through the Windows API. That way the tests also pin down the
 * section and key names, and not just that saving and loading agree with each other.
 */
#include "editor/settings/preferences.h"

#include "callback/include/ini.h"
#include "editor/base/program.h"
#include "editor/settings/devices.h"
#include "editor/settings/directories.h"
#include "tests/settings/settings_fixture.h"

namespace corvel {
namespace {

class PreferencesTest : public SettingsTest {
protected:
    static void Load() { LoadPreferences(*OpenIni(UserSettingsPath().c_str())); }
    // Writes everything as one batch; the result of EndBatch tells whether it reached the file.
    static void Save(bool anyBinOpen) {
        const Ini ini = OpenIni(UserSettingsPath().c_str());
        ini->BeginBatch();
        SavePreferences(*ini, anyBinOpen);
        ASSERT_TRUE(ini->EndBatch());
    }
    // Returns -1 for a missing key, which differs from every value the tests expect.
    static int Stored(const char* section, const char* key) {
        return static_cast<int>(GetPrivateProfileIntA(section, key, -1, UserSettingsPath().c_str()));
    }
};

// The rate has to be set before loading, as the default is computed from it: 24000 / 1001 is
// 23.98, which rounds to 24 frames, one second.
TEST_F(PreferencesTest, AFirstStartComputesLengthsFromTheFrameRate) {
    VideoWritingFormats[kFinalFiles].Rate = 24000;
    VideoWritingFormats[kFinalFiles].Scale = 1001;
    Load();
    EXPECT_EQ(DefaultTransLength, 24);
    EXPECT_EQ(BYSize, GetSystemMetrics(SM_CYSCREEN) / 2);
    EXPECT_EQ(CustomColors[15], RGB(255, 255, 255));
    EXPECT_EQ(VuSliderValues[204], 0.0f);
}

TEST_F(PreferencesTest, SurviveARestartUnderTheirStoredNames) {
    ShowTansparencyOn = 1;
    CurrentQuality = kThumbnailFiles;
    AudioOn[kThumbnailFiles] = 0;
    LibTitlesAreFiles = 1;
    MasterGain = -6.5;
    BackgroundColor = RGB(10, 20, 30);
    // Holds an equals sign, so a reader must split the line at the first one.
    RecentProjects[3] = "D:\\Films\\a = b.vxx";
    Save(true);
    EXPECT_EQ(Stored("COMPOSITION", "ShowTansparencyOn"), 1);
    EXPECT_EQ(Stored("COMPOSITION", "InThumbMode"), 1);
    EXPECT_EQ(Stored("COMPOSITION", "BackgroundColorBlue"), 30);
    EXPECT_EQ(Stored("THUMBNAIL_SETTINGS", "HasAudio"), 0);
    EXPECT_EQ(Stored("OUTPUT_SETTINGS", "HasAudio"), 1);

    // Without a bin window, the bin preferences in the file stay as they are.
    LibTitlesAreFiles = 0;
    Save(false);

    const auto sliders = VuSliderValues;
    // Clears the values in memory before the load, so that stale ones cannot satisfy the checks.
    // The bin preference must come back as 1 from the first save, not as the 0 that was current
    // during the second.
    VuSliderValues = {};
    ResetPreferences();
    Load();
    EXPECT_EQ(CurrentQuality, kThumbnailFiles);
    EXPECT_EQ(AudioOn[kThumbnailFiles], 0);
    EXPECT_EQ(LibTitlesAreFiles, 1);
    EXPECT_EQ(MasterGain, -6.5);
    EXPECT_EQ(BackgroundColor, RGB(10, 20, 30));
    EXPECT_EQ(RecentProjects[3], "D:\\Films\\a = b.vxx");
    EXPECT_EQ(VuSliderValues, sliders);
}

// Each bad value is replaced on its own, and the junk in the first line must not hide the section
// after it. The two ShowBy settings exclude each other, so the title wins and the pictures are
// switched off. 1e99 is beyond the range of a float.
TEST_F(PreferencesTest, ADamagedFileGivesDefaults) {
    WriteSettings(
        "\xFF\xFE "
        "garbage\n[COMPOSITION]\nInThumbMode=7\nMediaWindowHeight=0\nZoomLevel=far\nMasterGain=loud\n"
        "ShowByTitle=5\nShowByEndPictures=1\nProjectList0=" +
        std::string(5000, 'x') + "\n[VUSLIDERVALUES]\nVUSLIDER0=1e99\n");
    Load();
    EXPECT_EQ(CurrentQuality, kFinalFiles);
    EXPECT_EQ(MediaWindowHeight, 30);
    EXPECT_EQ(ZoomLevel, 3);
    EXPECT_EQ(MasterGain, 0);
    EXPECT_EQ(VuSliderValues[0], -96.0f);
    EXPECT_EQ(ShowByTitle, 1);
    EXPECT_EQ(ShowByEndPictures, 0);
    EXPECT_EQ(RecentProjects[0].size(), kMaxPathLength);
}

// The stored directory for type 1 is used exactly as written. The types without a key take the
// first entry of their own list.
TEST_F(PreferencesTest, ImportDialogsStartInTheirListsFirstDirectory) {
    ImportMediaDirectories = {"M:\\", "N:\\"};
    TransDirectories = {"T:\\"};
    EffectsDirectories = {"E:\\"};
    ImportDirectories.assign(4, "");
    WriteSettings("[DEFAULT_DIRECTORIES]\nType1=L:\\last\n");
    LoadImportDirectories(*OpenIni(UserSettingsPath().c_str()));
    EXPECT_EQ(ImportDirectories, (DirectoryList{"M:\\", "L:\\last", "T:\\", "E:\\"}));
}

// Identifiers are compared without regard to case. An unknown second identifier falls back to the
// first device with the same id, here index 1, but a matching second identifier alone is not
// enough.
TEST(FindDevice, PrefersBothIdentifiersThenTheFirstOfTheFamily) {
    const std::vector<Device> devices = {{"A", "1", ""}, {"B", "1", ""}, {"B", "2", ""}, {"B", "3", ""}};
    EXPECT_EQ(FindDevice(devices, "b", "2"), 2);
    EXPECT_EQ(FindDevice(devices, "B", "9"), 1);
    EXPECT_EQ(FindDevice(devices, "C", "1"), -1);
}

}  // namespace
}  // namespace corvel
