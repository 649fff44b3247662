// Enabling the main menu's commands for the kind of the current item.
#pragma once

namespace corvel {

struct ItemStruct;

// Enables the Media, Transition or Effect group by the kind of the item's source; none for null or a bin.
void EnableItemMenus(const ItemStruct* item);

// Help > About Effect/Trans.. is greyed unless the current item is an effect or a transition.
void EnableAboutEffect(const ItemStruct* current);

}  // namespace corvel
