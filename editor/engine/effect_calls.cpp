// The calls that an open instance gets from trees and playlists.
#include "editor/engine/effect_calls.h"

#include <list>

#include "editor/base/program.h"
#include "editor/engine/compositor.h"
#include "editor/engine/host_callbacks.h"
#include "editor/engine/playlists.h"
#include "editor/model/device_formats.h"
#include "editor/settings/directories.h"
#include "editor/ui/app_windows.h"
#include "libs/media/path.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"
#include "libs/render/video_walk.h"
#include "libs/win/module.h"
#include "libs/win/sync.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {

// Each thread starts with its own copy at kFinalQuality, so a thread that renders at another
// quality must set it itself.
thread_local int RenderQuality = kFinalQuality;
thread_local ItemStruct* CurrentEffectItem = nullptr;

namespace {

// Fills the fields that the playlist, video and audio records have in common; the caller picks the
// playlist whose handle and module the effect is told.
template <typename Record>
void DescribeHost(Record& record, const Playlist& playlist) {
    record.RenderQuality = RenderQuality;
    record.Parent = FloaterWindow ? FloaterWindow : MainWindow;
    record.ProgramDirectory = ProgramDirectory().c_str();
    record.GraphicsDirectories = GraphicsDirectoryPointers();
    record.PlaylistHandle = playlist.handle;
    record.PlaylistModule = playlist.module;
}

// Answers whether the module has that export and accepted the call.
bool CallPlaylistExport(ItemStruct* item, decltype(AVFILE_PrepareForAddToPlaylist)* entry,
                        PrepareForAddToPlaylistStruct& record) {
    if (!entry || !item->EffectInstance) return false;
    DescribeHost(record, VideoPlaylist);
    DescribeItem(record, item);
    record.Flags = OutputFieldFlags();
    // Replaces the floater that DescribeHost may have chosen.
    record.Parent = MainWindow;
    // Uses record.Start, so DescribeItem must have run. The vector owns the array that the record
    // points to and has to live until the entry returns.
    const auto segments = VideoPlaylist.FindSegmentsInRange(record.Start, MsToFrames(item->End()));
    record.Segments = segments.data();
    record.SegmentCount = static_cast<int32_t>(segments.size());
    const media::ScopedValue current(CurrentEffectItem, item);
    return entry(item->EffectInstance, EffectNumberOf(item), &record) != 0;
}

// Calls an export of the current quality's reader module, not of the effect module. A missing
// export and a result of zero or less both count as false.
bool CallReaderExport(const ItemStruct* item, const char* name) {
    const SourceStruct& source = *item->Source;
    const auto entry = win::FindExport<int(void*)>(source.ReaderModule[CurrentQuality], name);
    return entry && entry(source.Reader[CurrentQuality]) > 0;
}

}  // namespace

std::string BuiltInEffectPath(const char* deviceId) {
    char name[kPathLength] = {};
    if (!EX_OpenEffectDeviceFromID(deviceId, "", name)) return {};
    // Only the file name of the registered path is used; the folder is the one that holds
    // vxfile.dll.
    return media::JoinPath(win::ModuleFolder(GetModuleHandleA("vxfile.dll")), media::FileNameOf(name));
}

const char* const* GraphicsDirectoryPointers() {
    static win::Lock lock;
    static DirectoryList newest;
    // A list, because appending to it leaves earlier elements where they are; a vector could move
    // them and break pointers already handed out. Entries are never removed, and one is added only
    // when the directories have changed.
    static std::list<DirectoryPointers> versions;
    const win::Guard guard(lock);
    if (versions.empty() || newest != GraphicsDirectories)
        versions.emplace_back(newest = GraphicsDirectories);
    return versions.back().Get();
}

SIZE ProjectFrameSize() {
    const auto& formats = PlaylistImageFormats[CurrentQuality];
    if (!formats.empty()) return {formats[0].Width, formats[0].Height};
    return {VideoWritingFormats[CurrentQuality].Width, VideoWritingFormats[CurrentQuality].Height};
}

SIZE SourceFrameSize(const SourceStruct& source) {
    const ImageFormatStruct* const own = source.FirstImageFormat();
    return own && own->Width > 0 ? SIZE{own->Width, own->Height} : ProjectFrameSize();
}

int EffectRate() {
    const ImageFormatStruct& format = VideoWritingFormats[kFinalFiles];
    // The product is formed in 64 bits: 30000 / 1001 gives 30,000,000,000 before the division, too
    // much for 32, and then 29,970,029 with the fraction dropped. A format without a scale gives
    // 0.
    return format.Scale > 0 ? static_cast<int>(int64_t{format.Rate} * kEffectRateScale / format.Scale) : 0;
}

void DescribeItem(EffectCall& call, const ItemStruct* item) {
    // The record gets the item's own block, not a copy. Times are converted from milliseconds to
    // frames, and an item outside the composition reports a composition length of 0.
    call.Params = item->ParamBlock;
    call.ParamsSize = static_cast<int32_t>(item->ParamBlockSize);
    media::CopyText(call.DataFile, item->PrivateDataFile);
    call.Length = MsToFrames(item->Length());
    call.Start = MsToFrames(item->Start);
    call.CompositionLength = item->OnComposition ? MsToFrames(CompositionEndMs()) : 0;
}

void TakeBackParameters(ItemStruct* item, const EffectCall& call) {
    const ListLock lock;
    // Pointer and size must agree. A block of 64 bytes is taken, and null with size 0 clears the
    // parameters; a block with size 0, or null with size 64, leaves the item's block in place.
    // Nothing is freed here, and the private file is taken either way.
    if (call.Params ? call.ParamsSize > 0 : call.ParamsSize == 0) {
        item->ParamBlock = call.Params;
        item->ParamBlockSize = call.ParamsSize;
    }
    item->PrivateDataFile = media::FieldText(call.DataFile);
}

bool PrepareEffectForPlaylist(ItemStruct* item) {
    PrepareForAddToPlaylistStruct record;
    const auto entry = FIND_EXPORT(item->Source->Module, AVFILE_PrepareForAddToPlaylist);
    // When the module refuses or lacks the export, the item's parameters stay untouched.
    if (!CallPlaylistExport(item, entry, record)) return false;
    TakeBackParameters(item, record);
    return true;
}

void UnprepareEffectFromPlaylist(ItemStruct* item) {
    PrepareForAddToPlaylistStruct record;
    // What the module writes into the record on removal is dropped, unlike on preparation.
    CallPlaylistExport(item, FIND_EXPORT(item->Source->Module, AVFILE_PrepareForRemoveFromPlaylist), record);
}

bool PrepareMediaForPlaylist(ItemStruct* item) {
    return CallReaderExport(item, "AVFILE_PrepareForAddMediaToPlaylist");
}

void UnprepareMediaFromPlaylist(ItemStruct* item) {
    CallReaderExport(item, "AVFILE_PrepareForRemoveMediaFromPlaylist");
}

void InitVideoEffectRecord(VideoEffectStruct& record) {
    DescribeHost(record, VideoPlaylist);
    SetHostCallbacks(record);
    // Preview workers report no field flags, so effects there treat the picture as whole frames.
    record.Flags = PreviewRendering ? 0 : OutputFieldFlags();
}

void InitAudioEffectRecord(AudioEffectStruct& record) {
    DescribeHost(record, AudioPlaylist);
    SetHostCallbacks(record);
}

// Tries the named exports first, then the single entry point, and otherwise passes the first input
// through. The item is published in CurrentEffectItem for the length of the call.
void ExecuteVideoEffect(ItemStruct* item, VideoEffectStruct& record) {
    const media::ScopedValue current(CurrentEffectItem, item);
    const EffectEntryPoints& entries = item->Source->EffectEntries;
    if (entries.ExecuteVideo) {
        // Set again here, so a record that did not come from InitVideoEffectRecord has the
        // callbacks too.
        SetHostCallbacks(record);
        render::RunVideoEffect({entries.ExecuteVideo, entries.ReleaseVideo, item->EffectFlags},
                               item->EffectInstance, EffectNumberOf(item), record);
    } else if (!single_entry::Execute(item, record)) {
        render::OutputFirstInput(record);
    }
}

void ExecuteAudioEffect(ItemStruct* item, AudioEffectStruct& record) {
    const media::ScopedValue current(CurrentEffectItem, item);
    const EffectEntryPoints& entries = item->Source->EffectEntries;
    // There is no single-entry fallback for sound: without the export the samples stay as they
    // are.
    if (!entries.ExecuteAudio) return;
    SetHostCallbacks(record);
    // Remembered because the effect may put another pointer into the record; only a changed
    // pointer marks a block that the item should take.
    const void* const given = record.Params;
    // The block that went in is the tree's copy, which the item must not keep.
    if (entries.ExecuteAudio(item->EffectInstance, item->EffectNumber, &record) && record.Params != given) {
        TakeBackParameters(item, record);
    }
    // Runs after a failed call too, and only after the parameters have been taken from the record.
    if (entries.ReleaseAudio) entries.ReleaseAudio(item->EffectInstance, item->EffectNumber, &record);
}

}  // namespace corvel
