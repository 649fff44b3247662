/*
 * Describes the uncompressed AVI plug-in to the host, once as a reader and once as a writer, and
 * forwards the choice of format to NegotiateRawFormat. Both descriptions share everything but the
 * priority.
 */
#include "callback/include/texts.h"
#include "callback/texts/avi.h"
#include "pluginhost/include/format_shape.h"
#include "plugins/avi/rawavi/settings.h"
#include "plugins/common/reading.h"
#include "plugins/common/writing.h"

extern "C" {
__declspec(dllexport) int32_t EXPORTREAD = 0;
__declspec(dllexport) int32_t EXPORTWRITE = 0;
}

namespace plugin {
namespace {

DeviceDescription DeviceWithPriority(int priority) {
    return {.id = "221A45C3-89EC-11d2-818D-00A0C96E62CA",
            .iid = avi::kOdmlFamilyId,
            .name = MyLoadString(Text::UncompressedAviDevice),
            .priority = priority,
            .capabilities = Capability::kVideo,
            .extensions = {"AVI"},
            .extensionDescriptions = {MyLoadString(Text::UncompressedAviFiles)}};
}

}  // namespace

const DeviceDescription& ReadingDevice() {
    // Built on the first call and then kept, so the returned reference stays valid.
    static const DeviceDescription device = DeviceWithPriority(3);
    return device;
}

const DeviceDescription& WritingDevice() {
    static const DeviceDescription device = DeviceWithPriority(kDefaultWriterPriority);
    return device;
}

bool SetWritingSettings(SetSettingsStruct& settings) {
    return avi::NegotiateRawFormat(settings);
}

bool GetFreeTime(GetFreeTimeOnDriveStruct& request) {
    // Uncompressed frames all have the same size, so the format alone gives the bytes per frame.
    // Without a format, or with one that has no known shape, the answer is false.
    const auto shape = request.ImageFormat ? ShapeOf(*request.ImageFormat) : std::nullopt;
    return shape && CountFittingFrames(request, static_cast<double>(shape->Bytes()));
}

}  // namespace plugin
