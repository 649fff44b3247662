// The editor's side of the effect plug-in interface: modules, one instance for each item, the parameter
// page, and running an effect. A clip's instance is one of the scale effect, which holds its transform.
#pragma once

#include <windows.h>

#include "editor/model/item.h"
#include "pluginhost/include/effects.h"

namespace corvel {

inline constexpr int kPreviewQuality = kDraftQuality;
inline constexpr int kFinalQuality = kBestQuality;

// What effects are told of the quality wanted. An export renders at its caller's.
extern thread_local int RenderQuality;

// The item whose effect call is in progress on this thread.
extern thread_local ItemStruct* CurrentEffectItem;

// The one open parameter page. Written on the main thread, and closed under EffectSetupMutex.
struct EffectPage {
    HMODULE module = nullptr;
    ItemStruct* item = nullptr;  // null while no page is open
    HWND window = nullptr;
    void* instance = nullptr;
    int effectNumber = -1;
    PreviewToolsRegistration tools{};  // what the module registered for the monitors
};
inline EffectPage OpenEffectPage;

// The frame sizes of the parameter dialog's previews; SetupEffectParams gives both the project's. Main
// thread.
inline SIZE EffectDialogFrameSizes[2];

// The display format's size or, without a playback format, the writing format's.
SIZE ProjectFrameSize();

// The number that the item's module knows its effect by. A clip's own is 0, and it runs the scale effect.
inline int EffectNumberOf(const ItemStruct* item) {
    return item->Source->IsMedia() ? 1 : item->EffectNumber;
}

// Whether the module's parameter page lives in the floater.
inline bool HasEmbeddedPage(const SourceStruct& source) {
    constexpr uint32_t kEmbedsPage = 0x1;
    return source.Query.Capabilities & kEmbedsPage;
}

// The number of effects in the source's module; 0 when it is no usable module.
int QueryEffectInterface(SourceStruct* source);

// Loads and queries the module, and binds its per-frame exports.
bool LoadEffectModule(SourceStruct* source);

// Opens the item's instance on its parameter block and private file, or on the defaults when it has none.
// After a failure, call CloseEffectInstance.
bool OpenEffectInstance(ItemStruct* item);

// Frees the parameter block and deletes the private file. False when the preview workers would not stop.
bool CloseEffectInstance(ItemStruct* item);

// Takes the effect's name, description, inputs, flags, formats and icon into the item and its source.
bool GetEffectInfo(ItemStruct* item);

bool ShowEffectAbout(ItemStruct* item);

// Tell the effect's, or the reader's, module that the item enters or leaves the playlists.
bool PrepareEffectForPlaylist(ItemStruct* item);
void UnprepareEffectFromPlaylist(ItemStruct* item);
bool PrepareMediaForPlaylist(ItemStruct* item);
void UnprepareMediaFromPlaylist(ItemStruct* item);

// Opens the item's parameter page, closing any other, and refreshes what its parameters change. False for a
// Photoshop-compatible filter, which has no page, and when the playlists cannot be opened.
bool ShowEffectSetup(ItemStruct* item);

// Closes the open parameter page, if there is one.
void CloseEffectPage();

enum class SetupResult { Failed, ParametersSet, NothingToRefresh };

// The module's own setup call; ShowEffectSetup is the way for commands.
SetupResult SetupEffectParams(ItemStruct* item);

// Fills in what depends neither on the item nor on the frame: the quality, the field flags, the parent
// window, the directories, the playlist and the callbacks.
void InitVideoEffectRecord(VideoEffectStruct& record);
void InitAudioEffectRecord(AudioEffectStruct& record);

// Run the effect on a filled record, from any thread. When it fails, the picture is its first input's and the
// samples are left alone.
void ExecuteVideoEffect(ItemStruct* item, VideoEffectStruct& record);
void ExecuteAudioEffect(ItemStruct* item, AudioEffectStruct& record);

// ExecuteVideoEffect, or the item's Photoshop-compatible filter, or in previews the "needs rendering"
// picture for effects too slow to preview.
bool ApplyEffectToFrame(ItemStruct* item, VideoEffectStruct& record);

}  // namespace corvel
