/*
 * Answers a device's query call from its description, and checks and releases the records of its
 * settings calls.
 */
#include "plugins/common/device.h"

#include "libs/media/text.h"
#include "pluginhost/include/format_catalogue.h"

namespace plugin {

int Describe(const DeviceDescription& device, InterfaceInfoStruct* info) {
    if (!device.Accepts(info)) return 0;
    media::CopyText(info->DeviceID, device.id);
    media::CopyText(info->DeviceIID, device.iid);
    media::CopyText(info->DeviceName, device.name);
    info->Priority = device.priority;
    info->Capabilities = device.capabilities;
    info->ExtensionCount = static_cast<int32_t>(device.extensions.size());
    // The record receives pointers into the device's own vectors, which must therefore not change
    // afterwards. The one count comes from `extensions`, so `extensionDescriptions` needs as many
    // entries.
    info->Extensions = device.extensions.data();
    info->ExtensionDescriptions = device.extensionDescriptions.data();
    return 1;
}

bool IsWholeSettings(const SetSettingsStruct* settings) {
    // The outer record is checked first, so the formats inside it are read only once it is known
    // to contain them.
    return IsWhole(settings) && IsWhole(&settings->InputImageFormat) &&
           IsWhole(&settings->OutputImageFormat) && IsWhole(&settings->InputAudioFormat) &&
           IsWhole(&settings->OutputAudioFormat);
}

int ReleaseOutputFormats(SetSettingsStruct* settings) {
    if (!IsWhole(settings)) return 0;
    ReleaseImageFormatExtra(settings->OutputImageFormat);
    ReleaseAudioFormatExtra(settings->OutputAudioFormat);
    return 1;
}

}  // namespace plugin
