/*
 * Tracks frame buffers by address as they move between a free set, an in-use set and a queue
 * sorted by time, while blocks_ owns the memory until the pool is destroyed. GetEmptyBuffer makes
 * buffers on demand up to count_, and that limit drops when an allocation fails. The public
 * methods that touch the sets take the lock themselves; Free and MakeBuffer rely on their caller
 * for it.
 */
#include "plugins/dv/dvoutput/frame_pool.h"

#include <algorithm>
#include <cstring>

#include "callback/include/texts.h"
#include "callback/texts/common.h"
#include "callback/texts/video_output.h"
#include "libs/media/picture.h"

namespace dv {
namespace {

constexpr size_t kAlignment = 512;
constexpr uint8_t kGrey = 0x80;
constexpr uint64_t kPalFrameBytes = 720 * 576 * 4;

uint64_t FreeMemoryBytes() {
    MEMORYSTATUSEX status{.dwLength = sizeof status};
    // When the query fails, free memory is taken to be about 4 GB, so the pool is still made.
    return GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : UINT32_MAX;
}

}  // namespace

// Spends at most four fifths of the free memory, counted in PAL frames of 1,658,880 bytes. With
// 10,000,000 bytes free, 8,000,000 may be used, so 10 wanted buffers become 4. The INT32_MAX bound
// keeps the cast in range.
int AffordableBufferCount(int wanted, uint64_t freeBytes) {
    const uint64_t affordable = std::min<uint64_t>(freeBytes / 5 * 4 / kPalFrameBytes, INT32_MAX);
    return std::max(std::min(wanted, static_cast<int>(affordable)), 1);
}

// A refused size or a failed first buffer leaves count_ at 0, which is what IsValid tests.
CDVFramePool::CDVFramePool(int width, int height, int wantedCount) {
    if (!media::IsSanePictureSize(width, height)) return;
    bufferSize_ = static_cast<uint32_t>(width) * height * 4 + 4;
    count_ = AffordableBufferCount(wantedCount, FreeMemoryBytes());
    // The first buffer is made at once: without it the sink is of no use.
    if (void* first = MakeBuffer()) {
        Free(first);
    } else {
        TellOutOfMemory();
    }
}

void CDVFramePool::TellOutOfMemory() {
    MyMessageBox(Text::OutOfMemory, MyLoadString(Text::DirectDrawPlayerCaption), "", kWarningBox);
}

// Under the lock. Null, and no more buffers made, when memory has run out.
void* CDVFramePool::MakeBuffer() {
    try {
        // The extra 512 bytes leave room to move the start up to the next aligned address.
        size_t space = bufferSize_ + kAlignment;
        auto block = std::make_unique_for_overwrite<uint8_t[]>(space);
        void* buffer = block.get();
        std::memset(buffer, kGrey, space);
        blocks_.push_back(std::move(block));
        return std::align(kAlignment, bufferSize_, buffer, space);
    } catch (const std::bad_alloc&) {
        count_ = static_cast<int>(blocks_.size());
        return nullptr;
    }
}

void CDVFramePool::Free(void* buffer) {
    free_.insert(buffer);
    if (free_.size() == 1) freeEvent_.Set();
}

void* CDVFramePool::GetEmptyBuffer() {
    void* buffer = nullptr;
    bool outOfMemory = false;
    {
        const win::Guard guard(lock_);
        if (!free_.empty()) {
            buffer = free_.extract(free_.begin()).value();
        } else if (std::ssize(blocks_) < count_) {
            outOfMemory = !(buffer = MakeBuffer());
        }
        // The event stays set while buffers can still be made, so that a waiter comes and has one
        // made. With a count of 3, it is reset when the third is taken.
        if (free_.empty() && std::ssize(blocks_) >= count_) freeEvent_.Reset();
    }
    // Told after the lock is released, so that other threads can return buffers while the box is
    // open.
    if (outOfMemory) TellOutOfMemory();
    return buffer;
}

void CDVFramePool::ReturnEmptyBuffer(void* buffer) {
    const win::Guard guard(lock_);
    Free(buffer);
}

void CDVFramePool::AddInUse(void* buffer) {
    const win::Guard guard(lock_);
    inUse_.insert(buffer);
}

bool CDVFramePool::TakeInUse(void* buffer) {
    const win::Guard guard(lock_);
    return inUse_.erase(buffer) != 0;
}

void CDVFramePool::ReclaimInUse() {
    const win::Guard guard(lock_);
    for (void* buffer : std::exchange(inUse_, {})) Free(buffer);
}

void CDVFramePool::AddFullBuffer(const SinkBufferStruct& frame) {
    const win::Guard guard(lock_);
    // Frames of equal time are both kept, since the address is part of the key.
    full_.try_emplace({frame.TimeUs, frame.Buffer}, frame);
}

bool CDVFramePool::IsFullEmpty() {
    const win::Guard guard(lock_);
    return full_.empty();
}

std::optional<SinkBufferStruct> CDVFramePool::TakeNextFull() {
    const win::Guard guard(lock_);
    if (full_.empty()) return std::nullopt;
    return full_.extract(full_.begin()).mapped();
}

int64_t CDVFramePool::PeekNextTime() {
    const win::Guard guard(lock_);
    return full_.empty() ? kNoFrameTime : full_.begin()->second.TimeUs;
}

// Takes the lock anew for each frame, so frames queued by another thread meanwhile are discarded
// too.
int CDVFramePool::DiscardFull() {
    int count = 0;
    while (const auto frame = TakeNextFull()) {
        count += !IsLaterField(*frame);
        ReturnEmptyBuffer(frame->Buffer);
    }
    return count;
}

}  // namespace dv
