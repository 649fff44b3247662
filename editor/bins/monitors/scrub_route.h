// Who makes and who shows the picture of a scrub: the playback device, the editor, or both.
#pragma once

namespace corvel {

struct ScrubSituation {
    bool wantOnScreen = false;  // the preference for this kind of area
    bool wantExternal = false;
    bool deviceDrawsInWindow = false;
    bool deviceHasExternalMonitor = false;
    bool needsRender = false;      // the device cannot make this frame
    bool insideEffect = false;     // the open parameter page's item lies here
    bool pageOfPlainClip = false;  // that item is a clip whose transform changes nothing
};

struct ScrubRoute {
    bool deviceDraws = false;    // from its own playlist
    bool editorRenders = false;  // the rest says what becomes of that picture
    bool inDeviceFormat = false;
    bool offerTreeToDevice = false;
    bool showInMonitor = false;
    bool showOnDevice = false;
};

ScrubRoute ChooseScrubRoute(const ScrubSituation& situation);

}  // namespace corvel
