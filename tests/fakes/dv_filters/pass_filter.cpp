/*
 * Carries samples from a filter's input pins to its output pins, with a derived class deciding
 * what happens in between. A sample the base pin accepts goes from Receive to OnSample, which can
 * send bytes on through DeliverCopy or DeliverBytes. Flushes pass straight to the connected
 * outputs, while the end of the stream goes through OnEndOfStream, which a derived class can
 * override. Output pins offer and check formats by asking OutputType each time, so they have none
 * until it returns true.
 */
#include "tests/fakes/dv_filters/pass_filter.h"

#include <algorithm>
#include <cstring>

namespace fakes {

PassInput::PassInput(PassFilter* filter, int index, const wchar_t* name)
    : CBaseInputPin(L"Stand-in input", filter, filter->StateLock(), nullptr, name),
      pass_(filter),
      index_(index) {}

HRESULT PassInput::CheckMediaType(const dshow::CMediaType* type) {
    return pass_->AcceptsInput(index_, *type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT PassInput::Receive(IMediaSample* sample) {
    const HRESULT checked = CBaseInputPin::Receive(sample);
    // S_FALSE also counts as success, so a FAILED test here would pass on a sample that the base
    // class turned down.
    if (checked != S_OK) return checked;
    return pass_->OnSample(index_, sample);
}

HRESULT PassInput::EndOfStream() {
    pass_->OnEndOfStream(index_);
    return S_OK;
}

HRESULT PassInput::BeginFlush() {
    CBaseInputPin::BeginFlush();
    // All pins less the inputs leaves the number of outputs.
    for (int i = 0; i < pass_->GetPinCount() - static_cast<int>(pass_->InputCount()); ++i)
        if (pass_->Output(i).IsConnected()) pass_->Output(i).DeliverBeginFlush();
    return S_OK;
}

HRESULT PassInput::EndFlush() {
    CBaseInputPin::EndFlush();
    for (int i = 0; i < pass_->GetPinCount() - static_cast<int>(pass_->InputCount()); ++i)
        if (pass_->Output(i).IsConnected()) pass_->Output(i).DeliverEndFlush();
    return S_OK;
}

PassOutput::PassOutput(PassFilter* filter, int index, const wchar_t* name)
    : CBaseOutputPin(L"Stand-in output", filter, filter->StateLock(), nullptr, name),
      pass_(filter),
      index_(index) {}

HRESULT PassOutput::CheckMediaType(const dshow::CMediaType* type) {
    dshow::CMediaType mine;
    if (!pass_->OutputType(index_, mine)) return VFW_E_NOT_CONNECTED;
    // Only the major type and subtype have to match; a difference in the format block is let
    // through.
    return mine.majortype == type->majortype && mine.subtype == type->subtype ? S_OK
                                                                              : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT PassOutput::GetMediaType(int position, dshow::CMediaType* type) {
    if (position < 0) return E_INVALIDARG;
    // There is a single type to offer, at position 0, and it too is missing while OutputType
    // returns false.
    if (position > 0 || !pass_->OutputType(index_, *type)) return VFW_S_NO_MORE_ITEMS;
    return S_OK;
}

HRESULT PassOutput::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
    request->cBuffers = std::max<LONG>(request->cBuffers, 2);
    // The larger of the type's sample size and the other pin's wish wins. With 1000 and 4000 that
    // is 4000, which a variable-sized type then raises to 262144.
    request->cbBuffer = std::max<LONG>(static_cast<LONG>(type_.lSampleSize), request->cbBuffer);
    // Variable-sized samples, as of sound, get room for a frame's worth or more.
    if (!type_.bFixedSizeSamples) request->cbBuffer = std::max<LONG>(request->cbBuffer, 1 << 18);
    if (request->cbAlign == 0) request->cbAlign = 1;
    ALLOCATOR_PROPERTIES actual{};
    return allocator->SetProperties(request, &actual);
}

PassFilter::PassFilter(const wchar_t* name, IUnknown* outer, REFCLSID clsid,
                       const std::vector<const wchar_t*>& inputs, const std::vector<const wchar_t*>& outputs)
    : CBaseFilter(name, outer, &lock_, clsid) {
    for (size_t i = 0; i < inputs.size(); ++i)
        inputs_.push_back(std::make_unique<PassInput>(this, static_cast<int>(i), inputs[i]));
    for (size_t i = 0; i < outputs.size(); ++i)
        outputs_.push_back(std::make_unique<PassOutput>(this, static_cast<int>(i), outputs[i]));
}

PassFilter::~PassFilter() = default;

dshow::CBasePin* PassFilter::GetPin(int index) {
    const int inputs = static_cast<int>(inputs_.size());
    // Inputs come first: with two inputs and one output, index 2 is output 0, and 3 or -1 gives
    // null.
    if (index >= 0 && index < inputs) return inputs_[index].get();
    return index >= inputs && index < GetPinCount() ? outputs_[index - inputs].get() : nullptr;
}

HRESULT PassFilter::DeliverCopy(IMediaSample* like, const BYTE* bytes, LONG length, int index) {
    REFERENCE_TIME start = 0, stop = 0;
    // A sample without times makes GetTime fail, and the copy then goes out untimed too.
    const bool timed = SUCCEEDED(like->GetTime(&start, &stop));
    return DeliverBytes(index, bytes, length, timed ? &start : nullptr, stop, like->IsSyncPoint() == S_OK,
                        like->IsDiscontinuity() == S_OK);
}

HRESULT PassFilter::DeliverBytes(int index, const BYTE* bytes, LONG length, const REFERENCE_TIME* start,
                                 REFERENCE_TIME stop, bool syncPoint, bool discontinuity) {
    PassOutput& output = *outputs_[index];
    // An output that nobody connected counts as delivered, so OnSample need not check for it.
    if (!output.IsConnected()) return S_OK;
    win::ComPtr<IMediaSample> out;
    const HRESULT got = output.GetDeliveryBuffer(out.GetAddressOf(), nullptr, nullptr, 0);
    if (FAILED(got)) return got;
    BYTE* target = nullptr;
    out->GetPointer(&target);
    // Bytes beyond the end of the buffer are dropped, and the length set below is the shortened
    // one.
    length = std::min(length, out->GetSize());
    std::memcpy(target, bytes, length);
    out->SetActualDataLength(length);
    if (start) {
        // SetTime takes pointers to non-const values, hence the local copy.
        REFERENCE_TIME from = *start;
        out->SetTime(&from, &stop);
    }
    out->SetSyncPoint(syncPoint);
    out->SetDiscontinuity(discontinuity);
    return output.Deliver(out.Get());
}

// Leaves `type` untouched when it returns false.
bool PassFilter::SameAsInput(dshow::CMediaType& type) {
    if (!Input(0).IsConnected()) return false;
    type = Input(0).CurrentMediaType();
    return true;
}

}  // namespace fakes
