// The pin of a push source: the feeder queues samples from its own thread, and the pin's worker hands each
// on in a delivery buffer of the allocator that the connection chose.
#pragma once

#include "filters/common/feed_queue.h"
#include "libs/dshow/source.h"

namespace filters {

class QueuedSourcePin : public dshow::CSourceStream {
public:
    // `alwaysSyncPoint` marks every delivered sample as one.
    QueuedSourcePin(HRESULT* result, dshow::CSource* filter, const wchar_t* name, bool alwaysSyncPoint)
        : CSourceStream(nullptr, result, filter, name), alwaysSyncPoint_(alwaysSyncPoint) {}

    HRESULT STDMETHODCALLTYPE Notify(IBaseFilter*, Quality) override { return S_OK; }

protected:
    virtual SampleQueue& Samples() = 0;
    // After each delivery, with its result; what it gives ends the worker when the delivery failed.
    virtual HRESULT Delivered(IMediaSample*, HRESULT result) { return result; }

    HRESULT FillBuffer(IMediaSample*) override { return E_FAIL; }
    // Until the filter stops.
    HRESULT DoBufferProcessingLoop() override;

private:
    const bool alwaysSyncPoint_;
};

}  // namespace filters
