/*
 * Implements the common part of a DirectShow filter: it moves the filter between stopped, paused
 * and running, and passes each change to the connected pins. State changes and graph membership
 * are guarded by lock_, which the constructor receives from outside. The clock has its own
 * clockLock_, so Clock and StreamTime can be called without waiting for a state change. Pins come
 * from GetPin, which may return null.
 */
#include "libs/dshow/filter.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "libs/dshow/pin.h"

namespace dshow {

CBaseFilter::CBaseFilter(const wchar_t* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid)
    : CUnknown(name, outer), lock_(lock), clsid_(clsid) {}

CBaseFilter::~CBaseFilter() = default;

HRESULT CBaseFilter::NonDelegatingQueryInterface(REFIID id, void** object) {
    // IBaseFilter derives from IMediaFilter, and that from IPersist, so one pointer serves all
    // three.
    if (id == IID_IBaseFilter || id == IID_IMediaFilter || id == IID_IPersist)
        return GetInterface(static_cast<IBaseFilter*>(this), object);
    return CUnknown::NonDelegatingQueryInterface(id, object);
}

HRESULT CBaseFilter::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = clsid_;
    return S_OK;
}

HRESULT CBaseFilter::Stop() {
    const CAutoLock lock(*lock_);
    HRESULT result = S_OK;
    if (state_ != State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin && pin->IsConnected()) {
                // A failing pin doesn't end the loop: the others are still stopped, the first
                // error is returned, and the state becomes stopped regardless.
                const HRESULT stopped = pin->Inactive();
                if (FAILED(stopped) && SUCCEEDED(result)) result = stopped;
            }
        }
    }
    state_ = State_Stopped;
    return result;
}

HRESULT CBaseFilter::Pause() {
    const CAutoLock lock(*lock_);
    // Pins are activated only when coming from stopped; from running, just the state changes. If a
    // pin fails, state_ remains stopped.
    if (state_ == State_Stopped) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin && pin->IsConnected()) {
                const HRESULT started = pin->Active();
                if (FAILED(started)) return started;
            }
        }
    }
    state_ = State_Paused;
    return S_OK;
}

HRESULT CBaseFilter::Run(REFERENCE_TIME start) {
    const CAutoLock lock(*lock_);
    start_ = start;
    if (state_ == State_Stopped) {
        // Pins must be active before they run. Pause takes lock_ again on this thread, so the lock
        // has to be re-entrant.
        const HRESULT paused = Pause();
        if (FAILED(paused)) return paused;
    }
    // When already running, a further call only replaces start_, and the pins aren't told.
    if (state_ != State_Running) {
        for (int i = 0; i < GetPinCount(); ++i) {
            CBasePin* pin = GetPin(i);
            if (pin && pin->IsConnected()) {
                const HRESULT ran = pin->Run(start);
                if (FAILED(ran)) return ran;
            }
        }
    }
    state_ = State_Running;
    return S_OK;
}

// The timeout is ignored and the current state is reported at once.
HRESULT CBaseFilter::GetState(DWORD, FILTER_STATE* state) {
    if (!state) return E_POINTER;
    *state = State();
    return S_OK;
}

FILTER_STATE CBaseFilter::State() {
    const CAutoLock lock(*lock_);
    return state_;
}

bool CBaseFilter::IsActive() {
    return State() != State_Stopped;
}

bool CBaseFilter::IsStopped() {
    return State() == State_Stopped;
}

HRESULT CBaseFilter::SetSyncSource(IReferenceClock* clock) {
    const CAutoLock lock(*lock_);
    // Taken after lock_; keep this order wherever both are held.
    const win::Guard guard(clockLock_);
    clock_ = clock;
    return S_OK;
}

HRESULT CBaseFilter::GetSyncSource(IReferenceClock** clock) {
    // Detach passes the reference to the caller, who must release it. Without a clock the result
    // is null with S_OK.
    if (!clock) return E_POINTER;
    *clock = Clock().Detach();
    return S_OK;
}

// The returned copy holds its own reference, so the clock stays alive for the caller even if
// SetSyncSource replaces it meanwhile.
win::ComPtr<IReferenceClock> CBaseFilter::Clock() {
    const win::Guard guard(clockLock_);
    return clock_;
}

// Stream time counts from the start given to Run, in units of 100 ns: a clock at 65,000,000 with
// start_ at 50,000,000 gives 15,000,000, or 1.5 seconds.
HRESULT CBaseFilter::StreamTime(REFERENCE_TIME* time) {
    const auto clock = Clock();
    if (!clock) return VFW_E_NO_CLOCK;
    REFERENCE_TIME now = 0;
    const HRESULT read = clock->GetTime(&now);
    if (FAILED(read)) return read;
    *time = now - start_;
    return S_OK;
}

HRESULT CBaseFilter::EnumPins(IEnumPins** pins) {
    if (!pins) return E_POINTER;
    auto* pinList = new (std::nothrow) CEnumPins(this);
    *pins = pinList;
    if (!pinList) return E_OUTOFMEMORY;
    // This reference belongs to the caller.
    pinList->AddRef();
    return S_OK;
}

HRESULT CBaseFilter::FindPin(LPCWSTR id, IPin** pin) {
    if (!id || !pin) return E_POINTER;
    const CAutoLock lock(*lock_);
    for (int i = 0; i < GetPinCount(); ++i) {
        CBasePin* candidate = GetPin(i);
        // A pin's identifier here is its name, compared exactly.
        if (candidate && candidate->Name() == id)
            return GetInterface(static_cast<IPin*>(candidate), reinterpret_cast<void**>(pin));
    }
    *pin = nullptr;
    return VFW_E_NOT_FOUND;
}

HRESULT CBaseFilter::QueryFilterInfo(FILTER_INFO* info) {
    if (!info) return E_POINTER;
    // Longer names are cut to leave room for the terminator: of 200 characters, 127 are copied.
    const size_t length = std::min(name_.size(), static_cast<size_t>(MAX_FILTER_NAME - 1));
    std::memcpy(info->achName, name_.data(), length * sizeof(wchar_t));
    info->achName[length] = L'\0';
    info->pGraph = graph_;
    // The caller must release the graph it receives in the info.
    if (graph_) graph_->AddRef();
    return S_OK;
}

HRESULT CBaseFilter::JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) {
    const CAutoLock lock(*lock_);
    graph_ = graph;
    // Cleared first, so that no sink of an earlier graph remains when leaving (graph is null) or
    // when the new graph has none.
    events_ = nullptr;
    if (graph) {
        // Held without a reference, as the graph is: it owns the filter.
        if (SUCCEEDED(graph->QueryInterface(IID_IMediaEventSink, reinterpret_cast<void**>(&events_))))
            events_->Release();
    }
    name_ = name ? name : L"";
    return S_OK;
}

HRESULT CBaseFilter::QueryVendorInfo(LPWSTR*) {
    return E_NOTIMPL;
}

// Without a sink the result is E_NOTIMPL. For EC_COMPLETE, the caller's second value is replaced.
HRESULT CBaseFilter::NotifyEvent(long code, LONG_PTR first, LONG_PTR second) {
    IMediaEventSink* events = events_;
    if (!events) return E_NOTIMPL;
    if (code == EC_COMPLETE || code == EC_ERRORABORT) {
        // The graph knows the sender by the filter.
        if (code == EC_COMPLETE) second = reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this));
    }
    return events->Notify(code, first, second);
}

}  // namespace dshow
