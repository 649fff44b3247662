// KFAudioFilter: a source whose one pin is fed blocks of PCM through IAudioFeed, two blocks deep.
#include <cstring>
#include <new>

#include "filters/common/feed_queue.h"
#include "filters/common/feeds.h"
#include "filters/common/filter_server.h"
#include "filters/common/queued_pin.h"
#include "libs/dshow/server.h"
#include "libs/dshow/source.h"

namespace {

// Also the threshold of the queue's ready event, which this pin never sets up.
constexpr int kQueueDepth = 2;
constexpr REFERENCE_TIME kSecond = 10000000;
constexpr ULONG kSampleSize = 192000;

class KFAudioFilter;

// Holds what the two threads share: DeliverSamples fills the queue on the feeder's thread, and the
// worker in QueuedSourcePin empties it through Samples().
class KFAudioPin final : public filters::QueuedSourcePin {
public:
    KFAudioPin(HRESULT* result, KFAudioFilter* filter);
    ~KFAudioPin() override;

    HRESULT CheckMediaType(const dshow::CMediaType* type) override;
    HRESULT GetMediaType(int position, dshow::CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

    HRESULT Queue(IMediaSample* sample);

    filters::SampleQueue queue{kQueueDepth, kQueueDepth};
    // Makes the feeder's samples and owns their blocks. The worker copies them into buffers of
    // another allocator, the one agreed with the downstream pin.
    filters::FeedAllocator* allocator = nullptr;
    // Start of the next block in 100 ns units. SetTimes sets it, and DeliverSamples moves it to
    // the stop time of each block it stamps.
    REFERENCE_TIME nextStart = 0;
    LONGLONG nextMediaTime = 0;

protected:
    filters::SampleQueue& Samples() override { return queue; }

private:
    win::ComPtr<IMemAllocator> chosen_;
};

class KFAudioFilter final : public dshow::CSource, public IAudioFeed {
public:
    KFAudioFilter(IUnknown* outer, HRESULT* result);

    DSHOW_DELEGATING_UNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override {
        if (id == IID_IAudioFeed) return dshow::GetInterface(static_cast<IAudioFeed*>(this), object);
        return CSource::NonDelegatingQueryInterface(id, object);
    }

    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;

    HRESULT STDMETHODCALLTYPE Reserved1() override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE Reset() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Reserved2() override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE DeliverSamples(AudioFormatStruct* format, int bytes, void* data) override;
    HRESULT STDMETHODCALLTYPE SetTimes(int64_t start, int64_t) override {
        pin_->nextStart = start;
        return S_OK;
    }
    // From here until Stop, DeliverSamples drops its blocks and still answers S_OK.
    HRESULT STDMETHODCALLTYPE SetEndOfStream() override {
        endOfStream_ = true;
        return S_OK;
    }

private:
    KFAudioPin* pin_ = nullptr;
    std::atomic<bool> endOfStream_ = false;
};

KFAudioPin::KFAudioPin(HRESULT* result, KFAudioFilter* filter)
    : QueuedSourcePin(result, filter, L"KF Audio Stream", true) {
    allocator = new (std::nothrow) filters::FeedAllocator(L"Our Private Allocator for KF's", result);
    if (!allocator) {
        *result = E_OUTOFMEMORY;
        return;
    }
    // The allocator's Release deletes it only once a reference was taken, so the destructor
    // depends on this call.
    allocator->AddRef();
}

KFAudioPin::~KFAudioPin() {
    // Queued samples hand their blocks back to the allocator when released, so they must go first.
    // The queue's own destructor runs after this body, when the allocator is gone.
    queue.Flush();
    if (allocator) allocator->Release();
}

HRESULT KFAudioPin::CheckMediaType(const dshow::CMediaType* type) {
    const dshow::CAutoLock lock(*lock_);
    // The size is checked before the format block is read. Any rate and channel count pass as long
    // as the tag is PCM.
    if (!type || type->majortype != MEDIATYPE_Audio || type->formattype != FORMAT_WaveFormatEx ||
        type->cbFormat < sizeof(WAVEFORMAT) ||
        reinterpret_cast<const WAVEFORMAT*>(type->pbFormat)->wFormatTag != WAVE_FORMAT_PCM)
        return E_INVALIDARG;
    return S_OK;
}

HRESULT KFAudioPin::GetMediaType(int position, dshow::CMediaType* type) {
    const dshow::CAutoLock lock(*lock_);
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    auto* wave = reinterpret_cast<WAVEFORMATEX*>(type->AllocFormatBuffer(sizeof(WAVEFORMATEX)));
    if (!wave) return E_OUTOFMEMORY;
    *wave = {WAVE_FORMAT_PCM, 2, 48000, 192000, 4, 16, 0};
    type->SetType(&MEDIATYPE_Audio);
    type->SetSubtype(&MEDIASUBTYPE_PCM);
    type->SetFormatType(&FORMAT_WaveFormatEx);
    type->SetTemporalCompression(false);
    type->SetVariableSize();
    type->lSampleSize = kSampleSize;
    return S_OK;
}

// The parameter hides the member of the same name: this is the connection's allocator, not the
// private one.
HRESULT KFAudioPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    if (!allocator || !request) return E_INVALIDARG;
    // No count asked for would leave the allocator unable to commit.
    if (request->cBuffers == 0) request->cBuffers = 1;
    // With the type offered above this is 4 times 192000, or 768000 bytes: four seconds of sound.
    request->cbBuffer = static_cast<LONG>(4 * type_.lSampleSize);
    if (request->cbAlign == 0) request->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT set = allocator->SetProperties(request, &actual);
    if (FAILED(set)) return set;
    if (actual.cbBuffer < request->cbBuffer) return E_FAIL;
    chosen_ = allocator;
    return S_OK;
}

// Waits for room in up to four turns of 20 ms, and stops waiting once the space event is
// signalled. Put checks the capacity again under its lock, so a queue that is still full gives
// E_PENDING.
HRESULT KFAudioPin::Queue(IMediaSample* sample) {
    for (int i = 0; i < 4 && queue.IsFull() && WaitForSingleObject(queue.SpaceEvent(), 20) != WAIT_OBJECT_0;
         ++i) {
    }
    return queue.Put(sample);
}

KFAudioFilter::KFAudioFilter(IUnknown* outer, HRESULT* result)
    : CSource(L"KF Audio Filter", outer, CLSID_KFAudioFilter, result) {
    pin_ = new (std::nothrow) KFAudioPin(result, this);
    if (!pin_) *result = E_OUTOFMEMORY;
}

// Lets blocks in again after an end of stream and restarts media time at 0, which marks the next
// block as a discontinuity. The flush also signals the space event, so a feeder waiting in Queue
// goes on.
HRESULT KFAudioFilter::Stop() {
    endOfStream_ = false;
    pin_->nextMediaTime = 0;
    pin_->queue.Flush();
    return CSource::Stop();
}

HRESULT KFAudioFilter::Run(REFERENCE_TIME start) {
    const HRESULT ran = CSource::Run(start);
    Reset();
    return ran;
}

HRESULT KFAudioFilter::DeliverSamples(AudioFormatStruct* format, int bytes, void* data) {
    if (IsStopped()) return VFW_E_WRONG_STATE;
    if (endOfStream_) return S_OK;
    // Sample frames and their times come from these two.
    if (!format || format->SamplesPerSecond <= 0 || format->BlockAlign <= 0 || bytes <= 0 || !data)
        return E_INVALIDARG;
    if (!pin_->IsConnected()) return E_FAIL;
    BYTE* block = pin_->allocator->CopyBlock(static_cast<size_t>(bytes));
    if (!block) return E_FAIL;
    std::memcpy(block, data, static_cast<size_t>(bytes));
    win::ComPtr<IMediaSample> sample;
    *sample.GetAddressOf() = pin_->allocator->MakeSample(L"Audio Sample", block, bytes);
    // On failure MakeSample has already given the block back. On success its one reference now
    // belongs to this pointer.
    if (!sample) return E_FAIL;

    // For 7680 bytes with a BlockAlign of 4 this gives 1920 frames; at 48000 per second that is
    // 0.04 s, or 400000 units.
    const double frames = static_cast<double>(bytes) / format->BlockAlign;
    REFERENCE_TIME start = pin_->nextStart;
    REFERENCE_TIME stop = start + static_cast<REFERENCE_TIME>(frames / format->SamplesPerSecond * kSecond);
    // Moves on before the block is queued, so a block given up below still takes up its span.
    pin_->nextStart = stop;
    sample->SetTime(&start, &stop);
    sample->SetActualDataLength(bytes);
    LONGLONG mediaStart = pin_->nextMediaTime;
    LONGLONG mediaStop = mediaStart + static_cast<LONGLONG>(frames);
    pin_->nextMediaTime = mediaStop;
    sample->SetMediaTime(&mediaStart, &mediaStop);
    if (mediaStart == 0) sample->SetDiscontinuity(TRUE);

    // Tries up to 101 times with sleeps of 2 ms between. sleptMs leaves out the waits inside
    // Queue, up to 80 ms a try, so a stalled worker can hold the feeder for about 8 seconds.
    for (int sleptMs = 0; FAILED(pin_->Queue(sample.Get())); sleptMs += 2) {
        if (sleptMs >= 200) return E_FAIL;  // the sample goes with its data
        Sleep(2);
    }
    return S_OK;
}

const dshow::FilterSetup kSetup = {&CLSID_KFAudioFilter, L"Ondrel KF Audio Filter", kFilterMerit, 1,
                                   kOutputPin<MEDIATYPE_Audio>};
const dshow::FactoryEntry kServer[] = {
    {L"KF Audio Filter", &CLSID_KFAudioFilter, CreateFilter<KFAudioFilter>, nullptr, &kSetup},
};

}  // namespace

DSHOW_SERVER_ENTRY_POINTS(kServer)
