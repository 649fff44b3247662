// What the settings of all video writers have in common.
#pragma once

#include <initializer_list>

#include "callback/include/text_table.h"
#include "libs/win/dialog.h"
#include "pluginhost/include/device.h"

namespace plugin {

enum class FieldMode : int32_t { None, OddFirst, EvenFirst };

// Anything out of range counts as the nearer mode.
FieldMode ToFieldMode(int value);
// The FieldFlag bits.
uint32_t FieldFlagsOf(FieldMode mode);

ImageFormatStruct WithoutExtra(ImageFormatStruct format);

bool AsksForVideo(const SetSettingsStruct& settings);
// Sets the request's frame count from the free space. False when frames have no size.
bool CountFittingFrames(GetFreeTimeOnDriveStruct& request, double frameBytes);

struct Label {
    int control;
    TextId text;
};

// A settings dialog whose texts come from the string table.
class FormatDialog : public win::Dialog {
protected:
    // Also labels OK and Cancel.
    void SetLabels(TextId title, std::initializer_list<Label> labels);
    // 0 for unreadable text.
    int Number(int id) const { return GetInt(id).value_or(0); }
    double Decimal(int id) const;
    // The position that a scroll-bar message asks for, within the bar's range.
    int ScrolledPosition(int id, int code, int line, int page) const;
    void SetScrollBar(int id, int lowest, int highest, int position) const;

    // Three radio buttons, in the order of FieldMode.
    void LabelFieldButtons(const int (&buttons)[3]) const;
    void CheckFieldButton(const int (&buttons)[3], FieldMode mode) const;
    FieldMode CheckedFieldButton(const int (&buttons)[3]) const;
};

TextId FieldModeText(FieldMode mode);

}  // namespace plugin
