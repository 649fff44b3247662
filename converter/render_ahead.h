// Renders the frames of a run on several threads, ahead of the clock. When they can't keep up it leaves
// frames out, evenly, so that those it does render are still in time.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "converter/play_clock.h"
#include "converter/program.h"

namespace converter {

struct RenderedFrame {
    int index = 0;  // from the start of the run
    Picture picture;
};

class RenderAhead : win::Pinned {
public:
    RenderAhead(const Program& program, PlayClock& clock, int start, int length, RenderRequest request);
    ~RenderAhead() { Stop(); }

    // The first frame, once a few more are ready or on their way. Nothing when memory has run out.
    std::optional<RenderedFrame> TakeFirst();
    // Waits until a frame is nearly due. Nothing after Stop.
    std::optional<RenderedFrame> TakeNext();

    // The program has changed. What is ready is rendered again, and is shown only if that comes too late.
    void Refresh();
    void Stop();

private:
    void Work();
    std::optional<int> Claim();
    void Finish(int index, Picture picture, int64_t costUs);
    bool HasRoom() const;
    int64_t WaitForFirstReadyUs(int64_t nowUs);
    RenderedFrame TakeFirstReady();

    const Program& program_;
    PlayClock& clock_;
    const int start_;
    const int length_;
    RenderRequest request_;
    const int capacity_;  // frames that may be ready or under way
    const int workerCount_;

    std::atomic<bool> stopping_ = false;
    win::Lock lock_;  // guards all that follows
    win::Condition roomMade_;
    win::Condition frameFinished_;
    std::map<int, Picture> ready_;
    std::multiset<int> underWay_;
    int next_ = 0;
    int lastTaken_ = -1;
    std::array<int64_t, 3> recentCostsUs_{};
    size_t finishedCount_ = 0;

    std::vector<win::Thread> workers_;
};

}  // namespace converter
