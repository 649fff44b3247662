// What a test and recording_sink.vxf tell each other. The module is an output board that keeps what it is
// sent; its export RecordingSinkState gives the one RecordingSink.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "pluginhost/include/sink.h"

inline constexpr char kRecordingSinkId[] = "RECORDING-SINK";

struct RecordingSink {
    struct Frame {
        SinkBufferStruct record;
        int64_t arrivedUs;  // since the start; 0 before it
        std::vector<uint8_t> pixels;
    };

    uint32_t flags = 0;
    uint32_t displayCapabilities = DisplayCapability::kExternalMonitor;
    std::vector<const char*> formats = {FormatId::kDv, FormatId::kRgba};
    uint32_t formatFlags = 0;
    // Set to listen in on another sink plug-in, which then does the work. No pixels are kept.
    HMODULE tapped = nullptr;
    // When set, counts the frames as they come, for a test that follows them during playback.
    std::atomic<int>* arrivals = nullptr;

    // Read these only while the sink is stopped.
    std::string calls;  // O open, Q queue, G go, X stop, C close
    std::vector<Frame> frames;
    HWND window = nullptr;
    int64_t startUs = 0;
};

extern "C" RecordingSink* RecordingSinkState();
