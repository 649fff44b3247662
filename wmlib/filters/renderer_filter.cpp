#include "wmlib/filters/renderer_filter.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace wmlib {
namespace {

constexpr int64_t kDefaultFrameLength = 333'667;  // one frame at 29.97 a second
constexpr int64_t kUnits = 10'000'000;

}  // namespace

WMLib_InputPin::WMLib_InputPin(WMLib_RendererFilter* renderer, HRESULT* result)
    : CRendererInputPin(renderer, result, L"SpecialInputPin") {}

void WMLib_InputPin::SetPreferred(const GUID& major, const GUID& subtype, const GUID& format) {
    preferred_ = true;
    major_ = major;
    subtype_ = subtype;
    format_ = format;
}

HRESULT WMLib_InputPin::GetMediaType(int position, dshow::CMediaType* type) {
    if (!preferred_) return CRendererInputPin::GetMediaType(position, type);
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    type->InitMediaType();
    type->SetType(&major_);
    type->SetSubtype(&subtype_);
    return S_OK;
}

HRESULT WMLib_InputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) {
    if (!properties) return E_POINTER;
    *properties = {};
    properties->cBuffers = 3;
    return S_OK;
}

WMLib_RendererFilter::WMLib_RendererFilter(HRESULT* result)
    : CBaseRenderer(CLSID_WMLibRenderer, L"", nullptr, result) {
    input_ = pin_ = new (std::nothrow) WMLib_InputPin(this, result);
    if (!pin_ && result) *result = E_OUTOFMEMORY;
}

WMLib_RendererFilter::~WMLib_RendererFilter() = default;

void WMLib_RendererFilter::SetPreferredMediaType(const GUID& major, const GUID& subtype, const GUID& format) {
    preferred_ = true;
    major_ = major;
    subtype_ = subtype;
    format_ = format;
    if (pin_) pin_->SetPreferred(major, subtype, format);
}

void WMLib_RendererFilter::SetOrigin(int64_t time, int64_t sample) {
    const win::Guard guard(timingLock_);
    timeOrigin_ = time;
    sampleOrigin_ = sample;
    timeOffset_ = audioCount_ = previousRawStart_ = 0;
    seenSample_ = false;
    released_.Reset();
}

bool WMLib_RendererFilter::WaitForSampleOrEOS(DWORD timeoutMs) {
    const HANDLE events[] = {ready_.Get(), endOfStream_.Get()};
    WaitForMultipleObjects(2, events, FALSE, timeoutMs);
    return !endOfStream_.Wait(0) && ready_.Wait(0);
}

IMediaSample* WMLib_RendererFilter::GetVideoSample(int64_t* start, int64_t* end) {
    const win::Guard guard(timingLock_);
    if (start) *start = held_.start;
    if (end) *end = held_.end;
    return held_.sample;
}

IMediaSample* WMLib_RendererFilter::GetAudioSample(int64_t* start, int64_t* end, int64_t* firstSample,
                                                   int64_t* endSample) {
    const win::Guard guard(timingLock_);
    if (start) *start = held_.start;
    if (end) *end = held_.end;
    if (firstSample) *firstSample = held_.firstSample;
    if (endSample) *endSample = held_.endSample;
    return held_.sample;
}

void WMLib_RendererFilter::ReleaseSample() {
    ready_.Reset();
    {
        const win::Guard guard(timingLock_);
        held_ = {};
    }
    released_.Set();
}

int64_t WMLib_RendererFilter::GetLastDeliveryLength() {
    const win::Guard guard(timingLock_);
    return deliveryLength_;
}

HRESULT WMLib_RendererFilter::CheckMediaType(const dshow::CMediaType* type) {
    if (!preferred_) return E_INVALIDARG;
    if (!reconnectAllowed_ && (hasAudio_ || hasVideo_)) return E_INVALIDARG;
    if (type->majortype != major_ || type->subtype != subtype_ || type->formattype != format_)
        return E_INVALIDARG;
    if (type->formattype == FORMAT_WaveFormatEx) {
        if (type->cbFormat < sizeof(PCMWAVEFORMAT)) return E_INVALIDARG;
        const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat);
        // Frames of less than a byte could not be counted.
        if (wave->nChannels * wave->wBitsPerSample < 8) return E_INVALIDARG;
        if (requiredRate_ && wave->nSamplesPerSec != requiredRate_) return E_INVALIDARG;
    } else if (type->formattype == FORMAT_VideoInfo && type->cbFormat < sizeof(VIDEOINFOHEADER)) {
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT WMLib_RendererFilter::SetMediaType(const dshow::CMediaType* type) {
    if (!preferred_) return E_INVALIDARG;
    if (type->formattype == FORMAT_WaveFormatEx && type->cbFormat >= sizeof(PCMWAVEFORMAT)) {
        audio_ = {};
        std::memcpy(&audio_, type->pbFormat, std::min<size_t>(type->cbFormat, sizeof audio_));
        if (type->cbFormat < sizeof audio_) audio_.cbSize = 0;
        hasAudio_ = true;
    } else if (format_ == FORMAT_VideoInfo && type->cbFormat >= sizeof(VIDEOINFOHEADER)) {
        std::memcpy(&video_, type->pbFormat, sizeof video_);
        hasVideo_ = true;
    }
    return S_OK;
}

HRESULT WMLib_RendererFilter::DoRenderSample(IMediaSample* sample) {
    endOfStream_.Reset();
    REFERENCE_TIME rawStart = 0, rawEnd = 0;
    {
        const win::Guard guard(timingLock_);
        const bool timed = SUCCEEDED(sample->GetTime(&rawStart, &rawEnd));
        if (!timed) {
            rawStart = timeOffset_;
            rawEnd = rawStart + (deliveryLength_ > 0 ? deliveryLength_ : kDefaultFrameLength);
        }
        int64_t length = deliveryLength_;
        if (seenSample_) {
            length = rawStart - previousRawStart_;
        } else if (length <= 0) {
            length = rawEnd - rawStart;
        }
        // A source that gives no progress between samples still takes the sample's own length.
        if (length == 0) length = rawEnd - rawStart;
        deliveryLength_ = std::llabs(length);
        previousRawStart_ = rawStart;
        // Where the sample lies in the file: its time counts from the segment that the source started at
        // the seek. A source that cannot seek starts again from its beginning, and one that stamps its
        // beginning later than 0 is taken back to 0 from the first sample of a run from the start.
        int64_t position = timed ? input_->CurrentStartTime() + rawStart : timeOrigin_ + timeOffset_;
        if (!seenSample_ && timeOrigin_ == 0 && timed) startOffset_ = position;
        if (timed) position -= startOffset_;
        held_.sample = sample;
        held_.start = position;
        held_.end = held_.start + deliveryLength_;
        timeOffset_ += deliveryLength_;
        if (hasAudio_ && !hasVideo_) {
            const int64_t frameBytes = audio_.wBitsPerSample * audio_.nChannels / 8;
            const int64_t frames = frameBytes > 0 ? sample->GetActualDataLength() / frameBytes : 0;
            // The first sample of a run places the run; the rest follow on without gaps.
            if (!seenSample_)
                sampleOrigin_ =
                    timed ? (position * audio_.nSamplesPerSec + kUnits / 2) / kUnits : sampleOrigin_;
            held_.firstSample = sampleOrigin_ + audioCount_;
            held_.endSample = held_.firstSample + frames;
            audioCount_ += frames;
        } else {
            held_.firstSample = held_.endSample = 0;
        }
        seenSample_ = true;
    }
    if (bufferLocking_) {
        ready_.Set();
        // A flush or a stop must not wait for a reader that moved on.
        while (!released_.Wait(10)) {
            if (!bufferLocking_ || input_->IsFlushing() || State() != State_Running) break;
        }
    } else {
        Sleep(1);
    }
    return S_OK;
}

HRESULT WMLib_RendererFilter::EndOfStream() {
    endOfStream_.Set();
    return CBaseRenderer::EndOfStream();
}

}  // namespace wmlib
