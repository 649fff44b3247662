// Fonts as a colour scheme's file stores them: a key for each field, behind a prefix.
#pragma once

#include <windows.h>

#include "callback/include/ini.h"
#include "libs/media/text.h"

// The negative height asks GDI for a character height of 11 units, not a cell height; the fields
// left out are zero.
inline constexpr LOGFONTA kDefaultInterfaceFont = {.lfHeight = -11,
                                                   .lfWeight = FW_NORMAL,
                                                   .lfOutPrecision = OUT_STRING_PRECIS,
                                                   .lfClipPrecision = CLIP_STROKE_PRECIS,
                                                   .lfQuality = DRAFT_QUALITY,
                                                   .lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS};

// Hands over each numeric field by reference with the last part of its key, so a visitor can read
// it or change it. The visitor must accept both LONG and BYTE fields. The face name is text and is
// left to the caller.
void ForEachFontNumber(LOGFONTA& font, auto visit) {
    visit("lfHeight", font.lfHeight);
    visit("lfWidth", font.lfWidth);
    visit("lfEscapement", font.lfEscapement);
    visit("lfOrientation", font.lfOrientation);
    visit("lfWeight", font.lfWeight);
    visit("lfItalic", font.lfItalic);
    visit("lfUnderline", font.lfUnderline);
    visit("lfStrikeOut", font.lfStrikeOut);
    visit("lfCharSet", font.lfCharSet);
    visit("lfOutPrecision", font.lfOutPrecision);
    visit("lfClipPrecision", font.lfClipPrecision);
    visit("lfQuality", font.lfQuality);
    visit("lfPitchAndFamily", font.lfPitchAndFamily);
}

// A field that the file lacks keeps its value.
inline void ReadSchemeFont(CVexilIni& ini, const char* section, const std::string& prefix, LOGFONTA& font) {
    // The font's face name is both the fallback and the buffer written next, so the text is held
    // in a string of its own in between.
    const std::string face = ini.GetString(section, (prefix + "lfFaceName").c_str(), font.lfFaceName);
    media::CopyText(font.lfFaceName, face);
    ForEachFontNumber(font, [&]<typename T>(const char* name, T& field) {
        // With the prefix "Menu" the first key is MenulfHeight.
        field = static_cast<T>(ini.GetInt(section, (prefix + name).c_str(), field));
    });
}
