/*
 * Checks the colour arithmetic, the scheme derived from it, and the loading and saving of colours,
 * fonts and the background picture. DeriveColorScheme computes the other colours from
 * MainWindowsRGB, ColorVar and ContrastVar, so the tests set these three first. Loading writes to
 * the same globals, which is why the tests fill them with known values beforehand.
 */
#include "editor/settings/scheme.h"

#include "editor/base/program.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/folders.h"

namespace corvel {
namespace {

using SchemeTest = SettingsTest;

// The change is truncated, not the result. For 101 at half strength, the way up is 154 * 0.5 = 77
// and gives 178, while the way down is 50.5, cut to 50, and gives 51.
TEST(ColorMath, ShadesTruncateTowardTheColor) {
    EXPECT_EQ(ShadeColor(RGB(10, 101, 250), 0), RGB(10, 101, 250));
    EXPECT_EQ(ShadeColor(RGB(10, 101, 250), 1), RGB(255, 255, 255));
    EXPECT_EQ(ShadeColor(RGB(10, 101, 250), -1), RGB(0, 0, 0));
    EXPECT_EQ(ShadeColor(RGB(10, 101, 250), 0.5f), RGB(132, 178, 252));
    EXPECT_EQ(ShadeColor(RGB(10, 101, 250), -0.5f), RGB(5, 51, 125));
}

// The amount is in turns, so -0.5 leads from red to cyan and 1 leads back to red. Grey has no hue
// to turn. Taking all saturation away keeps the largest channel, which makes red white and not
// grey.
TEST(ColorMath, HueWrapsBothWaysAndLeavesGreyAlone) {
    EXPECT_EQ(RotateHue(RGB(255, 0, 0), -0.5f), RGB(0, 255, 255));
    EXPECT_EQ(RotateHue(RGB(255, 0, 0), 1), RGB(255, 0, 0));
    EXPECT_EQ(RotateHue(RGB(90, 90, 90), 0.3f), RGB(90, 90, 90));
    EXPECT_EQ(ChangeSaturation(RGB(255, 0, 0), -1), RGB(255, 255, 255));
}

// The expected colours come from a separate single-precision model of the formulas.
TEST_F(SchemeTest, DerivesEveryColorToTheBit) {
    MainWindowsRGB = RGB(110, 140, 180);
    ColorVar = 40;
    ContrastVar = 60;
    DeriveColorScheme();
    const std::pair<COLORREF, COLORREF> colors[] = {
        {MainWindowsTextRGB, RGB(23, 29, 37)},     {ButtonShadowRGB, RGB(23, 33, 37)},
        {ButtonTextRGB, RGB(25, 23, 37)},          {MainWindowsShadowRGB, RGB(45, 44, 72)},
        {ButtonBackRGB, RGB(136, 160, 193)},       {MainWindowsHighlightRGB, RGB(202, 221, 228)},
        {TextEditWindowsRGB, RGB(202, 213, 228)},  {SelectedDotsRGB, RGB(202, 221, 228)},
        {MediaWindowBackRGB, RGB(208, 218, 231)},  {AudioWindowBackRGB, RGB(208, 218, 231)},
        {TimelineTopBackRGB, RGB(220, 227, 237)},  {ActiveDotsRGB, RGB(220, 220, 237)},
        {ButtonHighlightRGB, RGB(220, 237, 236)},  {HighlightedButtonTextRGB, RGB(44, 40, 27)},
        {AudioBackRGB, RGB(180, 135, 77)},         {VideoBackRGB, RGB(77, 180, 84)},
        {EffectsBackRGB, RGB(180, 77, 172)},       {MarkerBackRGB, RGB(180, 88, 173)},
        {TransitionBackRGB, RGB(180, 132, 69)},    {WaveFormRGB, RGB(119, 145, 180)},
        {BigEOnEffectRGB, RGB(144, 86, 121)},      {BigTOnTransRGB, RGB(144, 97, 82)},
        {GraphBackgroundRGB, RGB(202, 213, 228)},  {ParameterGraphsBackgroundRGB, RGB(73, 70, 65)},
        {ParameterGraphNodesRGB, RGB(24, 23, 21)},
    };
    // Iterates by reference, so that the address minus the start of the array is the row number.
    for (const auto& color : colors) EXPECT_EQ(color.first, color.second) << "row " << &color - colors;
}

// The round with -1 checks the colours as loaded, before anything is derived; the others derive
// them at rising contrast. The difference is signed, so the text has to be lighter than its
// background: 200 on 100 passes, 100 on 200 does not.
TEST_F(SchemeTest, TextStaysLegibleWhenTheShippedSchemeIsVaried) {
    LoadColorsAndFonts(kSchemeSection, test::Installed("InterfaceSettings.dat"));
    for (const int contrast : {-1, 0, 50, 100}) {
        ContrastVar = contrast;
        if (contrast >= 0) DeriveColorScheme();
        for (const COLORREF text : {MainWindowsTextRGB, ButtonTextRGB, TimelineFontRGB}) {
            for (const COLORREF back :
                 {MainWindowsRGB, TextEditWindowsRGB, ButtonBackRGB, TimelineTopBackRGB}) {
                EXPECT_GT(GetGValue(text) - GetGValue(back), 96) << contrast;
            }
        }
    }
}

TEST_F(SchemeTest, TheUsersSchemeIsLoadedAtTheNextStart) {
    LoadStartupScheme();
    // Gives each colour a different red value, so two colours stored under each other's key would
    // be noticed.
    for (size_t i = 0; i < InterfaceColors.size(); ++i) InterfaceColors[i].value = RGB(i, 2, 3);
    NotesLogFont.lfItalic = TRUE;
    InterfaceLogFont.lfHeight = -15;
    BackgroundBMPFile = "\\\\server\\tile.bmp";
    ASSERT_TRUE(SaveUserScheme());

    for (const InterfaceColor& color : InterfaceColors) color.value = 0;
    InterfaceLogFont = NotesLogFont = {};
    BackgroundBMPFile.clear();
    LoadStartupScheme();
    for (size_t i = 0; i < InterfaceColors.size(); ++i) {
        // Compares addresses to find the one colour that is not saved. It keeps the 0 set above,
        // since loading has nothing to replace it with.
        const bool stored = &InterfaceColors[i].value != &TimelineRenderedRGB;
        EXPECT_EQ(InterfaceColors[i].value, stored ? RGB(i, 2, 3) : 0) << i;
    }
    EXPECT_TRUE(NotesLogFont.lfItalic);
    EXPECT_EQ(BackgroundBMPFile, "\\\\server\\tile.bmp");
    LOGFONTA made{};
    // Asks the font object itself, as the loaded description alone would not prove that a new font
    // was made from it.
    GetObjectA(InterfaceFont, sizeof made, &made);
    EXPECT_EQ(made.lfHeight, -15);
}

// A COLORREF keeps red in its lowest byte, so 255 is pure red. A colour that is no number leaves
// the old one in place, and 9000 is cut to 100. A face name has 32 characters with its null, so 31
// remain, and an overlong picture path gives way to the default tile.
TEST_F(SchemeTest, ADamagedFileChangesOnlyWhatItCanSoundlySay) {
    MainWindowsRGB = ButtonBackRGB = RGB(1, 2, 3);
    WriteSettings(
        "[COLORSANDFONTS]\nMainWindowsRGB=255\nButtonBackRGB=teal\nColorVar=9000\nNOTES_lfFaceName=" +
        std::string(300, 'F') + "\nBackgroundBMPFile=" + std::string(2000, 'p') + "\n");
    LoadColorsAndFonts(kSchemeSection, UserSettingsPath());
    EXPECT_EQ(MainWindowsRGB, RGB(255, 0, 0));
    EXPECT_EQ(ButtonBackRGB, RGB(1, 2, 3));
    EXPECT_EQ(ColorVar, 100);
    EXPECT_EQ(NotesLogFont.lfFaceName, std::string(31, 'F'));
    EXPECT_EQ(BackgroundBMPFile, ProgramDirectory() + "tiles\\metal1.bmp");
}

// A path that starts with a single backslash is taken to lie below the program's directory. The
// name is kept although the file is missing; what changes is the switch to a solid colour.
TEST_F(SchemeTest, AMissingPictureMakesTheBackgroundSolid) {
    SolidColorBackground = 0;
    WriteSettings("[COLORSANDFONTS]\nBackgroundBMPFile=\\tiles\\none.bmp\n");
    LoadColorsAndFonts(kSchemeSection, UserSettingsPath());
    EXPECT_EQ(BackgroundBMPFile, ProgramDirectory() + "tiles\\none.bmp");
    EXPECT_TRUE(SolidColorBackground);
}

}  // namespace
}  // namespace corvel
