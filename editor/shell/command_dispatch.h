// The main window's commands: tables that give each id a small handler.
#pragma once

#include <windows.h>

#include <functional>
#include <span>
#include <type_traits>

#include "editor/resources/commands.h"

namespace corvel {

struct CommandCall {
    UINT id;
    LPARAM lParam;
    LRESULT answer = 0;
};

struct IdRange {
    constexpr IdRange(UINT id) : first(id), last(id) {}
    constexpr IdRange(UINT first, UINT last) : first(first), last(last) {}

    UINT first;
    UINT last;
};

// What becomes of a running playback before the handler is called.
enum PlaybackRule { kKeepPlaying, kStopFirst };

struct CommandEntry {
    // The handler takes as much as it needs: nothing, the id, or the whole CommandCall&.
    template <typename Handler>
    CommandEntry(IdRange ids, PlaybackRule playback, Handler handler) : ids(ids), playback(playback) {
        if constexpr (std::is_invocable_v<Handler>) {
            run = [handler](CommandCall&) { handler(); };
        } else if constexpr (std::is_invocable_v<Handler, UINT>) {
            run = [handler](CommandCall& call) { handler(call.id); };
        } else {
            run = handler;
        }
    }

    IdRange ids;
    PlaybackRule playback;
    std::function<void(CommandCall&)> run;
};

using CommandGroup = std::span<const CommandEntry>;

CommandGroup ProjectCommands();
CommandGroup ImportCommands();
CommandGroup RenderCommands();
CommandGroup TapeCommands();
CommandGroup PreferenceCommands();
CommandGroup ViewCommands();
CommandGroup HelpCommands();
CommandGroup EditCommands();
CommandGroup TrimCommands();
CommandGroup TransportCommands();

// Null for an id without a handler.
const CommandEntry* FindCommand(UINT id);

LRESULT RunCommand(UINT id, LPARAM lParam);

}  // namespace corvel
