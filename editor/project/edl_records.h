// What the export and the import of edit decision lists share.
#pragma once

#include "cutlist/cutlist.h"
#include "editor/model/device_formats.h"
#include "editor/model/time_base.h"

namespace corvel {

// That of the final quality.
inline double EdlFrameRate() {
    const ImageFormatStruct& format = VideoWritingFormats[kFinalFiles];
    return format.Rate > 0 && format.Scale > 0 ? static_cast<double>(format.Rate) / format.Scale
                                               : ProjectFrameRate();
}

}  // namespace corvel
