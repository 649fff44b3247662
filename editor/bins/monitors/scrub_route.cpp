#include "editor/bins/monitors/scrub_route.h"

namespace corvel {

ScrubRoute ChooseScrubRoute(const ScrubSituation& situation) {
    const auto [onScreen, external, inWindow, hasExternal, needsRender, insideEffect, plainClip] = situation;
    if (!needsRender && external && hasExternal && plainClip) return {.deviceDraws = true};

    ScrubRoute route;
    route.deviceDraws = !needsRender && !insideEffect && (external || (onScreen && inWindow));
    route.editorRenders = needsRender || insideEffect || (onScreen && !(external && inWindow));
    if (!route.editorRenders) return route;

    // An effect's preview tools work on the monitor's own frame, which the device must not paint over.
    const bool forDevice = external && !route.deviceDraws;
    route.showOnDevice = route.inDeviceFormat = forDevice && !(inWindow && insideEffect);
    route.offerTreeToDevice = forDevice && !insideEffect;
    route.showInMonitor = !(inWindow && (route.deviceDraws || route.showOnDevice));
    return route;
}

}  // namespace corvel
