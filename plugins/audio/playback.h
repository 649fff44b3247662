// One run of playback: a thread that keeps the sound output a second ahead of what is heard.
#pragma once

#include "libs/render/media_blocks.h"
#include "plugins/audio/meter.h"
#include "plugins/audio/wave_out.h"

namespace audio {

class Playback : win::Pinned {
public:
    // At most `count` frames from a position on; an empty block for a failure. Called on the feeding thread.
    using Renderer = std::function<render::AudioBlock(int position, int count)>;

    Playback(const media::PcmLayout& layout, int start, int end, Renderer render);
    ~Playback() { Stop(); }

    bool IsOpen() const { return static_cast<bool>(feeder_); }
    // Returns when enough is queued to start; false when that failed.
    bool Prefill();
    void Start();
    // What went wrong during the run or at its end, if anything.
    TextId Stop();

    // Answers as AVFILE_GetPositionPlaying does.
    int GetPosition(int32_t& position);
    // Of what is being heard; nothing before the start and after the end.
    std::optional<Levels> SoundingLevels();

private:
    // Frames of the range heard by now; nothing when the device cannot tell.
    std::optional<int64_t> Heard();
    void ReportProgress(std::optional<int64_t> played);
    void Feed();
    bool WaitForRoom();
    TextId FeedChunk();
    bool IsRunning() const { return !stopping_ && failure_ == Text::None; }

    const media::PcmLayout layout_;
    const int start_;
    const int end_;
    const int chunkFrames_;
    const Renderer render_;

    win::Lock lock_;  // guards all that follows
    win::Condition progressed_;
    WaveOut output_;
    int submitted_;  // written by the feeder alone
    bool started_ = false;
    bool stopping_ = false;
    int64_t heard_ = 0;      // at the last reading of the device's counter that moved
    int64_t heardAtUs_ = 0;  // when that was; the start until then
    TextId failure_ = Text::None;
    win::Thread feeder_;
};

}  // namespace audio
