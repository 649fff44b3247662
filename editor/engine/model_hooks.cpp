/*
 * Passes the functions of the hooks namespace on to the engine, one call each. Where the engine's
 * function has the same name, the explicit corvel:: is essential, because an unqualified name is
 * looked up in hooks first and would find the hook itself.
 */
#include "editor/engine/device_setup.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/filter_host.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/model/hooks.h"

namespace corvel::hooks {

void StopPlayback() {
    // The engine's StopPlayback also stops the shuttle, so the test leaves a running shuttle alone
    // when nothing plays.
    if (IsPlaying) corvel::StopPlayback();
}
void RefreshPlayback(int startMs, int endMs, bool video) {
    corvel::RefreshPlayback(startMs, endMs, video);
}
void RebuildChangedSpan(int startMs, int endMs, bool video) {
    // The result is dropped, so the caller does not learn of a failed rebuild.
    RebuildOpenPlaylist(video ? Medium::Video : Medium::Audio, startMs, endMs);
}
void ReopenPlaylists() {
    corvel::ReopenPlaylists();
}
void CloseProjectPlaylists() {
    ReleasePlaylists();
}
void ForgetPreviewedItem(const ItemStruct* item) {
    ForgetAloneItem(item);
}
void UpdatePlayingGraphs(ItemStruct* item) {
    corvel::UpdatePlayingGraphs(item);
}
void UnprepareEffectFromPlaylist(ItemStruct* item) {
    corvel::UnprepareEffectFromPlaylist(item);
}
void UnprepareMediaFromPlaylist(ItemStruct* item) {
    corvel::UnprepareMediaFromPlaylist(item);
}

bool LoadEffectModule(SourceStruct* source) {
    return corvel::LoadEffectModule(source);
}
bool OpenEffectInstance(ItemStruct* item) {
    return corvel::OpenEffectInstance(item);
}
void CloseEffectInstance(ItemStruct* item) {
    corvel::CloseEffectInstance(item);
}
bool GetEffectInfo(ItemStruct* item) {
    return corvel::GetEffectInfo(item);
}
void ReadFilterName(ItemStruct* item) {
    corvel::ReadFilterName(item);
}
void FreeFilterData(ItemStruct* item) {
    corvel::FreeFilterData(item);
}

}  // namespace corvel::hooks
