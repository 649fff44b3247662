// The installed compressors, and what each of them accepts.
#pragma once

#include <vector>

#include "plugins/avi/aviio/codec.h"
#include "plugins/avi/aviio/compression_settings.h"

namespace plugin::avi {

struct CompressorInfo {
    uint32_t handler;
    DWORD flags;  // VIDCF_ bits
    std::string description;
};

struct FrameSize {
    int width, height;

    bool operator==(const FrameSize&) const = default;
};

// "No compression" comes last.
std::vector<CompressorInfo> BuildCompressorTable();

// Video 1 where it really compresses, otherwise "no compression".
uint32_t DefaultCompressor();

// Bit counts, deepest first; never none. Tells the user when the compressor cannot be opened.
std::vector<int> FindCompressorDepths(const AviCompressionSettings& settings);
std::vector<FrameSize> FindCompressorFrameSizes(const AviCompressionSettings& settings);

// Each shows the compressor's own dialog; with a null owner it only answers whether there is one. The first
// also takes the compressor's state into the settings.
bool ConfigureCompressor(HWND owner, AviCompressionSettings& settings);
bool ShowCompressorAbout(HWND owner, const AviCompressionSettings& settings);

}  // namespace plugin::avi
