/*
 * Describes the Motion-JPEG writer to the host, hands the choice of format to NegotiateJpegFormat
 * and estimates from the data rate how many frames fit on a drive.
 */
#include "callback/include/texts.h"
#include "callback/texts/avi.h"
#include "plugins/avi/motionjpeg/settings.h"
#include "plugins/common/writing.h"

namespace plugin {

const DeviceDescription& WritingDevice() {
    static const DeviceDescription device{.id = "BD46F522-3375-11d2-818D-00A0C96E62CA",
                                          .iid = avi::kOdmlFamilyId,
                                          .name = MyLoadString(Text::MotionJpegDevice),
                                          .priority = kDefaultWriterPriority,
                                          .capabilities = Capability::kVideo,
                                          .extensions = {"AVI"},
                                          .extensionDescriptions = {MyLoadString(Text::MotionJpegFiles)}};
    return device;
}

bool SetWritingSettings(SetSettingsStruct& settings) {
    return avi::NegotiateJpegFormat(settings);
}

bool GetFreeTime(GetFreeTimeOnDriveStruct& request) {
    const auto settings = request.ImageFormat ? avi::JpegSettingsOf(*request.ImageFormat) : std::nullopt;
    // Without valid settings the rate stays 0, so the test below ends before `settings` is
    // dereferenced or anything is divided by zero. 2000 KB per second at 25 frames gives 80'000
    // bytes a frame.
    const double framesPerSecond = settings ? avi::FramesPerSecond(*request.ImageFormat) : 0;
    return framesPerSecond > 0 &&
           CountFittingFrames(request, settings->kilobytesPerSecond * 1000.0 / framesPerSecond);
}

}  // namespace plugin
