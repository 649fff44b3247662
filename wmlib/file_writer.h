// Writes a file through a DirectShow graph built for it: push sources into the AVI multiplexer (straight,
// through a compressor, or through the DV encoder and DV multiplexer) and the file writer, or into the
// Windows Media writer. The multiplexer and the codec filters stay in the graph from file to file.
#pragma once

#include <dshow.h>

#include <string>
#include <vector>

#include "libs/win/com.h"
#include "wmlib/filters/push_source.h"
#include "wmlib/include/wmlib.h"

namespace wmlib {

class WMLib_FileWriter {
public:
    // Throws a message text when it cannot make the graph, the multiplexer, the file writer or the lists.
    WMLib_FileWriter();
    WMLib_FileWriter(const WMLib_FileWriter&) = delete;
    WMLib_FileWriter& operator=(const WMLib_FileWriter&) = delete;
    ~WMLib_FileWriter();

    unsigned VideoCodecCount() const { return static_cast<unsigned>(video_.size()); }
    unsigned AudioCodecCount() const { return static_cast<unsigned>(audio_.size()); }
    char* VideoCodecName(unsigned index);
    char* AudioCodecName(unsigned index);
    void SelectVideoCodec(unsigned index) { videoIndex_ = index; }
    void SelectAudioCodec(unsigned index) { audioIndex_ = index; }
    unsigned VideoCodec() const { return videoIndex_; }
    unsigned AudioCodec() const { return audioIndex_; }
    bool CanConfigureVideoCodec();
    void ConfigureVideoCodec(HWND parent, const char* caption);
    bool CanConfigureAudioCodec();
    void ConfigureAudioCodec(HWND parent, const char* caption);
    void ConfigureMultiplexer(HWND parent, const char* caption);
    const char* PreferredFileExtension(bool video, bool audio, unsigned videoCodec,
                                       unsigned audioCodec) const;

    bool OpenFile(const char* fileName, const WMLib_FileInfo* info);
    unsigned char* AllocateVideoBuffer();
    void ReleaseVideoBuffer();
    bool AddAudioSamples(const void* buffer, unsigned sampleFrames);
    WMLib_FileInfo WritingInfo() const { return info_; }
    void CloseFile();
    char* FileName() { return open_ ? name_.data() : nullptr; }

private:
    enum class Kind { Uncompressed, DvInterleaved, WindowsMedia, Compressor };
    struct Codec {
        std::string name;
        Kind kind;
        win::ComPtr<IBaseFilter> filter;
    };

    void ListCodecs(REFCLSID category, std::vector<Codec>& list, bool video);
    bool IsWindowsMedia(const std::vector<Codec>& list, unsigned index) const;
    // The filter whose settings the selection shows: index 4 stands for the "DV Video Encoder" entry.
    IBaseFilter* ConfigurableVideoFilter() const;
    IBaseFilter* ConfigurableAudioFilter() const;
    bool BuildAviGraph();
    bool BuildWindowsMediaGraph();
    bool AddSource(DirectShowOutput*& source, const wchar_t* name);
    bool Add(IBaseFilter* filter, const wchar_t* name);
    bool Run();

    win::ComApartment apartment_;
    std::string name_;
    bool open_ = false;
    WMLib_FileInfo info_;
    std::vector<Codec> video_, audio_;
    unsigned videoIndex_ = 0, audioIndex_ = 0;
    unsigned dvEncoderIndex_ = 0;  // 0 when there is no "DV Video Encoder": index 4 then falls to UYVY

    win::ComPtr<IGraphBuilder> graph_;
    win::ComPtr<IMediaControl> control_;
    win::ComPtr<IMediaFilter> mediaFilter_;
    win::ComPtr<IMediaEvent> event_;
    win::ComPtr<IBaseFilter> asfWriter_;
    win::ComPtr<IFileSinkFilter> asfSink_;
    win::ComPtr<IBaseFilter> aviMux_;
    win::ComPtr<IBaseFilter> fileWriter_;
    win::ComPtr<IFileSinkFilter> fileSink_;
    win::ComPtr<IBaseFilter> videoCompressor_, audioCompressor_, dvMux_;
    DirectShowOutput* videoSource_ = nullptr;  // one reference each while a file with that stream is open
    DirectShowOutput* audioSource_ = nullptr;
    bool running_ = false;
};

}  // namespace wmlib
