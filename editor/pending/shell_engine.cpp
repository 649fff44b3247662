// Stand-ins that let the editor start without the media engine.
#include "editor/engine/compositor.h"
#include "editor/engine/device_setup.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/export.h"
#include "editor/engine/host_callbacks.h"
#include "editor/engine/picture_strip.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/engine/rendered.h"
#include "editor/model/hooks.h"

namespace corvel {

// Gives fixed answers in place of rendering and playback: commands do nothing, and queries return
// an empty object, null or a constant. Just the composition's start and end are worked out, from
// the live item lists. The answers agree with one another, in that no segment is made or found
// here and playback does not begin. The two variables are separate in each thread and begin as
// zero and false.
thread_local int RenderQuality;
thread_local bool PreviewRendering;

void RegisterHostCallbacks() {}
void UnregisterHostCallbacks() {}
// True although nothing is opened, so CloseOverlaySources has nothing to undo.
bool OpenOverlaySources() {
    return true;
}
void CloseOverlaySources() {}
void FreeFrameBufferPool() {}
AudioBlock RenderNodeTreeAudio(const AddSegmentToPlaylistStruct&, int, int, const AudioFormatStruct&) {
    return {};
}
VideoFrame RenderNodeTreeVideo(const AddSegmentToPlaylistStruct&, int, const ImageFormatStruct&, unsigned) {
    return {};
}
VideoFrame ReadSourceFrame(const ItemStruct*, int, const ImageFormatStruct&, unsigned) {
    return {};
}
bool PrepareDisplayFrame(PictureStrip&, const ItemStruct*, const StripView&) {
    return false;
}
// The record keeps the values its caller gave it.
void InitVideoEffectRecord(VideoEffectStruct&) {}
int QueryEffectInterface(SourceStruct*) {
    return 0;
}
bool ShowEffectSetup(ItemStruct*) {
    return false;
}
bool ShowEffectAbout(ItemStruct*) {
    return false;
}

// Deleting nothing is enough while the functions below return empty pointers; a real segment would
// leak through it.
void SegmentDeleter::operator()(AddSegmentToPlaylistStruct*) const {}
SegmentPtr AddVideoSegment(ItemStruct*, const ImageFormatStruct&, int, int) {
    return {};
}
SegmentPtr AddAudioSegment(ItemStruct*, const AudioFormatStruct&, int, int) {
    return {};
}
SegmentPtr AddVideoItemSegment(const ImageFormatStruct&, int, int, Zone) {
    return {};
}
SegmentPtr AddAudioItemSegment(const AudioFormatStruct&, int, int) {
    return {};
}
SegmentPtr BuildNodeTreeAt(const ItemList&, const ImageFormatStruct&, int, int, unsigned) {
    return {};
}
SegmentPtr BuildAudioNodeTreeAt(const ItemList&, const AudioFormatStruct&, int, int, unsigned) {
    return {};
}
SegmentPtr MakeAudioSegment(ItemStruct*, const AudioFormatStruct&, int, int, unsigned) {
    return {};
}
bool MatchVideoFormat(const PlaylistNode*, const ImageFormatStruct&, int) {
    return false;
}
bool MatchAudioFormat(const PlaylistNode*, const AudioFormatStruct&, int) {
    return false;
}
// The pointer is not read, so the answer is the same for null.
bool IsTransformDefault(void*, int, bool, bool) {
    return true;
}

// The same time for every zone, so zones cannot be told apart by it.
int ZoneMs(Zone) {
    return kTimelineEndMs;
}
int CompositionLimitMs() {
    return kPreviewAreaStartMs;
}
// The later end of the two lists, read anew at each call: video to 8000 and audio to 9500 gives
// 9500.
int CompositionEndMs() {
    return std::max(ItemListEnd(VideoItems), ItemListEnd(AudioItems));
}
int CompositionStartMs() {
    return std::min(ItemListStart(VideoItems), ItemListStart(AudioItems));
}

// The entry is dropped, in keeping with FindSegmentsInRange, which finds none.
void Playlist::AddEntry(SegmentPtr, SegmentKind) {}
void Playlist::ClearRange(int, int) {}
std::vector<AddSegmentToPlaylistStruct*> Playlist::FindSegmentsInRange(int, int) const {
    return {};
}
SegmentKind Playlist::KindAt(int) const {
    return {};
}
bool RebuildVideoPlaylist(int, int, const RebuildOptions&) {
    return false;
}
bool RebuildAudioPlaylist(int, int, const RebuildOptions&) {
    return false;
}
bool RebuildEnabledPlaylists(int, int, const RebuildOptions&) {
    return false;
}
// The int behind the pointer is not written, so it keeps the caller's value.
bool RebuildPlaylists(const std::vector<ItemStruct*>&, int*) {
    return false;
}
void ClosePlaylists() {}
bool EnsurePlaylistsCurrent() {
    return false;
}
bool RefreshPlayback(int, int, bool) {
    return true;
}
bool UpdatePlayingGraphs(ItemStruct*) {
    return false;
}
void DrawSegmentMarks(HDC) {}
ItemStruct* FindRenderedItemAt(int, bool) {
    return nullptr;
}
ItemStruct* EnsureHiddenItem(Zone, bool) {
    return nullptr;
}
// No file is written and the flag is left untouched, whatever the request.
ExportResult ExportComposition(const ExportRequest&, bool*) {
    return ExportResult::Nothing;
}

void OpenPlaylistController() {}
void SetPlayRange(int, int) {}
void RunPlayCommand(PlayCommand) {}
bool BeginPlay() {
    return false;
}
bool StartPlayback() {
    return false;
}
// True even though nothing runs, while the calls that would start playback return false.
bool StopPlayback(bool) {
    return true;
}
bool PollPlayback(bool) {
    return false;
}
bool ResetPlaylists(bool, bool, bool) {
    return false;
}
void ShowPlayButtons(bool) {}

void LoadDeviceSettings() {}
void SaveDeviceSettings() {}
void ApplyDeviceFormats() {}
void ReopenPlaylists() {}
void AutoSaveProject() {}

namespace hooks {
// These share names with functions above but are separate from them. The undo code calls
// RefreshPlayback and UpdatePlayingGraphs here, so a toggle has no effect on playback.
void StopPlayback() {}
void RefreshPlayback(int, int, bool) {}
void RebuildWholePlaylists() {}
void ReopenPlaylists() {}
void CloseProjectPlaylists() {}
void ForgetPreviewedItem(const ItemStruct*) {}
void UpdatePlayingGraphs(ItemStruct*) {}
void UnprepareEffectFromPlaylist(ItemStruct*) {}
void UnprepareMediaFromPlaylist(ItemStruct*) {}
// Loading and opening report true, but GetEffectInfo below reports false and fills in nothing.
bool LoadEffectModule(SourceStruct*) {
    return true;
}
bool OpenEffectInstance(ItemStruct*) {
    return true;
}
void CloseEffectInstance(ItemStruct*) {}
bool GetEffectInfo(ItemStruct*) {
    return false;
}
void ReadFilterName(ItemStruct*) {}
void FreeFilterData(ItemStruct*) {}
}  // namespace hooks

}  // namespace corvel
