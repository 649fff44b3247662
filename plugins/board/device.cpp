// The board's reading and writing devices, and the writer's settings.
#include "plugins/board/board_formats.h"
#include "plugins/board/board_settings.h"
#include "plugins/common/reading.h"
#include "plugins/common/writing.h"

namespace board {
namespace {

constexpr char kDeviceId[] = "2D851BA1-BE1F-11d3-A8F8-004005A189AE";

plugin::DeviceDescription DeviceNamed(const char* name) {
    return {.id = kDeviceId,
            .iid = kDeviceId,
            .name = name,
            .priority = kDefaultWriterPriority,
            .capabilities = Capability::kVideo,
            .extensions = {"MOV", "ZARN", "TGA", "YUV"},
            .extensionDescriptions = {"MOV - ZARN Quicktime Format", "ZARN - ZARN Format",
                                      "TGA - ZARN TGA Format", "YUV - ZARN YUV Format"}};
}

}  // namespace
}  // namespace board

using namespace board;

// The reader also claims the OpenDML files that the writer makes of a name such as "take.mov.avi": the
// host asks only the readers that list a file's extension, and no other reader takes the board's layouts.
const plugin::DeviceDescription& plugin::ReadingDevice() {
    static const DeviceDescription device = [] {
        DeviceDescription reading = DeviceNamed("ZARN File Input");
        reading.extensions.push_back("AVI");
        reading.extensionDescriptions.push_back("AVI - ZARN OpenDML Format");
        return reading;
    }();
    return device;
}

const plugin::DeviceDescription& plugin::WritingDevice() {
    static const DeviceDescription device = DeviceNamed("ZARN File Output");
    return device;
}

bool plugin::SetWritingSettings(SetSettingsStruct& settings) {
    settings.Result = 1;
    // Without the sheet the user's stored mode stands, as the sheet would show it: files are written in
    // what the card settings say from the first export after a start.
    ZarnBoardSettingsStruct descriptor = LoadBoardSettings();
    if ((settings.Flags & SettingsFlag::kShowDialog) && !EditVideoMode(settings.Parent, descriptor))
        settings.Result = 0;
    if (settings.Flags & SettingsFlag::kVideo) {
        if (const auto format = FormatOfDescriptor(descriptor)) settings.OutputImageFormat = *format;
    }
    settings.OutputAudioFormat = settings.InputAudioFormat;
    settings.OutputAudioFormat.ExtraData = nullptr;
    settings.OutputAudioFormat.ExtraSize = 0;
    return true;
}

bool plugin::GetFreeTime(GetFreeTimeOnDriveStruct& request) {
    ULARGE_INTEGER free{};
    if (!request.Directory || !GetDiskFreeSpaceExA(request.Directory, &free, nullptr, nullptr)) return false;
    int64_t frameBytes = request.ImageFormat ? request.ImageFormat->ImageSize : 0;
    if (frameBytes < 1) {
        frameBytes = std::max(WriterDefaults().FrameBytes, 1);
        // The caller's format learns the size that the count assumes.
        if (request.ImageFormat) request.ImageFormat->ImageSize = static_cast<int32_t>(frameBytes);
    }
    request.FrameCount = static_cast<int32_t>(std::min<uint64_t>(free.QuadPart / frameBytes, INT32_MAX));
    return true;
}
