#include "converter/render_ahead.h"

#include <algorithm>

namespace converter {
namespace {

constexpr int64_t kBytesAhead = 112 << 20;
constexpr int kFewestFramesAhead = 4;
constexpr int kMostFramesAhead = 25;
constexpr int kMostWorkers = 8;

constexpr size_t kPrerollFrames = 6;
constexpr DWORD kPrerollWaitMs = 150;

// A frame's stamp is fixed when it is taken, so a longer lead would follow the sound more slowly.
constexpr int64_t kLeadUs = 100'000;
// An earlier frame that is still being rendered is waited for until then.
constexpr int64_t kShortestLeadUs = 10'000;
constexpr int64_t kClockCheckUs = 20'000;

// An effect's abort check takes no argument, so it finds its run by its thread.
thread_local const std::atomic<bool>* stopOfThread = nullptr;

int IsThreadStopping() {
    return stopOfThread && *stopOfThread;
}

int CapacityFor(SIZE size) {
    const int64_t frames = kBytesAhead / (int64_t{size.cx} * size.cy * 4);
    return static_cast<int>(std::clamp<int64_t>(frames, kFewestFramesAhead, kMostFramesAhead));
}

}  // namespace

RenderAhead::RenderAhead(const Program& program, PlayClock& clock, int start, int length,
                         RenderRequest request)
    : program_(program),
      clock_(clock),
      start_(start),
      length_(length),
      request_(request),
      capacity_(CapacityFor(request.size)),
      workerCount_(std::clamp(win::ProcessorCount(), 1, std::min(kMostWorkers, capacity_ / 2))) {
    request_.isAborted = IsThreadStopping;
    try {
        while (std::ssize(workers_) < workerCount_)
            workers_.emplace_back([this] { Work(); }, THREAD_PRIORITY_BELOW_NORMAL);
    } catch (const std::bad_alloc&) {
        Stop();
        throw;
    }
}

void RenderAhead::Stop() {
    const win::Guard guard(lock_);
    stopping_ = true;
    roomMade_.NotifyAll();
    frameFinished_.NotifyAll();
}

void RenderAhead::Refresh() {
    const win::Guard guard(lock_);
    next_ = lastTaken_ + 1;
    roomMade_.NotifyAll();
}

void RenderAhead::Work() {
    stopOfThread = &stopping_;
    while (const std::optional<int> index = Claim()) {
        const int64_t beganUs = win::NowUs();
        Picture picture;
        try {
            picture = program_.Render(start_ + *index, request_);
        } catch (const std::exception&) {
            // The frame is left out like a late one.
        }
        Finish(*index, std::move(picture), win::NowUs() - beganUs);
    }
}

// What is ready from `next_` on dates from before a Refresh, and does not count.
bool RenderAhead::HasRoom() const {
    return std::distance(ready_.begin(), ready_.lower_bound(next_)) + std::ssize(underWay_) < capacity_;
}

std::optional<int> RenderAhead::Claim() {
    const win::Guard guard(lock_);
    roomMade_.Wait(guard, [this] { return stopping_ || (next_ < length_ && HasRoom()); });
    if (stopping_) return std::nullopt;

    int index = next_;
    int64_t stride = 1;
    if (clock_.IsRunning()) {
        // The cheapest of the last few, so that one hiccup leaves nothing out.
        const int64_t costUs = std::ranges::min(recentCostsUs_);
        index = std::max({index, lastTaken_ + 1, clock_.FrameAt(clock_.ElapsedUs() + costUs)});
        stride += clock_.FrameAt(costUs / workerCount_);
    }
    // The last frame stays on the screen, so it is never left out.
    const int last = length_ - 1;
    index = std::min(index, last);
    next_ = index == last ? length_ : static_cast<int>(std::min<int64_t>(index + stride, last));
    underWay_.insert(index);
    return index;
}

void RenderAhead::Finish(int index, Picture picture, int64_t costUs) {
    const win::Guard guard(lock_);
    underWay_.erase(underWay_.find(index));
    if (picture && index > lastTaken_) ready_[index] = std::move(picture);
    recentCostsUs_[finishedCount_++ % recentCostsUs_.size()] = costUs;
    frameFinished_.NotifyAll();
}

std::optional<RenderedFrame> RenderAhead::TakeFirst() {
    const win::Guard guard(lock_);
    frameFinished_.Wait(guard, [this] {
        return finishedCount_ > 0 &&
               (ready_.empty() || underWay_.empty() || *underWay_.begin() > ready_.begin()->first);
    });
    const size_t wanted =
        std::min<size_t>({kPrerollFrames, static_cast<size_t>(capacity_), static_cast<size_t>(length_)});
    frameFinished_.Wait(
        guard, [&] { return ready_.size() >= wanted; }, kPrerollWaitMs);
    if (ready_.empty()) return std::nullopt;
    return TakeFirstReady();
}

std::optional<RenderedFrame> RenderAhead::TakeNext() {
    const win::Guard guard(lock_);
    while (!stopping_) {
        const int64_t waitUs = ready_.empty() ? kClockCheckUs : WaitForFirstReadyUs(clock_.ElapsedUs());
        if (waitUs <= 0) return TakeFirstReady();
        const size_t finished = finishedCount_;
        frameFinished_.Wait(
            guard, [&] { return stopping_ || finishedCount_ != finished; },
            static_cast<DWORD>(std::min(waitUs, kClockCheckUs) / 1000 + 1));
    }
    return std::nullopt;
}

// Drops the frames that a later one has overtaken.
int64_t RenderAhead::WaitForFirstReadyUs(int64_t nowUs) {
    while (ready_.size() > 1 && clock_.TimeOf(std::next(ready_.begin())->first) <= nowUs)
        ready_.erase(ready_.begin());
    const int first = ready_.begin()->first;
    const auto awaited = underWay_.upper_bound(lastTaken_);
    const bool awaitsEarlier = awaited != underWay_.end() && *awaited < first;
    return clock_.TimeOf(first) - (awaitsEarlier ? kShortestLeadUs : kLeadUs) - nowUs;
}

RenderedFrame RenderAhead::TakeFirstReady() {
    auto node = ready_.extract(ready_.begin());
    lastTaken_ = node.key();
    roomMade_.NotifyAll();
    return {node.key(), std::move(node.mapped())};
}

}  // namespace converter
