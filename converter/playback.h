// One run of playback, which has the sink to itself. Without a sink it only keeps time, so that the sound
// plays while no monitor is open.
#pragma once

#include <deque>

#include "converter/dv_sound.h"
#include "converter/open_sink.h"
#include "converter/render_ahead.h"

namespace converter {

class Playback : win::Pinned {
public:
    // `length` is at least 1.
    Playback(const Program& program, OpenSink* sink, int start, int length);
    ~Playback() { Stop(); }

    // Returns when the first frame waits in the sink.
    bool Queue();
    bool Start();
    // Lets go of the sink. Answers the picture that is left on it; null when none was shown.
    Picture Stop();
    // Carries on with another sink, or with none.
    void ChangeSink(OpenSink* sink);

    // The playlist's frame that is due; End() once the last one has had its time. It never goes back.
    int Position();
    int End() const { return start_ + length_; }

    // The program has changed.
    void Refresh();

private:
    bool StartSink();
    void Feed(int64_t sinkStartUs);
    void ForgetReplaced();

    const Program& program_;
    OpenSink* sink_;
    const int start_;
    const int length_;
    int reached_ = 0;
    PlayClock clock_;
    std::optional<RenderAhead> ahead_;
    std::deque<RenderedFrame> sent_;  // the frame on the output, then those waiting in the sink
    std::optional<DvSound> sound_;
    win::Thread feeder_;
};

}  // namespace converter
