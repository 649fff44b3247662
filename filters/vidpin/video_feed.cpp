// KFVideoFilter: a source whose one pin is fed frame by frame through IVideoFeed. The feeder's frames wait
// in a queue of four; the pin's worker copies each into a downstream buffer and delivers it.
#include <cstring>
#include <new>

#include "filters/common/feed_queue.h"
#include "filters/common/feeds.h"
#include "filters/common/filter_server.h"
#include "filters/common/queued_pin.h"
#include "libs/dshow/server.h"
#include "libs/dshow/source.h"

namespace {

constexpr int kQueueDepth = 4;
constexpr DWORD kSpaceWaitMs = 2000;
constexpr REFERENCE_TIME kSecond = 10000000;
constexpr REFERENCE_TIME kNtscFrame = 333667, kPalFrame = 400000;
constexpr LONG kRecordBytes = sizeof(SinkBufferStruct);
constexpr LONG kDvNtscBytes = 120000, kDvPalBytes = 144000;

class KFVideoFilter;

class KFVideoPin final : public filters::QueuedSourcePin {
public:
    KFVideoPin(HRESULT* result, KFVideoFilter* filter);

    HRESULT CheckMediaType(const dshow::CMediaType* type) override;
    HRESULT SetMediaType(const dshow::CMediaType* type) override;
    HRESULT GetMediaType(int position, dshow::CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

    bool IsDv() const { return type_.subtype == MEDIASUBTYPE_dvsd; }
    bool IsFrameRecord() const {
        return type_.subtype == MEDIASUBTYPE_SinkBufferFrame && type_.formattype == FORMAT_SinkBufferFrame;
    }
    REFERENCE_TIME FrameDuration(const SinkBufferStruct& frame) const;

    int width = 720, height = 480, bytesPerPixel = 4;
    LONG imageSize = 720 * 480 * 4;
    bool ntsc = true;
    REFERENCE_TIME start = 0, extra = 0;  // A and B of SetTimes
    REFERENCE_TIME lastQueuedEnd = 0;
    std::atomic<REFERENCE_TIME> lastDeliveredEnd = 0;
    std::atomic<int> delivered = 0;

protected:
    filters::SampleQueue& Samples() override;
    // A frame that the graph refused ends the worker quietly.
    HRESULT Delivered(IMediaSample* sample, HRESULT result) override;

private:
    KFVideoFilter* const feed_;
    win::ComPtr<IMemAllocator> chosen_;
};

class KFVideoFilter final : public dshow::CSource, public IVideoFeed {
public:
    explicit KFVideoFilter(IUnknown* outer, HRESULT* result);
    ~KFVideoFilter() override;

    DSHOW_DELEGATING_UNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override {
        if (id == IID_IVideoFeed) return dshow::GetInterface(static_cast<IVideoFeed*>(this), object);
        return CSource::NonDelegatingQueryInterface(id, object);
    }

    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Pause() override;

    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE AllocateBuffer(void** buffer, int* size) override;
    HRESULT STDMETHODCALLTYPE DeliverBuffer(SinkBufferStruct* frame) override;
    HRESULT STDMETHODCALLTYPE FreeBuffer(void* buffer) override;
    HRESULT STDMETHODCALLTYPE SetFormat(ImageFormatStruct* format) override;
    HRESULT STDMETHODCALLTYPE SetOption(HANDLE readyEvent) override;
    HRESULT STDMETHODCALLTYPE SetTimes(int64_t start, int64_t extra) override;
    HRESULT STDMETHODCALLTYPE SetRange(int a, int b) override;

    filters::SampleQueue queue{kQueueDepth, kQueueDepth};

private:
    // Builds the sample's data: the record's own buffer for DV, else a fresh copy. Null on failure, with
    // the record's buffer freed.
    IMediaSample* MakeSample(SinkBufferStruct& frame);

    KFVideoPin* pin_ = nullptr;
    filters::FeedAllocator* allocator_ = nullptr;
    HANDLE ready_ = nullptr;
    int rangeA_ = 0, rangeB_ = 0;
    uint32_t sequence_ = 0;
};

KFVideoPin::KFVideoPin(HRESULT* result, KFVideoFilter* filter)
    : QueuedSourcePin(result, filter, L"KF Video Stream", false), feed_(filter) {}

REFERENCE_TIME KFVideoPin::FrameDuration(const SinkBufferStruct& frame) const {
    if (frame.Format.Rate != 0)
        return static_cast<REFERENCE_TIME>(
            static_cast<double>(frame.Format.Scale) / frame.Format.Rate * kSecond + 0.5);
    return ntsc ? kNtscFrame : kPalFrame;
}

HRESULT KFVideoPin::CheckMediaType(const dshow::CMediaType* type) {
    const dshow::CAutoLock lock(*lock_);
    if (!type || type->majortype != MEDIATYPE_Video) return E_INVALIDARG;
    const bool record =
        type->subtype == MEDIASUBTYPE_SinkBufferFrame && type->formattype == FORMAT_SinkBufferFrame;
    if (record || type->subtype == MEDIASUBTYPE_dvsd || type->subtype == MEDIASUBTYPE_RGB32) return S_OK;
    return E_INVALIDARG;
}

HRESULT KFVideoPin::SetMediaType(const dshow::CMediaType* type) {
    const dshow::CAutoLock lock(*lock_);
    bytesPerPixel = type->subtype == MEDIASUBTYPE_dvsd ? 2 : 4;
    return CSourceStream::SetMediaType(type);
}

HRESULT KFVideoPin::GetMediaType(int position, dshow::CMediaType* type) {
    const dshow::CAutoLock lock(*lock_);
    if (position < 0) return E_INVALIDARG;
    if (position >= 3) return VFW_S_NO_MORE_ITEMS;
    const bool dv = position == 1;
    const int pixelBytes = dv ? 2 : 4;
    const LONG size = dv ? (ntsc ? kDvNtscBytes : kDvPalBytes) : width * height * 4;
    auto* info = reinterpret_cast<VIDEOINFO*>(type->AllocFormatBuffer(kVideoInfoBytes));
    if (!info) return E_OUTOFMEMORY;
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = static_cast<WORD>(pixelBytes * 8);
    info->bmiHeader.biCompression = dv ? MAKEFOURCC('d', 'v', 's', 'd') : BI_RGB;
    info->bmiHeader.biSizeImage = size;
    type->SetType(&MEDIATYPE_Video);
    type->SetSubtype(position == 0 ? &MEDIASUBTYPE_SinkBufferFrame
                     : dv          ? &MEDIASUBTYPE_dvsd
                                   : &MEDIASUBTYPE_RGB32);
    type->SetFormatType(position == 0 ? &FORMAT_SinkBufferFrame : &FORMAT_VideoInfo);
    type->SetTemporalCompression(false);
    type->SetSampleSize(size);
    return S_OK;
}

HRESULT KFVideoPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    if (!allocator || !request) return E_INVALIDARG;
    if (request->cBuffers == 0) request->cBuffers = 1;
    // A frame record travels in front of the frame, so its samples need room for both.
    request->cbBuffer = static_cast<LONG>(type_.lSampleSize) + (IsFrameRecord() ? kRecordBytes : 0);
    if (request->cbAlign == 0) request->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT set = allocator->SetProperties(request, &actual);
    if (FAILED(set)) return set;
    if (actual.cBuffers < request->cBuffers || actual.cbBuffer < request->cbBuffer) return E_FAIL;
    chosen_ = allocator;
    return S_OK;
}

filters::SampleQueue& KFVideoPin::Samples() {
    return feed_->queue;
}

HRESULT KFVideoPin::Delivered(IMediaSample* sample, HRESULT result) {
    if (SUCCEEDED(result)) {
        REFERENCE_TIME from = 0, to = 0;
        if (SUCCEEDED(sample->GetTime(&from, &to))) lastDeliveredEnd = to;
        ++delivered;
    }
    return S_OK;
}

KFVideoFilter::KFVideoFilter(IUnknown* outer, HRESULT* result)
    : CSource(L"KF Video Filter", outer, CLSID_KFVideoFilter, result) {
    pin_ = new (std::nothrow) KFVideoPin(result, this);
    allocator_ = new (std::nothrow) filters::FeedAllocator(L"Private Allocator for KF's", result);
    if (!pin_ || !allocator_) {
        *result = E_OUTOFMEMORY;
        return;
    }
    allocator_->AddRef();
}

KFVideoFilter::~KFVideoFilter() {
    queue.Flush();
    if (allocator_) allocator_->Release();
}

HRESULT KFVideoFilter::Stop() {
    const HRESULT stopped = CSource::Stop();
    const dshow::CAutoLock lock(stateLock_);
    pin_->start = pin_->extra = 0;
    return stopped;
}

HRESULT KFVideoFilter::Pause() {
    queue.Flush();
    const HRESULT paused = CSource::Pause();
    Reset();
    return paused;
}

HRESULT KFVideoFilter::Reset() {
    queue.Flush();
    sequence_ = 0;
    pin_->start = pin_->extra = pin_->lastQueuedEnd = 0;
    pin_->lastDeliveredEnd = 0;
    pin_->delivered = 0;
    return S_OK;
}

HRESULT KFVideoFilter::AllocateBuffer(void** buffer, int* size) {
    if (!buffer || !size) return E_FAIL;
    // Four bytes a pixel whatever the connected type: the producer fills RGBA.
    const size_t bytes = static_cast<size_t>(pin_->width) * pin_->height * 4;
    BYTE* block = filters::CommitBlock(bytes);
    if (!block) return E_FAIL;
    *buffer = block;
    *size = static_cast<int>(bytes);
    return S_OK;
}

HRESULT KFVideoFilter::FreeBuffer(void* buffer) {
    if (!buffer) return E_FAIL;
    filters::FreeBlock(buffer);
    return S_OK;
}

HRESULT KFVideoFilter::SetFormat(ImageFormatStruct* format) {
    if (!format || format->Rate == 0) return E_INVALIDARG;
    const dshow::CAutoLock lock(stateLock_);
    pin_->bytesPerPixel = 4;
    pin_->width = format->Width;
    pin_->height = format->Height;
    pin_->imageSize = format->ImageSize;
    const int frameMs = static_cast<int>(static_cast<double>(format->Scale) / format->Rate * 1000);
    if (frameMs == 33) {
        pin_->ntsc = true;
    } else if (frameMs == 40) {
        pin_->ntsc = false;
    } else {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT KFVideoFilter::SetOption(HANDLE readyEvent) {
    ready_ = readyEvent;
    queue.SetReadyEvent(readyEvent);
    return S_OK;
}

HRESULT KFVideoFilter::SetTimes(int64_t start, int64_t extra) {
    pin_->start = start;
    pin_->lastQueuedEnd = start;
    pin_->extra = extra;
    return S_OK;
}

HRESULT KFVideoFilter::SetRange(int a, int b) {
    rangeA_ = a;
    rangeB_ = b;
    return S_OK;
}

IMediaSample* KFVideoFilter::MakeSample(SinkBufferStruct& frame) {
    const auto dataLength = static_cast<uint32_t>(frame.Format.ImageSize);
    if (pin_->IsDv()) {
        // The sample takes the record's buffer over; it must hold a whole connected sample.
        const ULONG sampleSize = pin_->CurrentMediaType().lSampleSize;
        if (sampleSize > frame.BufferSize) {
            FreeBuffer(frame.Buffer);
            return nullptr;
        }
        return allocator_->MakeSample(L"Video Sample", static_cast<BYTE*>(frame.Buffer),
                                      static_cast<LONG>(sampleSize));
    }
    const LONG prefix = pin_->IsFrameRecord() ? kRecordBytes : 0;
    BYTE* block = allocator_->CopyBlock(prefix + dataLength);
    if (!block) return nullptr;
    std::memcpy(block, &frame, prefix);
    std::memcpy(block + prefix, frame.Buffer, dataLength);
    return allocator_->MakeSample(L"Video Sample", block, prefix + static_cast<LONG>(dataLength));
}

HRESULT KFVideoFilter::DeliverBuffer(SinkBufferStruct* frame) {
    if (!frame || frame->Format.ImageSize == 0) return E_FAIL;
    if (IsStopped()) {
        FreeBuffer(frame->Buffer);
        return VFW_E_WRONG_STATE;
    }
    // A length beyond the buffer would read past the producer's memory.
    if (!pin_->IsConnected() || static_cast<uint32_t>(frame->Format.ImageSize) > frame->BufferSize) {
        FreeBuffer(frame->Buffer);
        return E_FAIL;
    }
    if (queue.IsFull() && WaitForSingleObject(queue.SpaceEvent(), kSpaceWaitMs) != WAIT_OBJECT_0) {
        queue.ResetReady();
        FreeBuffer(frame->Buffer);
        return E_FAIL;
    }
    const bool dv = pin_->IsDv();
    win::ComPtr<IMediaSample> sample;
    {
        IMediaSample* made = MakeSample(*frame);
        if (!made) {
            if (!dv) FreeBuffer(frame->Buffer);
            return E_FAIL;
        }
        *sample.GetAddressOf() = made;
    }
    const bool atOnce = (frame->Flags & SinkBufferFlag::kShowAtOnce) != 0;
    const bool first = !atOnce && frame->TimeUs == 0;
    sample->SetDiscontinuity(atOnce || first);
    sample->SetSyncPoint(first);

    const REFERENCE_TIME duration = pin_->FrameDuration(*frame);
    const bool paced = dv && rangeA_ == 0 && rangeB_ == 0;
    REFERENCE_TIME now = 0;
    const bool haveClock = SUCCEEDED(StreamTime(&now));
    REFERENCE_TIME from, to;
    if (paced) {
        REFERENCE_TIME gap = haveClock ? now - pin_->lastQueuedEnd : 0;
        if (gap > kSecond) gap = kSecond;
        gap = std::max(gap, duration);
        if (first) {
            from = pin_->start;
            to = pin_->start + pin_->extra + duration;
        } else {
            from = pin_->lastQueuedEnd;
            to = from + gap;
        }
    } else {
        from = pin_->lastQueuedEnd;
        to = from + duration;
    }
    sample->SetTime(&from, &to);
    LONGLONG mediaFrom = sequence_, mediaTo = sequence_ + 1LL;
    sample->SetMediaTime(&mediaFrom, &mediaTo);

    // Keeps the feeder no more than two frames ahead of the stream clock.
    if (paced && !atOnce && haveClock) {
        const REFERENCE_TIME ahead = pin_->lastDeliveredEnd - now;
        if (ahead > 2 * duration) {
            const auto sleepMs = static_cast<DWORD>((ahead - 2 * duration) * 0.0001);
            if (sleepMs > 0) Sleep(sleepMs);
        }
    }
    if (FAILED(queue.Put(sample.Get()))) {
        // The sample's release frees its own data; a copied frame's buffer goes too.
        if (!dv) FreeBuffer(frame->Buffer);
        return E_FAIL;
    }
    pin_->lastQueuedEnd = to;
    ++sequence_;
    return S_OK;
}

const dshow::FilterSetup kSetup = {&CLSID_KFVideoFilter, L"Ondrel KF Video Filter", kFilterMerit, 1,
                                   kOutputPin<MEDIATYPE_Video>};
const dshow::FactoryEntry kServer[] = {
    {L"KF Video Filter", &CLSID_KFVideoFilter, CreateFilter<KFVideoFilter>, nullptr, &kSetup},
};

}  // namespace

DSHOW_SERVER_ENTRY_POINTS(kServer)
