// Stand-ins for the engine's calls into the floater (editor/floater/engine_hooks.cpp) and the project file
// (editor/project/engine_hooks.cpp).
#include "editor/engine/hooks.h"

namespace corvel {

void hooks::FloaterShowPosition(int) {}
void hooks::FloaterShowOwnPosition() {}
void hooks::LayoutItemFloater() {}
void hooks::SetParamsDialogEntries(HostCallbackTable&) {}

}  // namespace corvel
