/*
 * Packs the picker's state into its 124-byte record and unpacks it again, field by field, so the
 * layout does not hang on how a compiler pads HuepickState. Both functions must go through the
 * fields in the same order and widths. Decoding then puts defaults where a checked value is out of
 * range, but passes the version on as it came.
 */
#include "huepick/core/huepick_state.h"

#include <algorithm>

namespace huepick {

StateBytes EncodeState(const HuepickState& state) {
    media::ByteWriter writer;
    writer.U32(state.version);
    writer.I32(state.savedSelection);
    for (uint32_t color : state.savedColors) writer.U32(color);
    writer.U32(state.pickerModel);
    writer.U32(state.pickerAxis);
    writer.U8(state.pickerUpdate);
    // Pads the one-byte flag to a full word: 4 + 4 + 96 + 4 + 4 + 1 + 3 + 4 + 4 = 124.
    writer.Zeros(3);
    writer.U32(state.controlsModel);
    writer.U32(state.eyedropSize);
    StateBytes bytes{};
    std::ranges::copy(writer.View(), bytes.begin());
    return bytes;
}

HuepickState DecodeState(const StateBytes& bytes) {
    const HuepickState defaults;
    media::ByteReader reader(bytes);
    HuepickState state;
    state.version = reader.U32();
    state.savedSelection = reader.I32();
    for (uint32_t& color : state.savedColors) color = reader.U32();
    state.pickerModel = reader.U32();
    state.pickerAxis = reader.U32();
    state.pickerUpdate = reader.U8() != 0;
    reader.Skip(3);
    state.controlsModel = reader.U32();
    state.eyedropSize = reader.U32();

    if (state.savedSelection < 0 || state.savedSelection >= kSavedColorCount) {
        state.savedSelection = defaults.savedSelection;
    }
    if (state.pickerModel > 2) state.pickerModel = defaults.pickerModel;
    if (state.pickerAxis > 2) state.pickerAxis = defaults.pickerAxis;
    if (state.controlsModel > 2) state.controlsModel = defaults.controlsModel;
    // 0 passes too, since it means that no size was chosen.
    if (state.eyedropSize > 100) state.eyedropSize = defaults.eyedropSize;
    return state;
}

}  // namespace huepick
