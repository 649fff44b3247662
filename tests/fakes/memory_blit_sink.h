// What memory_blit_sink.vxf tells a test besides the sink exports: the module is the output plug-in's preview
// sink, blitting on display hardware that lives in memory.
#pragma once

#include <cstdint>

// How many frames have reached the stand-in's surfaces.
extern "C" int64_t MemoryBlitCount();
