// Filters that change samples where they lie and pass them on: one input, one output, one media type for
// both, and the upstream allocator shared through to the downstream pin.
#pragma once

#include "libs/dshow/pin.h"

namespace dshow {

class CTransInPlaceFilter;

class CTransInPlaceInputPin : public CBaseInputPin {
public:
    CTransInPlaceInputPin(const wchar_t* objectName, CTransInPlaceFilter* filter, HRESULT* result,
                          const wchar_t* name);

    HRESULT STDMETHODCALLTYPE EndOfStream() override;
    HRESULT STDMETHODCALLTYPE BeginFlush() override;
    HRESULT STDMETHODCALLTYPE EndFlush() override;
    HRESULT STDMETHODCALLTYPE NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override;
    HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
    // The downstream pin's allocator, when there is one, so that samples travel through unchanged.
    HRESULT STDMETHODCALLTYPE GetAllocator(IMemAllocator** allocator) override;
    HRESULT STDMETHODCALLTYPE NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) override;
    HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override;

    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT SetMediaType(const CMediaType* type) override;
    HRESULT CompleteConnect(IPin* pin) override;
    HRESULT BreakConnect() override;

protected:
    CTransInPlaceFilter* const transform_;
};

class CTransInPlaceOutputPin : public CBaseOutputPin {
public:
    CTransInPlaceOutputPin(const wchar_t* objectName, CTransInPlaceFilter* filter, HRESULT* result,
                           const wchar_t* name);

    // The upstream pin's types: whatever it offers, the input passes on.
    HRESULT STDMETHODCALLTYPE EnumMediaTypes(IEnumMediaTypes** types) override;

    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT SetMediaType(const CMediaType* type) override;
    HRESULT CompleteConnect(IPin* pin) override;
    HRESULT BreakConnect() override;
    HRESULT DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
    HRESULT Active() override;
    HRESULT Inactive() override;

protected:
    CTransInPlaceFilter* const transform_;
    bool ownAllocator_ = false;
};

class CTransInPlaceFilter : public CBaseFilter {
public:
    // `modifiesData` tells upstream whether its samples may be shared read-only.
    CTransInPlaceFilter(const wchar_t* name, IUnknown* outer, REFCLSID clsid, HRESULT* result,
                        bool modifiesData = true);
    ~CTransInPlaceFilter() override;

    int GetPinCount() override { return 2; }
    CBasePin* GetPin(int index) override;

    HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override;

    virtual HRESULT CheckInputType(const CMediaType* type) = 0;
    // Works on the sample in place: S_OK passes it on, S_FALSE drops it.
    virtual HRESULT Transform(IMediaSample* sample) = 0;
    // Called on the upstream thread for each sample.
    virtual HRESULT Receive(IMediaSample* sample);
    virtual HRESULT EndOfStream();
    virtual HRESULT BeginFlush();
    virtual HRESULT EndFlush();
    virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate);
    virtual HRESULT SetMediaType(PIN_DIRECTION, const CMediaType*) { return S_OK; }
    virtual HRESULT CompleteConnect(PIN_DIRECTION, IPin*) { return S_OK; }
    virtual HRESULT BreakConnect(PIN_DIRECTION) { return S_OK; }

    bool ModifiesData() const { return modifiesData_; }
    CTransInPlaceInputPin* InputPin();
    CTransInPlaceOutputPin* OutputPin();

protected:
    CCritSec filterLock_;
    // Made on first use unless the derived class makes its own first; deleted with the filter.
    CTransInPlaceInputPin* input_ = nullptr;
    CTransInPlaceOutputPin* output_ = nullptr;
    const bool modifiesData_;

private:
    void MakePins();
};

}  // namespace dshow
