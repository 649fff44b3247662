/*
 * Holds a picking mode, a pick command and the item it was started for, in which a click on
 * another item toggles it as an input of the current effect. RunInputCommand switches the mode on
 * or off, PickSource uses the clicks, and EndSourcePicking resets the command. The mode counts
 * only while CurrentItem is the item it was started for, so it lapses without any cleanup when
 * another item becomes current.
 */
#include "editor/composition/source_picking.h"

#include "callback/texts/timeline.h"
#include "editor/composition/gesture.h"
#include "editor/composition/item_selection.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/status_help.h"
#include "editor/engine/playback.h"
#include "editor/model/edit_state.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/project.h"
#include "editor/resources/commands.h"
#include "editor/settings/messages.h"
#include "editor/ui/drawing.h"

namespace corvel {
namespace {

int pickCommand = 0;
const ItemStruct* pickingFor = nullptr;  // only compared with CurrentItem, so it may outlive its item

void NoteInputsChanged(const ItemStruct* effect) {
    ProjectModified = true;
    RefreshItemSpan(effect);
}

void ToggleInput(ItemStruct* effect, InputSlot slot, ItemStruct* input) {
    const bool linked = ItemListContains(input, slot == InputSlot::A ? effect->InputsA : effect->InputsB);
    // A new link is refused if it would close a loop. An input already linked in this slot skips
    // the test, because the click only removes it.
    if (!linked && ItemHasDescendant(input, effect)) {
        AppMessageBox(Text::CircularReference, effect->Name, input->Name, kMessageNotice);
        return;
    }
    UnlinkInput(effect, input);
    if (!linked) LinkInput(effect, slot, input);
    NoteInputsChanged(effect);
    RepaintItem(input);
}

void SwapInputs(ItemStruct* effect) {
    {
        // The inner block releases the lock before NoteInputsChanged refreshes the item.
        const ListLock lock;
        std::swap(effect->InputsA, effect->InputsB);
    }
    NoteInputsChanged(effect);
}

}  // namespace

bool IsPickingSource() {
    return pickCommand != 0 && pickingFor == CurrentItem;
}

void EndSourcePicking() {
    if (std::exchange(pickCommand, 0) != 0) SetArrowCursor();
}

void SetPickCursor() {
    switch (pickCommand) {
        case IDM_PICK_INPUT: SetCursor(AppCursor(Cursor::ChooseInput)); break;
        case IDM_PICK_OUTPUT: SetCursor(AppCursor(Cursor::ChooseOutput)); break;
        case IDM_PICK_SOURCE1: SetCursor(AppCursor(Cursor::ChooseSource1)); break;
        case IDM_PICK_SOURCE2: SetCursor(AppCursor(Cursor::ChooseSource2)); break;
        default: SetCursor(AppCursor(Cursor::ChooseSource));
    }
}

void ShowPickHelp() {
    ShowStatusHelp(pickCommand);
}

bool PickSource(ItemStruct* item, bool more) {
    if (!IsPickingSource() || item == CurrentItem) return false;
    // Slot B takes the output and source 2 commands; the others, IDM_PICK_SOURCE included, fill
    // slot A.
    const bool second = pickCommand == IDM_PICK_OUTPUT || pickCommand == IDM_PICK_SOURCE2;
    ToggleInput(CurrentItem, second ? InputSlot::B : InputSlot::A, item);
    if (!more) EndSourcePicking();
    return true;
}

void RunInputCommand(ItemStruct* item, int command) {
    if (!item->Source->IsEffectOrTransition()) return;
    StopPlayback();
    // Has to be read before EndSourcePicking clears pickCommand. It makes a repeated command for
    // the same item switch the mode off.
    const bool wasOn = IsPickingSource() && item == CurrentItem && pickCommand == command;
    EndSourcePicking();
    if (command == IDM_PICK_SWAP) {
        if (item->InputCount == 2) SwapInputs(item);
    } else if (!wasOn) {
        pickCommand = command;
        pickingFor = item;
        SetPickCursor();
    }
    SelectItem(VideoItems, item);
}

}  // namespace corvel
