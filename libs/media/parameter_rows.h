// An effect's parameters while a window edits them, one row each.
#pragma once

#include <array>
#include <string_view>

#include "libs/media/key_list.h"

namespace ParamFlags {
inline constexpr uint32_t kColor = kRed | kGreen | kBlue;
inline constexpr uint32_t kAcross = kHorizontal | kRectLeft | kRectRight;
inline constexpr uint32_t kUpward = kVertical | kRectTop | kRectBottom;
inline constexpr uint32_t kPosition = kAcross | kUpward;
}  // namespace ParamFlags

namespace media {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Values are as a block stores them. Positions, stored in per cent, are shown to the user in pixels.
struct ParameterRow {
    std::string name;
    uint32_t flags = 0;  // ParamFlags
    float min = 0;
    float max = 0;
    KeyList keys = NewKeyList(0);
    bool animated = false;   // otherwise it is locked: two keys with one value
    ParameterRecord custom;  // of a module's own control
    float shownPerStored = 1;
    int time = 0;   // the key time that is shown and edited
    int reach = 0;  // a key this near to an edit takes it

    bool Has(uint32_t anyOf) const { return flags & anyOf; }
    bool IsCustom() const { return Has(ParamFlags::kCustomControl); }
    bool IsSwitch() const { return !IsCustom() && Has(ParamFlags::kCheckBox | ParamFlags::kRadioItem); }
    bool HasGraph() const { return !IsCustom() && !IsSwitch(); }

    // Settles which picture a position or a picked colour belongs to, and with that the size of a pixel.
    void FitTo(PictureSize source, PictureSize result);

    float ValueAt(int keyTime) const { return KeyFrameValueAt(keys, keyTime); }
    // Where a value lies in the range, from 0 to 1.
    float ShareOf(float value) const;
    float Shown() const { return ShownAt(time); }
    float ShownAt(int keyTime) const;
    std::string Text() const;
    // The stored value for one that the user gave: in range and, unless kFractional, cut to a whole number.
    float Entered(float shown) const;

    void SetAt(int keyTime, float value);
    void Enter(float shown) { SetAt(time, Entered(shown)); }
    // Unreadable text counts as 0.
    void EnterText(std::string_view text);
    // Keeps the first value only.
    void Lock();
};

using ParameterRows = std::vector<ParameterRow>;

// False, changing nothing, when the block has fewer records than there are rows.
bool LoadRows(ParameterRows& rows, const ParameterBlock& block);
// Further records of the block stay.
void StoreRows(const ParameterRows& rows, ParameterBlock& block);

// Turns a check box over, or makes a radio item the chosen one of its group.
void ClickSwitch(ParameterRows& rows, int index);

// The red, green and blue rows of the colour that a row is part of; -1 for a missing one.
using ColorGroup = std::array<int, 3>;
using ColorLevels = std::array<int, 3>;  // 0 to 255
inline constexpr ColorGroup kNoColorGroup{-1, -1, -1};
ColorGroup ColorGroupOf(const ParameterRows& rows, int index);
ColorLevels ColorOf(const ParameterRows& rows, const ColorGroup& group);
void SetColor(ParameterRows& rows, const ColorGroup& group, const ColorLevels& levels);

}  // namespace media
