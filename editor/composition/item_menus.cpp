/*
 * Greys and ungreys the main menu's commands to suit one item. EnableItemMenus first turns a bin
 * into null, then hands the item to the helper of its own source kind and null to the other two,
 * so that one call sets all three groups and leaves nothing enabled from the item before. The
 * helpers therefore have to accept null. Besides the item itself, the result depends on the
 * current quality and on the selection.
 */
#include "editor/composition/item_menus.h"

#include <initializer_list>

#include "editor/model/item.h"
#include "editor/resources/commands.h"
#include "editor/ui/app_windows.h"

namespace corvel {
namespace {

void EnableCommands(std::initializer_list<UINT> ids, bool enabled) {
    for (const UINT id : ids) EnableCommand(id, enabled);
}

// Exactly two items, on different tracks and both without a partner; a third selected item already
// rules attaching out.
bool IsAttachablePairSelected() {
    return SelectedItems.size() == 2 && SelectedItems[0]->Track != SelectedItems[1]->Track &&
           !SelectedItems[0]->Partner && !SelectedItems[1]->Partner;
}

// Each takes the item when it is of the group's kind, and otherwise null.
void EnableMediaMenu(const ItemStruct* clip) {
    const bool readable = clip && clip->Source->Reader[CurrentQuality];
    EnableCommands({IDM_SHOW_WAVEFORM, IDM_HIDE_WAVEFORM}, clip != nullptr);
    EnableCommand(IDM_CHANGE_SPEED, readable && clip->IsVideo() && !clip->Partner);
    EnableCommand(IDM_PREVIEW_ITEM, readable);
    EnableCommand(IDM_SEPARATE_AUDIO_VIDEO, clip && clip->Partner);
    EnableCommand(IDM_ATTACH_AUDIO_VIDEO, clip && !clip->Partner && IsAttachablePairSelected());
    const bool hasPictures = clip && clip->Source->FirstImageFormat();
    EnableCommand(IDM_NARROW_IMAGE, hasPictures);
    // The mark is only taken away here; with pictures it stays as it was.
    if (!hasPictures) CheckCommand(IDM_NARROW_IMAGE, false);
}

void EnableTransitionMenu(const ItemStruct* transition) {
    EnableCommands({IDM_TRANSITION_PARAMETERS, IDM_TRANSITION_CHOOSE_INPUT, IDM_TRANSITION_CHOOSE_OUTPUT,
                    IDM_TRANSITION_SWAP},
                   transition != nullptr);
}

void EnableEffectMenu(const ItemStruct* effect) {
    // Null counts as no inputs. An effect with one input gets its first source command; choosing
    // the second and swapping take two.
    const int inputs = effect ? effect->InputCount : 0;
    EnableCommand(IDM_EFFECT_PARAMETERS, effect != nullptr);
    EnableCommand(IDM_EFFECT_CHOOSE_SOURCE1, inputs >= 1);
    EnableCommands({IDM_EFFECT_CHOOSE_SOURCE2, IDM_EFFECT_SWAP}, inputs >= 2);
}

// Media needs a picture format, and one flagged kAlphaInvalid passes only when the item has a
// ParamBlock.
bool CanOverlay(const ItemStruct* item) {
    if (!item->Source->IsMedia()) return true;
    const ImageFormatStruct* format = item->Source->FirstImageFormat();
    return format && (item->ParamBlock || !(format->Flags & ImageFlag::kAlphaInvalid));
}

}  // namespace

void EnableAboutEffect(const ItemStruct* current) {
    EnableCommand(IDM_ABOUT_EFFECT, current && current->Source->IsEffectOrTransition());
}

void EnableItemMenus(const ItemStruct* item) {
    if (item && item->Source->IsBin()) item = nullptr;
    const auto ofKind = [&](SourceKind kind) { return item && item->Source->Kind == kind ? item : nullptr; };
    EnableMediaMenu(ofKind(SourceKind::Media));
    EnableTransitionMenu(ofKind(SourceKind::Transition));
    EnableEffectMenu(ofKind(SourceKind::Effect));
    EnableCommands({IDM_DELETE, IDM_CUT, IDM_COPY, IDM_DUPLICATE, IDM_ADD_ROW, IDM_COMPACT_ROW},
                   item != nullptr);

    EnableAboutEffect(item);

    const bool overlay = item && CanOverlay(item);
    EnableCommand(IDM_PICTURE_FLAG, overlay);
    // overlay is false for null, which keeps the item from being followed.
    CheckCommand(IDM_PICTURE_FLAG, overlay && item->PictureFlag);
}

}  // namespace corvel
