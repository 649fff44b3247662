// The sink that shows the program in a window. A thread of its own shows each queued frame when its time,
// counted from StartSink, has come; it never skips one.
#pragma once

#include "plugins/dv/dvoutput/display_driver.h"
#include "plugins/dv/dvoutput/gdi_display.h"
#include "plugins/dv/dvoutput/sink_base.h"
#include "plugins/dv/dvoutput/sink_settings.h"

namespace dv {

// Frames that reached the screen, and frames freed without being drawn: dropped by the producer for being
// late, replaced by a frame to show at once, or still waiting when the sink stopped.
struct FrameCounts {
    int64_t presented = 0;
    int64_t dropped = 0;
};

// Of every preview sink this process has had.
FrameCounts CountedFrames();

}  // namespace dv

// The module's export of CountedFrames, for measuring playback (exports.cpp).
extern "C" int DVOUTPUT_GetFrameCounts(int64_t* presented, int64_t* dropped);

namespace dv {

class CDDrawSink final : public CSinkBase {
public:
    // Null without a window, formats or memory. A DirectDraw method that can't be had gives way to GDI.
    static std::unique_ptr<CDDrawSink> Open(OpenSinkStruct& request, const DisplayOpener& openDisplay);
    ~CDDrawSink() override;

    bool GetSinkInfo(SinkInfoStruct& info) override;
    bool QueueSink() override;
    bool StartSink() override;
    bool StopSink() override;
    bool SinkGetEmptyBuffer(SinkBufferStruct& frame) override;
    bool SinkAddFullBuffer(SinkBufferStruct& frame) override;

    FrameCounts Counted() const;

private:
    enum class State { Idle, Queued, Running };

    explicit CDDrawSink(const OpenSinkStruct& request);

    void ChooseDisplay(const OpenSinkStruct& request, const SinkSettings& settings,
                       const DisplayOpener& openDisplay);
    void Describe(const OpenSinkStruct& request, const SinkSettings& settings);
    bool Holds(const ImageFormatStruct& format) const;
    void Drop(int frames);
    template <typename Work>
    auto Tallied(Work work);
    void DisplayThread();
    DWORD ShowDueFrame();

    const HWND window_;
    CDVFramePool pool_;
    std::vector<ImageFormatStruct> formats_;
    SinkInfoStruct info_;

    std::atomic<State> state_ = State::Idle;
    win::Lock displayLock_;  // held while the display works, so that no buffer is taken from under it
    std::unique_ptr<DrawDibSink> display_;
    int64_t startUs_ = 0;
    int64_t nextUs_ = kNoFrameTime;
    std::atomic<int64_t> dropped_ = 0;

    std::atomic<bool> closing_ = false;
    win::Event changed_;
    win::Thread thread_;
};

}  // namespace dv
