#include "libs/dshow/seeking.h"

namespace dshow {

CPosPassThru::CPosPassThru(const wchar_t* name, IUnknown* outer, HRESULT*, CBasePin* input)
    : CUnknown(name, outer), input_(input) {}

HRESULT CPosPassThru::NonDelegatingQueryInterface(REFIID id, void** object) {
    if (id == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), object);
    return CUnknown::NonDelegatingQueryInterface(id, object);
}

win::ComPtr<IMediaSeeking> CPosPassThru::Upstream() {
    win::ComPtr<IPin> peer;
    if (FAILED(input_->ConnectedTo(peer.GetAddressOf()))) return nullptr;
    return win::Query<IMediaSeeking>(peer, IID_IMediaSeeking);
}

#define DSHOW_FORWARD(call)           \
    const auto upstream = Upstream(); \
    if (!upstream) return E_NOTIMPL;  \
    return upstream->call

HRESULT CPosPassThru::GetCapabilities(DWORD* capabilities) {
    DSHOW_FORWARD(GetCapabilities(capabilities));
}
HRESULT CPosPassThru::CheckCapabilities(DWORD* capabilities) {
    DSHOW_FORWARD(CheckCapabilities(capabilities));
}
HRESULT CPosPassThru::IsFormatSupported(const GUID* format) {
    DSHOW_FORWARD(IsFormatSupported(format));
}
HRESULT CPosPassThru::QueryPreferredFormat(GUID* format) {
    DSHOW_FORWARD(QueryPreferredFormat(format));
}
HRESULT CPosPassThru::GetTimeFormat(GUID* format) {
    DSHOW_FORWARD(GetTimeFormat(format));
}
HRESULT CPosPassThru::IsUsingTimeFormat(const GUID* format) {
    DSHOW_FORWARD(IsUsingTimeFormat(format));
}
HRESULT CPosPassThru::SetTimeFormat(const GUID* format) {
    DSHOW_FORWARD(SetTimeFormat(format));
}
HRESULT CPosPassThru::GetDuration(LONGLONG* duration) {
    DSHOW_FORWARD(GetDuration(duration));
}
HRESULT CPosPassThru::GetStopPosition(LONGLONG* stop) {
    DSHOW_FORWARD(GetStopPosition(stop));
}
HRESULT CPosPassThru::ConvertTimeFormat(LONGLONG* target, const GUID* targetFormat, LONGLONG source,
                                        const GUID* sourceFormat) {
    DSHOW_FORWARD(ConvertTimeFormat(target, targetFormat, source, sourceFormat));
}
HRESULT CPosPassThru::SetPositions(LONGLONG* current, DWORD currentFlags, LONGLONG* stop, DWORD stopFlags) {
    ResetMediaTime();
    DSHOW_FORWARD(SetPositions(current, currentFlags, stop, stopFlags));
}
HRESULT CPosPassThru::GetPositions(LONGLONG* current, LONGLONG* stop) {
    DSHOW_FORWARD(GetPositions(current, stop));
}
HRESULT CPosPassThru::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
    DSHOW_FORWARD(GetAvailable(earliest, latest));
}
HRESULT CPosPassThru::SetRate(double rate) {
    DSHOW_FORWARD(SetRate(rate));
}
HRESULT CPosPassThru::GetRate(double* rate) {
    DSHOW_FORWARD(GetRate(rate));
}
HRESULT CPosPassThru::GetPreroll(LONGLONG* preroll) {
    DSHOW_FORWARD(GetPreroll(preroll));
}

#undef DSHOW_FORWARD

HRESULT CPosPassThru::GetCurrentPosition(LONGLONG* current) {
    if (!current) return E_POINTER;
    {
        const win::Guard guard(lock_);
        if (timeKnown_) {
            *current = mediaTime_;
            return S_OK;
        }
    }
    const auto upstream = Upstream();
    if (!upstream) return E_NOTIMPL;
    return upstream->GetCurrentPosition(current);
}

void CPosPassThru::RegisterMediaTime(REFERENCE_TIME start) {
    const win::Guard guard(lock_);
    timeKnown_ = true;
    mediaTime_ = start;
}

void CPosPassThru::ResetMediaTime() {
    const win::Guard guard(lock_);
    timeKnown_ = false;
}

}  // namespace dshow
