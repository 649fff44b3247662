// The lengths of a strobe's two runs of frames: their record, and their row on the parameter page.
#pragma once

#include <windows.h>

#include <array>

#include "callback/include/text_table.h"
#include "libs/media/bytes.h"

namespace plugin::strobe {

using Counts = std::array<int, 2>;
using CountLabels = std::array<TextId, 2>;

// Zeros for what the record lacks.
Counts ReadCounts(media::ByteSpan record);
media::Bytes WriteCounts(const Counts& counts);

HWND CreateCountsControl(HWND parent, int id, const CountLabels& labels);

}  // namespace plugin::strobe
