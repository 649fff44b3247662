#include "libs/dshow/transform.h"

#include <new>

namespace dshow {

CTransInPlaceInputPin::CTransInPlaceInputPin(const wchar_t* objectName, CTransInPlaceFilter* filter,
                                             HRESULT* result, const wchar_t* name)
    : CBaseInputPin(objectName, filter, filter->StateLock(), result, name), transform_(filter) {}

HRESULT CTransInPlaceInputPin::CheckMediaType(const CMediaType* type) {
    const HRESULT accepted = transform_->CheckInputType(type);
    if (accepted != S_OK) return accepted;
    CTransInPlaceOutputPin* output = transform_->OutputPin();
    if (output && output->IsConnected() && output->GetConnected()->QueryAccept(type) != S_OK)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CTransInPlaceInputPin::SetMediaType(const CMediaType* type) {
    const HRESULT set = CBaseInputPin::SetMediaType(type);
    return FAILED(set) ? set : transform_->SetMediaType(PINDIR_INPUT, type);
}

HRESULT CTransInPlaceInputPin::CompleteConnect(IPin* pin) {
    const HRESULT done = CBaseInputPin::CompleteConnect(pin);
    return FAILED(done) ? done : transform_->CompleteConnect(PINDIR_INPUT, pin);
}

HRESULT CTransInPlaceInputPin::BreakConnect() {
    transform_->BreakConnect(PINDIR_INPUT);
    return CBaseInputPin::BreakConnect();
}

HRESULT CTransInPlaceInputPin::EndOfStream() {
    const HRESULT streaming = CheckStreaming();
    if (streaming != S_OK) return streaming;
    return transform_->EndOfStream();
}

HRESULT CTransInPlaceInputPin::BeginFlush() {
    CBaseInputPin::BeginFlush();
    return transform_->BeginFlush();
}

HRESULT CTransInPlaceInputPin::EndFlush() {
    CBaseInputPin::EndFlush();
    return transform_->EndFlush();
}

HRESULT CTransInPlaceInputPin::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    CBasePin::NewSegment(start, stop, rate);
    return transform_->NewSegment(start, stop, rate);
}

HRESULT CTransInPlaceInputPin::Receive(IMediaSample* sample) {
    const HRESULT checked = CBaseInputPin::Receive(sample);
    if (checked != S_OK) return checked;
    return transform_->Receive(sample);
}

HRESULT CTransInPlaceInputPin::GetAllocator(IMemAllocator** allocator) {
    if (!allocator) return E_POINTER;
    CTransInPlaceOutputPin* output = transform_->OutputPin();
    if (output && output->IsConnected() && output->InputPin() &&
        SUCCEEDED(output->InputPin()->GetAllocator(allocator)))
        return S_OK;
    return CBaseInputPin::GetAllocator(allocator);
}

HRESULT CTransInPlaceInputPin::NotifyAllocator(IMemAllocator* allocator, BOOL readOnly) {
    if (!allocator) return E_POINTER;
    if (readOnly && transform_->ModifiesData()) return E_FAIL;
    const HRESULT stored = CBaseInputPin::NotifyAllocator(allocator, readOnly);
    CTransInPlaceOutputPin* output = transform_->OutputPin();
    if (output && output->IsConnected() && output->InputPin())
        output->InputPin()->NotifyAllocator(allocator, readOnly);
    return stored;
}

HRESULT CTransInPlaceInputPin::EnumMediaTypes(IEnumMediaTypes** types) {
    if (!types) return E_POINTER;
    CTransInPlaceOutputPin* output = transform_->OutputPin();
    if (!output || !output->IsConnected()) return CBaseInputPin::EnumMediaTypes(types);
    return output->GetConnected()->EnumMediaTypes(types);
}

CTransInPlaceOutputPin::CTransInPlaceOutputPin(const wchar_t* objectName, CTransInPlaceFilter* filter,
                                               HRESULT* result, const wchar_t* name)
    : CBaseOutputPin(objectName, filter, filter->StateLock(), result, name), transform_(filter) {}

HRESULT CTransInPlaceOutputPin::EnumMediaTypes(IEnumMediaTypes** types) {
    if (!types) return E_POINTER;
    CTransInPlaceInputPin* input = transform_->InputPin();
    if (!input || !input->IsConnected()) return VFW_E_NOT_CONNECTED;
    return input->GetConnected()->EnumMediaTypes(types);
}

HRESULT CTransInPlaceOutputPin::CheckMediaType(const CMediaType* type) {
    CTransInPlaceInputPin* input = transform_->InputPin();
    if (!input || !input->IsConnected()) return VFW_E_NOT_CONNECTED;
    // Samples pass through unchanged, so the output carries the input's type and no other.
    const HRESULT accepted = transform_->CheckInputType(type);
    if (accepted != S_OK) return accepted;
    return *type == input->CurrentMediaType() ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CTransInPlaceOutputPin::SetMediaType(const CMediaType* type) {
    const HRESULT set = CBaseOutputPin::SetMediaType(type);
    return FAILED(set) ? set : transform_->SetMediaType(PINDIR_OUTPUT, type);
}

HRESULT CTransInPlaceOutputPin::CompleteConnect(IPin* pin) {
    const HRESULT done = CBaseOutputPin::CompleteConnect(pin);
    return FAILED(done) ? done : transform_->CompleteConnect(PINDIR_OUTPUT, pin);
}

HRESULT CTransInPlaceOutputPin::BreakConnect() {
    transform_->BreakConnect(PINDIR_OUTPUT);
    if (!ownAllocator_) allocator_.Reset();
    ownAllocator_ = false;
    return CBaseOutputPin::BreakConnect();
}

HRESULT CTransInPlaceOutputPin::DecideAllocator(IMemInputPin* pin, IMemAllocator** allocator) {
    CTransInPlaceInputPin* input = transform_->InputPin();
    if (input && input->Allocator() &&
        SUCCEEDED(pin->NotifyAllocator(input->Allocator(), input->IsReadOnly()))) {
        ownAllocator_ = false;
        *allocator = win::ComPtr<IMemAllocator>(input->Allocator()).Detach();
        return S_OK;
    }
    ownAllocator_ = true;
    return CBaseOutputPin::DecideAllocator(pin, allocator);
}

HRESULT CTransInPlaceOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    if (request->cBuffers <= 0) request->cBuffers = 1;
    if (request->cbBuffer <= 0)
        request->cbBuffer = type_.lSampleSize > 0 ? static_cast<LONG>(type_.lSampleSize) : 1;
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT set = allocator->SetProperties(request, &actual);
    if (FAILED(set)) return set;
    return actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
}

HRESULT CTransInPlaceOutputPin::Active() {
    return ownAllocator_ ? CBaseOutputPin::Active() : S_OK;
}

HRESULT CTransInPlaceOutputPin::Inactive() {
    return ownAllocator_ ? CBaseOutputPin::Inactive() : S_OK;
}

CTransInPlaceFilter::CTransInPlaceFilter(const wchar_t* name, IUnknown* outer, REFCLSID clsid, HRESULT*,
                                         bool modifiesData)
    : CBaseFilter(name, outer, &filterLock_, clsid), modifiesData_(modifiesData) {}

CTransInPlaceFilter::~CTransInPlaceFilter() {
    delete input_;
    delete output_;
}

void CTransInPlaceFilter::MakePins() {
    HRESULT result = S_OK;
    if (!input_)
        input_ = new (std::nothrow) CTransInPlaceInputPin(L"Transform input pin", this, &result, L"Input");
    if (!output_)
        output_ =
            new (std::nothrow) CTransInPlaceOutputPin(L"Transform output pin", this, &result, L"Output");
}

CTransInPlaceInputPin* CTransInPlaceFilter::InputPin() {
    const CAutoLock lock(filterLock_);
    MakePins();
    return input_;
}

CTransInPlaceOutputPin* CTransInPlaceFilter::OutputPin() {
    const CAutoLock lock(filterLock_);
    MakePins();
    return output_;
}

CBasePin* CTransInPlaceFilter::GetPin(int index) {
    const CAutoLock lock(filterLock_);
    MakePins();
    if (index == 0) return input_;
    if (index == 1) return output_;
    return nullptr;
}

HRESULT CTransInPlaceFilter::FindPin(LPCWSTR id, IPin** pin) {
    GetPin(0);
    return CBaseFilter::FindPin(id, pin);
}

HRESULT CTransInPlaceFilter::Receive(IMediaSample* sample) {
    const HRESULT transformed = Transform(sample);
    if (transformed == S_FALSE) return S_OK;
    if (FAILED(transformed)) return transformed;
    return output_->Deliver(sample);
}

HRESULT CTransInPlaceFilter::EndOfStream() {
    return output_->IsConnected() ? output_->DeliverEndOfStream() : S_OK;
}

HRESULT CTransInPlaceFilter::BeginFlush() {
    return output_->IsConnected() ? output_->DeliverBeginFlush() : S_OK;
}

HRESULT CTransInPlaceFilter::EndFlush() {
    return output_->IsConnected() ? output_->DeliverEndFlush() : S_OK;
}

HRESULT CTransInPlaceFilter::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
    return output_->IsConnected() ? output_->DeliverNewSegment(start, stop, rate) : S_OK;
}

}  // namespace dshow
