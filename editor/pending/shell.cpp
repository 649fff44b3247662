// Stand-ins for the item floater and edit decision lists.
#include "editor/floater/floater.h"
#include "editor/project/edl.h"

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

bool ExportEdl(HWND) {
    return false;
}
bool ImportEdl(HWND) {
    return false;
}

}  // namespace corvel
