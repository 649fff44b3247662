// One open DV capture: the device's capture filter in a graph, with a branch per file added (Type 1 or
// Type 2 AVI, video-only AVI, WAV), a preview in the host's window, and a rebuild when the device returns.
#pragma once

#include <dshow.h>

#include <string>

#include "libs/win/com.h"
#include "libs/win/handle.h"
#include "plugins/common/recording.h"
#include "plugins/dv/dvingest/capture_settings.h"

namespace dv {

// Gives `name` the extension `extension` (with its dot): appended when the name has none after its last
// backslash, else put in place of the one it has.
std::string WithExtension(const std::string& name, const std::string& extension);
// Frames or samples at a position of `seconds`.
int64_t CountAt(double seconds, double rate);
// Frames of a picture of that format at a position of `seconds`. A tape of 30/1 is NTSC, which runs at
// 30000/1001.
int64_t FramesAt(double seconds, const ImageFormatStruct& image);

// Runs the capture graph. One that does not run is stopped again, and records nothing: false.
bool RunGraph(IMediaControl& graph);

class CDVRecorder final : public plugin::Recording {
public:
    CDVRecorder(const OpenRecordingStruct& open, CDVIngestSettingsDlg& settings);
    ~CDVRecorder() override;

    bool GetInfo(RecordingInfoStruct& info) override;
    bool EnablePassThrough(const EnablePassThroughStruct& request) override;
    int AddFile(AddRecordingFileStruct& file) override;
    bool RemoveFile(const RemoveRecordingFileStruct& file) override;
    bool Queue() override;
    bool Start() override;
    bool Stop() override;
    int GetPosition(GetPositionStruct& position) override;

    // The device went (false) or came back (true).
    void OnDeviceEvent(bool back);
    // The device that the recorder took is no longer among the system's.
    bool DeviceGone() const;
    IMediaEventEx* Events() const { return events_.Get(); }

private:
    // `tell`: say why when it fails.
    bool BuildBaseGraph(bool tell = true);
    void ReleaseGraph();
    void RemoveDownstream();
    void PauseStoppedDeck() const;
    HRESULT RenderDevicePreview(const GUID& medium);
    bool RenderPreview(const GUID& medium);
    void PlaceVideoWindow();
    void SetPreviewResolution() const;
    HRESULT AddFileWriter(IBaseFilter* source, int sourcePin, const std::string& path);
    win::ComPtr<IBaseFilter> AddAviWriter(const std::string& path);
    bool BuildType1(const std::string& path);
    bool BuildType2(const std::string& path);
    bool BuildVideoOnly(const std::string& path);
    bool BuildAudioOnly(const std::string& path);
    win::ComPtr<IPin> DeviceDvPin() const;
    bool IsNtscTape() const;

    CDVIngestSettingsDlg& settings_;
    const DWORD openThread_;
    const bool comEntered_;
    RecordingInfoStruct info_;
    ImageFormatStruct image_;
    AudioFormatStruct audio_;
    HWND window_ = nullptr;
    RECT windowRect_{};

    win::ComPtr<IGraphBuilder> graph_;
    win::ComPtr<IMediaEventEx> events_;
    win::ComPtr<IVideoWindow> videoWindow_;
    win::ComPtr<IMediaControl> control_;
    win::ComPtr<IMediaSeeking> seeking_;
    win::ComPtr<ICaptureGraphBuilder2> builder_;
    win::ComPtr<IBaseFilter> device_;
    win::ComPtr<IBaseFilter> splitter_, muxer_, decoder_, smartTee_, audioTee_, infiniteTee_, renderer_,
        sound_, dropper_;
    win::ComPtr<IBaseFilter> extraSplitter_;
    win::OwnedWindow notify_;

    bool videoAdded_ = false, audioAdded_ = false, bothAdded_ = false;
    int filesAdded_ = 0;
    int64_t frameLimit_ = 0, sampleLimit_ = 0;
};

}  // namespace dv
