// The commands that make, open and save projects, and end the editor.
#include "editor/base/program.h"
#include "editor/bins/bin_window.h"
#include "editor/composition/item_selection.h"
#include "editor/composition/sections.h"
#include "editor/engine/playlists.h"
#include "editor/model/item_lifecycle.h"
#include "editor/shell/command_dispatch.h"
#include "editor/shell/command_steps.h"

namespace corvel {
namespace {

// Stored at once, since with the item unticked nothing is stored at exit.
void ToggleSaveSettingsOnExit(UINT id) {
    const bool save = !IsCommandChecked(id);
    CheckCommand(id, save);
    OpenUserIni()->SetInt("COMPOSITION", "SaveLayout", save);
}

void ClearComposition() {
    if (!AskToSaveProject()) return;
    DeleteCompositionItems();
    RefreshPlayback(0, kPreviewAreaStartMs, true);
    RefreshPlayback(0, kPreviewAreaStartMs, false);
    RefreshBinWindows(false);
    RedrawSections();
    AnnounceCurrentItem();
}

}  // namespace

CommandGroup ProjectCommands() {
    static const CommandEntry commands[] = {
        {IDM_CLEAR_COMPOSITION, kStopFirst, ClearComposition},
        {IDM_SAVE_SETTINGS_ON_EXIT, kKeepPlaying, ToggleSaveSettingsOnExit},
        {IDM_EXIT, kKeepPlaying, [] { PostMessageA(MainWindow, WM_CLOSE, 0, 0); }},
    };
    return commands;
}

}  // namespace corvel
