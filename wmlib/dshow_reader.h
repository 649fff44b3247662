// Reads any file that DirectShow plays: a graph from the file's source to two sample-holding renderers,
// run without a clock, answers requests for the frame at a time and for runs of audio samples.
#pragma once

#include <dshow.h>

#include <string>
#include <vector>

#include "libs/win/com.h"
#include "libs/win/sync.h"
#include "wmlib/filters/renderer_filter.h"
#include "wmlib/include/wmlib.h"
#include "wmlib/path_lock.h"

namespace wmlib {

class WindowsMediaAVFile {
public:
    WindowsMediaAVFile(const char* fileName, bool noVideo, bool noAudio, const uint8_t* formats,
                       unsigned formatCount, unsigned dvScale);
    WindowsMediaAVFile(const WindowsMediaAVFile&) = delete;
    WindowsMediaAVFile& operator=(const WindowsMediaAVFile&) = delete;
    ~WindowsMediaAVFile();

    bool Error() const { return error_; }
    const WMLib_FileInfo& GetInfo() const { return info_; }
    const char* GetFileName() const { return name_.c_str(); }

    void AddStart();
    void ReleaseStart();
    unsigned char* LoadVideoFrame(int64_t position, int64_t rate, int64_t scale);
    void ReleaseVideoFrame(unsigned char* frame);
    bool LoadAudioSamples(void* buffer, unsigned first, unsigned count);

private:
    bool BuildFilterGraph();
    bool Connect(IPin* rendererPin);
    bool Run();
    void SetDvScale();
    bool SeekToPosition(int64_t time, int64_t sample);
    void ReleaseHeld();
    // Lets the renderer's held sample go, for the next.
    void ReadOn(WMLib_RendererFilter* renderer);
    // Waits for a sample of `wanted`; meanwhile gives back what the other renderer holds when its path is
    // idle, so that a source that interleaves the streams on one thread goes on.
    bool WaitForSample(WMLib_RendererFilter* wanted, bool mayReleaseOther = true);
    void AddStartRaw();
    void ReleaseStartRaw();
    // The held audio sample that holds sample `first`, or null.
    IMediaSample* FindAudioSample(unsigned first, int64_t* firstSample, int64_t* endSample);

    std::string name_;
    std::vector<uint8_t> formats_;
    bool noVideo_, noAudio_;
    unsigned dvScale_;
    bool error_ = true;
    bool asfSource_ = false;
    int startCount_ = 0;
    WMLib_FileInfo info_;
    unsigned frameBytes_ = 1;

    win::ComPtr<IGraphBuilder> graph_;
    win::ComPtr<IMediaSeeking> seeking_;
    win::ComPtr<IMediaFilter> mediaFilter_;
    win::ComPtr<IMediaControl> control_;
    win::ComPtr<IBaseFilter> source_;
    WMLib_RendererFilter* video_ = nullptr;  // each with one reference held
    WMLib_RendererFilter* audio_ = nullptr;
    bool videoConnected_ = false, audioConnected_ = false;
    bool dvDecoder_ = false;

    win::Mutex startLock_;
    win::Mutex audioLock_;
    PathLock videoLock_{false};  // held from a returned frame until its release
};

}  // namespace wmlib
