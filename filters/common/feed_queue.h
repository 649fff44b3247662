// What the two push sources share: a short queue of samples between the feeder's thread and the pin's
// worker, and samples over VirtualAlloc blocks that are freed with their last reference.
#pragma once

#include <deque>

#include "libs/dshow/sample.h"

namespace filters {

// A FIFO of sample references. The space event is manual-reset and signalled while the queue is below its
// capacity; the optional ready event is signalled while fewer than `threshold` samples wait.
class SampleQueue {
public:
    SampleQueue(int capacity, int threshold);
    ~SampleQueue();

    void SetReadyEvent(HANDLE ready) { ready_ = ready; }
    HANDLE SpaceEvent() const { return space_.Get(); }
    void ResetReady() const;

    // E_PENDING when full; otherwise the queue takes a reference.
    HRESULT Put(IMediaSample* sample);
    // E_FAIL when empty; otherwise hands the oldest sample's reference to the caller.
    HRESULT Get(IMediaSample** sample);
    void Flush();
    int Count();

private:
    const int capacity_, threshold_;
    win::Lock lock_;
    std::deque<IMediaSample*> samples_;
    win::Event space_{win::Event::Mode::ManualReset};
    HANDLE ready_ = nullptr;
};

// Owns the push sources' samples. Its reference count is a single flag, and it answers no interface: it is
// never handed to a graph. Releasing a sample frees the sample's block.
class FeedAllocator : public dshow::CBaseAllocator {
public:
    FeedAllocator(const wchar_t* name, HRESULT* result);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE Commit() override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE Decommit() override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE GetBuffer(IMediaSample**, REFERENCE_TIME*, REFERENCE_TIME*, DWORD) override {
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ReleaseBuffer(IMediaSample* sample) override;

    // A sample over a VirtualAlloc block that becomes the sample's; null when memory runs out (the block is
    // then freed).
    IMediaSample* MakeSample(const wchar_t* name, BYTE* block, LONG length);

protected:
    void Free() override {}

private:
    bool referenced_ = false;
};

// A VirtualAlloc block of `bytes`, or null.
BYTE* CommitBlock(size_t bytes);
void FreeBlock(void* block);

// Copies times, flags, media times and data into a delivery buffer, never past its size.
void CopySample(IMediaSample* from, IMediaSample* to, bool alwaysSyncPoint);

}  // namespace filters
