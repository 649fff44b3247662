// Stand-ins for the item floater and edit decision lists.
#include "editor/floater/floater.h"

namespace corvel {

int CurrentFloaterPage = 0;
bool RegisterFloaterClasses() {
    return true;
}
void CreateItemFloater(HWND) {}
void CloseItemFloater() {}
void UpdateItemFloater(ItemStruct*) {}
void RefreshFloaterPage(ItemStruct*) {}
void FloaterShowPosition(int) {}

}  // namespace corvel
