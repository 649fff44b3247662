#include "converter/playback.h"

#include <algorithm>

namespace converter {
namespace {

constexpr DWORD kFirstBufferWaitMs = 1000;

}  // namespace

Playback::Playback(const Program& program, OpenSink* sink, int start, int length)
    : program_(program),
      sink_(sink),
      start_(start),
      length_(length),
      clock_(program.Format().Rate, program.Format().Scale) {}

bool Playback::Queue() {
    if (!sink_) return true;
    ahead_.emplace(program_, clock_, start_, length_,
                   RenderRequest{sink_->PlayingSize(), sink_->Flags() & FieldFlag::kMask});
    std::optional<RenderedFrame> first = ahead_->TakeFirst();
    if (!first || !sink_->Send(*first->picture, 0, 0, kFirstBufferWaitMs)) return false;
    sent_.push_back(std::move(*first));
    return sink_->Queue();
}

bool Playback::Start() {
    if (clock_.IsRunning()) return true;
    clock_.Start();
    return StartSink();
}

bool Playback::StartSink() {
    if (!sink_) return true;
    const int64_t sinkStartUs = win::NowUs();
    if (!sink_->Start()) return false;
    sound_.reset();
    if (sink_->CarriesDvSound())
        sound_.emplace(sink_->Module(), sink_->Handle(), program_.Format().Rate, program_.Format().Scale);
    feeder_ = win::Thread([this, sinkStartUs] { Feed(sinkStartUs); }, THREAD_PRIORITY_HIGHEST);
    return true;
}

Picture Playback::Stop() {
    if (ahead_) ahead_->Stop();
    feeder_.Join();
    if (sink_) std::exchange(sink_, nullptr)->Stop();
    ForgetReplaced();
    Picture last = clock_.IsRunning() && !sent_.empty() ? sent_.front().picture : nullptr;
    sent_.clear();
    ahead_.reset();
    return last;
}

void Playback::ChangeSink(OpenSink* sink) {
    Stop();
    sink_ = sink;
    if (!Queue() || (clock_.IsRunning() && !StartSink())) Stop();
}

int Playback::Position() {
    reached_ = std::clamp(clock_.FrameAt(clock_.ElapsedUs()), reached_, length_);
    return start_ + reached_;
}

void Playback::Refresh() {
    if (ahead_) ahead_->Refresh();
}

void Playback::Feed(int64_t sinkStartUs) {
    int64_t stampUs = 0;
    uint32_t flags = 0;
    const auto send = [&](const Picture& picture, int index) {
        stampUs = std::max(clock_.SystemTimeOf(index) - sinkStartUs, stampUs + 1);
        const int64_t usefulForUs = clock_.TimeOf(index + 1) - clock_.ElapsedUs();
        const auto waitMs = static_cast<DWORD>(std::max<int64_t>(usefulForUs / 1000, 0));
        const bool sent = sink_->Send(*picture, stampUs, flags, waitMs);
        // A sink that had no room has fallen behind, and had better drop its backlog.
        flags = sent ? 0 : SinkBufferFlag::kShowAtOnce;
        return sent;
    };
    // The first frame went to the sink at the queue; its sound goes now.
    int last = sent_.empty() ? -1 : sent_.front().index;
    if (sound_ && last >= 0) sound_->Deliver(start_ + last);
    while (std::optional<RenderedFrame> frame = ahead_->TakeNext()) {
        // With its sound the DV output stamps each frame right after the one before, so a picture left out
        // would shorten the tape's picture against its sound: the one before it is sent again in its place.
        if (sound_ && !sent_.empty()) {
            for (int held = last + 1; held < frame->index; ++held) send(sent_.back().picture, held);
        }
        last = frame->index;
        const bool sent = send(frame->picture, frame->index);
        // A dropped picture still has its sound, so that the sound keeps its length.
        if (sound_) sound_->Deliver(start_ + frame->index);
        if (sent) sent_.push_back(std::move(*frame));
        ForgetReplaced();
    }
    if (sound_ && last == length_ - 1) sound_->End();
}

void Playback::ForgetReplaced() {
    const int due = clock_.FrameAt(clock_.ElapsedUs());
    while (sent_.size() > 1 && sent_[1].index <= due) sent_.pop_front();
}

}  // namespace converter
