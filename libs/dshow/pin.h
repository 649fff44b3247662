// Pins: connection and media-type agreement, allocator negotiation on the output side, and the
// streaming checks of the input side.
#pragma once

#include <dshow.h>

#include <string>

#include "libs/dshow/filter.h"
#include "libs/dshow/media_type.h"
#include "libs/dshow/sample.h"

namespace dshow {

// The part common to both directions: identity, the connection handshake and the current type and
// segment. A pin has no lifetime of its own, since a reference to it is a reference to its filter.
// Derived pins steer the handshake by overriding the Check, Set, Complete and Break methods.
class CBasePin : public CUnknown, public IPin, public IQualityControl {
public:
    // A pin counts its references with its filter's. `lock` is the filter's state lock.
    CBasePin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
             const wchar_t* name, PIN_DIRECTION direction);
    ~CBasePin() override;

    // Queries go straight to the non-delegating version, so a derived pin adds interfaces by
    // overriding that one.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        return NonDelegatingQueryInterface(id, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return filter_->AddRef(); }
    // Never deletes the pin by itself; the last release may end the filter, and its pins with it.
    ULONG STDMETHODCALLTYPE Release() override { return filter_->Release(); }
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override;

    HRESULT STDMETHODCALLTYPE Connect(IPin* receiver, const AM_MEDIA_TYPE* type) override;
    HRESULT STDMETHODCALLTYPE ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;
    HRESULT STDMETHODCALLTYPE Disconnect() override;
    HRESULT STDMETHODCALLTYPE ConnectedTo(IPin** pin) override;
    HRESULT STDMETHODCALLTYPE ConnectionMediaType(AM_MEDIA_TYPE* type) override;
    HRESULT STDMETHODCALLTYPE QueryPinInfo(PIN_INFO* info) override;
    HRESULT STDMETHODCALLTYPE QueryDirection(PIN_DIRECTION* direction) override;
    HRESULT STDMETHODCALLTYPE QueryId(LPWSTR* id) override;
    HRESULT STDMETHODCALLTYPE QueryAccept(const AM_MEDIA_TYPE* type) override;
    HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override;
    HRESULT STDMETHODCALLTYPE QueryInternalConnections(IPin** pins, ULONG* count) override;
    // Accepts the call and does nothing; a pin that must pass the end of the stream on overrides
    // it.
    HRESULT STDMETHODCALLTYPE EndOfStream() override { return S_OK; }
    // Left open because the directions differ: an input pin flushes, an output pin refuses.
    HRESULT STDMETHODCALLTYPE BeginFlush() override = 0;
    HRESULT STDMETHODCALLTYPE EndFlush() override = 0;
    HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;

    // Quality messages are accepted and dropped.
    HRESULT STDMETHODCALLTYPE Notify(IBaseFilter* sender, Quality quality) override;
    HRESULT STDMETHODCALLTYPE SetSink(IQualityControl* sink) override;

    // S_OK accepts the type.
    virtual HRESULT CheckMediaType(const CMediaType* type) = 0;
    // Called while connecting, and by Receive when a sample brings a new type, so an override must
    // also cope with a running stream. A failure while connecting undoes the attempt.
    virtual HRESULT SetMediaType(const CMediaType* type);
    // The pin's preferred types by position: S_OK, VFW_S_NO_MORE_ITEMS past the last, E_INVALIDARG below 0.
    virtual HRESULT GetMediaType(int position, CMediaType* type);
    // Runs before a type is tried. What an override acquires here must be given back in
    // BreakConnect, which is called even when this fails.
    virtual HRESULT CheckConnect(IPin* pin);
    // Must cope with half-made connections and repeated calls, since TryMediaTypes can pass
    // through it once for each type that fails.
    virtual HRESULT BreakConnect() { return S_OK; }
    virtual HRESULT CompleteConnect(IPin*) { return S_OK; }
    // The filter leaves and enters the stopped state.
    virtual HRESULT Active() { return S_OK; }
    virtual HRESULT Inactive() { return S_OK; }
    virtual HRESULT Run(REFERENCE_TIME) { return S_OK; }

    bool IsConnected() const { return connected_ != nullptr; }
    IPin* GetConnected() const { return connected_.Get(); }
    const CMediaType& CurrentMediaType() const { return type_; }
    CBaseFilter* Filter() const { return filter_; }
    bool IsStopped() { return filter_->IsStopped(); }
    const std::wstring& Name() const { return name_; }
    REFERENCE_TIME CurrentStartTime() const { return segmentStart_; }
    REFERENCE_TIME CurrentStopTime() const { return segmentStop_; }
    double CurrentRate() const { return segmentRate_; }

protected:
    // These three expect what Connect has established: `lock_` held, no connection yet and a
    // stopped filter.
    HRESULT AgreeMediaType(IPin* receiver, const CMediaType* type);
    HRESULT TryMediaTypes(IPin* receiver, const CMediaType* partial, IEnumMediaTypes* types);
    HRESULT AttemptConnection(IPin* receiver, const CMediaType* type);

    // Not counted: the filter owns the pin, and a counted reference back would keep the filter
    // alive for good.
    CBaseFilter* const filter_;
    CCritSec* const lock_;
    // Serves both as the name in QueryPinInfo, where it may be cut, and as the full id in QueryId.
    const std::wstring name_;
    const PIN_DIRECTION direction_;
    // Counted, so it holds the peer until Disconnect. It is set before SetMediaType, so overrides
    // can already see the peer, and cleared when the attempt fails.
    win::ComPtr<IPin> connected_;
    CMediaType type_;
    // In units of 100 ns. The default stop is the largest signed 64-bit value, which leaves the
    // segment open-ended.
    REFERENCE_TIME segmentStart_ = 0, segmentStop_ = 0x7FFFFFFFFFFFFFFF;
    double segmentRate_ = 1.0;
};

// The sending side. It owns the choice of allocator and, once Active has committed that, fetches
// buffers from it and pushes them into the connected input pin. A derived pin must at least supply
// CheckMediaType and DecideBufferSize.
class CBaseOutputPin : public CBasePin {
public:
    CBaseOutputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                   const wchar_t* name);

    // These three calls travel downstream, from output to input, so an output pin should not
    // receive them.
    HRESULT STDMETHODCALLTYPE EndOfStream() override { return E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE BeginFlush() override { return E_UNEXPECTED; }
    HRESULT STDMETHODCALLTYPE EndFlush() override { return E_UNEXPECTED; }

    HRESULT CheckConnect(IPin* pin) override;
    HRESULT BreakConnect() override;
    HRESULT CompleteConnect(IPin* receiver) override;
    // Like Inactive, this returns VFW_E_NO_ALLOCATOR on an unconnected pin, so the caller must be
    // ready for that.
    HRESULT Active() override;
    HRESULT Inactive() override;

    // Picks the allocator, the input pin's first: sets its properties through DecideBufferSize and tells
    // the input pin.
    virtual HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator);
    // `request` arrives with the input pin's wishes. It can run twice in one negotiation, the
    // second time for our own allocator and with whatever the first call left in `request`.
    virtual HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) = 0;
    // Our own allocator, when the input pin offers none.
    virtual HRESULT InitAllocator(IMemAllocator** allocator);

    // May wait until a buffer is free. The sample comes with a reference that the caller releases,
    // after Deliver too.
    virtual HRESULT GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end,
                                      DWORD flags);
    virtual HRESULT Deliver(IMediaSample* sample);
    virtual HRESULT DeliverEndOfStream();
    virtual HRESULT DeliverBeginFlush();
    virtual HRESULT DeliverEndFlush();
    virtual HRESULT DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);

    // This and InputPin lend their pointers without adding a reference.
    IMemAllocator* Allocator() const { return allocator_.Get(); }
    IMemInputPin* InputPin() const { return input_.Get(); }

protected:
    // The same allocator the input pin was told of through NotifyAllocator; null until
    // CompleteConnect succeeds.
    win::ComPtr<IMemAllocator> allocator_;
    // The connected pin's IMemInputPin, taken in CheckConnect and dropped in BreakConnect.
    win::ComPtr<IMemInputPin> input_;
};

// The receiving side. It offers an allocator but leaves the choice to the sender. Receive here
// only checks and handles type changes, so a derived pin calls it first and uses the sample only
// on S_OK.
class CBaseInputPin : public CBasePin, public IMemInputPin {
public:
    CBaseInputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                  const wchar_t* name);

    // Repeated from CBasePin because IMemInputPin brings another IUnknown, whose methods the
    // overrides in CBasePin don't implement.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        return NonDelegatingQueryInterface(id, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return filter_->AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return filter_->Release(); }
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override;

    // This and EndFlush only switch flags. A derived pin that queues samples or feeds others must
    // empty the queue or pass the flush on itself.
    HRESULT STDMETHODCALLTYPE BeginFlush() override;
    HRESULT STDMETHODCALLTYPE EndFlush() override;

    HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** allocator) override;
    HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
    HRESULT STDMETHODCALLTYPE GetAllocatorRequirements(ALLOCATOR_PROPERTIES* properties) override;
    // Checks that streaming may go on, and takes a type change carried by the sample.
    HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
    HRESULT STDMETHODCALLTYPE ReceiveMultiple(IMediaSample** samples, long count, long* processed) override;
    // S_OK says that Receive may block, the cautious answer; S_FALSE would promise that it
    // doesn't.
    HRESULT STDMETHODCALLTYPE ReceiveCanBlock() override { return S_OK; }

    HRESULT BreakConnect() override;
    HRESULT Inactive() override;

    // S_OK while samples may be received.
    virtual HRESULT CheckStreaming();
    bool IsFlushing() const { return flushing_; }
    bool IsReadOnly() const { return readOnly_; }
    IMemAllocator* Allocator() const { return allocator_.Get(); }

protected:
    win::ComPtr<IMemAllocator> allocator_;
    // Written by the flush calls and read by CheckStreaming without the lock, so it must be
    // atomic.
    std::atomic<bool> flushing_ = false;
    // As given to NotifyAllocator: when true, the sample data must not be changed in place.
    bool readOnly_ = false;
    // Set when a sample brings a type the pin refuses; it blocks Receive until EndFlush or
    // Inactive.
    bool runTimeError_ = false;
};

// Keeps no list: it asks the pin's GetMediaType for one position after another, so it follows
// changes in the types without a version check.
class CEnumMediaTypes : public CUnknown, public IEnumMediaTypes {
public:
    explicit CEnumMediaTypes(CBasePin* pin, int position = 0);
    ~CEnumMediaTypes() override;

    DSHOW_DELEGATING_UNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override;
    HRESULT STDMETHODCALLTYPE Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumMediaTypes** copy) override;

private:
    // A plain pointer, but the constructor takes a reference and the destructor returns it.
    CBasePin* const pin_;
    int position_;
};

// Walks the filter's pins by index. Once pins come or go, Next and Skip return
// VFW_E_ENUM_OUT_OF_SYNC until Reset starts again from the first pin.
class CEnumPins : public CUnknown, public IEnumPins {
public:
    explicit CEnumPins(CBaseFilter* filter, int position = 0);
    ~CEnumPins() override;

    DSHOW_DELEGATING_UNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override;
    HRESULT STDMETHODCALLTYPE Next(ULONG count, IPin** pins, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumPins** copy) override;

private:
    CBaseFilter* const filter_;
    int position_;
    // The filter's pin version at construction or at the last Reset.
    LONG version_;
};

}  // namespace dshow
