// Filters at the end of a stream. Samples are rendered on the upstream thread: held while the filter is
// paused, and with a clock, held until their start time. End of stream reaches the graph once running.
#pragma once

#include <memory>

#include "libs/dshow/pin.h"
#include "libs/dshow/seeking.h"

namespace dshow {

class CBaseRenderer;

class CRendererInputPin : public CBaseInputPin {
public:
    CRendererInputPin(CBaseRenderer* renderer, HRESULT* result, const wchar_t* name);

    HRESULT STDMETHODCALLTYPE EndOfStream() override;
    HRESULT STDMETHODCALLTYPE BeginFlush() override;
    HRESULT STDMETHODCALLTYPE EndFlush() override;
    HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;

    HRESULT CheckMediaType(const CMediaType* type) override;
    HRESULT SetMediaType(const CMediaType* type) override;
    HRESULT CompleteConnect(IPin* pin) override;
    HRESULT BreakConnect() override;
    HRESULT Active() override;
    HRESULT Inactive() override;

protected:
    CBaseRenderer* const renderer_;
};

// Tells the graph it is a renderer, so that the graph waits for its end of stream.
class CBaseRenderer : public CBaseFilter, public IAMFilterMiscFlags {
public:
    CBaseRenderer(REFCLSID clsid, const wchar_t* name, IUnknown* outer, HRESULT* result);
    ~CBaseRenderer() override;

    DSHOW_DELEGATING_UNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override;
    ULONG STDMETHODCALLTYPE GetMiscFlags() override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Pause() override;
    HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;
    HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override;

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int index) override;

    virtual HRESULT CheckMediaType(const CMediaType* type) = 0;
    // On the upstream thread, once the sample is due.
    virtual HRESULT DoRenderSample(IMediaSample* sample) = 0;
    virtual HRESULT SetMediaType(const CMediaType*) { return S_OK; }
    virtual HRESULT CompleteConnect(IPin*) { return S_OK; }
    virtual HRESULT BreakConnect() { return S_OK; }
    virtual HRESULT Active() { return S_OK; }
    virtual HRESULT Inactive() { return S_OK; }
    // A sample arrived while paused, before it is held.
    virtual void OnReceiveFirstSample(IMediaSample*) {}
    // `flushes` is FlushCount() as the sample arrived: a flush since then drops it.
    virtual HRESULT Receive(IMediaSample* sample, int flushes);
    virtual HRESULT EndOfStream();
    virtual HRESULT BeginFlush();
    virtual HRESULT EndFlush();

    CRendererInputPin* InputPin() { return GetPinObject(); }
    bool IsEndOfStream();
    // Counts the flushes so far.
    int FlushCount();

protected:
    // The renderer's own pin, made on first use. A derived class that makes its own sets `input_` first.
    CRendererInputPin* GetPinObject();
    // True when the sample may be rendered now; false when a stop or a flush since `flushes` drops it.
    bool WaitUntilDue(IMediaSample* sample, int flushes);
    void StateChanged();

    CCritSec rendererLock_;
    CRendererInputPin* input_ = nullptr;
    std::unique_ptr<CPosPassThru> position_;

private:
    void SendPendingEndOfStream();
    // True once the sample's start time has come, at once without a clock; false when the state changed
    // since `generation` first.
    bool WaitForStartTime(IMediaSample* sample, int generation);

    win::Lock waitLock_;
    win::Condition waitChanged_;
    int stateGeneration_ = 0;
    int flushGeneration_ = 0;  // counts flushes, which a paused wait may sleep through
    bool endOfStream_ = false;
    bool endOfStreamSent_ = false;
};

}  // namespace dshow
