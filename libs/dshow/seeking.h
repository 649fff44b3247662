// IMediaSeeking for a filter without a source of its own: every call goes to the pin upstream of its input.
#pragma once

#include "libs/dshow/pin.h"

namespace dshow {

class CPosPassThru : public CUnknown, public IMediaSeeking {
public:
    // `input` belongs to the filter that aggregates this object through `outer`.
    CPosPassThru(const wchar_t* name, IUnknown* outer, HRESULT* result, CBasePin* input);

    DSHOW_DELEGATING_UNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override;

    HRESULT STDMETHODCALLTYPE GetCapabilities(DWORD* capabilities) override;
    HRESULT STDMETHODCALLTYPE CheckCapabilities(DWORD* capabilities) override;
    HRESULT STDMETHODCALLTYPE IsFormatSupported(const GUID* format) override;
    HRESULT STDMETHODCALLTYPE QueryPreferredFormat(GUID* format) override;
    HRESULT STDMETHODCALLTYPE GetTimeFormat(GUID* format) override;
    HRESULT STDMETHODCALLTYPE IsUsingTimeFormat(const GUID* format) override;
    HRESULT STDMETHODCALLTYPE SetTimeFormat(const GUID* format) override;
    HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* duration) override;
    HRESULT STDMETHODCALLTYPE GetStopPosition(LONGLONG* stop) override;
    HRESULT STDMETHODCALLTYPE GetCurrentPosition(LONGLONG* current) override;
    HRESULT STDMETHODCALLTYPE ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                                const GUID* sourceFormat) override;
    HRESULT STDMETHODCALLTYPE SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop,
                                           DWORD stopFlags) override;
    HRESULT STDMETHODCALLTYPE GetPositions(LONGLONG* current, LONGLONG* stop) override;
    HRESULT STDMETHODCALLTYPE GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
    HRESULT STDMETHODCALLTYPE SetRate(double rate) override;
    HRESULT STDMETHODCALLTYPE GetRate(double* rate) override;
    HRESULT STDMETHODCALLTYPE GetPreroll(LONGLONG* preroll) override;

    // The renderer tells the time of the sample it is showing; GetCurrentPosition answers it when set.
    void RegisterMediaTime(REFERENCE_TIME start);
    void ResetMediaTime();

private:
    // The upstream pin's seeking, or null when the input is unconnected or the peer cannot seek.
    win::ComPtr<IMediaSeeking> Upstream();

    CBasePin* const input_;
    win::Lock lock_;
    bool timeKnown_ = false;
    REFERENCE_TIME mediaTime_ = 0;
};

}  // namespace dshow
