/*
 * Loads, saves and derives the colours, fonts and background that the windows are painted with,
 * all held in shared globals. A load reads the font descriptions, makes GDI fonts from them, then
 * reads the colours and the background. At start-up the shipped scheme comes first and the user's
 * own, if chosen, is laid over it. Deriving changes colours in memory alone; a save writes them
 * out.
 */
#include "editor/settings/scheme.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "callback/include/ini.h"
#include "callback/include/scheme_font.h"
#include "editor/base/program.h"
#include "editor/settings/directories.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/gdi.h"

namespace corvel {

// Each entry holds a reference, so a load through this const table still writes the live colour.
const std::array<InterfaceColor, 35> InterfaceColors = {{
    {"AudioBackRGB", AudioBackRGB},
    {"VideoBackRGB", VideoBackRGB},
    {"MarkerBackRGB", MarkerBackRGB},
    {"TransitionBackRGB", TransitionBackRGB},
    {"EffectsBackRGB", EffectsBackRGB},
    {"WaveFormRGB", WaveFormRGB},
    {"MainWindowsTextRGB", MainWindowsTextRGB},
    {"MainWindowsRGB", MainWindowsRGB},
    {"MainWindowsShadowRGB", MainWindowsShadowRGB},
    {"MainWindowsHighlightRGB", MainWindowsHighlightRGB},
    {"GreenVUMeterRGB", GreenVUMeterRGB},
    {"RedVUMeterRGB", RedVUMeterRGB},
    {"ParameterGraphNodesRGB", ParameterGraphNodesRGB},
    {"RightAudioRGB", RightAudioRGB},
    {"LeftAudioRGB", LeftAudioRGB},
    {nullptr, TimelineRenderedRGB},
    {"PanGraphRGB", PanGraphRGB},
    {"ParameterGraphsBackgroundRGB", ParameterGraphsBackgroundRGB},
    {"SurroundGraphRGB", SurroundGraphRGB},
    {"SelectedDotsRGB", SelectedDotsRGB},
    {"ActiveDotsRGB", ActiveDotsRGB},
    {"HighlightedButtonTextRGB", HighlightedButtonTextRGB},
    {"ButtonTextRGB", ButtonTextRGB},
    {"ButtonHighlightRGB", ButtonHighlightRGB},
    {"ButtonShadowRGB", ButtonShadowRGB},
    {"ButtonBackRGB", ButtonBackRGB},
    {"BigEOnEffectRGB", BigEOnEffectRGB},
    {"BigTOnTransRGB", BigTOnTransRGB},
    {"TextEditWindowsRGB", TextEditWindowsRGB},
    {"GraphBackgroundRGB", GraphBackgroundRGB},
    {"MediaWindowBackRGB", MediaWindowBackRGB},
    {"AudioWindowBackRGB", AudioWindowBackRGB},
    {"TimelineTopBackRGB", TimelineTopBackRGB},
    {"TimelineNeedsRenderedRGB", TimelineNeedsRenderedRGB},
    {"TimelineFontRGB", TimelineFontRGB},
}};

namespace {

constexpr char kPathsSection[] = "UserPaths";
constexpr char kSchemeFileKey[] = "InterfacePreferencesFile";
constexpr int kMaxSlider = 100;
// Compared with the base's largest channel: RGB(160, 160, 164) gives 164 and counts as light,
// RGB(40, 40, 60) gives 60 and counts as dark.
constexpr int kDarkBaseLevel = 96;

struct StoredFont {
    std::string prefix;
    LOGFONTA& font;
    LOGFONTA defaults;  // but for the face name, which keeps its value
};

const StoredFont kStoredFonts[] = {
    {"NOTES_", NotesLogFont, {.lfHeight = -11, .lfOutPrecision = OUT_DEVICE_PRECIS}},
    {"INTERFACE_", InterfaceLogFont, kDefaultInterfaceFont},
};

// The numbers start from the defaults, not from the scheme loaded before, while the face name
// starts from the live font.
void LoadFont(CVexilIni& ini, const char* section, const StoredFont& stored) {
    LOGFONTA font = stored.defaults;
    media::CopyText(font.lfFaceName, stored.font.lfFaceName);
    ReadSchemeFont(ini, section, stored.prefix, font);
    stored.font = font;
}

void SaveFont(CVexilIni& ini, const char* section, const StoredFont& stored) {
    ForEachFontNumber(stored.font, [&](const char* name, int field) {
        ini.SetInt(section, (stored.prefix + name).c_str(), field);
    });
    ini.SetString(section, (stored.prefix + "lfFaceName").c_str(), stored.font.lfFaceName);
}

void LoadBackground(CVexilIni& ini, const char* section) {
    const std::string shipped = ProgramDirectory() + "tiles\\metal1.bmp";
    std::string path = ini.GetString(section, "BackgroundBMPFile", shipped.c_str());
    // One backslash leads from the program's directory; two begin a network path.
    if (path.starts_with('\\') && !path.starts_with("\\\\")) path.replace(0, 1, ProgramDirectory());
    // With the program in C:\Editor\, a stored \tiles\a.bmp is C:\Editor\tiles\a.bmp by now, so
    // the limit applies to the expanded path.
    BackgroundBMPFile = path.size() <= kMaxPathLength ? path : shipped;
    // Without a stored choice, the background is solid just when the picture settled on above does
    // not exist.
    SolidColorBackground = ini.GetInt(section, "SolidColorBackground", !win::FileExists(BackgroundBMPFile));
}

// Controls keep the handle they were given, so a font outlives the scheme that asked for it.
std::vector<std::pair<LOGFONTA, win::Font>> madeFonts;

// Reuses the font made earlier for the same description. Every byte is compared, even those past
// the end of the face name; a difference there merely makes another font.
HFONT FontFor(const LOGFONTA& wanted) {
    for (const auto& [description, font] : madeFonts) {
        if (std::memcmp(&description, &wanted, sizeof wanted) == 0) return font.Get();
    }
    return madeFonts.emplace_back(wanted, win::Font(CreateFontIndirectA(&wanted))).second.Get();
}

// Weight, character set and the rest come from the interface font. Width 0 lets GDI choose a width
// that suits the new height.
LOGFONTA InterfaceFontAs(const char* face, int height) {
    LOGFONTA font = InterfaceLogFont;
    media::CopyText(font.lfFaceName, face);
    font.lfHeight = height;
    font.lfWidth = 0;
    return font;
}

}  // namespace

void LoadStartupScheme() {
    LOGFONTA iconTitle{};
    SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0);
    // LoadFont starts from the live face name, so the Windows icon title face must be in place
    // before the first load.
    for (const StoredFont& stored : kStoredFonts)
        media::CopyText(stored.font.lfFaceName, iconTitle.lfFaceName);

    // The shipped scheme goes first, so that it supplies whatever the user's own has lost.
    const std::string shipped = DefaultInterfacePath();
    LoadColorsAndFonts(kSchemeSection, shipped);
    // The stored path only tells whether the user has a scheme: a missing key yields the shipped
    // path and skips the second load, any other value loads UserInterfacePath().
    if (OpenIni()->GetString(kPathsSection, kSchemeFileKey, shipped.c_str()) != shipped) {
        LoadColorsAndFonts(kSchemeSection, UserInterfacePath());
    }
}

void LoadColorsAndFonts(const char* section, const std::string& path) {
    const auto ini = OpenIni(path.c_str());
    ini->BeginBatch();
    for (const StoredFont& stored : kStoredFonts) LoadFont(*ini, section, stored);
    CreateInterfaceFonts();

    // The current value is passed as the default, which lets one file be laid over another.
    ContrastVar = ini->GetInt(section, "ContrastVar", ContrastVar, 0, kMaxSlider);
    ColorVar = ini->GetInt(section, "ColorVar", ColorVar, 0, kMaxSlider);
    // For example 0x010000FF, palette index 255, is cut to 0x0000FF, which is pure red.
    for (const auto& [key, value] : InterfaceColors) {
        // A top byte would turn the colour into a palette index.
        if (key) value = ini->GetUInt(section, key, value) & 0xFFFFFF;
    }
    LoadBackground(*ini, section);
    ini->EndBatch();
}

// Writes the keys that LoadColorsAndFonts reads, so the two must change together. Only the result
// of EndBatch is reported.
bool SaveColorsAndFonts(const char* section, const std::string& path) {
    const auto ini = OpenIni(path.c_str());
    ini->BeginBatch();
    for (const StoredFont& stored : kStoredFonts) SaveFont(*ini, section, stored);
    ini->SetInt(section, "ContrastVar", ContrastVar);
    ini->SetInt(section, "ColorVar", ColorVar);
    for (const auto& [key, value] : InterfaceColors) {
        if (key) ini->SetInt(section, key, static_cast<int>(value));
    }
    ini->SetString(section, "BackgroundBMPFile", BackgroundBMPFile.c_str());
    ini->SetInt(section, "SolidColorBackground", SolidColorBackground);
    return ini->EndBatch();
}

// The settings name the user's file only once it is written; if that save fails, they keep their
// earlier choice.
bool SaveUserScheme() {
    return SaveColorsAndFonts(kSchemeSection, UserInterfacePath()) &&
           OpenIni()->SetString(kPathsSection, kSchemeFileKey, UserInterfacePath().c_str());
}

// Starts from MainWindowsRGB and never writes it, so repeated calls do not drift. Colours not
// assigned here, such as those of the VU meters, keep their values.
void DeriveColorScheme() {
    constexpr auto shade = ShadeColor, hue = RotateHue, saturate = ChangeSaturation;
    const float c = static_cast<float>(ContrastVar) * 0.01f;
    const float v = static_cast<float>(ColorVar) * 0.01f;
    const COLORREF base = MainWindowsRGB;
    // With ContrastVar at 2, c is 0.02 and the three factors are -0.51, 0.118 and 0.412; at 100
    // they are -1, 1 and 1.
    const COLORREF dark = shade(base, -0.5f - 0.5f * c);
    const COLORREF light = shade(base, 0.9f * c + 0.1f);
    const COLORREF lightest = shade(base, 0.6f * c + 0.4f);

    // On a dark base, darker text could not be read: text turns light, and the fields behind it dark.
    const bool darkBase = std::max({GetRValue(base), GetGValue(base), GetBValue(base)}) < kDarkBaseLevel;
    const auto tone = [darkBase](COLORREF color, float factor) {
        return shade(color, darkBase ? -factor : factor);
    };
    const COLORREF text = tone(base, -0.5f - 0.5f * c);
    const COLORREF field = tone(base, 0.9f * c + 0.1f);

    MainWindowsTextRGB = text;
    // Shadows and highlights use shade, not tone, so they keep their dark and light sides on a
    // dark base too.
    MainWindowsShadowRGB = hue(shade(base, -0.3f - 0.5f * c), 0.2f * v);
    MainWindowsHighlightRGB = hue(light, -0.13f * v);
    TextEditWindowsRGB = field;

    ButtonBackRGB = tone(base, 0.3f * c);
    ButtonShadowRGB = hue(dark, -0.13f * v);
    ButtonHighlightRGB = hue(lightest, -0.26f * v);
    ButtonTextRGB = hue(text, 0.25f * v);
    HighlightedButtonTextRGB = hue(tone(hue(base, 0.5f), -0.4f - 0.6f * c), 0.12f * v);

    MediaWindowBackRGB = AudioWindowBackRGB = tone(base, 0.8f * c + 0.2f);
    TimelineTopBackRGB = tone(base, 0.6f * c + 0.4f);
    SelectedDotsRGB = hue(light, -0.14f * v);
    ActiveDotsRGB = hue(lightest, 0.16f * v);

    // The colours down to WaveFormRGB come from the base by fixed steps, so neither slider moves
    // them. Order matters: the transition colour is built on the effects colour, and the waveform
    // on the audio colour.
    AudioBackRGB = saturate(hue(base, -0.5f), 0.3f);
    VideoBackRGB = saturate(hue(base, -0.25f), 0.3f);
    EffectsBackRGB = saturate(hue(base, 0.25f), 0.3f);
    MarkerBackRGB = saturate(hue(base, 0.25f), 0.2f);
    TransitionBackRGB = saturate(hue(EffectsBackRGB, 0.25f), 0.1f);
    WaveFormRGB = saturate(hue(AudioBackRGB, -0.5f), -0.41f);
    BigEOnEffectRGB = hue(shade(saturate(EffectsBackRGB, -0.3f), -0.2f), 0.136f * v);
    BigTOnTransRGB = hue(shade(saturate(TransitionBackRGB, -0.3f), -0.2f), -0.13f * v);

    GraphBackgroundRGB = field;
    ParameterGraphsBackgroundRGB = tone(hue(field, -0.5f), -0.2f - 0.8f * c);
    ParameterGraphNodesRGB = tone(ParameterGraphsBackgroundRGB, -0.2f - 0.8f * c);
}

SIZE InterfaceTextSize(std::string_view text) {
    const win::MeasuringDc dc;
    // Declared after the device context, so it is destroyed first, while the context still exists.
    const win::Selection font(dc, InterfaceFont);
    return win::TextSize(dc, text);
}

void CreateInterfaceFonts() {
    InterfaceFont = FontFor(InterfaceLogFont);
    NotesFont = FontFor(NotesLogFont);
    TimecodeFont = FontFor(InterfaceFontAs("Verdana", -16));
    LOGFONTA label = InterfaceFontAs("Arial", -8);
    label.lfWeight = FW_THIN;
    SmallLabelFont = FontFor(label);
}

void DeleteInterfaceFonts() {
    // madeFonts owns every font handed out, so call this only when no control still uses one.
    InterfaceFont = NotesFont = TimecodeFont = SmallLabelFont = nullptr;
    madeFonts.clear();
}

}  // namespace corvel
