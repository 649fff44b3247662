// What the settings of the AVI writers have in common.
#pragma once

#include <initializer_list>

#include "callback/include/text_table.h"
#include "libs/win/dialog.h"
#include "pluginhost/include/device.h"

namespace plugin::avi {

// Both writers that go through the OpenDML writer share it.
inline constexpr char kOdmlFamilyId[] = "9EDC0C42-D46D-11d1-818D-00A0C96E62CA";

// The Motion-JPEG writer's field mode is also the reader's guess for files that do not tell theirs.
inline constexpr char kMotionJpegSection[] = "SOFTWARE_MJPEG_WRITER";
inline constexpr char kFieldModeKey[] = "FieldDominance";

// Settings files hold rates in millionths of a frame per second.
inline constexpr int kRateScale = 1'000'000;
inline constexpr int kNtscRate = 29'970'026;
inline constexpr int kPalRate = 25'000'000;
inline constexpr int kLargestSide = 100'000;

enum class FieldMode : int32_t { None, OddFirst, EvenFirst };

// Anything out of range counts as the nearer mode.
FieldMode ToFieldMode(int value);
// The FieldFlag bits.
uint32_t FieldFlagsOf(FieldMode mode);
// The field layouts in which a file with or without fields takes or gives frames of this format.
uint32_t FieldLayoutsOf(std::string_view guid, bool fielded);

// 0 for a format without a rate.
double FramesPerSecond(const ImageFormatStruct& format);
// Rounded, and at least 1.
int WholeFramesPerSecond(double framesPerSecond);
// From 1 to `highest`.
int ToScaledRate(double framesPerSecond, int highest);
// Brings the format to kRateScale; from 29 to 30 frames per second becomes exactly NTSC's rate.
void NormaliseRate(ImageFormatStruct& format, int highest);
// Takes from `stored` the size or the rate where the format has none.
void CompleteFormat(ImageFormatStruct& format, const ImageFormatStruct& stored);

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

}  // namespace plugin::avi
