#include "pluginhost/device_table.h"

#include <algorithm>

#include "callback/include/texts.h"
#include "callback/texts/plugin_host.h"
#include "libs/media/text.h"

namespace host {

DeviceTable Readers, FileUtilities, Writers, Recorders, Players, Effects;

bool Device::Is(const char* id) const {
    return id && media::EqualNoCase(info.DeviceID, id);
}

std::span<const char* const> Device::Extensions() const {
    return {info.Extensions, info.Extensions ? static_cast<size_t>(std::max(info.ExtensionCount, 0)) : 0};
}

const Device* DeviceTable::FindId(const char* id) const {
    return Find([id](const Device& device) { return device.Is(id); });
}

const Device* DeviceTable::Resolve(const char* id, const char* iid) const {
    const auto exact = std::find_if(rbegin(), rend(), [=](const Device& device) {
        return device.Is(id) && iid && media::EqualNoCase(device.info.DeviceIID, iid);
    });
    return exact != rend() ? &*exact : FindId(id);
}

void CopyId(char* buffer, const char* text) {
    if (buffer) media::CopyText({buffer, kIdLength}, text);
}

namespace {

int Describe(const DeviceTable& table, uint32_t capabilities, int minPriority, char* id, char* iid,
             char* name, int index) {
    const Device* device = table.Find(
        [=](const Device& each) { return each.Can(capabilities) && each.info.Priority >= minPriority; },
        index);
    if (!device || !id || !name) return 0;
    CopyId(id, device->info.DeviceID);
    CopyId(iid, device->info.DeviceIID);
    CopyId(name, device->info.DeviceName);
    return 1;
}

int PositionOf(const DeviceTable& table, uint32_t must, uint32_t any, const char* id) {
    if (!id) return 0;
    int position = 0;
    for (const Device& device : table) {
        if (!device.Passes(must, any)) continue;
        if (device.Is(id)) break;
        ++position;
    }
    return position;
}

const Device* FindWithCase(const DeviceTable& table, uint32_t capabilities, const char* id) {
    return table.Find([=](const Device& device) {
        return id && device.Can(capabilities) && std::string_view(id) == device.info.DeviceID;
    });
}

}  // namespace
}  // namespace host

using namespace host;

int FILE_GetDeviceIDReading(uint32_t capabilities, char* id, char* iid, char* name, int index) {
    return Describe(Readers, capabilities, INT32_MIN, id, iid, name, index);
}

int FILE_GetDeviceIDFileUtilities(uint32_t capabilities, char* id, char* iid, char* name, int index) {
    return Describe(FileUtilities, capabilities, INT32_MIN, id, iid, name, index);
}

int FILE_GetDeviceIDRecording(uint32_t capabilities, char* id, char* iid, char* name, int index) {
    return Describe(Recorders, capabilities, INT32_MIN, id, iid, name, index);
}

int FILE_GetDeviceIDPlaylist(uint32_t capabilities, char* id, char* iid, char* name, int index) {
    return Describe(Players, capabilities, INT32_MIN, id, iid, name, index);
}

int FILE_GetDeviceIDWriting(uint32_t capabilities, int minPriority, char* id, char* iid, char* name,
                            int index) {
    return Describe(Writers, capabilities, minPriority, id, iid, name, index);
}

int FILE_GetDeviceIDReadingFromExtension(char* id, const char* extension, int index) {
    if (!id || !extension) return 0;
    for (const Device& device : Readers) {
        for (const char* listed : device.Extensions()) {
            if (!media::EqualNoCase(listed, extension) || index-- > 0) continue;
            CopyId(id, device.info.DeviceID);
            return 1;
        }
    }
    return 0;
}

int FILE_GetReadingDeviceNum(uint32_t must, uint32_t any, const char* id) {
    return PositionOf(Readers, must, any, id);
}

int FILE_GetFileUtilitiesDeviceNum(uint32_t must, uint32_t any, const char* id) {
    return PositionOf(FileUtilities, must, any, id);
}

int FILE_FindImplementationIdWriting(uint32_t capabilities, const char* id, char* iid) {
    const Device* device = FindWithCase(Writers, capabilities, id);
    if (device) CopyId(iid, device->info.DeviceIID);
    return device != nullptr;
}

int FILE_FindRecording(uint32_t capabilities, const char* id, const char*) {
    return FindWithCase(Recorders, capabilities, id) != nullptr;
}

int EXAVFILE_FindPlaylistDevice(const char* id) {
    return Players.FindId(id) != nullptr;
}

int EXAVFILE_FindRecordingDevice(const char* id) {
    return Recorders.FindId(id) != nullptr;
}

int EXAVFILE_FindWritingDevice(const char* id) {
    return Writers.FindId(id) != nullptr;
}

int EX_OpenEffectDeviceFromID(const char* id, const char* iid, char* fileName) {
    const Device* device = Effects.Resolve(id, iid);
    return device && media::CopyText({fileName, kPathLength}, device->fileName);
}

int FILE_MakeFilesFilter(uint32_t must, uint32_t any, char* filter) {
    if (!filter) return 0;
    constexpr size_t kTerminators = 2;
    std::string allMedia = std::string(MyLoadString(Text::AllMedia)) + '\0';
    std::string types;
    for (const Device& device : Readers) {
        if (!device.Passes(must, any)) continue;
        const char* const* description = device.info.ExtensionDescriptions;
        for (const char* extension : device.Extensions()) {
            const std::string pattern = std::string("*.") + extension;
            const std::string listed = (types.empty() ? "" : ";") + pattern;
            const std::string type = (description ? *description++ : pattern) + '\0' + pattern + '\0';
            const size_t size = allMedia.size() + listed.size() + types.size() + type.size() + kTerminators;
            if (size > kFilesFilterLength) continue;
            allMedia += listed;
            types += type;
        }
    }
    std::ranges::copy(allMedia + '\0' + types + '\0', filter);
    return 1;
}
