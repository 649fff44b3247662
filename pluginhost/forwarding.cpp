// Requests on their way to a device, or to an object that a device has opened.
#include <algorithm>

#include "callback/include/texts.h"
#include "callback/texts/plugin_host.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "pluginhost/device_table.h"
#include "pluginhost/include/sink.h"

using namespace host;

namespace {

// This recorder knows only the older, shorter forms of two records.
constexpr std::string_view kOlderRecorder = "6155CBD0-C294-11d2-BA18-004005A189AE";

HMODULE ModuleOf(const Device* device) {
    return device ? device->module : nullptr;
}

// Runs `open`, which calls into `served`, and leaves both outputs null unless it succeeds.
template <typename Open>
int OpenIn(HMODULE served, HMODULE* module, void** handle, Open open) {
    *module = served;
    const int result = open();
    if (result == 0) {
        *module = nullptr;
        *handle = nullptr;
    }
    return result;
}

int TryReader(const Device& device, HMODULE* module, void** handle, PluginPath* path,
              OpenFileForRead2Struct request) {
    return OpenIn(device.module, module, handle, [&] {
        auto* open2 = FIND_EXPORT(device.module, AVFILE_OpenFileForRead2);
        const int result = open2 ? open2(handle, path, &request)
                                 : CALL_EXPORT(device.module, AVFILE_OpenFileForRead, handle, path);
        return std::max(result, 0);
    });
}

bool ListsExtension(const Device& device, std::string_view extension) {
    return std::ranges::any_of(device.Extensions(),
                               [=](auto listed) { return media::EqualNoCase(listed, extension); });
}

void WarnIf(bool wrong, TextId text, UINT flags) {
    if (wrong) MyMessageBox(text, MyLoadString(Text::PlayerCaption), "", flags);
}

ImageFormatStruct* DefaultPlaylistFormat() {
    static ImageFormatStruct format;
    media::CopyText(format.Guid, FormatId::kRgba);
    return &format;
}

}  // namespace

int EXAVFILE_SetWritingSettings(const char* id, char* iid, SetSettingsStruct* settings) {
    const Device* device = Writers.Resolve(id, iid);
    auto* negotiate = FIND_EXPORT(ModuleOf(device), AVFILE_SetWritingSettings);
    if (!negotiate) return 0;
    CopyId(iid, device->info.DeviceIID);
    const int result = negotiate(settings);
    if (!IsWhole(settings)) return result;

    ImageFormatStruct& format = settings->OutputImageFormat;
    if (format.Scale == 0) format.Scale = 1;
    if (format.Rate == 0 && (device->info.Priority & kDefaultWriterPriority)) format.Rate = 1;
    return result;
}

int EXAVFILE_SetRecordingSettings(const char* id, char* iid, SetSettingsStruct* settings) {
    const Device* device = Recorders.Resolve(id, iid);
    if (!device || !iid) return 0;
    CopyId(iid, device->info.DeviceIID);
    return CALL_EXPORT(device->module, AVFILE_SetRecordingSettings, settings);
}

int EXAVFILE_SetPlaylistSettings(const char* id, char* iid, SetSettingsStruct* settings) {
    const Device* device = Players.Resolve(id, iid);
    if (!device) return 0;
    CopyId(iid, device->info.DeviceIID);
    return device->isSink ? CALL_EXPORT(device->module, AVFILE_SetSinkSettings, settings)
                          : CALL_EXPORT(device->module, AVFILE_SetPlaylistSettings, settings);
}

int EXAVFILE_ReleaseFormatFromSetWritingSettings(const char* id, const char* iid,
                                                 SetSettingsStruct* settings) {
    return CALL_EXPORT(ModuleOf(Writers.Resolve(id, iid)), AVFILE_ReleaseFormatFromSetWritingSettings,
                       settings);
}

int EXAVFILE_ReleaseFormatsFromSetRecordingSettings(const char* id, const char* iid,
                                                    SetSettingsStruct* settings) {
    return CALL_EXPORT(ModuleOf(Recorders.Resolve(id, iid)), AVFILE_ReleaseFormatsFromSetRecordingSettings,
                       settings);
}

int EXAVFILE_ReleaseFormatsFromSetPlaylistSettings(const char* id, const char* iid,
                                                   SetSettingsStruct* settings) {
    const Device* device = Players.Resolve(id, iid);
    if (!device) return 0;
    return device->isSink
               ? CALL_EXPORT(device->module, AVFILE_ReleaseFormatFromSetSinkSettings, settings)
               : CALL_EXPORT(device->module, AVFILE_ReleaseFormatsFromSetPlaylistSettings, settings);
}

int EXAVFILE_GetFreeTimeOnDrive(const char* id, const char* iid, GetFreeTimeOnDriveStruct* request) {
    return CALL_EXPORT(ModuleOf(Writers.Resolve(id, iid)), AVFILE_GetFreeTimeOnDrive, request);
}

int EXAVFILE_GetRecordFreeTimeOnDrive(const char* id, const char* iid, GetFreeTimeOnDriveStruct* request) {
    return CALL_EXPORT(ModuleOf(Recorders.Resolve(id, iid)), AVFILE_GetRecordFreeTimeOnDrive, request);
}

int EXAVFILE_OpenFileForRead(char* id, char* iid, HMODULE* module, void** handle, char*, char*,
                             void** unused3, void** unused4, PluginPath* path, ImageFormatStruct* imageFormat,
                             AudioFormatStruct* audioFormat, int option) {
    *module = nullptr;
    for (void** output : {handle, unused3, unused4}) {
        if (output) *output = nullptr;
    }
    const OpenFileForRead2Struct request{
        .Option = option, .ImageFormat = imageFormat, .AudioFormat = audioFormat};
    const std::string wantedId = id;
    const std::string extension(media::ExtensionOf(path->Text()));
    *id = '\0';

    for (const bool byExtension : {false, true}) {
        for (const Device& device : Readers) {
            const bool named = !wantedId.empty() && device.Is(wantedId.c_str());
            // A reader that has refused once, perhaps with a message, is not asked again.
            if (byExtension ? named || !ListsExtension(device, extension) : !named) continue;
            if (const int result = TryReader(device, module, handle, path, request)) {
                CopyId(id, device.info.DeviceID);
                CopyId(iid, device.info.DeviceIID);
                return result;
            }
        }
    }
    return 0;
}

int EXAVFILE_OpenFileForWrite(const char* id, const char* iid, HMODULE* module, void** handle,
                              OpenFileForWriteStruct* request) {
    const HMODULE served = ModuleOf(Writers.Resolve(id, iid));
    return OpenIn(served, module, handle,
                  [&] { return CALL_EXPORT(served, AVFILE_OpenFileForWrite, handle, request); });
}

int EXAVFILE_OpenRecording(const char* id, const char* iid, HMODULE* module, void** handle,
                           OpenRecordingStruct* request) {
    const HMODULE served = ModuleOf(Recorders.Resolve(id, iid));
    if (served && id == kOlderRecorder) request->Size = offsetof(OpenRecordingStruct, WritingImageFormat);
    return OpenIn(served, module, handle,
                  [&] { return CALL_EXPORT(served, AVFILE_OpenRecording, handle, request); });
}

int EXAVFILE_OpenPlaylist(const char* id, const char* iid, HMODULE* module, void** handle,
                          OpenPlaylistStruct* request) {
    const Device* device = Players.Resolve(id, iid);
    const bool isSink = device && device->isSink;
    const HMODULE served = isSink ? ConverterLibrary() : ModuleOf(device);
    return OpenIn(served, module, handle, [&] {
        return isSink ? CALL_EXPORT(served, AVFILE_OpenSinkPlaylist, handle, device->module, request)
                      : CALL_EXPORT(served, AVFILE_OpenPlaylist, handle, request);
    });
}

#define FORWARD_PLAIN(Name)                                \
    int EXAVFILE_##Name(HMODULE module, void* handle) {    \
        return CALL_EXPORT(module, AVFILE_##Name, handle); \
    }
#define FORWARD(Name, Record)                                           \
    int EXAVFILE_##Name(HMODULE module, void* handle, Record* record) { \
        return CALL_EXPORT(module, AVFILE_##Name, handle, record);      \
    }
VXFILE_PLAIN_CALLS(FORWARD_PLAIN)
VXFILE_RECORD_CALLS(FORWARD)

int EXAVFILE_AddRecordingFile(HMODULE module, void* handle, AddRecordingFileStruct* file) {
    if (file && media::TextOrEmpty(file->WriterDeviceID) == kOlderRecorder) {
        file->Size = offsetof(AddRecordingFileStruct, Path);
    }
    return CALL_EXPORT(module, AVFILE_AddRecordingFile, handle, file);
}

int EXAVFILE_GetPlaylistInfo(HMODULE module, void* handle, PlaylistInfoStruct* info, unsigned* isSink) {
    if (!module) return 0;
    if (isSink) *isSink = module == ConverterLibrary();
    if (auto* getInfo = FIND_EXPORT(module, AVFILE_GetPlaylistInfo)) return getInfo(handle, info);
    if (!IsWhole(info)) return 0;
    *info = {.ImageFormats = DefaultPlaylistFormat(),
             .ImageFormatCount = 1,
             .DisplayCapabilities = DisplayCapability::kDrawsInWindow};
    return 1;
}

int EXAVFILE_ReleaseFormatsFromGetPlaylistInfo(HMODULE module, void* handle, PlaylistInfoStruct* info) {
    if (auto* release = FIND_EXPORT(module, AVFILE_ReleaseFormatsFromGetPlaylistInfo))
        return release(handle, info);
    if (!module || !IsWhole(info)) return 0;
    info->ImageFormats = nullptr;
    info->ImageFormatCount = 0;
    return 1;
}

int EXAVFILE_SetBackgroundFile(HMODULE module, void* handle, SetBackgroundFileStruct* request) {
    auto* setBackground = FIND_EXPORT(module, AVFILE_SetBackgroundFile);
    return setBackground ? setBackground(handle, request) : -1;
}

int EXAVFILE_AddSegmentToPlaylist(HMODULE module, void* handle, AddSegmentToPlaylistStruct* segment) {
    auto* add = FIND_EXPORT(module, AVFILE_AddSegmentToPlaylist);
    if (!add || !IsWhole(segment)) return 0;
    WarnIf(segment->Length < 1, Text::SegmentOutOfRange, kErrorBox);
    WarnIf(segment->Start < 0, Text::SegmentOutOfRange, kErrorBox);
    return add(handle, segment);
}

int EXAVFILE_QueuePlaying(HMODULE module, void* handle, QueuePlayingStruct* range) {
    auto* queue = FIND_EXPORT(module, AVFILE_QueuePlaying);
    if (!queue || !IsWhole(range)) return 0;
    WarnIf(range->Start < 0, Text::PlayRangeOutOfRange, kWarningBox);
    WarnIf(range->Length < 0, Text::PlayRangeOutOfRange, kWarningBox);
    return queue(handle, range);
}

int EXAVFILE_ReleaseMemoryFromExecuteEffectVideo(HMODULE module, void* instance, int number,
                                                 VideoEffectStruct* call) {
    return CALL_EXPORT(module, AVFILE_ReleaseMemoryFromExecuteEffectVideo, instance, number, call);
}

int EXAVFILE_ReleaseMemoryFromExecuteEffectAudio(HMODULE module, void* instance, int number,
                                                 AudioEffectStruct* call) {
    return CALL_EXPORT(module, AVFILE_ReleaseMemoryFromExecuteEffectAudio, instance, number, call);
}
