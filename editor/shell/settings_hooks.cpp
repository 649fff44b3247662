/*
 * Passes a control's id to the status help, with kNoControl as Help::None.
 */
#include "editor/composition/status_help.h"
#include "editor/settings/hooks.h"

namespace corvel {

void ShowControlHelp(int controlId) {
    ShowStatusHelp(controlId == kNoControl ? Help::None : controlId);
}

}  // namespace corvel
