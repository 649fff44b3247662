/*
 * Passes media samples from a feeder to a consumer and looks after the memory behind them. The
 * feeder fills a block from CopyBlock, wraps it with MakeSample and puts it in a SampleQueue; the
 * consumer takes it with Get and copies it out with CopySample. The last release of a sample leads
 * to ReleaseBuffer, which returns the block to the BlockCache or frees it. The allocator must
 * therefore outlive its samples. The queue and the cache each have a lock of their own.
 */
#include "filters/common/feed_queue.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace filters {

SampleQueue::SampleQueue(int capacity, int threshold) : capacity_(capacity), threshold_(threshold) {
    // An empty queue has room, so the event starts signalled.
    space_.Set();
}

SampleQueue::~SampleQueue() {
    Flush();
}

void SampleQueue::ResetReady() const {
    if (ready_) ResetEvent(ready_);
}

HRESULT SampleQueue::Put(IMediaSample* sample) {
    const win::Guard guard(lock_);
    const int count = static_cast<int>(samples_.size());
    if (count >= capacity_) return E_PENDING;
    sample->AddRef();
    samples_.push_back(sample);
    // With a threshold of 2, the second sample turns the ready event off, and the Get that leaves
    // one sample turns it on again.
    if (count + 1 == threshold_) ResetReady();
    if (count + 1 == capacity_) space_.Reset();
    return S_OK;
}

HRESULT SampleQueue::Get(IMediaSample** sample) {
    const win::Guard guard(lock_);
    if (samples_.empty()) return E_FAIL;
    const int count = static_cast<int>(samples_.size());
    *sample = samples_.front();
    samples_.pop_front();
    // Each event call is a trip to Wine's server: only the changes are told.
    if (count == capacity_) space_.Set();
    if (ready_ && count == threshold_) SetEvent(ready_);
    return S_OK;
}

bool SampleQueue::IsFull() {
    const win::Guard guard(lock_);
    return static_cast<int>(samples_.size()) >= capacity_;
}

void SampleQueue::Flush() {
    std::deque<IMediaSample*> dropped;
    {
        const win::Guard guard(lock_);
        dropped.swap(samples_);
    }
    // Released outside the lock, because a last release runs the allocator's code.
    for (IMediaSample* sample : dropped) sample->Release();
    space_.Set();
    if (ready_) SetEvent(ready_);
}

int SampleQueue::Count() {
    const win::Guard guard(lock_);
    return static_cast<int>(samples_.size());
}

FeedAllocator::FeedAllocator(const wchar_t* name, HRESULT* result) : CBaseAllocator(name, nullptr, result) {}

HRESULT FeedAllocator::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_FAIL;
}

ULONG FeedAllocator::AddRef() {
    if (referenced_) return 0;
    referenced_ = true;
    return 1;
}

ULONG FeedAllocator::Release() {
    // References do not add up: the first Release deletes the allocator, however many AddRef calls
    // came before it.
    if (referenced_) delete this;
    return 0;
}

HRESULT FeedAllocator::ReleaseBuffer(IMediaSample* sample) {
    if (!sample) return E_INVALIDARG;
    // The cast holds only for samples that MakeSample built.
    auto* own = static_cast<dshow::CMediaSample*>(sample);
    if (!copies_.Give(own->Buffer())) FreeBlock(own->Buffer());
    delete own;
    return S_OK;
}

BYTE* FeedAllocator::CopyBlock(size_t bytes) {
    return copies_.Take(bytes);
}

BlockCache::~BlockCache() {
    // sizes_ lists the idle blocks too, so a pass over idle_ would free them twice. Blocks still
    // out are freed as well.
    for (const auto& [block, bytes] : sizes_) FreeBlock(block);
}

BYTE* BlockCache::Take(size_t bytes) {
    {
        const win::Guard guard(lock_);
        // Only an exact match in size is reused, and a reused block still holds its old bytes.
        const auto idle = std::ranges::find_if(idle_, [&](BYTE* block) { return sizes_[block] == bytes; });
        if (idle != idle_.end()) {
            BYTE* block = *idle;
            idle_.erase(idle);
            return block;
        }
    }
    BYTE* block = CommitBlock(bytes);
    if (!block) return nullptr;
    const win::Guard guard(lock_);
    sizes_[block] = bytes;
    return block;
}

bool BlockCache::Give(void* given) {
    auto* block = static_cast<BYTE*>(given);
    const win::Guard guard(lock_);
    if (!sizes_.contains(block)) return false;
    if (idle_.size() < kIdleBlocks) {
        idle_.push_back(block);
    } else {
        // Forgotten and freed under one hold of the lock: VirtualAlloc may give the same address
        // to another Take at once, and a later erase would remove the new entry.
        sizes_.erase(block);
        FreeBlock(block);
    }
    return true;
}

IMediaSample* FeedAllocator::MakeSample(const wchar_t* name, BYTE* block, LONG length) {
    auto* sample = new (std::nothrow) dshow::CMediaSample(name, this, nullptr, block, length);
    if (!sample) {
        if (!copies_.Give(block)) FreeBlock(block);
        return nullptr;
    }
    sample->AddRef();
    return sample;
}

BYTE* CommitBlock(size_t bytes) {
    // VirtualAlloc refuses a size of 0, so an empty request asks for one byte.
    return static_cast<BYTE*>(VirtualAlloc(nullptr, std::max<size_t>(bytes, 1), MEM_COMMIT, PAGE_READWRITE));
}

void FreeBlock(void* block) {
    if (block) VirtualFree(block, 0, MEM_RELEASE);
}

void CopySample(IMediaSample* from, IMediaSample* to, bool alwaysSyncPoint) {
    REFERENCE_TIME start = 0, stop = 0;
    if (SUCCEEDED(from->GetTime(&start, &stop))) to->SetTime(&start, &stop);
    if (alwaysSyncPoint || from->IsSyncPoint() == S_OK) to->SetSyncPoint(TRUE);
    if (from->IsDiscontinuity() == S_OK) to->SetDiscontinuity(TRUE);
    if (from->IsPreroll() == S_OK) to->SetPreroll(TRUE);
    LONGLONG mediaStart = 0, mediaStop = 0;
    if (from->GetMediaTime(&mediaStart, &mediaStop) == S_OK) to->SetMediaTime(&mediaStart, &mediaStop);
    BYTE* source = nullptr;
    BYTE* target = nullptr;
    from->GetPointer(&source);
    to->GetPointer(&target);
    const LONG room = to->GetSize();
    const LONG length = std::min(from->GetActualDataLength(), room);
    std::memcpy(target, source, length);
    // With 7680 bytes in a buffer of 768000, the other 760320 are cleared, so nothing from an
    // earlier use remains.
    std::memset(target + length, 0, room - length);
    to->SetActualDataLength(length);
}

}  // namespace filters
