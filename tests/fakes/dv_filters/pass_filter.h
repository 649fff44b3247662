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
    PassOutput(PassFilter* filter, int index, const wchar_t* name);

    HRESULT CheckMediaType(const dshow::CMediaType* type) override;
    HRESULT GetMediaType(int position, dshow::CMediaType* type) override;
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;

private:
    PassFilter* const pass_;
    const int index_;
};

class PassFilter : public dshow::CBaseFilter {
public:
    PassFilter(const wchar_t* name, IUnknown* outer, REFCLSID clsid,
               const std::vector<const wchar_t*>& inputs,
               const std::vector<const wchar_t*>& outputs = {L"Output"});
    ~PassFilter() override;

    int GetPinCount() override { return static_cast<int>(inputs_.size() + outputs_.size()); }
    dshow::CBasePin* GetPin(int index) override;

    virtual bool AcceptsInput(int index, const dshow::CMediaType& type) = 0;
    // Nothing until the inputs say what comes.
    virtual bool OutputType(int index, dshow::CMediaType& type) = 0;
    virtual HRESULT OnSample(int index, IMediaSample* sample) = 0;
    virtual void OnEndOfStream(int) {
        for (const auto& output : outputs_)
            if (output->IsConnected()) output->DeliverEndOfStream();
    }

    PassOutput& Output(int index = 0) { return *outputs_[index]; }
    PassInput& Input(int index) { return *inputs_[index]; }
    size_t InputCount() const { return inputs_.size(); }

    // Sends `bytes` down output `index` with the times and flags of `like`.
    HRESULT DeliverCopy(IMediaSample* like, const BYTE* bytes, LONG length, int index = 0);
    // Untimed when `start` is null.
    HRESULT DeliverBytes(int index, const BYTE* bytes, LONG length, const REFERENCE_TIME* start,
                         REFERENCE_TIME stop, bool syncPoint, bool discontinuity);
    // An output type that is the first input's.
    bool SameAsInput(dshow::CMediaType& type);

protected:
    dshow::CCritSec lock_;
    std::vector<std::unique_ptr<PassInput>> inputs_;
    std::vector<std::unique_ptr<PassOutput>> outputs_;
};

}  // namespace fakes
