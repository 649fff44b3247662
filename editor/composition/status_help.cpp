/*
 * Turns an id, and for some ids a piece of text, into one help line and shows it. ShowStatusHelp
 * checks for playback and asks GetStatusHelpText for the line, which checks the status bar setting
 * and has LineOf build it. LineOf handles the lines with variable parts in a switch and looks up
 * the others in a table. Playback is tested in ShowStatusHelp alone, so a direct caller of
 * GetStatusHelpText gets a line during playback too.
 */
#include "editor/composition/status_help.h"

#include "callback/include/texts.h"
#include "callback/texts/status_help.h"
#include "editor/base/program.h"
#include "editor/composition/button_strip.h"
#include "editor/engine/playback.h"
#include "editor/resources/commands.h"
#include "editor/settings/preferences.h"

namespace corvel {
namespace {

// Applies to the finished line, so in a long one the words appended behind the caller's text are
// the first to be cut.
constexpr size_t kLongestHelp = 1000;

// The range from id to lastId includes both ends. An entry with two values leaves lastId at its
// default, the id itself, and so matches a single id.
struct HelpLine {
    int id;
    TextId text;
    int lastId = id;  // of a range that shares the text
};

// The first matching entry wins, so a range must not cover an id that has its own entry further
// down. Several ids may share one text, as IDM_PICK_INPUT and IDM_TRANSITION_CHOOSE_INPUT do. An
// id that the switch in LineOf handles would never be looked up here.
constexpr HelpLine kFixedLines[] = {
    {IDM_NEW_PROJECT, Text::HelpNewProject},
    {IDM_DELETE, Text::HelpDelete},
    {IDM_SHOW_ROOT_BIN, Text::HelpShowRootBin},
    {IDM_SAVE_SETTINGS_ON_EXIT, Text::HelpSaveSettingsOnExit},
    {IDM_EXIT, Text::HelpExit},
    {IDM_UNDO_LIST, Text::HelpUndoList},
    {IDM_OPEN_PROJECT, Text::HelpOpenProject},
    {IDM_SAVE_PROJECT, Text::HelpSaveProject},
    {IDM_SAVE_VERSION, Text::HelpSaveVersion},
    {Help::Ruler, Text::HelpRuler},
    {Help::SplitBar, Text::HelpSplitBar},
    {Help::ClipLeftHalf, Text::HelpClipLeftHalf},
    {Help::ClipRightHalf, Text::HelpClipRightHalf},
    {IDM_CHANGE_MEDIA, Text::HelpChangeMedia},
    {IDM_PICTURE_FLAG, Text::HelpPictureFlag},
    {Help::InEdge, Text::HelpInEdge},
    {Help::OutEdge, Text::HelpOutEdge},
    {IDM_SEPARATE_AUDIO_VIDEO, Text::HelpSeparateAudioVideo},
    {IDM_TRANSITION_PARAMETERS, Text::HelpTransitionParameters},
    {IDM_TRANSITION_CHOOSE_INPUT, Text::HelpTransitionChooseInput},
    {IDM_TRANSITION_CHOOSE_OUTPUT, Text::HelpTransitionChooseOutput},
    {Help::TransitionLeftHalf, Text::HelpTransitionLeftHalf},
    {Help::TransitionRightHalf, Text::HelpTransitionRightHalf},
    {IDM_TRANSITION_SWAP, Text::HelpTransitionSwap},
    {IDM_EFFECT_PARAMETERS, Text::HelpEffectParameters},
    {IDM_EFFECT_CHOOSE_SOURCE1, Text::HelpEffectChooseSource1},
    {IDM_EFFECT_CHOOSE_SOURCE2, Text::HelpEffectChooseSource2},
    {IDM_EFFECT_SWAP, Text::HelpEffectSwap},
    {Help::EffectInEdge, Text::HelpInEdge},
    {Help::EffectOutEdge, Text::HelpOutEdge},
    {Help::EffectLeftHalf, Text::HelpTransitionLeftHalf},
    {Help::EffectRightHalf, Text::HelpTransitionRightHalf},
    {IDM_BACKGROUND_COLOR, Text::HelpBackgroundColor},
    {IDM_RIPPLE_MODE, Text::HelpRippleMode},
    {IDM_EDITING_SETTINGS, Text::HelpEditingSettings},
    {IDM_ZOOM_SINGLE_FRAME, Text::HelpZoomLevel, IDM_ZOOM_3_SECONDS},
    {IDM_SPLIT_SCREEN, Text::HelpSplitScreen},
    {IDM_SHOW_STATUS_BAR, Text::HelpShowStatusBar},
    {IDM_PREVIEW_WHILE_RENDER, Text::HelpPreviewWhileRender},
    {IDM_SHOW_OPACITY_GRAPHS, Text::HelpShowOpacityGraphs},
    {IDM_SHOW_AUDIO_GRAPHS, Text::HelpShowAudioGraphs},
    {IDM_SHOW_MARKERS, Text::HelpShowMarkers},
    {IDM_PLAY, Text::HelpPlay},
    {IDM_EXPORT_SELECTION, Text::HelpExportSelection},
    {IDM_EXPORT_ALL, Text::HelpExportAll},
    {IDM_PLAY_SELECTION, Text::HelpPlaySelection},
    {IDM_PLAY_PROJECT, Text::HelpPlayProject},
    {IDM_CUT_TOOL, Text::HelpCutTool},
    {IDM_PICK_INPUT, Text::HelpTransitionChooseInput},
    {IDM_PICK_OUTPUT, Text::HelpTransitionChooseOutput},
    {IDM_PICK_SWAP, Text::HelpTransitionSwap},
    {IDM_PICK_SOURCE, Text::HelpEffectChooseSource1},
    {Help::Logo, Text::HelpLogo},
    {IDM_PICK_SOURCE1, Text::HelpEffectChooseSource1},
    {IDM_PICK_SOURCE2, Text::HelpEffectChooseSource2},
    {IDM_UNDO_LEVEL_FIRST, Text::HelpUndoLevel, IDM_UNDO_LEVEL_LAST},
    {IDM_UNDO_ENTRY_FIRST, Text::HelpUndoEntry, IDM_UNDO_ENTRY_FIRST + 10},
    {IDM_CHANGE_SPEED, Text::HelpChangeSpeed},
    {Help::NoAudioInVideoSection, Text::HelpNoAudioInVideoSection},
    {Help::NoVideoInAudioSection, Text::HelpNoVideoInAudioSection},
    {Help::PlaceTaken, Text::HelpPlaceTaken},
    {IDM_UNDO_LAST, Text::HelpUndoLast},
    {IDM_CAPTURE, Text::HelpCapture},
    {IDM_SELECT_NEXT_ITEM, Text::HelpSelectNextItem},
    {IDM_SELECT_PREVIOUS_ITEM, Text::HelpSelectPreviousItem},
    {IDM_NARROW_IMAGE, Text::HelpNarrowImage},
    {IDM_FORWARD_8X, Text::HelpForward8x},
    {IDM_BACKWARD_8X, Text::HelpBackward8x},
    {Help::RenderingBackground, Text::HelpRenderingBackground},
    {IDM_MARK_IN, Text::HelpMarkIn},
    {IDM_MARK_OUT, Text::HelpMarkOut},
    {Help::AutoSaving, Text::HelpAutoSaving},
    {Help::ProjectSaved, Text::HelpProjectSaved},
    {Help::EmptyBinRow, Text::HelpEmptyBinRow},
    {Help::BinItem, Text::HelpBinItem},
    {IDM_TITLES_ONLY, Text::HelpTitlesOnly},
    {IDM_FILMSTRIPS, Text::HelpFilmstrips},
    {IDM_END_PICTURES, Text::HelpEndPictures},
    {IDM_ZOOM_IN, Text::HelpZoomIn},
    {IDM_ZOOM_OUT, Text::HelpZoomOut},
    {IDM_PLAY_FLOATER_SELECTION, Text::HelpPlayFloaterSelection},
};

// Returns a std::string, so that LineOf can join the pieces with +.
std::string Words(TextId text) {
    return MyLoadString(text);
}

// The caller's text is used by the cases that name it and dropped for the rest, table entries
// included. For Help::ShuttleSpeed with the text "2x" the result is the HelpShuttleAt words, a
// blank, "2x" and the HelpShuttleSpeed words; the blank before the text is added here, while none
// is added behind it.
std::string LineOf(int id, const std::string& text) {
    switch (id) {
        case IDM_ONLINE_SUPPORT: return Words(Text::HelpOnlineSupport) + kEditionName;
        case IDM_DOCUMENTATION: return Words(Text::HelpDocumentation) + kEditionName;
        case IDM_ABOUT: return Words(Text::HelpAbout) + kEditionName;
        case Help::VideoLevel: return Words(Text::HelpVideoLevel) + " " + text + Words(Text::HelpGraphKeys);
        case Help::AudioLevel: return text + Words(Text::HelpGraphKeys);
        case Help::PlainText: return text + std::string(10, ' ');
        case Help::MarkerNotes: return Words(Text::HelpMarkerNotes) + " " + text;
        case Help::ShuttleSpeed:
            return Words(Text::HelpShuttleAt) + " " + text + Words(Text::HelpShuttleSpeed);
        case Help::Reading: return Words(Text::HelpReading) + text;
    }
    for (const HelpLine& line : kFixedLines) {
        // IDM_UNDO_ENTRY_FIRST + 3, for example, lies within the range that ends at + 10 and gets
        // the HelpUndoEntry text.
        if (id >= line.id && id <= line.lastId) return Words(line.text);
    }
    // An empty line is still a line: ShowStatusHelp passes it on and so clears the previous help.
    // It differs from the nullopt of GetStatusHelpText, which leaves the status line untouched.
    return {};
}

}  // namespace

std::optional<std::string> GetStatusHelpText(int id, std::string_view text) {
    if (!ShowStatusBar) return std::nullopt;
    return LineOf(id, std::string(text)).substr(0, kLongestHelp);
}

// The result tells only whether playback kept the line back. With the status bar switched off
// nothing is shown either, yet the answer is true.
bool ShowStatusHelp(int id, std::string_view text) {
    if (IsPlaying) return false;
    if (const std::optional<std::string> line = GetStatusHelpText(id, text)) ShowStatusLine(*line);
    return true;
}

}  // namespace corvel
