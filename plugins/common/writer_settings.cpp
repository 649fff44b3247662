/*
 * Converts field modes to and from numbers, flag bits and texts, checks and copies formats, counts
 * the frames that fit on a drive, and gives settings dialogs their shared control handling. The
 * numeric value of FieldMode ties much of this together: 0, 1 and 2 index the text table and the
 * radio buttons alike, so the order of the enum, the table and the buttons must change together.
 */
#include "plugins/common/writer_settings.h"

#include <algorithm>

#include "callback/include/file_names.h"
#include "callback/include/texts.h"
#include "callback/texts/dialog_words.h"
#include "callback/texts/format_words.h"
#include "libs/media/text.h"
#include "libs/media/timecode.h"

namespace plugin {

FieldMode ToFieldMode(int value) {
    // For example, 7 becomes 2 (EvenFirst) and -1 becomes 0 (None), so the result can index the
    // three texts in FieldModeText.
    return static_cast<FieldMode>(std::clamp(value, 0, 2));
}

uint32_t FieldFlagsOf(FieldMode mode) {
    if (mode == FieldMode::None) return 0;
    return mode == FieldMode::EvenFirst ? FieldFlag::kMask : FieldFlag::kFielded;
}

TextId FieldModeText(FieldMode mode) {
    constexpr TextId kTexts[] = {Text::NoFielding, Text::OddFieldParity, Text::EvenFieldParity};
    return kTexts[static_cast<int>(mode)];
}

// The format is passed by value, so the caller's own struct keeps its extra data. The copy merely
// lets go of the block and does not free it.
ImageFormatStruct WithoutExtra(ImageFormatStruct format) {
    format.ExtraData = nullptr;
    format.ExtraSize = 0;
    return format;
}

bool AsksForVideo(const SetSettingsStruct& settings) {
    return IsWhole(&settings.InputImageFormat) && IsWhole(&settings.OutputImageFormat) &&
           (settings.Flags & SettingsFlag::kVideo);
}

bool CountFittingFrames(GetFreeTimeOnDriveStruct& request, double frameBytes) {
    // Written as a negated comparison so that NaN is refused too, along with anything below one
    // byte, which keeps the division away from zero. On false the frame count is left as it was.
    if (!(frameBytes >= 1)) return false;
    request.FrameCount = media::TruncateToInt(static_cast<double>(GetBytesOnDrive(&request)) / frameBytes);
    return true;
}

void FormatDialog::SetLabels(TextId title, std::initializer_list<Label> labels) {
    SetTitle(MyLoadString(title));
    SetText(IDOK, MyLoadString(Text::Ok));
    SetText(IDCANCEL, MyLoadString(Text::Cancel));
    for (const Label& label : labels) SetText(label.control, MyLoadString(label.text));
}

double FormatDialog::Decimal(int id) const {
    return media::ParseDouble(GetText(id)).value_or(0);
}

// Works out the position without moving the bar. At 95 in a range of 0 to 100, a page of 10 to the
// right gives 105, which is clamped to 100. While the thumb is dragged, nPos still holds the old
// position, so nTrackPos is used. Other codes, such as SB_ENDSCROLL, keep the current position.
int FormatDialog::ScrolledPosition(int id, int code, int line, int page) const {
    SCROLLINFO bar{sizeof bar, SIF_ALL};
    GetScrollInfo(Item(id), SB_CTL, &bar);
    int position = bar.nPos;
    switch (code) {
        case SB_LINELEFT: position -= line; break;
        case SB_LINERIGHT: position += line; break;
        case SB_PAGELEFT: position -= page; break;
        case SB_PAGERIGHT: position += page; break;
        case SB_LEFT: position = bar.nMin; break;
        case SB_RIGHT: position = bar.nMax; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: position = bar.nTrackPos; break;
    }
    return std::clamp(position, bar.nMin, bar.nMax);
}

void FormatDialog::SetScrollBar(int id, int lowest, int highest, int position) const {
    // The 0 before the position is the page size, which Windows ignores because SIF_PAGE is not
    // set.
    const SCROLLINFO bar{sizeof bar, SIF_RANGE | SIF_POS, lowest, highest, 0, position};
    SetScrollInfo(Item(id), SB_CTL, &bar, TRUE);
}

void FormatDialog::LabelFieldButtons(const int (&buttons)[3]) const {
    for (int i = 0; i < 3; ++i) SetText(buttons[i], MyLoadString(FieldModeText(ToFieldMode(i))));
}

void FormatDialog::CheckFieldButton(const int (&buttons)[3], FieldMode mode) const {
    for (int i = 0; i < 3; ++i) Check(buttons[i], ToFieldMode(i) == mode);
}

FieldMode FormatDialog::CheckedFieldButton(const int (&buttons)[3]) const {
    // A checked middle button converts to 1, which is OddFirst. With no button checked the result
    // is None.
    return ToFieldMode(IsChecked(buttons[2]) ? 2 : IsChecked(buttons[1]));
}

}  // namespace plugin
