/*
 * Connects pins, settles the allocator between them, passes samples downstream and lists pins and
 * media types. Connect runs CheckConnect, CheckMediaType and SetMediaType, has the peer do the
 * same through ReceiveConnection, and finishes with CompleteConnect, where an output pin chooses
 * the allocator; a failed attempt is unwound by BreakConnect. Samples then go from
 * GetDeliveryBuffer through Deliver to the peer's Receive, which asks CheckStreaming first.
 * Connecting and disconnecting take the pin's lock and need a stopped filter.
 */
#include "libs/dshow/pin.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace dshow {

CBasePin::CBasePin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT*,
                   const wchar_t* name, PIN_DIRECTION direction)
    : CUnknown(objectName, nullptr),
      filter_(filter),
      lock_(lock),
      name_(name ? name : L""),
      direction_(direction) {}

CBasePin::~CBasePin() = default;

HRESULT CBasePin::NonDelegatingQueryInterface(REFIID id, void** object) {
    if (!object) return E_POINTER;
    // IUnknown is answered with the IPin pointer, so identity queries on a pin give one address
    // although several of its bases carry an IUnknown.
    if (id == IID_IPin || id == IID_IUnknown) return GetInterface(static_cast<IPin*>(this), object);
    if (id == IID_IQualityControl) return GetInterface(static_cast<IQualityControl*>(this), object);
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT CBasePin::Connect(IPin* receiver, const AM_MEDIA_TYPE* type) {
    if (!receiver) return E_POINTER;
    const CAutoLock lock(*lock_);
    if (connected_) return VFW_E_ALREADY_CONNECTED;
    if (!filter_->IsStopped()) return VFW_E_NOT_STOPPED;
    const CMediaType wanted = type ? CMediaType(*type) : CMediaType();
    return AgreeMediaType(receiver, &wanted);
}

HRESULT CBasePin::AgreeMediaType(IPin* receiver, const CMediaType* type) {
    // A complete type is tried once and its result is final. An empty type, or one with a null
    // GUID, goes on to the lists.
    if (type->IsValid() && !type->IsPartiallySpecified()) return AttemptConnection(receiver, type);
    HRESULT last = VFW_E_NO_ACCEPTABLE_TYPES;
    // The receiver's types first, then ours.
    for (int round = 0; round < 2; ++round) {
        win::ComPtr<IEnumMediaTypes> types;
        const HRESULT listed = round == 0 ? receiver->EnumMediaTypes(types.GetAddressOf())
                                          : EnumMediaTypes(types.GetAddressOf());
        // A side that can't list its types is passed over, so the other side's list still gets its
        // turn.
        if (FAILED(listed) || !types) continue;
        const HRESULT tried = TryMediaTypes(receiver, type, types.Get());
        if (SUCCEEDED(tried)) return tried;
        // The two general errors don't replace a more telling one: if the first round ends in
        // E_OUTOFMEMORY and the second in E_FAIL, the caller gets E_OUTOFMEMORY.
        if (tried != E_FAIL && tried != VFW_E_NO_ACCEPTABLE_TYPES) last = tried;
    }
    return last;
}

// Stops at the first candidate that connects. When the list runs out, the result is the last
// attempt's error, or VFW_E_NO_ACCEPTABLE_TYPES if no candidate got as far as an attempt.
HRESULT CBasePin::TryMediaTypes(IPin* receiver, const CMediaType* partial, IEnumMediaTypes* types) {
    types->Reset();
    HRESULT last = VFW_E_NO_ACCEPTABLE_TYPES;
    for (;;) {
        AM_MEDIA_TYPE* offered = nullptr;
        ULONG fetched = 0;
        if (types->Next(1, &offered, &fetched) != S_OK || fetched != 1) return last;
        const CMediaType candidate(*offered);
        // The candidate is a deep copy, so the record can be freed here and the exits below need
        // no cleanup.
        DeleteMediaType(offered);
        // A connection needs a whole type, and pictures and sound need their format; a partial type only
        // narrows the choice.
        const bool needsFormat =
            candidate.majortype == MEDIATYPE_Video || candidate.majortype == MEDIATYPE_Audio;
        if (candidate.majortype == GUID_NULL || candidate.subtype == GUID_NULL ||
            (needsFormat && candidate.formattype == GUID_NULL))
            continue;
        // A partial type narrows the list only if it names a major type; a subtype alone is
        // ignored.
        if (partial->IsValid() && !partial->MatchesPartial(candidate)) continue;
        const HRESULT tried = AttemptConnection(receiver, &candidate);
        if (SUCCEEDED(tried)) return tried;
        last = tried;
    }
}

// One full handshake with one type. The peer is asked only after this side has taken the type, and
// CompleteConnect comes after the peer has accepted, so an allocator is negotiated only for a type
// both sides took.
HRESULT CBasePin::AttemptConnection(IPin* receiver, const CMediaType* type) {
    HRESULT result = CheckConnect(receiver);
    if (FAILED(result)) {
        // CheckConnect may have acquired something before it failed, so even this early exit is
        // unwound.
        BreakConnect();
        return result;
    }
    result = CheckMediaType(type);
    if (result == S_OK) {
        connected_ = receiver;
        result = SetMediaType(type);
        if (SUCCEEDED(result)) {
            result = receiver->ReceiveConnection(this, type);
            if (SUCCEEDED(result)) {
                result = CompleteConnect(receiver);
                if (SUCCEEDED(result)) return S_OK;
                // The peer has recorded the connection by now and must be told to drop it.
                receiver->Disconnect();
            }
        }
    } else if (SUCCEEDED(result)) {
        // Only S_OK accepts a type. Passing S_FALSE on would make a refusal look like success to a
        // caller that tests with SUCCEEDED.
        result = VFW_E_TYPE_NOT_ACCEPTED;
    }
    connected_.Reset();
    BreakConnect();
    return result;
}

HRESULT CBasePin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) {
    if (!connector || !type) return E_POINTER;
    const CAutoLock lock(*lock_);
    if (connected_) return VFW_E_ALREADY_CONNECTED;
    if (!filter_->IsStopped()) return VFW_E_NOT_STOPPED;
    HRESULT result = CheckConnect(connector);
    if (FAILED(result)) {
        BreakConnect();
        return result;
    }
    const CMediaType offered(*type);
    result = CheckMediaType(&offered);
    if (result != S_OK) {
        BreakConnect();
        return SUCCEEDED(result) ? VFW_E_TYPE_NOT_ACCEPTED : result;
    }
    connected_ = connector;
    result = SetMediaType(&offered);
    // A connector that uses AttemptConnection runs its own CompleteConnect only after this call
    // returns, so its choice of allocator isn't known here yet.
    if (SUCCEEDED(result)) result = CompleteConnect(connector);
    if (FAILED(result)) {
        connected_.Reset();
        BreakConnect();
        return result;
    }
    return S_OK;
}

HRESULT CBasePin::Disconnect() {
    const CAutoLock lock(*lock_);
    if (!filter_->IsStopped()) return VFW_E_NOT_STOPPED;
    if (!connected_) return S_FALSE;
    const HRESULT broken = BreakConnect();
    // The pin stays connected and keeps its type, so Disconnect can be tried again.
    if (FAILED(broken)) return broken;
    connected_.Reset();
    type_.InitMediaType();
    return S_OK;
}

// The pin handed out carries a reference that the caller must release; without a connection it is
// null.
HRESULT CBasePin::ConnectedTo(IPin** pin) {
    if (!pin) return E_POINTER;
    const CAutoLock lock(*lock_);
    *pin = win::ComPtr<IPin>(connected_).Detach();
    return *pin ? S_OK : VFW_E_NOT_CONNECTED;
}

HRESULT CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
    if (!type) return E_POINTER;
    const CAutoLock lock(*lock_);
    if (!connected_) {
        // Zeroed so that a caller who frees the record despite the error finds nothing in it to
        // free.
        std::memset(type, 0, sizeof(*type));
        return VFW_E_NOT_CONNECTED;
    }
    return CopyMediaType(type, &type_);
}

HRESULT CBasePin::QueryPinInfo(PIN_INFO* info) {
    if (!info) return E_POINTER;
    info->pFilter = filter_;
    // This reference goes to the caller, who must release pFilter.
    filter_->AddRef();
    // Leaves room for the terminator: MAX_PIN_NAME is 128, so a name of 200 characters keeps its
    // first 127.
    const size_t length = std::min(name_.size(), static_cast<size_t>(MAX_PIN_NAME - 1));
    std::memcpy(info->achName, name_.data(), length * sizeof(wchar_t));
    info->achName[length] = L'\0';
    info->dir = direction_;
    return S_OK;
}

HRESULT CBasePin::QueryDirection(PIN_DIRECTION* direction) {
    if (!direction) return E_POINTER;
    *direction = direction_;
    return S_OK;
}

// The pin's name doubles as its id. The caller owns the copy and frees it with CoTaskMemFree.
HRESULT CBasePin::QueryId(LPWSTR* id) {
    if (!id) return E_POINTER;
    const size_t bytes = (name_.size() + 1) * sizeof(wchar_t);
    *id = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
    if (!*id) return E_OUTOFMEMORY;
    std::memcpy(*id, name_.c_str(), bytes);
    return S_OK;
}

HRESULT CBasePin::QueryAccept(const AM_MEDIA_TYPE* type) {
    if (!type) return E_POINTER;
    const CMediaType offered(*type);
    const HRESULT checked = CheckMediaType(&offered);
    // Errors are folded into S_FALSE as well, so the answer is a plain yes or no.
    return checked == S_OK ? S_OK : S_FALSE;
}

HRESULT CBasePin::EnumMediaTypes(IEnumMediaTypes** types) {
    if (!types) return E_POINTER;
    auto* list = new (std::nothrow) CEnumMediaTypes(this);
    *types = list;
    if (!list) return E_OUTOFMEMORY;
    // This reference is the caller's.
    list->AddRef();
    return S_OK;
}

HRESULT CBasePin::QueryInternalConnections(IPin**, ULONG*) {
    return E_NOTIMPL;
}

HRESULT CBasePin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    segmentStart_ = start;
    segmentStop_ = stop;
    segmentRate_ = rate;
    return S_OK;
}

HRESULT CBasePin::Notify(IBaseFilter*, Quality) {
    return S_OK;
}

HRESULT CBasePin::SetSink(IQualityControl*) {
    return S_OK;
}

HRESULT CBasePin::SetMediaType(const CMediaType* type) {
    type_ = *type;
    return S_OK;
}

// Offers no types of its own. Unless a derived pin overrides this, a connection depends on the
// peer's list or on a complete type given to Connect.
HRESULT CBasePin::GetMediaType(int position, CMediaType*) {
    return position < 0 ? E_INVALIDARG : VFW_S_NO_MORE_ITEMS;
}

HRESULT CBasePin::CheckConnect(IPin* pin) {
    PIN_DIRECTION other;
    const HRESULT asked = pin->QueryDirection(&other);
    if (FAILED(asked)) return asked;
    return other == direction_ ? VFW_E_INVALID_DIRECTION : S_OK;
}

// Output side.

CBaseOutputPin::CBaseOutputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock,
                               HRESULT* result, const wchar_t* name)
    : CBasePin(objectName, filter, lock, result, name, PINDIR_OUTPUT) {}

HRESULT CBaseOutputPin::CheckConnect(IPin* pin) {
    const HRESULT direction = CBasePin::CheckConnect(pin);
    if (FAILED(direction)) return direction;
    input_.Reset();
    // Kept for the whole connection: CompleteConnect negotiates through it and Deliver sends to
    // it. A peer without IMemInputPin can't be connected.
    const HRESULT found =
        pin->QueryInterface(IID_IMemInputPin, reinterpret_cast<void**>(input_.GetAddressOf()));
    return FAILED(found) ? E_NOINTERFACE : S_OK;
}

// Decommits before letting go, so that a GetBuffer call still waiting on the allocator returns. If
// that fails both members stay, and Disconnect leaves the connection standing.
HRESULT CBaseOutputPin::BreakConnect() {
    if (allocator_) {
        const HRESULT freed = allocator_->Decommit();
        if (FAILED(freed)) return freed;
        allocator_.Reset();
    }
    input_.Reset();
    return S_OK;
}

HRESULT CBaseOutputPin::CompleteConnect(IPin*) {
    allocator_.Reset();
    // CheckConnect filled input_ earlier in the same attempt. An error here fails the whole
    // connection.
    return DecideAllocator(input_.Get(), allocator_.GetAddressOf());
}

// Tries the input pin's allocator, then one of our own. Each counts as agreed only when
// DecideBufferSize and NotifyAllocator both succeed, so a refusal at either step moves on to the
// second, and a refusal of that one is returned. `allocator` is written only on success and then
// carries a reference.
HRESULT CBaseOutputPin::DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) {
    if (!pin) return E_POINTER;
    ALLOCATOR_PROPERTIES request{};
    // The result doesn't matter: CBaseInputPin answers E_NOTIMPL, and the zeroed request then
    // stands for no wishes.
    pin->GetAllocatorRequirements(&request);
    // An alignment of 0 is not valid for an allocator; 1 asks for none in particular.
    if (request.cbAlign == 0) request.cbAlign = 1;
    win::ComPtr<IMemAllocator> chosen;
    HRESULT result = pin->GetAllocator(chosen.GetAddressOf());
    if (SUCCEEDED(result) && chosen) {
        result = DecideBufferSize(chosen.Get(), &request);
        // FALSE tells the input pin that the samples aren't read-only, so it may change them in
        // place.
        if (SUCCEEDED(result)) result = pin->NotifyAllocator(chosen.Get(), FALSE);
        if (SUCCEEDED(result)) {
            *allocator = chosen.Detach();
            return S_OK;
        }
    }
    chosen.Reset();
    result = InitAllocator(chosen.GetAddressOf());
    if (FAILED(result)) return result;
    result = DecideBufferSize(chosen.Get(), &request);
    if (SUCCEEDED(result)) result = pin->NotifyAllocator(chosen.Get(), FALSE);
    if (FAILED(result)) return result;
    *allocator = chosen.Detach();
    return S_OK;
}

HRESULT CBaseOutputPin::InitAllocator(IMemAllocator** allocator) {
    HRESULT result = S_OK;
    auto* own = new (std::nothrow) CMemAllocator(L"Output pin allocator", nullptr, &result);
    if (!own) return E_OUTOFMEMORY;
    if (FAILED(result)) {
        // No reference has been handed out yet, so the object is deleted directly instead of
        // released.
        delete own;
        return result;
    }
    return own->NonDelegatingQueryInterface(IID_IMemAllocator, reinterpret_cast<void**>(allocator));
}

// An allocator gives out buffers only while committed, so this must run before the first
// GetDeliveryBuffer.
HRESULT CBaseOutputPin::Active() {
    if (!allocator_) return VFW_E_NO_ALLOCATOR;
    return allocator_->Commit();
}

HRESULT CBaseOutputPin::Inactive() {
    if (!allocator_) return VFW_E_NO_ALLOCATOR;
    // Also makes a GetBuffer call that is waiting for a free buffer return with an error, so a
    // streaming thread can end.
    return allocator_->Decommit();
}

HRESULT CBaseOutputPin::GetDeliveryBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end,
                                          DWORD flags) {
    if (!allocator_) return VFW_E_NO_ALLOCATOR;
    return allocator_->GetBuffer(sample, start, end, flags);
}

HRESULT CBaseOutputPin::Deliver(IMediaSample* sample) {
    if (!input_) return VFW_E_NOT_CONNECTED;
    // The peer's answer is passed on unchanged. CBaseInputPin returns S_FALSE while flushing, so a
    // sender must test for S_OK and not just SUCCEEDED.
    return input_->Receive(sample);
}

HRESULT CBaseOutputPin::DeliverEndOfStream() {
    // Read without the lock: while the filter isn't stopped, Disconnect refuses, so the peer stays
    // the same. The other calls to the peer below rely on this too.
    IPin* peer = connected_.Get();
    return peer ? peer->EndOfStream() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverBeginFlush() {
    IPin* peer = connected_.Get();
    return peer ? peer->BeginFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverEndFlush() {
    IPin* peer = connected_.Get();
    return peer ? peer->EndFlush() : VFW_E_NOT_CONNECTED;
}

HRESULT CBaseOutputPin::DeliverNewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    IPin* peer = connected_.Get();
    return peer ? peer->NewSegment(start, stop, rate) : VFW_E_NOT_CONNECTED;
}

// Input side.

CBaseInputPin::CBaseInputPin(const wchar_t* objectName, CBaseFilter* filter, CCritSec* lock, HRESULT* result,
                             const wchar_t* name)
    : CBasePin(objectName, filter, lock, result, name, PINDIR_INPUT) {}

HRESULT CBaseInputPin::NonDelegatingQueryInterface(REFIID id, void** object) {
    if (id == IID_IMemInputPin) return GetInterface(static_cast<IMemInputPin*>(this), object);
    return CBasePin::NonDelegatingQueryInterface(id, object);
}

HRESULT CBaseInputPin::BeginFlush() {
    // From here on CheckStreaming answers S_FALSE and Receive turns samples away until EndFlush.
    flushing_ = true;
    return S_OK;
}

HRESULT CBaseInputPin::EndFlush() {
    flushing_ = false;
    // A flush also ends the error state, so samples are taken again after a refused type.
    runTimeError_ = false;
    return S_OK;
}

HRESULT CBaseInputPin::GetAllocator(IMemAllocator** allocator) {
    if (!allocator) return E_POINTER;
    const CAutoLock lock(*lock_);
    // Made on the first request and kept, so later calls return the same allocator until
    // NotifyAllocator replaces it or BreakConnect drops it.
    if (!allocator_) {
        HRESULT result = S_OK;
        auto* own = new (std::nothrow) CMemAllocator(L"Input pin allocator", nullptr, &result);
        if (!own) return E_OUTOFMEMORY;
        own->NonDelegatingQueryInterface(IID_IMemAllocator,
                                         reinterpret_cast<void**>(allocator_.GetAddressOf()));
    }
    *allocator = win::ComPtr<IMemAllocator>(allocator_).Detach();
    return S_OK;
}

HRESULT CBaseInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) {
    const CAutoLock lock(*lock_);
    // The sender's final choice, which may differ from what GetAllocator offered. Inactive
    // decommits the one stored here.
    allocator_ = allocator;
    readOnly_ = readOnly;
    return S_OK;
}

HRESULT CBaseInputPin::GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) {
    return E_NOTIMPL;
}

// The order decides when several conditions hold: during a flush an earlier run-time error still
// gives S_FALSE, not an error.
HRESULT CBaseInputPin::CheckStreaming() {
    if (!IsConnected()) return VFW_E_NOT_CONNECTED;
    if (filter_->IsStopped()) return VFW_E_WRONG_STATE;
    if (flushing_) return S_FALSE;
    if (runTimeError_) return VFW_E_RUNTIME_ERROR;
    return S_OK;
}

HRESULT CBaseInputPin::Receive(IMediaSample* sample) {
    if (!sample) return E_POINTER;
    const HRESULT streaming = CheckStreaming();
    if (streaming != S_OK) return streaming;
    AM_MEDIA_TYPE* changed = nullptr;
    // A sample without a type change answers S_FALSE and leaves the current type in force.
    if (sample->GetMediaType(&changed) == S_OK && changed) {
        const CMediaType type(*changed);
        DeleteMediaType(changed);
        HRESULT accepted = CheckMediaType(&type);
        if (accepted == S_OK) accepted = SetMediaType(&type);
        if (accepted != S_OK) {
            // The refusal sticks. This call returns VFW_E_INVALIDMEDIATYPE and later ones get
            // VFW_E_RUNTIME_ERROR from CheckStreaming, until EndFlush or Inactive clears the flag.
            runTimeError_ = true;
            filter_->NotifyEvent(EC_ERRORABORT, VFW_E_TYPE_NOT_ACCEPTED, 0);
            return VFW_E_INVALIDMEDIATYPE;
        }
    }
    return S_OK;
}

// Stops at the first sample that doesn't give S_OK and leaves it uncounted: if the third of five
// returns S_FALSE, `processed` is 2 and the result S_FALSE.
HRESULT CBaseInputPin::ReceiveMultiple(IMediaSample** samples, long count, long* processed) {
    if (!samples || !processed) return E_POINTER;
    *processed = 0;
    HRESULT result = S_OK;
    while (*processed < count) {
        result = Receive(samples[*processed]);
        if (result != S_OK) break;
        ++*processed;
    }
    return result;
}

HRESULT CBaseInputPin::BreakConnect() {
    allocator_.Reset();
    return S_OK;
}

HRESULT CBaseInputPin::Inactive() {
    // Both flags are cleared, so a stop in the middle of a flush doesn't block the next run.
    runTimeError_ = false;
    flushing_ = false;
    return allocator_ ? allocator_->Decommit() : VFW_E_NO_ALLOCATOR;
}

// Enumerators.

CEnumMediaTypes::CEnumMediaTypes(CBasePin* pin, int position)
    : CUnknown(L"Media type enumerator", nullptr), pin_(pin), position_(position) {
    // The pin passes this on to its filter, which keeps both alive as long as the enumerator.
    pin_->AddRef();
}

CEnumMediaTypes::~CEnumMediaTypes() {
    pin_->Release();
}

HRESULT CEnumMediaTypes::NonDelegatingQueryInterface(REFIID id, void** object) {
    if (id == IID_IEnumMediaTypes) return GetInterface(static_cast<IEnumMediaTypes*>(this), object);
    return CUnknown::NonDelegatingQueryInterface(id, object);
}

HRESULT CEnumMediaTypes::Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) {
    if (!types) return E_POINTER;
    if (count > 1 && !fetched) return E_INVALIDARG;
    ULONG done = 0;
    while (done < count) {
        CMediaType type;
        // VFW_S_NO_MORE_ITEMS is a success code, so the test must be for S_OK; SUCCEEDED would
        // never see the end.
        if (pin_->GetMediaType(position_, &type) != S_OK) break;
        ++position_;
        types[done] = CreateMediaType(&type);
        if (!types[done]) break;
        ++done;
    }
    if (fetched) *fetched = done;
    // Asking for three with two types left gives two records and S_FALSE.
    return done == count ? S_OK : S_FALSE;
}

HRESULT CEnumMediaTypes::Skip(ULONG count) {
    CMediaType type;
    // Probes the last type to be skipped: at position 1 with a count of 2, type 2 must exist and
    // the position becomes 3, which may be just past the end. On S_FALSE the position doesn't
    // move.
    const HRESULT there = pin_->GetMediaType(position_ + static_cast<int>(count) - 1, &type);
    if (count == 0 || there == S_OK) {
        position_ += static_cast<int>(count);
        return S_OK;
    }
    return S_FALSE;
}

HRESULT CEnumMediaTypes::Reset() {
    position_ = 0;
    return S_OK;
}

HRESULT CEnumMediaTypes::Clone(IEnumMediaTypes** copy) {
    if (!copy) return E_POINTER;
    auto* twin = new (std::nothrow) CEnumMediaTypes(pin_, position_);
    *copy = twin;
    if (!twin) return E_OUTOFMEMORY;
    twin->AddRef();
    return S_OK;
}

CEnumPins::CEnumPins(CBaseFilter* filter, int position)
    : CUnknown(L"Pin enumerator", nullptr),
      filter_(filter),
      position_(position),
      version_(filter->GetPinVersion()) {
    filter_->AddRef();
}

CEnumPins::~CEnumPins() {
    filter_->Release();
}

HRESULT CEnumPins::NonDelegatingQueryInterface(REFIID id, void** object) {
    if (id == IID_IEnumPins) return GetInterface(static_cast<IEnumPins*>(this), object);
    return CUnknown::NonDelegatingQueryInterface(id, object);
}

HRESULT CEnumPins::Next(ULONG count, IPin** pins, ULONG* fetched) {
    if (!pins) return E_POINTER;
    if (count > 1 && !fetched) return E_INVALIDARG;
    // Positions are pin indexes, and after a change an index may name another pin. Next and Skip
    // refuse until Reset takes the new version.
    if (version_ != filter_->GetPinVersion()) return VFW_E_ENUM_OUT_OF_SYNC;
    ULONG done = 0;
    while (done < count && position_ < filter_->GetPinCount()) {
        CBasePin* pin = filter_->GetPin(position_++);
        if (!pin) break;
        pins[done++] = pin;
        // The caller releases each pin it gets; the count is kept on the filter.
        pin->AddRef();
    }
    if (fetched) *fetched = done;
    return done == count ? S_OK : S_FALSE;
}

HRESULT CEnumPins::Skip(ULONG count) {
    if (version_ != filter_->GetPinVersion()) return VFW_E_ENUM_OUT_OF_SYNC;
    // Landing exactly on the end is allowed: with three pins and position 1, skipping 2 succeeds,
    // while skipping 3 returns S_FALSE and doesn't move.
    if (position_ + static_cast<int>(count) > filter_->GetPinCount()) return S_FALSE;
    position_ += static_cast<int>(count);
    return S_OK;
}

HRESULT CEnumPins::Reset() {
    version_ = filter_->GetPinVersion();
    position_ = 0;
    return S_OK;
}

HRESULT CEnumPins::Clone(IEnumPins** copy) {
    if (!copy) return E_POINTER;
    auto* twin = new (std::nothrow) CEnumPins(filter_, position_);
    *copy = twin;
    if (!twin) return E_OUTOFMEMORY;
    twin->AddRef();
    return S_OK;
}

}  // namespace dshow
