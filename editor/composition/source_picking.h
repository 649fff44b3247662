// Choosing the inputs of the current effect or transition by clicking on items. RunInputCommand starts it.
#pragma once

namespace corvel {

struct ItemStruct;

bool IsPickingSource();
void EndSourcePicking();

void SetPickCursor();
void ShowPickHelp();

// A click on an item: links it, or unlinks it if it is that input already. `more` keeps the mode on.
// False when the click is no pick.
bool PickSource(ItemStruct* item, bool more);

}  // namespace corvel
