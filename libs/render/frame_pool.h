// Recycles frame buffers, so that rendering does not have the system map and zero megabytes for each frame.
// Any thread; every module that links this has a pool of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace render {

// A block on loan from the pool, holding whatever its last user left in it.
class FrameBuffer {
public:
    FrameBuffer() = default;
    explicit FrameBuffer(std::size_t size);  // empty when memory has run out

    explicit operator bool() const { return bytes_ != nullptr; }
    std::uint8_t* Data() const { return bytes_.get(); }
    std::size_t Size() const { return bytes_ ? bytes_.get_deleter().size : 0; }  // at least what was asked

private:
    struct ReturnToPool {
        std::size_t size;
        void operator()(std::uint8_t* bytes) const;
    };
    std::unique_ptr<std::uint8_t, ReturnToPool> bytes_;
};

// Frees the blocks that are not on loan.
void FreeIdleFrameBuffers();

}  // namespace render
