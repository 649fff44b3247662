// A third-party reader of ".clip" files, each a line that describes the media it stands for:
//   <frames> <samples> <channels> <offers RGBA> <tape start ms> <tape end ms>
// Pictures are 320 x 240 at 25 frames a second, with the frame number in every byte; sound has 48 kHz.
#include <cstdio>
#include <cstring>
#include <memory>

#include "libs/media/text.h"
#include "pluginhost/include/files.h"

namespace {

struct Clip {
    ReadingFileInfoStruct info;
    ImageFormatStruct image{.Width = 320, .Height = 240, .Rate = 25, .Scale = 1, .ImageSize = 320 * 240 * 4};
    AudioFormatStruct audio{.SamplesPerSecond = 48000};
    std::unique_ptr<FILE, int (*)(FILE*)> file{nullptr, std::fclose};  // an open file cannot be deleted
};

}  // namespace

CORVEL_EXPORT int AVFILE_QueryInterfaceReading(InterfaceInfoStruct* info) {
    static const char* extensions[] = {"clip"};
    media::CopyText(info->DeviceID, "0C11B000-0000-4000-8000-000000000001");
    media::CopyText(info->DeviceIID, "0C11B000-0000-4000-8000-000000000002");
    info->Capabilities = 3;
    info->ExtensionCount = 1;
    info->Extensions = info->ExtensionDescriptions = extensions;
    return 1;
}

CORVEL_EXPORT int AVFILE_OpenFileForRead(void** handle, PluginPath* path) {
    auto clip = std::make_unique<Clip>();
    ReadingFileInfoStruct& info = clip->info;
    int offersRgba = 0;
    clip->file.reset(std::fopen(path->Text(), "r"));
    if (!clip->file || !path->HasValidKey() ||
        std::fscanf(clip->file.get(), "%d %d %d %d %d %d", &info.FrameCount, &info.SampleCount,
                    &clip->audio.Channels, &offersRgba, &info.StartMs, &info.EndMs) != 6) {
        return 0;
    }
    media::CopyText(clip->image.Guid, offersRgba ? FormatId::kRgba : FormatId::kYuy2);
    media::CopyText(clip->audio.Guid, FormatId::kPcm16);
    media::CopyText(info.TapeName, "Reel");
    info.ImageFormats = &clip->image;
    info.ImageFormatCount = info.FrameCount > 0;
    info.AudioFormats = &clip->audio;
    info.AudioFormatCount = info.SampleCount > 0;
    *handle = clip.release();
    return 1;
}

CORVEL_EXPORT int AVFILE_GetReadingFileInfo(void* handle, ReadingFileInfoStruct* info) {
    *info = static_cast<Clip*>(handle)->info;
    return 1;
}

CORVEL_EXPORT int AVFILE_ReadImageFrame(void*, ReadImageFrameStruct* request) {
    request->Delivered = request->Requested;
    std::memset(request->Buffer, request->Frame, request->Requested.ImageSize);
    return 1;
}

CORVEL_EXPORT int AVFILE_CloseReadingFile(void* handle) {
    delete static_cast<Clip*>(handle);
    return 1;
}
