// What the settings of the AVI writers have in common.
#pragma once

#include "plugins/common/writer_settings.h"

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

}  // namespace plugin::avi
