#include "editor/shell/command_dispatch.h"

#include "editor/composition/composition_window.h"
#include "editor/shell/command_steps.h"

namespace corvel {

const CommandEntry* FindCommand(UINT id) {
    for (const CommandGroup group :
         {TransportCommands(), EditCommands(), TrimCommands(), ViewCommands(), ProjectCommands(),
          ImportCommands(), RenderCommands(), TapeCommands(), PreferenceCommands(), HelpCommands()}) {
        for (const CommandEntry& entry : group) {
            if (id >= entry.ids.first && id <= entry.ids.last) return &entry;
        }
    }
    return nullptr;
}

LRESULT RunCommand(UINT id, LPARAM lParam) {
    const CommandEntry* entry = FindCommand(id);
    if (!entry) return 0;
    EndTimelineDrag();
    if (entry->playback == kStopFirst) StopPlaybackFirst();
    CommandCall call{id, lParam};
    entry->run(call);
    return call.answer;
}

}  // namespace corvel
