/*
 * Describes the TGA module to the shared sequence code: its ids, texts, extension and depths.
 */
#include "callback/texts/common.h"
#include "callback/texts/sequences.h"
#include "plugins/sequences/common/file_format.h"

namespace plugin::sequence {

const FileFormat& ThisFormat() {
    using enum Depth;
    // One object for the life of the program, built at the first call. Callers may keep the
    // reference, which gives them read access only.
    static const FileFormat format{.id = "68F82791-1588-11d1-8AE9-00A0C91D299F",
                                   .iid = "68F82790-1588-11d1-8AE9-00A0C91D299F",
                                   .name = Text::TgaDevice,
                                   .readingPriority = 2,
                                   .extensions = {{"tga", Text::TgaFiles}},
                                   .depths = {Grey, Rgb24, Rgba32, Rgba64, Yuv422},
                                   .caption = Text::TgaCaption,
                                   .overwriteQuestion = Text::OverwriteFile};
    return format;
}

}  // namespace plugin::sequence
