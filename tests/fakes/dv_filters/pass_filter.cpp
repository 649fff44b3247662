#include "tests/fakes/dv_filters/pass_filter.h"

#include <algorithm>
#include <cstring>

namespace fakes {

PassInput::PassInput(PassFilter* filter, int index, const wchar_t* name)
    : CBaseInputPin(L"Stand-in input", filter, filter->StateLock(), nullptr, name), pass_(filter), index_(index) {}

HRESULT PassInput::CheckMediaType(const dshow::CMediaType* type) {
    return pass_->AcceptsInput(index_, *type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT PassInput::Receive(IMediaSample* sample) {
    const HRESULT checked = CBaseInputPin::Receive(sample);
    if (checked != S_OK) return checked;
    return pass_->OnSample(index_, sample);
}

HRESULT PassInput::EndOfStream() {
    pass_->OnEndOfStream(index_);
    return S_OK;
}

HRESULT PassInput::BeginFlush() {
    CBaseInputPin::BeginFlush();
    return pass_->Output().IsConnected() ? pass_->Output().DeliverBeginFlush() : S_OK;
}

HRESULT PassInput::EndFlush() {
    CBaseInputPin::EndFlush();
    return pass_->Output().IsConnected() ? pass_->Output().DeliverEndFlush() : S_OK;
}

PassOutput::PassOutput(PassFilter* filter)
    : CBaseOutputPin(L"Stand-in output", filter, filter->StateLock(), nullptr, L"Output"), pass_(filter) {}

HRESULT PassOutput::CheckMediaType(const dshow::CMediaType* type) {
    dshow::CMediaType mine;
    if (!pass_->OutputType(mine)) return VFW_E_NOT_CONNECTED;
    return mine.majortype == type->majortype && mine.subtype == type->subtype ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT PassOutput::GetMediaType(int position, dshow::CMediaType* type) {
    if (position < 0) return E_INVALIDARG;
    if (position > 0 || !pass_->OutputType(*type)) return VFW_S_NO_MORE_ITEMS;
    return S_OK;
}

HRESULT PassOutput::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    request->cBuffers = std::max<LONG>(request->cBuffers, 2);
    request->cbBuffer = std::max<LONG>(static_cast<LONG>(type_.lSampleSize), request->cbBuffer);
    if (request->cbAlign == 0) request->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual{};
    return allocator->SetProperties(request, &actual);
}

PassFilter::PassFilter(const wchar_t* name, IUnknown* outer, REFCLSID clsid, const std::vector<const wchar_t*>& inputs)
    : CBaseFilter(name, outer, &lock_, clsid) {
    for (size_t i = 0; i < inputs.size(); ++i)
        inputs_.push_back(std::make_unique<PassInput>(this, static_cast<int>(i), inputs[i]));
    output_ = std::make_unique<PassOutput>(this);
}

PassFilter::~PassFilter() = default;

dshow::CBasePin* PassFilter::GetPin(int index) {
    if (index >= 0 && index < static_cast<int>(inputs_.size())) return inputs_[index].get();
    return index == static_cast<int>(inputs_.size()) ? output_.get() : nullptr;
}

HRESULT PassFilter::DeliverCopy(IMediaSample* like, const BYTE* bytes, LONG length) {
    if (!output_->IsConnected()) return S_OK;
    win::ComPtr<IMediaSample> out;
    const HRESULT got = output_->GetDeliveryBuffer(out.GetAddressOf(), nullptr, nullptr, 0);
    if (FAILED(got)) return got;
    BYTE* target = nullptr;
    out->GetPointer(&target);
    length = std::min(length, out->GetSize());
    std::memcpy(target, bytes, length);
    out->SetActualDataLength(length);
    REFERENCE_TIME start = 0, stop = 0;
    if (SUCCEEDED(like->GetTime(&start, &stop))) out->SetTime(&start, &stop);
    out->SetSyncPoint(like->IsSyncPoint() == S_OK);
    out->SetDiscontinuity(like->IsDiscontinuity() == S_OK);
    return output_->Deliver(out.Get());
}

}  // namespace fakes
