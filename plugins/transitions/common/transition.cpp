/*
 * Compares each input's format with the output's; one mismatch makes Transition's render function
 * return false without drawing.
 */
#include "plugins/transitions/common/transition.h"

namespace plugin {

bool InputsMatchOutput(const EffectFrame& frame) {
    const VideoEffectStruct& call = frame.Call();
    return std::all_of(
        call.InputFormats, call.InputFormats + frame.InputCount(),
        [&](const ImageFormatStruct& input) { return SameFormats(&input, &call.OutputFormat); });
}

}  // namespace plugin
