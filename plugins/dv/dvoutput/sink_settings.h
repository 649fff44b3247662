// The user's choices for the output. They travel as the extra data of the output format.
#pragma once

#include <optional>

#include "pluginhost/include/formats.h"

namespace dv {

inline constexpr bool kHasDvSink = true;

enum class DisplayMethod : int32_t { Gdi = 0, Overlay = 1, Blit = 2 };

struct SinkSettings {
    int32_t display = 0;  // a row of the DisplayDeviceTable
    int32_t fullscreen = 0;
    DisplayMethod method = DisplayMethod::Blit;
    uint32_t resolution = 0;  // 0 for full, or ImageFlag::kHalfResolution or kQuarterResolution
    bool forceRender = false;
    bool dvOutputOn = true;
    bool dvPreviewVga = true;
    int32_t dvPort = 0;
};

// Nothing when the format carries no settings block.
std::optional<SinkSettings> SettingsOf(const ImageFormatStruct& format);
// Gives a format that owns no extra data its settings block.
void AttachSettings(ImageFormatStruct& format, const SinkSettings& settings);
// Rewrites the block that a format carries, in place; false when it carries none.
bool StoreSettings(ImageFormatStruct& format, const SinkSettings& settings);

// The method that plays on the settings' display: one that did not pass its trial there gives way to one that
// did (Blit to Overlay, Overlay to GDI). With Wine's own DirectDraw none is tried, so that is GDI.
DisplayMethod WorkingMethod(const SinkSettings& settings);

// A stored method that does not work on the stored display gives way to one that does.
SinkSettings LoadSinkSettings();
void SaveSinkSettings(const SinkSettings& settings);

// Whether to play out to the DV device is the user's one choice, stored, whatever the block of a saved
// project or of the other quality says. Giving up on the device when it cannot be reached turns it off for
// the rest of the run only, unless the user chooses it again. Main thread.
void TakeStoredDvChoice(SinkSettings& settings);
void GiveUpDvOutputForThisRun();
void ChooseDvOutputAgain();

}  // namespace dv
