/*
 * Describes the BMP sequence format to the code that all sequence formats share: ThisFormat names
 * the ids, the extension, the depths and the messages that the reader, the writer and the device
 * descriptions look up.
 */
#include "callback/texts/sequences.h"
#include "plugins/sequences/common/file_format.h"

extern "C" {
__declspec(dllexport) int32_t EXPORTREAD = 0;
__declspec(dllexport) int32_t EXPORTWRITE = 0;
}

namespace plugin::sequence {

const FileFormat& ThisFormat() {
    // Built at the first call and kept, so the reference stays valid. KnownDepth turns any depth
    // not listed here into Depth::None.
    static const FileFormat format{.id = "6E0BC5D1-C602-11d0-AA04-000094753D70",
                                   .iid = "6E0BC5D2-C602-11d0-AA04-000094753D70",
                                   .name = Text::BmpDevice,
                                   .extensions = {{"BMP", Text::BmpFiles}},
                                   .depths = {Depth::Rgb24, Depth::Rgba32},
                                   .caption = Text::BmpCaption,
                                   .overwriteQuestion = Text::OverwriteFiles,
                                   .reportsMisuse = false};
    return format;
}

}  // namespace plugin::sequence
