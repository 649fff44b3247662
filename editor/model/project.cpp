/*
 * Acts on the whole project at once: empties it, moves the start of its time line, and fits or
 * resends its items. The work runs over the shared global lists, mostly by walking Library and the
 * Items of each source. Closing takes playlists, undo history and clipboard before the sources,
 * because those still refer to items that go with their source.
 */
#include "editor/model/project.h"

#include "editor/model/clipboard.h"
#include "editor/model/hooks.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/markers.h"
#include "editor/model/source_change.h"
#include "editor/model/undo.h"
#include "editor/settings/preferences.h"

namespace corvel {
namespace {

// Items that end later than this are open-ended, or the editor's own.
constexpr int kLastShiftedEndMs = kOpenEnd - 1000;

void FreeRenders(LibraryList& renders, LibraryList& kept) {
    DeleteUnusedRenders(renders, kept, true);
    // A source can stand in both lists. It leaves kept before renders is freed, or the second
    // FreeLibraryList would free it again.
    for (const SourceStruct* source : renders) LibraryListRemove(kept, source);
    FreeLibraryList(renders, true);
    FreeLibraryList(kept, true);
}

}  // namespace

void CloseProject() {
    hooks::CancelPreviewRequests();
    hooks::CloseProjectPlaylists();
    ClearUndo();
    ClearClipboard();
    ClearCurrentItem();

    for (ItemList* list : {&SelectedItems, &VideoItems, &AudioItems}) ItemListClear(*list);
    FreeLibraryList(Library, true);
    FreeRenders(RenderedVideo, KeptVideoRenders);
    FreeRenders(RenderedAudio, KeptAudioRenders);
    Markers.clear();

    hooks::RefreshBinWindows();
    hooks::RepaintComposition();
}

void ApplyTimelineOffset(int oldOffsetMs, int newOffsetMs) {
    if (newOffsetMs != oldOffsetMs) {
        ProjectModified = true;
        // Going from offset 0 to 1000 shifts by -1000, which keeps position plus offset the same.
        hooks::RippleShiftBefore(kLastShiftedEndMs, oldOffsetMs - newOffsetMs);
    }
    TimelineOffset = newOffsetMs;
    hooks::ReopenPlaylists();
    RetimeSourceItems();
    hooks::RebuildCompositionWindow();
}

void RetimeSourceItems() {
    for (const SourceStruct* source : Library) {
        if (!source->IsMedia()) continue;
        for (ItemStruct* item : source->Items) FitItemToSource(item);
    }
}

void ResendAudioGraphs() {
    for (const SourceStruct* source : Library) {
        for (ItemStruct* item : source->Items) {
            if (item->IsAudio()) hooks::UpdatePlayingGraphs(item);
        }
    }
}

}  // namespace corvel
