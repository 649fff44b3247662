/*
 * Lends out idle blocks again before turning to malloc. The size that a block was allocated with
 * travels in its FrameBuffer's deleter, so destroying the buffer returns both to the pool. One
 * mutex guards the idle list and its byte total, which must change together.
 */
#include "libs/render/frame_pool.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace render {
namespace {

// Beyond this the longest unused blocks go, so that a change of frame size leaves nothing behind for good.
constexpr std::size_t kMaxIdleBytes = 128u << 20;

struct Block {
    std::uint8_t* bytes;
    std::size_t size;
};

class Pool {
public:
    ~Pool() { Trim(0); }

    // The block returned last is the likeliest to be in the cache still.
    Block Take(std::size_t size) {
        const std::lock_guard lock(mutex_);
        const auto found = std::find_if(idle_.rbegin(), idle_.rend(), [size](const Block& block) {
            // A block of up to about twice the request will do: 4 MB may take an idle 8 MB, but
            // not 9 MB.
            return block.size >= size && block.size / 2 <= size;
        });
        if (found == idle_.rend()) return {static_cast<std::uint8_t*>(std::malloc(size)), size};
        const Block block = *found;
        // base() of a reverse iterator points one element further on, hence the step.
        idle_.erase(std::next(found).base());
        idleBytes_ -= block.size;
        return block;
    }

    void Return(Block block) {
        {
            const std::lock_guard lock(mutex_);
            idle_.push_back(block);
            idleBytes_ += block.size;
        }
        // Trim locks the mutex itself, so the scope above must have released it.
        Trim(kMaxIdleBytes);
    }

    void Trim(std::size_t limit) {
        const std::lock_guard lock(mutex_);
        while (idleBytes_ > limit) {
            std::free(idle_.front().bytes);
            idleBytes_ -= idle_.front().size;
            idle_.erase(idle_.begin());
        }
    }

private:
    std::mutex mutex_;
    std::vector<Block> idle_;
    std::size_t idleBytes_ = 0;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

}  // namespace

FrameBuffer::FrameBuffer(std::size_t size) {
    // malloc(0) may give null, which would look like exhausted memory.
    const Block block = ThePool().Take(std::max<std::size_t>(size, 1));
    bytes_ = {block.bytes, ReturnToPool{block.size}};
}

void FrameBuffer::ReturnToPool::operator()(std::uint8_t* bytes) const {
    ThePool().Return({bytes, size});
}

void FreeIdleFrameBuffers() {
    ThePool().Trim(0);
}

}  // namespace render
