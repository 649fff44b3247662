// The uncompressed frame that a writer is handed.
#pragma once

#include "libs/media/bytes.h"
#include "pluginhost/include/files.h"
#include "pluginhost/include/format_shape.h"

namespace plugin::avi {

struct IncomingFrame {
    media::PictureShape shape;
    media::ByteSpan pixels;
};

// Nothing for a compressed frame, and for one whose record states fewer bytes than its format needs.
inline std::optional<IncomingFrame> PixelsOf(const WriteNextVideoFrameStruct& frame, bool evenFirst) {
    const auto shape = ShapeOf(frame.Format, evenFirst);
    const int stated = std::max(frame.ByteCount, frame.Format.ImageSize);
    const int needed =
        FormatImageSize(shape ? GuidOf(shape->layout) : "", frame.Format.Width, frame.Format.Height);
    if (!shape || !frame.Buffer || (stated > 0 && stated < needed)) return std::nullopt;
    return IncomingFrame{*shape, media::AsBytes(frame.Buffer, shape->Bytes())};
}

}  // namespace plugin::avi
