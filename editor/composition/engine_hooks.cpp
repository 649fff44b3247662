// What the media engine asks of the timeline.
#include "editor/composition/shuttle.h"
#include "editor/composition/status_help.h"
#include "editor/composition/time_ruler.h"
#include "editor/composition/time_view.h"
#include "editor/engine/hooks.h"

namespace corvel {

// A status other than the two tested here clears the help.
void hooks::ShowEngineStatus(EngineStatus status) {
    ShowStatusHelp(status == EngineStatus::RenderingBackground ? Help::RenderingBackground
                   : status == EngineStatus::AutoSaving        ? Help::AutoSaving
                                                               : Help::None);
}

HWND hooks::TimeRuler() {
    return TimeRulerWindow;
}

int hooks::TimeToPixel(int ms) {
    // The corvel:: prefix is needed here and in the hooks below that share a name with what they
    // call: unqualified, the name would find the hook itself, which would then call itself without
    // end.
    return corvel::TimeToPixel(ms);
}

void hooks::DrawPositionCursor(int ms) {
    corvel::DrawPositionCursor(ms);
}

void hooks::GotoPosition(int frame) {
    corvel::GotoPosition(frame);
}

void hooks::StopShuttle() {
    corvel::StopShuttle();
}

}  // namespace corvel
