// What the source of an effect or transition module consists of: tables that describe it, and a render
// function for each effect. It defines plugin::kEffectModule and depends on the target `effect_module`, which
// supplies the exports. plugins/effects/fadeblack is an example; art/effect_kit.py makes the icons.
#pragma once

#include <memory>

#include "callback/include/effect_formats.h"
#include "plugins/effects/common/effect_frame.h"

namespace plugin {

class AudioBlock;
class InterfaceEffect;
class PreviewTools;

inline constexpr uint32_t kToolsOnAllMonitors = MonitorFlag::kSource | MonitorFlag::kResult;

struct EffectDescription {
    TextId title = Text::None;
    TextId name = Text::None;
    TextId description = Text::None;
    int minInputs = 1;
    int maxInputs = 1;
    uint32_t infoFlags = 0;  // EffectInfoFlag
    FormatSelector formats = kRgbaOnly;

    std::span<const Parameter> parameters;
    // What a parameter is worth when the block is missing or lacks it: its start value, or else 0.
    bool missingMeansStart = false;
    // For kCustomControl parameters: their first records, one after the other, and their control.
    std::vector<uint8_t> (*customRecords)() = nullptr;
    HWND (*createControl)(HWND parent, int id) = nullptr;

    // One of the two. They run on several threads at once, so they change nothing but their argument's
    // buffers.
    bool (*render)(const EffectFrame& frame) = nullptr;
    bool (*renderAudio)(const AudioBlock& block) = nullptr;
    // Hand the inputs over as they come, instead of in the output's size and with valid alpha.
    bool rawInputs = false;

    // MonitorFlag bits; 0 registers nothing. Without `createTools` the registered function draws nothing.
    uint32_t toolFlags = 0;
    std::unique_ptr<PreviewTools> (*createTools)() = nullptr;

    // For an effect that keeps state or departs from StandardEffect.
    std::unique_ptr<InterfaceEffect> (*create)(const EffectDescription& effect) = nullptr;
};

struct EffectModule {
    const char* deviceId = nullptr;
    const char* implementationId = nullptr;
    uint32_t capabilities = 3;
    std::span<const EffectDescription> effects;  // in the order of their numbers
    bool aboutNeedsInstance = false;
};

extern const EffectModule kEffectModule;

// For EffectDescription::create and createTools.
template <class Effect>
std::unique_ptr<InterfaceEffect> CreateEffect(const EffectDescription& effect) {
    return std::make_unique<Effect>(effect);
}
template <class Tools>
std::unique_ptr<PreviewTools> CreateTools() {
    return std::make_unique<Tools>();
}

}  // namespace plugin
