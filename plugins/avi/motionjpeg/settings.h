// The format that Motion-JPEG files are written in.
#pragma once

#include <optional>

#include "plugins/avi/common/video_settings.h"

namespace plugin::avi {

enum class JpegCode : int32_t { Mjpg, Mjpa, Dmb1 };
inline constexpr char kJpegCodeNames[][5] = {"MJPG", "mjpa", "dmb1"};

// The extra data of the writer's format.
struct JpegSettings {
    int kilobytesPerSecond = 0;
    FieldMode fieldMode = FieldMode::None;
    JpegCode code = JpegCode::Mjpg;
    int preset = 0;  // its place in the NTSC list, or 1000 more than its place in the PAL list
};

std::optional<JpegSettings> JpegSettingsOf(const ImageFormatStruct& format);

// Fills the output format from the stored settings or the input, shows the dialog if asked, and stores it.
bool NegotiateJpegFormat(SetSettingsStruct& settings);

}  // namespace plugin::avi
