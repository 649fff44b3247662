// What the rest of the editor asks of the item floater. Its windows are in editor/ui/app_windows.h.
// Every call is harmless while the floater is closed.
#pragma once

#include <windows.h>

namespace corvel {

struct ItemStruct;

// The page on top, as the id of its button: IDM_FLOATER_TRIM_PAGE to IDM_FLOATER_INFO_PAGE.
extern int CurrentFloaterPage;

// The time that the pages show, in ms within the current item's source.
inline int FloaterPosition = 0;

bool RegisterFloaterClasses();

void CreateItemFloater(HWND owner);
void CloseItemFloater();
void LayoutItemFloater();

// Refills the pages for another item, or for none.
void UpdateItemFloater(ItemStruct* item);

// Rewrites the values of the page on top after the item changed. Accepts null.
void RefreshFloaterPage(ItemStruct* item);

void FloaterShowPosition(int positionMs);

// Shows an effect's or a transition's parameters, opening the floater when they belong in it.
void ShowEffectParameters(ItemStruct* item);

}  // namespace corvel
