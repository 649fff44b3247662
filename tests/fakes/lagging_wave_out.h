// A stand-in for the system's sound output that behaves as Wine's does: what it has handed on to the sound
// server counts as played, so its position runs a lead ahead of what is heard. At the start it jumps by the
// lead at once; at the end it stands still at what it was handed, a lead before that has been heard.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "libs/win/handle.h"

namespace test {

class LaggingWaveOut : win::Pinned {
public:
    // When a block is done: once it is counted as played, a lead before it is heard, or once it is heard.
    enum class Done { WhenCounted, WhenHeard };

    // Takes the place of the system's wave-out calls in `importer`. What is heard follows the system's clock,
    // but never beyond `heardLimitUs()` when that is given: a sound card that waits for the picture, so that
    // what a test sees does not depend on how busy the machine is. Any thread may call it.
    LaggingWaveOut(HMODULE importer, int64_t leadUs, Done done, std::function<int64_t()> heardLimitUs = {});
    // Gives the importer the system's calls back. Close the device first.
    ~LaggingWaveOut();

private:
    const HMODULE importer_;
};

}  // namespace test
