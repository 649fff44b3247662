// The sink that plays the program out to a DV camcorder or deck. Two graphs: the device graph (our push
// sources, the system's DV multiplexer and the device) and the encoder graph for frames that come
// uncompressed. A hidden window rebuilds both when the device goes and comes back.
#pragma once

#include "filters/common/feeds.h"
#include "libs/win/com.h"
#include "libs/win/handle.h"
#include "libs/win/sync.h"
#include "plugins/dv/dvoutput/encoder_graph.h"
#include "plugins/dv/dvoutput/sink_base.h"
#include "plugins/dv/dvoutput/sink_settings.h"

namespace dv {

// Posted to the producer's window: lParam is the sink once its device graph stands, 0 when it goes.
inline constexpr UINT kDeviceGraphMessage = 10212;

// Pauses the device graph, asking again while it is on its way. False when it stops instead, or when it has
// not paused within two seconds.
bool PauseGraph(IMediaFilter& graph);

class __declspec(dllexport) CDVOutput final : public CSinkBase {
public:
    // Check IsValid: a sink whose graphs could not be built must be destroyed.
    explicit CDVOutput(OpenSinkStruct* open);
    ~CDVOutput() override;

    bool IsValid() const { return valid_; }

    bool GetSinkInfo(SinkInfoStruct& info) override;
    bool QueueSink() override { return true; }
    bool StartSink() override;
    bool StopSink() override;
    bool SinkGetEmptyBuffer(SinkBufferStruct& frame) override;
    bool SinkAddFullBuffer(SinkBufferStruct& frame) override;

    bool SinkUsesAudio() const { return usesAudio_; }
    // With a new reference, or null.
    IBaseFilter* FindAudioKFInGraph();
    IBaseFilter* GetDVDevice();

    // The device-connection message shows once a process.
    static bool s_bDeviceErrDisplayed;

    // The device went (false) or came back (true): both graphs are built again.
    void OnDeviceChange(bool back);
    IMediaEventEx* Events() const { return events_.Get(); }

private:
    bool CreateAllFilters();
    void DestroyAllFilters();
    bool BuildDVOutGraph();
    HRESULT AddDeviceFilter();
    // Listens to the device graph's events in place of those of the graph listened to so far.
    void WatchDeviceGraph();
    void PostDeviceGraph(LPARAM sink) const;
    void DrawAbout() const;
    bool Streaming() const { return !reconnecting_ && deviceOk_; }

    OpenSinkStruct open_;
    const HWND window_;
    const DWORD openThread_;
    const bool comEntered_;
    bool valid_ = false;
    bool usesAudio_ = false;
    SinkSettings settings_;
    ImageFormatStruct formats_[2];
    SinkInfoStruct info_;
    win::Event ready_{win::Event::Mode::ManualReset};
    win::Bitmap about_;

    win::ComPtr<IGraphBuilder> graph_;
    win::ComPtr<ICaptureGraphBuilder2> builder_;
    win::ComPtr<IMediaFilter> mediaFilter_;
    win::ComPtr<IMediaControl> control_;
    win::ComPtr<IMediaSeeking> graphSeeking_, muxSeeking_, deviceSeeking_;
    // Of the last device graph that held the device, which may be gone from the sink's graphs.
    win::ComPtr<IMediaEventEx> events_;
    win::ComPtr<IBaseFilter> videoSource_, audioSource_, mux_, device_;
    win::ComPtr<IVideoFeed> deviceFeed_;
    win::ComPtr<IAudioFeed> audioFeed_;
    DVEncoderGraph encoder_;

    win::Mutex sinkLock_;
    std::atomic<bool> deviceOk_ = false;
    std::atomic<bool> reconnecting_ = false;
    bool running_ = false;
    win::OwnedWindow notify_;
};

}  // namespace dv

// The device filter of a DV output sink, with a new reference; null for any other handle.
extern "C" __declspec(dllexport) IBaseFilter* PRIVATE_GetDVDevice(void* handle);
