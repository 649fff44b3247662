// The help line of the composition window, used by every window of the editor.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corvel {

// Help lines that belong to no command. Every other line goes by its command's id.
namespace Help {
enum : int {
    None = -1,
    Ruler = 23,
    SplitBar = 24,
    ClipLeftHalf = 29,
    ClipRightHalf = 30,
    InEdge = 35,
    OutEdge = 36,
    TransitionLeftHalf = 43,
    TransitionRightHalf = 44,
    EffectInEdge = 56,
    EffectOutEdge = 57,
    EffectLeftHalf = 59,
    EffectRightHalf = 60,
    VideoLevel = 121,
    AudioLevel = 122,
    Logo = 124,
    PlainText = 125,
    NoAudioInVideoSection = 180,
    NoVideoInAudioSection = 181,
    PlaceTaken = 182,
    MarkerNotes = 401,
    ShuttleSpeed = 409,
    Reading = 516,
    RenderingBackground = 530,
    AutoSaving = 555,
    ProjectSaved = 556,
    EmptyBinRow = 557,
    BinItem = 558,
};
}

// Shows the line of an id at once, with `text` worked in where the line takes one. An id without a line
// clears it. False, showing nothing, while playback runs.
bool ShowStatusHelp(int id, std::string_view text = {});

// The line itself, at most 1000 characters; none while the status bar is switched off.
std::optional<std::string> GetStatusHelpText(int id, std::string_view text = {});

}  // namespace corvel
