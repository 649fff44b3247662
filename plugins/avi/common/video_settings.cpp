/*
 * Converts the rate, size and field layout of a format into the values that AVI settings are
 * stored and compared in. A rate of 0 frames per second stands for a missing one, and
 * CompleteFormat has to fill it before NormaliseRate, which would raise it to the lowest rate.
 */
#include "plugins/avi/common/video_settings.h"

#include <algorithm>

#include "libs/media/timecode.h"

namespace plugin::avi {

uint32_t FieldLayoutsOf(std::string_view guid, bool fielded) {
    if (!fielded) return ImageFlag::kProgressive;
    // Lines that share their chroma or are compressed together cannot alternate between fields.
    const bool apart = guid == FormatId::kYv12 || guid == FormatId::kAnyFourCc ||
                       guid == FormatId::kJfif422 || guid == FormatId::kDvm422;
    return apart ? ImageFlag::kFieldLayouts & ~ImageFlag::kInterleaved : ImageFlag::kFieldLayouts;
}

double FramesPerSecond(const ImageFormatStruct& format) {
    return format.Rate > 0 && format.Scale > 0 ? static_cast<double>(format.Rate) / format.Scale : 0;
}

int WholeFramesPerSecond(double framesPerSecond) {
    return media::NominalFrameRate(framesPerSecond);
}

int ToScaledRate(double framesPerSecond, int highest) {
    return std::clamp(media::RoundHalfAway(framesPerSecond * kRateScale), 1, highest);
}

void NormaliseRate(ImageFormatStruct& format, int highest) {
    const int rate = ToScaledRate(FramesPerSecond(format), highest);
    // 30/1 becomes 30'000'000 and then 29'970'026, while 25/1 stays 25'000'000.
    format.Rate = rate >= 29 * kRateScale && rate <= 30 * kRateScale ? kNtscRate : rate;
    format.Scale = kRateScale;
}

void CompleteFormat(ImageFormatStruct& format, const ImageFormatStruct& stored) {
    if (format.Width <= 0) format.Width = stored.Width;
    if (format.Height <= 0) format.Height = stored.Height;
    // Rate and scale are taken as a pair, because one without the other would give a different
    // speed.
    if (FramesPerSecond(format) > 0) return;
    format.Rate = stored.Rate;
    format.Scale = stored.Scale;
}

}  // namespace plugin::avi
