#include "filters/common/feed_queue.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace filters {

SampleQueue::SampleQueue(int capacity, int threshold) : capacity_(capacity), threshold_(threshold) {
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
    if (count + 1 >= threshold_) ResetReady();
    if (count + 1 >= capacity_) space_.Reset();
    return S_OK;
}

HRESULT SampleQueue::Get(IMediaSample** sample) {
    const win::Guard guard(lock_);
    if (samples_.empty()) return E_FAIL;
    *sample = samples_.front();
    samples_.pop_front();
    space_.Set();
    if (ready_ && static_cast<int>(samples_.size()) < threshold_) SetEvent(ready_);
    return S_OK;
}

void SampleQueue::Flush() {
    std::deque<IMediaSample*> dropped;
    {
        const win::Guard guard(lock_);
        dropped.swap(samples_);
    }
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
    if (referenced_) delete this;
    return 0;
}

HRESULT FeedAllocator::ReleaseBuffer(IMediaSample* sample) {
    if (!sample) return E_INVALIDARG;
    auto* own = static_cast<dshow::CMediaSample*>(sample);
    FreeBlock(own->Buffer());
    delete own;
    return S_OK;
}

IMediaSample* FeedAllocator::MakeSample(const wchar_t* name, BYTE* block, LONG length) {
    auto* sample = new (std::nothrow) dshow::CMediaSample(name, this, nullptr, block, length);
    if (!sample) {
        FreeBlock(block);
        return nullptr;
    }
    sample->AddRef();
    return sample;
}

BYTE* CommitBlock(size_t bytes) {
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
    std::memset(target, 0, room);
    std::memcpy(target, source, length);
    to->SetActualDataLength(length);
}

}  // namespace filters
