/*
 * Looks a command id up in the groups' tables and runs its handler, after ending any timeline drag
 * and, where the entry asks for it, playback. An unknown id does none of this and answers 0.
 */
#include "editor/shell/command_dispatch.h"

#include <new>

#include "callback/texts/common.h"
#include "editor/composition/composition_window.h"
#include "editor/settings/messages.h"
#include "editor/shell/command_steps.h"

namespace corvel {

const CommandEntry* FindCommand(UINT id) {
    // The first match wins, in this order of groups, and both ends of a range belong to it.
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
    // The answer stays 0 unless the handler sets it.
    CommandCall call{id, lParam};
    try {
        entry->run(call);
    } catch (const std::bad_alloc&) {
        // The command ends here; the user can still save.
        ShowMessage(Text::OutOfMemory);
    }
    return call.answer;
}

}  // namespace corvel
