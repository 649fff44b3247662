// The buffers in which frames travel from the producer to the display. Each goes round: free, in use by the
// producer, full and queued by its time, taken by the display, free again. A buffer is made when it is
// first wanted, so that a sink opened only to be described costs no frame memory. Any thread.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "libs/win/sync.h"
#include "pluginhost/include/sink.h"

namespace dv {

inline constexpr int64_t kNoFrameTime = -2;

// The second field of a stacked frame, queued again once its first field was taken.
inline bool IsLaterField(const SinkBufferStruct& frame) {
    constexpr uint32_t kSecondStackedField = ImageFlag::kStacked | ImageFlag::kSecondField;
    return (frame.Format.Flags & kSecondStackedField) == kSecondStackedField;
}

// How many of the buffers wanted a pool takes when that much memory is free; at least 1.
int AffordableBufferCount(int wanted, uint64_t freeBytes);

class CDVFramePool : win::Pinned {
public:
    // Tells the user when memory runs out, then or when a buffer is made.
    CDVFramePool(int width, int height, int wantedCount);

    bool IsValid() const { return count_ > 0; }
    int Count() const { return count_; }
    // Four bytes a pixel, and four more.
    uint32_t BufferSize() const { return bufferSize_; }
    // Signalled while a buffer is free.
    HANDLE FreeBufferEvent() const { return freeEvent_.Get(); }

    // Null when none is free.
    void* GetEmptyBuffer();
    void ReturnEmptyBuffer(void* buffer);

    void AddInUse(void* buffer);
    // False when the producer does not have that buffer.
    bool TakeInUse(void* buffer);
    void ReclaimInUse();

    void AddFullBuffer(const SinkBufferStruct& frame);
    bool IsFullEmpty();
    // The earliest frame, which is the caller's until it is queued again or its buffer returned.
    std::optional<SinkBufferStruct> TakeNextFull();
    int64_t PeekNextTime();
    // Answers how many frames it freed of which nothing had been taken.
    int DiscardFull();

private:
    void Free(void* buffer);
    void* MakeBuffer();
    static void TellOutOfMemory();

    int count_ = 0;
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
    uint32_t bufferSize_ = 0;
    win::Event freeEvent_{win::Event::Mode::ManualReset};

    win::Lock lock_;  // guards the blocks too
    std::set<void*> free_;
    std::set<void*> inUse_;
    std::map<std::pair<int64_t, void*>, SinkBufferStruct> full_;  // by time, then address
};

}  // namespace dv
