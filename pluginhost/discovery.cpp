// Finds the plug-ins beside the host, asks what each offers, and closes them again.
#include <algorithm>

#include "callback/include/ini.h"
#include "callback/include/texts.h"
#include "callback/texts/common.h"
#include "callback/texts/plugin_host.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "pluginhost/default_devices.h"
#include "pluginhost/device_table.h"
#include "pluginhost/include/sink.h"

namespace host {
namespace {

// One vendor's devices report a priority that would rank them wrongly.
constexpr char kForcedPriorityDevice[] = "81A9A050-C86F-11D0-8FF8-00A024D249D0";
constexpr int kForcedPriority = 5;

struct Kind {
    const char* queryExport;
    const char* closeExport;
    DeviceTable* table;
    bool isSink = false;
};

constexpr Kind kKinds[] = {
    {"AVFILE_QueryInterfaceReading", "AVFILE_CloseInterfaceReading", &Readers},
    {"AVFILE_QueryInterfaceFileUtilities", "AVFILE_CloseInterfaceFileUtilities", &FileUtilities},
    {"AVFILE_QueryInterfaceWriting", "AVFILE_CloseInterfaceWriting", &Writers},
    {"AVFILE_QueryInterfaceRecording", "AVFILE_CloseInterfaceRecording", &Recorders},
    {"AVFILE_QueryInterfacePlaying", "AVFILE_CloseInterfacePlaying", &Players},
    {"AVFILE_QueryInterfaceSink", "AVFILE_CloseInterfaceSink", &Players, true},
    {"AVFILE_QueryInterfaceEffect", "AVFILE_CloseInterfaceEffect", &Effects},
};

constexpr DeviceTable* kTablesInClosingOrder[] = {&Readers,   &Writers,       &Players,
                                                  &Recorders, &FileUtilities, &Effects};

HMODULE converter = nullptr;
bool scanned = false;

bool QueryEffect(Device& device) {
    EffectQueryRecord query;
    if (!CALL_EXPORT(device.module, AVFILE_QueryInterfaceEffect, &query)) return false;
    media::CopyText(device.info.DeviceID, media::FieldText(query.DeviceID));
    media::CopyText(device.info.DeviceIID, media::FieldText(query.DeviceIID));
    device.info.Priority = query.Priority;
    device.info.Capabilities = query.Capabilities;
    return true;
}

bool QueryDevice(Device& device, const Kind& kind) {
    InterfaceInfoStruct& info = device.info;
    if (!CallIfPresent(win::FindExport<int(InterfaceInfoStruct*)>(device.module, kind.queryExport), &info)) {
        return false;
    }
    for (char* text : {info.DeviceID, info.DeviceIID, info.DeviceName}) text[kIdLength - 1] = '\0';
    if (!kind.isSink && device.Is(kForcedPriorityDevice)) info.Priority = kForcedPriority;
    return true;
}

void Register(HMODULE module, const std::string& fileName) {
    for (const Kind& kind : kKinds) {
        if (std::ssize(*kind.table) >= kMostDevices || (kind.isSink && !converter)) continue;
        Device device{
            .module = module, .fileName = fileName, .closeExport = kind.closeExport, .isSink = kind.isSink};
        if (kind.table == &Effects ? QueryEffect(device) : QueryDevice(device, kind)) {
            kind.table->push_back(std::move(device));
        }
    }
}

void Scan(bool logFiles) {
    const std::string folder = win::ModuleFolder(win::ThisModule());
    converter = win::LoadModule(folder + kConverterLibraryName).Release();
    int count = 0;
    for (const std::string& name : win::ListFiles(folder + "*.vxf")) {
        // The pattern also matches longer extensions, through their short names.
        if (!media::EqualNoCase(media::ExtensionOf(name), "vxf")) continue;
        if (logFiles) {
            OpenIni()->SetString("TechSupport_VXFFilesLoaded", std::to_string(++count).c_str(), name.c_str());
        }
        if (win::Module module = win::LoadModule(folder + name)) Register(module.Release(), name);
    }
}

int SortKey(const Device& device) {
    return device.Can(Capability::kSortsLast) ? -1 : device.info.Priority;
}

}  // namespace

HMODULE ConverterLibrary() {
    return converter;
}

}  // namespace host

using namespace host;

long LoadAllFileDlls(char* audioPlayerId, char* audioPlayerIid, char* videoPlayerId, char* videoPlayerIid,
                     char* audioRecorderId, char* audioRecorderIid, char* videoRecorderId,
                     char* videoRecorderIid, char* audioWriterId, char* audioWriterIid, char* videoWriterId,
                     char* videoWriterIid, const char* commandLine) {
    if (std::exchange(scanned, true)) return 1;
    try {
        Scan(media::TextOrEmpty(commandLine) == "-l");
    } catch (const std::bad_alloc&) {
        MyMessageBox(Text::OutOfMemory, MyLoadString(Text::LoadPluginsCaption), "", kWarningBox);
    }
    for (DeviceTable* table : kTablesInClosingOrder)
        std::ranges::stable_sort(*table, std::greater(), SortKey);
    ChooseDefaultDevices({{audioPlayerId, audioPlayerIid},
                          {videoPlayerId, videoPlayerIid},
                          {audioRecorderId, audioRecorderIid},
                          {videoRecorderId, videoRecorderIid},
                          {audioWriterId, audioWriterIid},
                          {videoWriterId, videoWriterIid}});
    return 1;
}

long FILE_CloseAllFileDlls() {
    for (DeviceTable* table : kTablesInClosingOrder) {
        for (const Device& device : std::exchange(*table, {})) {
            CallIfPresent(win::FindExport<int()>(device.module, device.closeExport));
        }
    }
    CallIfPresent(FIND_EXPORT(converter, UnloadConverterFactory));
    return 1;
}
