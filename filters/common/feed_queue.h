// What the two push sources share: a short queue of samples between the feeder's thread and the pin's
// worker, and samples over VirtualAlloc blocks that are freed with their last reference.
#pragma once

#include <deque>
#include <map>
#include <vector>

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
    bool IsFull();

private:
    const int capacity_, threshold_;
    win::Lock lock_;
    std::deque<IMediaSample*> samples_;
    win::Event space_{win::Event::Mode::ManualReset};
    HANDLE ready_ = nullptr;
};

// Keeps a few committed blocks for reuse, so that a frame's copy needs no fresh pages. Only blocks that it
// handed out come back to it.
class BlockCache {
public:
    BlockCache() = default;
    BlockCache(const BlockCache&) = delete;
    BlockCache& operator=(const BlockCache&) = delete;
    ~BlockCache();

    BYTE* Take(size_t bytes);
    // False for a block that is not the cache's.
    bool Give(void* block);

private:
    static constexpr size_t kIdleBlocks = 6;

    win::Lock lock_;
    std::map<BYTE*, size_t> sizes_;  // every block that is the cache's, out or idle
    std::vector<BYTE*> idle_;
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
    // A block for a copy of the feeder's data; it goes back to the allocator's cache with its sample.
    BYTE* CopyBlock(size_t bytes);

protected:
    void Free() override {}

private:
    bool referenced_ = false;
    BlockCache copies_;
};

// A VirtualAlloc block of `bytes`, or null.
BYTE* CommitBlock(size_t bytes);
void FreeBlock(void* block);

// Copies times, flags, media times and data into a delivery buffer, never past its size.
void CopySample(IMediaSample* from, IMediaSample* to, bool alwaysSyncPoint);

}  // namespace filters
