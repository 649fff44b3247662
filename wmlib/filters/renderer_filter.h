// A renderer that renders nothing: it hands each sample to a reader thread and, while buffer locking is on,
// keeps the graph's streaming thread inside the delivery until the reader releases the sample. Samples are
// placed in the file by their own times and segment; untimed samples count on from an origin that the reader
// sets after each seek.
#pragma once

#include <dshow.h>

#include "libs/dshow/renderer.h"
#include "libs/win/sync.h"

namespace wmlib {

// {140AAE63-5DFC-4E27-9689-C11562052D93}
inline constexpr GUID CLSID_WMLibRenderer = {
    0x140aae63, 0x5dfc, 0x4e27, {0x96, 0x89, 0xc1, 0x15, 0x62, 0x05, 0x2d, 0x93}};

// What a wait for a sample may take before the graph is taken to have stopped asking.
inline constexpr DWORD kSampleWaitMs = 10'000;

class WMLib_RendererFilter;

class WMLib_InputPin final : public dshow::CRendererInputPin {
public:
    WMLib_InputPin(WMLib_RendererFilter* renderer, HRESULT* result);

    HRESULT GetMediaType(int position, dshow::CMediaType* type) override;
    HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;

    void SetPreferred(const GUID& major, const GUID& subtype, const GUID& format);

private:
    bool preferred_ = false;
    GUID major_{}, subtype_{}, format_{};
};

struct HeldSample {
    IMediaSample* sample = nullptr;
    int64_t start = 0, end = 0;              // 100 ns
    int64_t firstSample = 0, endSample = 0;  // audio sample frames
};

class WMLib_RendererFilter final : public dshow::CBaseRenderer {
public:
    explicit WMLib_RendererFilter(HRESULT* result);
    ~WMLib_RendererFilter() override;

    void SetPreferredMediaType(const GUID& major, const GUID& subtype, const GUID& format);
    void SetBufferLocking(bool on) { bufferLocking_ = on; }
    void SetReconnectAllowed(bool allowed) { reconnectAllowed_ = allowed; }
    void SetRequiredSampleRate(uint32_t rate) { requiredRate_ = rate; }
    void SetOrigin(int64_t time, int64_t sample);

    // True when a sample is held; false at the end of the stream, or when none came within `timeoutMs`.
    bool WaitForSampleOrEOS(DWORD timeoutMs = kSampleWaitMs);
    bool HoldsSample() { return ready_.Wait(0); }
    // The held sample, null when none.
    IMediaSample* GetVideoSample(int64_t* start, int64_t* end);
    IMediaSample* GetAudioSample(int64_t* start, int64_t* end, int64_t* firstSample, int64_t* endSample);
    void ReleaseSample();
    int64_t GetLastDeliveryLength();
    void ResetEndOfStreamNotification() { endOfStream_.Reset(); }

    // Null until connected.
    const VIDEOINFOHEADER* GetVideoInformation() const { return hasVideo_ ? &video_ : nullptr; }
    const WAVEFORMATEX* GetAudioInformation() const { return hasAudio_ ? &audio_ : nullptr; }

    HRESULT CheckMediaType(const dshow::CMediaType* type) override;
    HRESULT SetMediaType(const dshow::CMediaType* type) override;
    HRESULT DoRenderSample(IMediaSample* sample) override;
    HRESULT EndOfStream() override;

private:
    WMLib_InputPin* pin_;
    VIDEOINFOHEADER video_{};
    WAVEFORMATEX audio_{};
    bool hasVideo_ = false, hasAudio_ = false;
    std::atomic<bool> bufferLocking_ = true;
    std::atomic<bool> reconnectAllowed_ = false;
    bool preferred_ = false;
    GUID major_{}, subtype_{}, format_{};
    uint32_t requiredRate_ = 0;

    win::Event ready_{win::Event::Mode::ManualReset};
    win::Event released_{win::Event::Mode::AutoReset};
    win::Event endOfStream_{win::Event::Mode::ManualReset};

    win::Lock timingLock_;
    int64_t previousRawStart_ = 0;
    bool seenSample_ = false;
    int64_t deliveryLength_ = 0, timeOffset_ = 0, audioCount_ = 0, timeOrigin_ = 0, sampleOrigin_ = 0;
    int64_t startOffset_ = 0;  // the time that the source gives its first sample
    HeldSample held_;
};

}  // namespace wmlib
