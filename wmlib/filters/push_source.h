// The source that the writers feed: one output pin whose streaming thread hands each empty sample of the
// graph's allocator to the client's thread and waits until the client has filled it.
#pragma once

#include <dshow.h>

#include "libs/dshow/source.h"
#include "libs/win/sync.h"

namespace wmlib {

// {56B2E61F-6890-46DC-8837-ACA2B087E84E}: the filter's identity only; it is never registered.
inline constexpr GUID CLSID_WMLibOutput = {
    0x56b2e61f, 0x6890, 0x46dc, {0x88, 0x37, 0xac, 0xa2, 0xb0, 0x87, 0xe8, 0x4e}};

// Audio packets: their size, and how many the allocator holds.
inline constexpr long kAudioPacketBytes = 6408;
inline constexpr long kAudioPackets = 10;
inline constexpr long kLeastVideoPackets = 6;
// How long the client waits for the graph to ask for a packet before it takes the graph to have stopped.
inline constexpr DWORD kPacketWaitMs = 10'000;

class DirectShowOutputStream final : public dshow::CSourceStream {
public:
    DirectShowOutputStream(HRESULT* result, dshow::CSource* filter);

    // Declares the stream before the pin is connected; the last call wins.
    void SetupVideoInformation(uint8_t pixelFormat, int width, int height, unsigned rate, unsigned scale);
    void SetupAudioInformation(unsigned samplesPerSecond, unsigned bitsPerSample, unsigned channels);

    // The next empty packet, once the graph asks for one; null when it does not within kPacketWaitMs.
    IMediaSample* WaitForPacket();
    IMediaSample* GetPacket() const { return packet_; }
    void ReleasePacket();
    // Answers the next request with the end of the stream; false when none came.
    bool SignalEndOfStream();

    const VIDEOINFOHEADER& VideoFormat() const { return video_; }
    const WAVEFORMATEX& AudioFormat() const { return audio_; }

    HRESULT GetMediaType(int position, dshow::CMediaType* type) override;
    HRESULT CheckMediaType(const dshow::CMediaType* type) override;
    HRESULT SetMediaType(const dshow::CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

protected:
    HRESULT FillBuffer(IMediaSample* sample) override;

private:
    win::Event requested_, released_;
    std::atomic<IMediaSample*> packet_ = nullptr;
    std::atomic<bool> endOfStream_ = false;
    VIDEOINFOHEADER video_{};
    uint8_t pixelFormat_ = 0;
    WAVEFORMATEX audio_{};
    bool isVideo_ = false, isAudio_ = false;
};

class DirectShowOutput final : public dshow::CSource {
public:
    DirectShowOutput(IUnknown* outer, HRESULT* result);

    DirectShowOutputStream& Stream() { return *stream_; }

private:
    DirectShowOutputStream* stream_ = nullptr;  // owned by the filter
};

}  // namespace wmlib
