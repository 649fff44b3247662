// A frame in the form that a monitor paints.
#pragma once

#include <memory>

#include "libs/render/frame_pool.h"
#include "pluginhost/include/formats.h"

namespace corvel {

// The pixels of a bottom-up DIB, without transparency.
struct MonitorFrame {
    ImageFormatStruct format;
    int bitsPerPixel = 0;
    render::FrameBuffer pixels;
};

// Copies packed pixels of a monitor format, over a checkerboard where they are transparent. Null when the
// format's sizes contradict each other or memory has run out.
std::shared_ptr<const MonitorFrame> MakeMonitorFrame(const ImageFormatStruct& format, const void* pixels);

}  // namespace corvel
