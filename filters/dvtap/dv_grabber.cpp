// DVGrabber: sits behind the DV encoder and passes nothing downstream. Each encoded frame is copied into the
// target record and handed to a video feed; then the target event tells the sink the frame has gone.
#include <algorithm>
#include <cstring>
#include <new>

#include "filters/common/feeds.h"
#include "filters/common/filter_server.h"
#include "libs/dshow/server.h"
#include "libs/dshow/transform.h"

namespace {

// Samples over consecutive parts of the caller's buffer instead of memory of its own.
class DVGrabberAllocator final : public dshow::CBaseAllocator {
public:
    // The buffer is borrowed: Free does nothing, and the caller must keep the memory until the
    // samples are gone.
    DVGrabberAllocator(BYTE* buffer, HRESULT* result)
        : CBaseAllocator(L"DVGrabberAllocator", nullptr, result), buffer_(buffer) {}
    ~DVGrabberAllocator() override {
        Decommit();
        const win::Guard guard(lock_);
        DeleteSamples();
    }

protected:
    HRESULT Alloc() override {
        const HRESULT base = CBaseAllocator::Alloc();
        if (FAILED(base)) return base;
        // Free leaves the samples of an earlier commit on the list, so they go before new ones are
        // made.
        DeleteSamples();
        // The distance from one sample to the next: prefix and data, rounded up to the alignment.
        // A size of 1000 with a prefix of 10 and an alignment of 16 gives 1010, then 1024. The
        // caller's buffer must hold count_ such parts.
        LONG part = size_ + prefix_;
        if (alignment_ > 1) part = (part + alignment_ - 1) / alignment_ * alignment_;
        for (LONG i = 0; i < count_; ++i) {
            auto* sample = new (std::nothrow)
                dshow::CMediaSample(L"DVGrabber sample", this, nullptr, buffer_ + part * i + prefix_, size_);
            // The samples made so far stay on the free list, where the next Alloc or the
            // destructor deletes them.
            if (!sample) return E_OUTOFMEMORY;
            free_.push_back(sample);
            ++allocated_;
        }
        return S_OK;
    }
    void Free() override {}

private:
    void DeleteSamples() {
        for (dshow::CMediaSample* sample : free_) delete sample;
        free_.clear();
        allocated_ = 0;
    }

    BYTE* const buffer_;
};

class DVGrabber;

// Steers the connection towards the caller's buffer: once SetDeliveryBuffer has made the private
// allocator, the pin offers that one and refuses others.
class DVGrabberInputPin final : public dshow::CTransInPlaceInputPin {
public:
    DVGrabberInputPin(DVGrabber* filter, HRESULT* result);

    HRESULT GetMediaType(int position, dshow::CMediaType* type) override;
    HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override;
    HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** allocator) override;
    HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
    HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
    HRESULT SetMediaType(const dshow::CMediaType* type) override;

    HRESULT SetDeliveryBuffer(const ALLOCATOR_PROPERTIES& properties, BYTE* buffer);

    bool typeChanged = false;

private:
    DVGrabber* const grabber_;
    win::ComPtr<IMemAllocator> private_;
    // Told to the upstream pin as the requirements; all zero until SetDeliveryBuffer.
    ALLOCATOR_PROPERTIES properties_{};
    BYTE* buffer_ = nullptr;
};

// Uses two locks. grabberLock_ covers the accepted type and the callback, targetLock_ the three
// target pointers, so a frame on its way to the feed does not hold up type checks.
class DVGrabber final : public dshow::CTransInPlaceFilter, public IDVGrabber {
public:
    DVGrabber(IUnknown* outer, HRESULT* result)
        : CTransInPlaceFilter(L"DVGrabber", outer, CLSID_DVGrabber, result, false) {
        // SetDeliveryBuffer casts input_ back to this class, so the pin must be of this type.
        input_ = new (std::nothrow) DVGrabberInputPin(this, result);
        if (!input_) *result = E_OUTOFMEMORY;
    }

    DSHOW_DELEGATING_UNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override {
        if (id == IID_IDVGrabber) return dshow::GetInterface(static_cast<IDVGrabber*>(this), object);
        return CTransInPlaceFilter::NonDelegatingQueryInterface(id, object);
    }

    HRESULT STDMETHODCALLTYPE SetAcceptedType(AM_MEDIA_TYPE* type) override {
        const dshow::CAutoLock lock(grabberLock_);
        // Null lifts the restriction: the major type becomes GUID_NULL, which CheckInputType takes
        // as a match for everything.
        if (!type) {
            accepted_.InitMediaType();
            return S_OK;
        }
        // The old format block goes first, because the copy overwrites the pointer to it.
        dshow::FreeMediaType(accepted_);
        return dshow::CopyMediaType(&accepted_, type);
    }
    HRESULT STDMETHODCALLTYPE SetCallback(DVGrabberCallback callback) override {
        const dshow::CAutoLock lock(grabberLock_);
        callback_ = callback;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetDeliveryBuffer(ALLOCATOR_PROPERTIES properties, BYTE* buffer) override {
        // The allocator is agreed while pins connect, so a new buffer could not reach a connection
        // that already stands.
        if (input_->IsConnected() || OutputPin()->IsConnected()) return E_INVALIDARG;
        return static_cast<DVGrabberInputPin*>(input_)->SetDeliveryBuffer(properties, buffer);
    }
    // A null in any of the three makes Receive drop frames, which is how a target is withdrawn.
    // The event is kept as a pointer to the handle and read anew for each frame, so the variable
    // itself must stay alive.
    HRESULT STDMETHODCALLTYPE SetTarget(IVideoFeed* feed, SinkBufferStruct* frame, HANDLE* event) override {
        const win::Guard guard(targetLock_);
        feed_ = feed;
        frame_ = frame;
        event_ = event;
        return S_OK;
    }

    HRESULT CheckInputType(const dshow::CMediaType* type) override {
        const dshow::CAutoLock lock(grabberLock_);
        // GUID_NULL is a wildcard. An empty major type lets everything through, whatever the other
        // two fields say; after that, subtype and format type count only where they are set. The
        // contents of the format block are not compared.
        if (accepted_.majortype == GUID_NULL) return S_OK;
        if (type->majortype != accepted_.majortype) return VFW_E_INVALID_MEDIA_TYPE;
        if (accepted_.subtype != GUID_NULL && type->subtype != accepted_.subtype)
            return VFW_E_INVALID_MEDIA_TYPE;
        if (accepted_.formattype != GUID_NULL && type->formattype != accepted_.formattype)
            return VFW_E_INVALID_MEDIA_TYPE;
        return S_OK;
    }
    // Not reached by frames, since Receive below does all the work without calling the base class.
    HRESULT Transform(IMediaSample*) override { return E_NOTIMPL; }

    HRESULT Receive(IMediaSample* sample) override;

    // Hands out a copy made under the lock, so the caller can use it while SetAcceptedType
    // replaces the original.
    dshow::CMediaType Accepted() {
        const dshow::CAutoLock lock(grabberLock_);
        return accepted_;
    }

private:
    dshow::CCritSec grabberLock_;
    dshow::CMediaType accepted_;
    DVGrabberCallback callback_ = nullptr;
    // Held while a frame goes to the target, which the sink may withdraw and free once it gives up waiting.
    win::Lock targetLock_;
    IVideoFeed* feed_ = nullptr;
    SinkBufferStruct* frame_ = nullptr;
    HANDLE* event_ = nullptr;
};

DVGrabberInputPin::DVGrabberInputPin(DVGrabber* filter, HRESULT* result)
    : CTransInPlaceInputPin(L"DVGrabberInputPin", filter, result, L"Input"), grabber_(filter) {}

HRESULT DVGrabberInputPin::GetMediaType(int position, dshow::CMediaType* type) {
    if (position < 0) return E_INVALIDARG;
    if (position > 0) return VFW_S_NO_MORE_ITEMS;
    *type = grabber_->Accepted();
    return S_OK;
}

HRESULT DVGrabberInputPin::EnumMediaTypes(IEnumMediaTypes** types) {
    if (!types) return E_POINTER;
    dshow::CTransInPlaceOutputPin* output = grabber_->OutputPin();
    // Once the output is connected, its peer decides which types are possible, because an in-place
    // filter has the same type on both sides. Before that, the base class lists the one type from
    // GetMediaType.
    if (!output->IsConnected()) return CBasePin::EnumMediaTypes(types);
    return output->GetConnected()->EnumMediaTypes(types);
}

HRESULT DVGrabberInputPin::GetAllocator(IMemAllocator** allocator) {
    if (!allocator) return E_POINTER;
    // The temporary pointer takes a reference, and Detach passes it to the caller.
    if (private_) {
        *allocator = win::ComPtr<IMemAllocator>(private_).Detach();
        return S_OK;
    }
    return CTransInPlaceInputPin::GetAllocator(allocator);
}

HRESULT DVGrabberInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) {
    // Another allocator would put the frames outside the caller's buffer, so the connection is
    // refused.
    if (private_ && allocator != private_.Get()) return E_FAIL;
    if (readOnly && grabber_->ModifiesData()) return E_FAIL;
    return CTransInPlaceInputPin::NotifyAllocator(allocator, readOnly);
}

HRESULT DVGrabberInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) {
    if (!properties) return E_POINTER;
    *properties = properties_;
    return S_OK;
}

HRESULT DVGrabberInputPin::SetMediaType(const dshow::CMediaType* type) {
    typeChanged = true;
    return CTransInPlaceInputPin::SetMediaType(type);
}

HRESULT DVGrabberInputPin::SetDeliveryBuffer(const ALLOCATOR_PROPERTIES& properties, BYTE* buffer) {
    // The checks come before any change, so a refused call leaves the earlier buffer and allocator
    // in place.
    if (properties.cBuffers != 1) return E_INVALIDARG;
    if (!buffer) return E_POINTER;
    properties_ = properties;
    buffer_ = buffer;
    HRESULT result = S_OK;
    auto* own = new (std::nothrow) DVGrabberAllocator(buffer, &result);
    if (!own) return E_OUTOFMEMORY;
    private_.Reset();
    // The new object starts without a reference. The query takes the first one, which makes
    // private_ its owner.
    return own->NonDelegatingQueryInterface(IID_IMemAllocator,
                                            reinterpret_cast<void**>(private_.GetAddressOf()));
}

// Holds targetLock_ through the whole delivery, so SetTarget cannot return while the feed or the
// record is in use. Every path answers S_OK, so a refused frame does not stop the stream.
HRESULT DVGrabber::Receive(IMediaSample* sample) {
    const win::Guard guard(targetLock_);
    // A frame before the sink has named its target has nowhere to go.
    if (!feed_ || !frame_ || !event_ || !frame_->Buffer) return S_OK;
    BYTE* bytes = nullptr;
    sample->GetPointer(&bytes);
    // This is the size of the sample's buffer, not its actual data length; a negative size counts
    // as 0.
    const auto length = static_cast<uint32_t>(std::max<LONG>(sample->GetSize(), 0));
    // A sample of 144000 bytes and a record of 120000 give 120000 copied bytes, and the rest is
    // cut off. With a record of 200000 the whole sample fits, and the 56000 bytes after it stay
    // zero from the memset.
    const uint32_t copied = std::min(length, frame_->BufferSize);
    std::memset(frame_->Buffer, 0, frame_->BufferSize);
    std::memcpy(frame_->Buffer, bytes, copied);
    frame_->Format.ImageSize = static_cast<int32_t>(copied);
    // Over the identifier that was there, leaving its terminator in place.
    std::memcpy(frame_->Format.Guid, kDvFormatGuid, sizeof(kDvFormatGuid) - 1);
    frame_->Format.ExtraSize = 1;
    // A refused frame is marked empty, so that the sink knows it never reached the device.
    if (FAILED(feed_->DeliverBuffer(frame_))) frame_->Format.ImageSize = 0;
    // Signalled for a refused frame too, or the sink would wait for it in vain. It comes last
    // because the sink may read or reuse the record as soon as it wakes.
    SetEvent(*event_);
    return S_OK;
}

// The registration leaves the types open on both pins; CheckInputType does the narrowing at
// connection time.
const REGPINTYPES kPinTypes[] = {{&GUID_NULL, &GUID_NULL}};
const REGFILTERPINS kPins[] = {
    {const_cast<LPWSTR>(L"Input"), FALSE, FALSE, FALSE, FALSE, &GUID_NULL, const_cast<LPWSTR>(L""), 1,
     kPinTypes},
    {const_cast<LPWSTR>(L"Output"), FALSE, TRUE, FALSE, FALSE, &GUID_NULL, const_cast<LPWSTR>(L""), 1,
     kPinTypes},
};
const dshow::FilterSetup kSetup = {&CLSID_DVGrabber, L"Ondrel DV Grabber", kFilterMerit, 2, kPins};
const dshow::FactoryEntry kServer[] = {
    {L"Ondrel DV Grabber", &CLSID_DVGrabber, CreateFilter<DVGrabber>, nullptr, &kSetup},
};

}  // namespace

DSHOW_SERVER_ENTRY_POINTS(kServer)
