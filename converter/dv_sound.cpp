/*
 * Cuts the queued sound into one block per video frame and pushes the blocks to an audio feed. The
 * feed is either given by the caller or found in the filter graph behind the sink's device.
 * Deliver walks over all frames owed up to the one asked for, and DeliverOne turns each into a
 * sample range, takes it from the sound tap and sends it. The feed is looked up lazily and dropped
 * when it refuses a block, so a later frame can find a new one.
 */
#include "converter/dv_sound.h"

#include <vector>

#include "callback/include/sound_tap.h"
#include "libs/win/module.h"

namespace converter {
namespace {

// FirstSample counts in this rate and the delivered format announces it, so both have to change
// together.
constexpr int kDvRate = 48000;

using GetDvDevice = IBaseFilter*(void* handle);

}  // namespace

DvSound::DvSound(HMODULE sinkModule, void* sinkHandle, int rate, int scale)
    : module_(sinkModule), handle_(sinkHandle), rate_(rate), scale_(scale) {}

// Without a module, Find answers null, so this feed is not replaced once it has refused a block.
DvSound::DvSound(win::ComPtr<IAudioFeed> feed, int rate, int scale)
    : rate_(rate), scale_(scale), feed_(std::move(feed)) {}

// Each frame's start is computed from the frame number, not by adding up rounded lengths, so
// rounding does not build up. At 30000/1001, frames 0, 1 and 2 start at samples 0, 1601 and 3203:
// the blocks hold 1601 and 1602 samples, and five frames make exactly 8008.
int64_t DvSound::FirstSample(int64_t frame, int rate, int scale) {
    return frame * kDvRate * scale / rate;
}

// Goes from the sink's device to the filter graph it belongs to, and from there to the audio
// source filter by its name. A null answer at any step means that there is no feed for now, and
// the caller tries again with a later frame.
win::ComPtr<IAudioFeed> DvSound::Find() const {
    if (!module_) return nullptr;
    auto* getDevice = reinterpret_cast<GetDvDevice*>(
        reinterpret_cast<void*>(GetProcAddress(module_, "PRIVATE_GetDVDevice")));
    if (!getDevice) return nullptr;
    win::ComPtr<IBaseFilter> device;
    *device.GetAddressOf() = getDevice(handle_);
    FILTER_INFO info{};
    if (!device || FAILED(device->QueryFilterInfo(&info)) || !info.pGraph) return nullptr;
    // QueryFilterInfo hands out the graph with a reference of its own, which this pointer takes
    // over and releases.
    win::ComPtr<IFilterGraph> graph;
    *graph.GetAddressOf() = info.pGraph;
    win::ComPtr<IBaseFilter> source;
    if (FAILED(graph->FindFilterByName(L"Ondrel Audio", source.GetAddressOf()))) return nullptr;
    return win::Query<IAudioFeed>(source, IID_IAudioFeed);
}

void DvSound::Deliver(int64_t frame) {
    // The first call, or a step back, starts at the frame itself. With 10 owed next, a call for 12
    // delivers 10, 11 and 12; another call for 12 then delivers 12 once more.
    if (next_ < 0 || frame < next_) next_ = frame;
    while (next_ <= frame) DeliverOne(next_++);
}

// The caller has already moved next_ on, so a frame that finds no feed, or whose block is refused,
// is not sent again.
void DvSound::DeliverOne(int64_t frame) {
    if (!feed_) feed_ = Find();
    // The rate is the divisor in FirstSample, so it has to be checked before the first call.
    if (!feed_ || rate_ <= 0 || scale_ <= 0) return;
    const int64_t first = FirstSample(frame, rate_, scale_);
    const int count = static_cast<int>(FirstSample(frame + 1, rate_, scale_) - first);
    if (count <= 0) return;
    // The vector starts out as zeros, so samples that the tap does not write are silence. There
    // are two values per sample, left and right, which makes the 4 bytes of BlockAlign.
    std::vector<int16_t> samples(static_cast<size_t>(count) * 2);
    SoundTapTake(first, samples.data(), count);
    AudioFormatStruct format{.Channels = 2, .SamplesPerSecond = kDvRate, .BlockAlign = 4};
    if (FAILED(feed_->DeliverSamples(&format, count * 4, samples.data()))) feed_.Reset();
}

void DvSound::End() {
    // The feed may have been dropped after a refusal, or not looked for yet, and the end of the
    // stream still has to reach it.
    if (!feed_) feed_ = Find();
    if (feed_) feed_->SetEndOfStream();
}

}  // namespace converter
