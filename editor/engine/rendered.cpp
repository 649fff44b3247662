/*
 * Renders a range of one medium into a temporary file and plays it back as an item placed at the
 * time it replaces. A render chooses a directory with room, exports, then registers the file as a
 * source in RenderedVideo or RenderedAudio. An edit cuts its range out of those items, and a
 * source left without items is dropped along with its file. The hidden items take the same path
 * with a single frame, which is then stretched as a still.
 */
#include "editor/engine/rendered.h"

#include "callback/texts/engine.h"
#include "editor/base/abort.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/export.h"
#include "editor/engine/hooks.h"
#include "editor/model/device_formats.h"
#include "editor/model/item_creation.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/project.h"
#include "editor/model/source_opening.h"
#include "editor/settings/devices.h"
#include "editor/settings/directories.h"
#include "editor/settings/messages.h"
#include "editor/ui/app_windows.h"
#include "libs/media/path.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

// A hidden item reaches this far beyond its frame, so that it is found whatever the frame rate.
constexpr int kHiddenItemMarginMs = 60'000;

// The reader options of the hidden items' files.
constexpr int kReadAsBackground = 1;
constexpr int kReadAsPlaceholder = 17;

LibraryList& RenderedFiles(bool video) {
    return video ? RenderedVideo : RenderedAudio;
}

// A failed render passes the writer's id here, a registered file that of its reader.
void DeleteMediaFile(const std::string& deviceId, const std::string& path) {
    PluginPath name(path);
    EXAVFILE_DeleteFile(deviceId.c_str(), "", &name);
}

// Row 0 matters: FindRenderedItemAt searches no other row. The medium that the file lacks gets row
// -1.
ItemStruct* AddRenderedItem(SourceStruct* source, bool video, int startMs, int inMs, int outMs) {
    return AddUnlistedItem(RenderedFiles(video), source,
                           {.videoRow = video ? 0 : -1,
                            .audioRow = video ? -1 : 0,
                            .start = startMs,
                            .in = inMs,
                            .out = outMs,
                            .name = "temp file"});
}

// Exactly one of `video` and `audio` is set. The path stays empty, because choosing a directory
// needs the finished request's formats and length.
ExportRequest RenderRequest(int startMs, int endMs, bool video) {
    const int q = CurrentQuality;
    return {.writerId = (video ? VideoWriterID : AudioWriterID)[q],
            .writerIid = (video ? VideoWriterIID : AudioWriterIID)[q],
            .videoFormat = VideoWritingFormats[q],
            .audioFormat = AudioWritingFormats[q],
            .startMs = startMs,
            .endMs = endMs,
            .video = video,
            .audio = !video};
}

// The first directory with room for the request; null when none has it.
const std::string* DirectoryWithRoom(const ExportRequest& request, const DirectoryList& directories) {
    for (const std::string& directory : directories) {
        const int freeMs = FreeTimeMs(request.writerId, request.writerIid, directory,
                                      request.video ? &request.videoFormat : nullptr,
                                      request.audio ? &request.audioFormat : nullptr);
        if (freeMs >= request.endMs - request.startMs) return &directory;
    }
    return nullptr;
}

// A free name in the first directory with room; empty after telling the user that there is none. Retry
// measures again, once the user has made room.
std::string ChooseRenderPath(const ExportRequest& request) {
    const DirectoryList& directories = (request.video ? VideoDirectories : AudioDirectories)[CurrentQuality];
    const std::string* directory = DirectoryWithRoom(request, directories);
    while (!directory) {
        const int answer = AskMessage(request.video ? Text::VideoDrivesFull : Text::AudioDrivesFull,
                                      MB_RETRYCANCEL | MB_ICONEXCLAMATION);
        if (answer != IDRETRY) return {};
        directory = DirectoryWithRoom(request, directories);
    }
    // All the directories go into the naming call, but the path is built on the one that has room.
    DirectoryPointers all(directories);
    GetTempFileNameStruct name{.Owner = MainWindow, .Directories = all.Get(), .SourceName = "DEFAULT"};
    if (EXAVFILE_GetTempFileName(request.writerId.c_str(), request.writerIid.c_str(), &name)) {
        return media::JoinPath(*directory, media::FieldText(name.Name));
    }
    ShowMessage(Text::CannotWriteFile);
    return {};
}

// On failure the source is taken back out of the list and freed, while the file itself is left to
// PrerenderSegment to delete.
ItemStruct* RegisterRenderedFile(const ExportRequest& request, const std::string& path) {
    SourceRequest file{
        .wanted = {}, .wantAudio = request.audio, .wantVideo = request.video, .required = true};
    file.names[CurrentQuality] = path;
    file.wanted[CurrentQuality] = true;
    // The comparisons are strict because EnsureHiddenItem renders from exactly ZoneMs(place): a
    // start equal to the placeholder's zone must give the placeholder option, not the background
    // one.
    if (request.startMs > ZoneMs(Zone::VideoStart)) {
        file.readerOption =
            request.startMs > ZoneMs(Zone::Placeholder) ? kReadAsBackground : kReadAsPlaceholder;
    }
    AskForMissingFiles = true;
    LibraryList& files = RenderedFiles(request.video);
    SourceStruct* const source = AddMediaItem(files, file);
    if (!source) return nullptr;

    const int lengthMs = source->IsStill ? FramesToMs(1) : request.endMs - request.startMs;
    if (source->Open[CurrentQuality]) {
        if (ItemStruct* item = AddRenderedItem(source, request.video, request.startMs, 0, lengthMs))
            return item;
    }
    LibraryListRemove(files, source);
    FreeSource(source, true);
    return nullptr;
}

// Time t in the composition shows the file at In + t - Start, and each case keeps that mapping.
// Cutting 0-2000 from an item with Start 1000 and In 0 moves Start to 2000 and In to 1000.
void CutOut(ItemStruct* item, int startMs, int endMs, bool video) {
    if (item->Start >= startMs && item->End() <= endMs) {
        FreeItem(item);
        return;
    }
    if (item->Start >= startMs) {
        item->In += endMs - std::exchange(item->Start, endMs);
    } else {
        // The tail has to be split off before Out is shortened, since it takes over the old Out.
        // Cutting 2000-3000 from an item at 1000 with In 0 and Out 4000 adds a tail at 3000 with
        // In 2000 and Out 4000; the head keeps Out 1000 less a quarter frame, so it ends short of
        // the cut.
        if (item->End() > endMs)
            AddRenderedItem(item->Source, video, endMs, item->In + endMs - item->Start, item->Out);
        item->Out = SnapToFrame(item->In + startMs - item->Start) - QuarterFrame();
    }
    InvalidateItemIndexes(item);
}

// Path and device id are copied first because FreeSource ends the source that holds them. A file
// that is also listed among the kept renders stays on disk.
void DropRenderedFile(SourceStruct* source, bool video) {
    const int q = source->Open[CurrentQuality] ? CurrentQuality : source->OpenQuality();
    const std::string path = source->FileName[q];
    const std::string deviceId = source->ReaderDeviceID[q];
    LibraryListRemove(RenderedFiles(video), source);
    FreeSource(source, true);
    if (!FindSourceByName(path, video ? KeptVideoRenders : KeptAudioRenders)) DeleteMediaFile(deviceId, path);
}

}  // namespace

// The lock covers the walk only, not the use of the returned item. Files not open at the current
// quality are passed over, so a render made for the other quality does not count.
ItemStruct* FindRenderedItemAt(int timeMs, bool video) {
    const ListLock lock;
    for (const SourceStruct* source : RenderedFiles(video)) {
        if (!source->Open[CurrentQuality]) continue;
        if (ItemStruct* item = ItemAtRowTime(source->Items, 0, timeMs)) return item;
    }
    return nullptr;
}

ItemStruct* PrerenderSegment(int startMs, int endMs, bool video) {
    AbortFlag = false;
    const media::ScopedValue quality(RenderQuality, kFinalQuality);
    ExportRequest request = RenderRequest(startMs, endMs, video);
    request.path = ChooseRenderPath(request);
    if (request.path.empty()) return nullptr;

    // The export may change the path, so registering and deleting use this copy and not
    // request.path. A failed export and a failed registration both fall through to the deletion.
    std::string path = request.path;
    if (ExportComposition(request, nullptr, &path) == ExportResult::Written) {
        if (ItemStruct* item = RegisterRenderedFile(request, path)) return item;
    }
    DeleteMediaFile(request.writerId, path);
    return nullptr;
}

// A range that snaps to nothing changes nothing: at 25 frames a second, 1005-1010 lies within one
// frame.
void RemoveRenderedItems(int startMs, int endMs, bool video) {
    startMs = SnapToFrame(startMs);
    endMs = SnapToFrame(endMs);
    if (startMs >= endMs) return;
    // Both loops run over copies, because CutOut frees and adds items and DropRenderedFile
    // shortens the list. Tails added on the way need no visit, as they start at endMs.
    for (SourceStruct* source : LibraryList(RenderedFiles(video))) {
        for (ItemStruct* item : ItemList(source->Items)) {
            if (item->Start < endMs && item->End() > startMs) CutOut(item, startMs, endMs, video);
        }
        if (source->Items.empty()) DropRenderedFile(source, video);
    }
}

ItemStruct* EnsureHiddenItem(Zone place, bool video) {
    if (ItemStruct* item = FindRenderedItemAt(ZoneMs(place), video)) return item;

    // These files are the editor's own business and no change to the user's project.
    const media::ScopedValue modified(ProjectModified, ProjectModified);
    hooks::ShowEngineStatus(hooks::EngineStatus::RenderingBackground);
    ItemStruct* const item = PrerenderSegment(ZoneMs(place), FramesToMs(ZoneFrame(place) + 1), video);
    hooks::ShowEngineStatus(hooks::EngineStatus::Idle);
    if (!item) return nullptr;

    // The file holds one frame, so the source must count as a still before its item is stretched
    // beyond that.
    item->Source->IsStill = true;
    item->Source->HasVideo = video;
    item->Source->HasAudio = !video;
    // With a 40 ms frame at Z, the background comes to cover Z - 60000 to Z + 60040, the
    // placeholder Z - 60000 to Z + 40: its end stays put, since Out grows only by what Start moved
    // back.
    item->Start -= kHiddenItemMarginMs;
    item->Out += place == Zone::Background ? 2 * kHiddenItemMarginMs : kHiddenItemMarginMs;
    InvalidateItemIndexes(item);
    return item;
}

}  // namespace corvel
