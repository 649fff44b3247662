// The filter at the root of every source, transform and renderer: state, clock, graph membership and pins.
#pragma once

#include <dshow.h>

#include <string>

#include "libs/dshow/unknown.h"
#include "libs/win/com.h"
#include "libs/win/sync.h"

namespace dshow {

class CBasePin;

// Re-entrant, as the state lock of a filter must be: pins call back into the filter under it.
using CCritSec = win::Mutex;
using CAutoLock = win::ScopedLock;

class CBaseFilter : public CUnknown, public IBaseFilter {
public:
    // `lock` is the filter's state lock, owned by the derived class and outliving the filter.
    CBaseFilter(const wchar_t* name, IUnknown* outer, CCritSec* lock, REFCLSID clsid);
    ~CBaseFilter() override;

    DSHOW_DELEGATING_UNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Pause() override;
    HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;
    HRESULT STDMETHODCALLTYPE GetState(DWORD timeoutMs, FILTER_STATE* state) override;
    HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) override;
    HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override;
    HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) override;
    HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override;
    HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override;
    HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
    HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* info) override;

    // Pins by index; a pin belongs to the filter and lives as long as it does.
    virtual int GetPinCount() = 0;
    virtual CBasePin* GetPin(int index) = 0;
    // Changes whenever pins come or go, so that enumerators notice.
    virtual LONG GetPinVersion() { return pinVersion_; }
    void IncrementPinVersion() { ++pinVersion_; }

    bool IsActive();
    bool IsStopped();
    FILTER_STATE State();
    // Clock time since the run started (100 ns); VFW_E_NO_CLOCK without a clock.
    HRESULT StreamTime(REFERENCE_TIME* time);
    // Tells the graph; E_NOTIMPL outside a graph.
    HRESULT NotifyEvent(long code, LONG_PTR first, LONG_PTR second);

    CCritSec* StateLock() const { return lock_; }
    IFilterGraph* Graph() const { return graph_; }
    REFERENCE_TIME RunStart() const { return start_; }
    win::ComPtr<IReferenceClock> Clock();

protected:
    CCritSec* const lock_;
    const CLSID clsid_;
    FILTER_STATE state_ = State_Stopped;
    REFERENCE_TIME start_ = 0;
    win::ComPtr<IReferenceClock> clock_;
    // Not the state lock: a streaming thread asks for the stream time while a stop holds that lock and waits
    // for the thread.
    win::Lock clockLock_;
    // Not referenced: the graph holds the filter.
    IFilterGraph* graph_ = nullptr;
    IMediaEventSink* events_ = nullptr;
    std::wstring name_;
    std::atomic<LONG> pinVersion_ = 1;
};

}  // namespace dshow
