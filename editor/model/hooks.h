// What the model needs of the layers above it, each of which defines its share in a model_hooks.cpp.
#pragma once

namespace corvel {

class ItemList;
struct ItemStruct;
struct SourceStruct;

namespace hooks {

// The media engine.
void StopPlayback();  // harmless when nothing plays
void RefreshPlayback(int startMs, int endMs, bool video);
// After undo or redo: rebuilds an open playlist over the span that it changed.
void RebuildChangedSpan(int startMs, int endMs, bool video);
void ReopenPlaylists();
// Closes both playlists and drops their segments and the playback formats kept for the current quality.
void CloseProjectPlaylists();
// When the item is the one previewed alone, forgets that and clears the preview area of its playlist.
void ForgetPreviewedItem(const ItemStruct* item);
// Hands the item's graphs to the open playlists.
void UpdatePlayingGraphs(ItemStruct* item);
void UnprepareEffectFromPlaylist(ItemStruct* item);
void UnprepareMediaFromPlaylist(ItemStruct* item);

// The effect host.
bool LoadEffectModule(SourceStruct* source);
bool OpenEffectInstance(ItemStruct* item);
// Releases the instance, ParamBlock and PrivateDataFile.
void CloseEffectInstance(ItemStruct* item);
bool GetEffectInfo(ItemStruct* item);
void ReadFilterName(ItemStruct* item);
void FreeFilterData(ItemStruct* item);

// The composition window.
ItemStruct* FindCollidingItem(const ItemStruct* item, const ItemList& list);  // on its own row and span
void RestackRows(ItemStruct* item, ItemList& list);
void RippleShiftAfter(int timeMs, int deltaMs);
void RippleShiftBefore(int timeMs, int deltaMs);
void TrimItemOut(ItemStruct* item, int deltaMs);
void AudioCrossfade(ItemStruct* a, ItemStruct* b);
void PlaceItemWindow(ItemStruct* item);    // its times or row changed; only called for an item with a window
void RedrawItemWindow(ItemStruct* item);   // its picture changed; likewise
void DestroyItemWindow(ItemStruct* item);  // likewise; clears Window
void UpdateItemWindows();
void RepaintComposition();        // both sections and the time ruler
void RebuildCompositionWindow();  // new item windows, the zoom level applied again, the ruler redrawn

// The bins and monitors.
bool CancelPreviewRequests();  // returns once no monitor worker uses an item
void RefreshBinWindows();
void ForgetBinItem(const ItemStruct* item);  // it leaves the bins

// The floater and the item menus: CurrentItem has become null.
void CurrentItemCleared();

// The main window.
void RebuildUndoMenu();  // from UndoMenuEntries()
void EnablePasteCommands(bool enable);

}  // namespace hooks
}  // namespace corvel
