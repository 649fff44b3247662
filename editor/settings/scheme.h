// The interface scheme: the colours, fonts and background that the editor paints its windows with.
// Main thread only.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

#include "editor/settings/color_math.h"

namespace corvel {

// Each colour is named after its key in a scheme file.
inline COLORREF AudioBackRGB = RGB(173, 153, 112);
inline COLORREF VideoBackRGB = RGB(225, 75, 60);
inline COLORREF MarkerBackRGB = RGB(225, 203, 60);
inline COLORREF TransitionBackRGB = RGB(225, 173, 60);
inline COLORREF EffectsBackRGB = RGB(225, 127, 60);
inline COLORREF WaveFormRGB = RGB(133, 255, 92);
inline COLORREF MainWindowsTextRGB = RGB(0, 0, 0);
inline COLORREF MainWindowsRGB = RGB(160, 160, 164);
inline COLORREF MainWindowsShadowRGB = RGB(128, 128, 128);
inline COLORREF MainWindowsHighlightRGB = RGB(192, 192, 192);
inline COLORREF GreenVUMeterRGB = RGB(0, 220, 0);
inline COLORREF RedVUMeterRGB = RGB(200, 0, 0);
inline COLORREF ParameterGraphNodesRGB = RGB(166, 202, 240);
inline COLORREF RightAudioRGB = RGB(255, 0, 0);
inline COLORREF LeftAudioRGB = RGB(255, 255, 255);
inline COLORREF TimelineRenderedRGB = RGB(200, 200, 0);  // never stored
inline COLORREF PanGraphRGB = RGB(0, 0, 128);
inline COLORREF ParameterGraphsBackgroundRGB = RGB(0, 0, 128);
inline COLORREF SurroundGraphRGB = RGB(255, 255, 0);
inline COLORREF SelectedDotsRGB = RGB(192, 192, 192);
inline COLORREF ActiveDotsRGB = RGB(255, 255, 255);
inline COLORREF HighlightedButtonTextRGB = RGB(0, 0, 191);
inline COLORREF ButtonTextRGB = RGB(0, 0, 0);
inline COLORREF ButtonHighlightRGB = RGB(255, 255, 255);
inline COLORREF ButtonShadowRGB = RGB(0, 0, 0);
inline COLORREF ButtonBackRGB = RGB(160, 160, 164);
inline COLORREF BigEOnEffectRGB = RGB(128, 128, 128);
inline COLORREF BigTOnTransRGB = RGB(128, 128, 128);
inline COLORREF TextEditWindowsRGB = RGB(192, 192, 192);
inline COLORREF GraphBackgroundRGB = RGB(192, 192, 192);
inline COLORREF MediaWindowBackRGB = RGB(192, 192, 192);
inline COLORREF AudioWindowBackRGB = RGB(192, 192, 192);
inline COLORREF TimelineTopBackRGB = RGB(255, 255, 255);
inline COLORREF TimelineNeedsRenderedRGB = RGB(200, 0, 0);
inline COLORREF TimelineFontRGB = RGB(0, 0, 0);

struct InterfaceColor {
    const char* key;  // null for the colour that is never stored
    COLORREF& value;
};

// The colours above, in that order.
extern const std::array<InterfaceColor, 35> InterfaceColors;

inline LOGFONTA InterfaceLogFont{};
inline LOGFONTA NotesLogFont{};

// Null until a scheme is loaded. A handle stays valid until DeleteInterfaceFonts, whatever the scheme does.
inline HFONT InterfaceFont = nullptr;   // windows and buttons
inline HFONT NotesFont = nullptr;       // labels of bin rows and item pictures
inline HFONT TimecodeFont = nullptr;    // the position display
inline HFONT SmallLabelFont = nullptr;  // scales

// What the text takes in the interface font.
SIZE InterfaceTextSize(std::string_view text);

// How far DeriveColorScheme strays from the base colour in hue and in lightness, 0 to 100.
inline int ColorVar = 2;
inline int ContrastVar = 2;

inline std::string BackgroundBMPFile;  // tiled behind the main windows unless SolidColorBackground
inline int SolidColorBackground = 1;

inline constexpr char kSchemeSection[] = "COLORSANDFONTS";

// Start-up's one call, once the login name is known: loads the user's scheme, else the shipped one.
void LoadStartupScheme();

// Missing colours keep their values. Makes the fonts anew, but no brushes, and repaints nothing.
void LoadColorsAndFonts(const char* section, const std::string& path);
bool SaveColorsAndFonts(const char* section, const std::string& path);

// Stores the live scheme as the user's own, which the next start then loads.
bool SaveUserScheme();

// Computes most colours from MainWindowsRGB, ColorVar and ContrastVar.
void DeriveColorScheme();

// Makes the four fonts anew from InterfaceLogFont and NotesLogFont.
void CreateInterfaceFonts();
void DeleteInterfaceFonts();

}  // namespace corvel
