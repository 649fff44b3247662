// The frame of the stand-ins for the system's DV filters: some input pins, one output pin, and a few
// calls for the stand-in to fill in.
#pragma once

#include <memory>
#include <vector>

#include "libs/dshow/pin.h"

namespace fakes {

class PassFilter;

class PassInput final : public dshow::CBaseInputPin {
public:
    PassInput(PassFilter* filter, int index, const wchar_t* name);

    HRESULT CheckMediaType(const dshow::CMediaType* type) override;
    HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
    HRESULT STDMETHODCALLTYPE EndOfStream() override;
    HRESULT STDMETHODCALLTYPE BeginFlush() override;
    HRESULT STDMETHODCALLTYPE EndFlush() override;

private:
    PassFilter* const pass_;
    const int index_;
};

class PassOutput final : public dshow::CBaseOutputPin {
public:
    explicit PassOutput(PassFilter* filter);

    HRESULT CheckMediaType(const dshow::CMediaType* type) override;
    HRESULT GetMediaType(int position, dshow::CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

private:
    PassFilter* const pass_;
};

class PassFilter : public dshow::CBaseFilter {
public:
    PassFilter(const wchar_t* name, IUnknown* outer, REFCLSID clsid, const std::vector<const wchar_t*>& inputs);
    ~PassFilter() override;

    int GetPinCount() override { return static_cast<int>(inputs_.size()) + 1; }
    dshow::CBasePin* GetPin(int index) override;

    virtual bool AcceptsInput(int index, const dshow::CMediaType& type) = 0;
    // Nothing until the inputs say what comes.
    virtual bool OutputType(dshow::CMediaType& type) = 0;
    virtual HRESULT OnSample(int index, IMediaSample* sample) = 0;
    virtual void OnEndOfStream(int) { output_->DeliverEndOfStream(); }

    PassOutput& Output() { return *output_; }
    PassInput& Input(int index) { return *inputs_[index]; }

    // Sends `bytes` downstream with the times and flags of `like`.
    HRESULT DeliverCopy(IMediaSample* like, const BYTE* bytes, LONG length);

protected:
    dshow::CCritSec lock_;
    std::vector<std::unique_ptr<PassInput>> inputs_;
    std::unique_ptr<PassOutput> output_;
};

}  // namespace fakes
