/*
 * Checks that presets survive writing and parsing, then loads each one into two parameter rows,
 * one plain and one Bezier, and sets a value in them.
 */
#include <cstdlib>

#include "libs/media/parameter_rows.h"
#include "libs/media/preset_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const media::PresetFile file = media::ParsePresetFile({data, size});
    if (media::ParsePresetFile(media::WritePresetFile(file.presets)).presets != file.presets) std::abort();
    for (const media::Preset& preset : file.presets) {
        media::ParameterRows rows{{.max = 100}, {.flags = ParamFlags::kBezier, .max = 100}};
        if (const auto block = media::ParseParameterBlock(preset.block)) media::LoadRows(rows, *block);
        // Runs even when the block did not parse, so rows without loaded data are covered as well.
        for (media::ParameterRow& row : rows) row.SetAt(370, 1);
    }
    return 0;
}
