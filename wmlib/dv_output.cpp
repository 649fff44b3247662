// Plays out to a DV device: two push sources, the DV encoder and the DV multiplexer into the first video
// device whose name holds "DV", built and run at construction, run without a clock so that the encoder,
// the multiplexer and the device set the pace.
#include <dshow.h>

#include <new>

#include "wmlib/filters/push_source.h"
#include "wmlib/graph_tools.h"
#include "wmlib/include/wmlib.h"

namespace wmlib {
namespace {

// {13AA3650-BB6F-11D0-AFB9-00AA00B67A42}
constexpr CLSID kSystemDvEncoder = {
    0x13aa3650, 0xbb6f, 0x11d0, {0xaf, 0xb9, 0x00, 0xaa, 0x00, 0xb6, 0x7a, 0x42}};

// Rate over scale is the frame rate: 30000 / 1200 = 25 for PAL and 30000 / 1001, about 29.97, for
// NTSC. The description's constructor zeroes everything, so without sound the audio fields stay
// zero.
WMLib_FileInfo Description(bool pal, bool audio) {
    WMLib_FileInfo info;
    info.m_Video = true;
    info.m_Width = 720;
    info.m_Height = pal ? 576 : 480;
    info.m_Rate = 30000;
    info.m_Scale = pal ? 1200 : 1001;
    info.m_PixelFormat = WMLib_Uyvy;
    info.m_StandardHeight = 1;
    info.m_FieldOrder = pal ? 1 : 0;
    info.m_Audio = audio;
    if (audio) {
        info.m_SampleRate = 48000;
        info.m_NoChannels = 2;
        info.m_BitsPerSample = 16;
    }
    return info;
}

// The first reference is taken before `made` is looked at, so that a half-made source can be
// undone with Release. The caller gets null or a source on which it owns one reference.
DirectShowOutput* NewSource() {
    HRESULT made = S_OK;
    auto* source = new (std::nothrow) DirectShowOutput(nullptr, &made);
    if (source) source->AddRef();
    if (source && FAILED(made)) {
        source->Release();
        return nullptr;
    }
    return source;
}

}  // namespace

// The apartment stands first so that COM is entered before the pointers below it are filled and
// left only after they are gone. `error` stays true until Build has succeeded, and the destructor
// reads it to tell whether the graph ever ran.
struct WMLib_DVOutput_Data {
    WMLib_DVOutput_Data(bool pal, bool audio, const GUID* encoderClass);
    ~WMLib_DVOutput_Data();
    bool Build(bool pal, const GUID& encoderClass);

    win::ComApartment apartment;
    win::ComPtr<IGraphBuilder> graph;
    win::ComPtr<IMediaControl> control;
    win::ComPtr<IBaseFilter> encoder, mux, device;
    DirectShowOutput* video = nullptr;  // one reference each
    DirectShowOutput* audio = nullptr;
    bool error = true;
    WMLib_FileInfo info;
};

WMLib_DVOutput_Data::WMLib_DVOutput_Data(bool pal, bool withAudio, const GUID* encoderClass)
    : info(Description(pal, withAudio)) {
    error = !Build(pal, encoderClass ? *encoderClass : kSystemDvEncoder);
}

// Each early return leaves what was made so far in the members, and the destructor takes it apart.
// Both sources are made and added even without sound; the audio source then just stays
// unconnected.
bool WMLib_DVOutput_Data::Build(bool pal, const GUID& encoderClass) {
    const auto create = [](REFCLSID clsid, REFIID id, void** object) {
        return SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, id, object));
    };
    if (!create(CLSID_FilterGraph, IID_IGraphBuilder, reinterpret_cast<void**>(graph.GetAddressOf())) ||
        !create(encoderClass, IID_IBaseFilter, reinterpret_cast<void**>(encoder.GetAddressOf())) ||
        !create(CLSID_DVMux, IID_IBaseFilter, reinterpret_cast<void**>(mux.GetAddressOf())))
        return false;
    video = NewSource();
    audio = NewSource();
    if (!video || !audio) return false;
    std::vector<NamedFilter> devices;
    CategoryFilters(CLSID_VideoInputDeviceCategory, devices);
    // The first match wins and the search minds case: "DV Camcorder" matches, "dv camcorder" does
    // not. The filter is moved out of the list, which releases the others when it goes.
    for (NamedFilter& candidate : devices) {
        if (candidate.name.find("DV") != std::string::npos) {
            device = std::move(candidate.filter);
            break;
        }
    }
    if (!device) {
        DebugOutput("WMLib_DVOutput: no DV device\n");
        return false;
    }
    if (FAILED(graph->AddFilter(encoder.Get(), L"DV Encoder"))) return false;
    // The standard is set before the encoder is connected, so that its types fit the frames
    // described in `info`. An encoder without this interface is used as it stands.
    if (const auto dv = win::Query<IDVEnc>(encoder, IID_IDVEnc))
        dv->put_IFormatResolution(pal ? DVENCODERVIDEOFORMAT_PAL : DVENCODERVIDEOFORMAT_NTSC,
                                  DVENCODERFORMAT_DVSD, DVENCODERRESOLUTION_720x480, FALSE, nullptr);
    if (FAILED(graph->AddFilter(mux.Get(), L"DV Mux")) ||
        FAILED(graph->AddFilter(device.Get(), L"DV Output")) ||
        FAILED(graph->AddFilter(video, L"Video Source")) || FAILED(graph->AddFilter(audio, L"Audio Source")))
        return false;
    // Connections follow the stream: source to encoder, sound to multiplexer, encoder to
    // multiplexer, and the device last, when the multiplexer's inputs are in place.
    if (!NegotiateVideo(graph.Get(), *video, encoder.Get(), info)) return false;
    if (info.m_Audio) {
        audio->Stream().SetupAudioInformation(info.m_SampleRate, info.m_BitsPerSample, info.m_NoChannels);
        if (FAILED(SpecialConnect(graph.Get(), audio, mux.Get()))) return false;
    }
    if (FAILED(SpecialConnect(graph.Get(), encoder.Get(), mux.Get())) ||
        FAILED(SpecialConnect(graph.Get(), mux.Get(), device.Get())))
        return false;
    control = win::Query<IMediaControl>(graph, IID_IMediaControl);
    if (!control) return false;
    // This has to come before Run, since a graph that was never told otherwise picks a default
    // clock when it starts.
    if (const auto filter = win::Query<IMediaFilter>(graph, IID_IMediaFilter)) filter->SetSyncSource(nullptr);
    // Run may answer S_FALSE while filters are still getting ready; that counts as started here.
    if (SUCCEEDED(control->Run())) return true;
    control->Stop();
    return false;
}

// The order matters: end the streams, stop the graph, take the filters out, and only then drop the
// references. It also copes with a Build that stopped halfway, where any of the members may be
// null.
WMLib_DVOutput_Data::~WMLib_DVOutput_Data() {
    if (!error) {
        // Each answer waits for the stream's next request; a graph that asks no more lets it go in time.
        video->Stream().SignalEndOfStream();
        if (info.m_Audio) audio->Stream().SignalEndOfStream();
    }
    if (control && FAILED(control->Stop())) {
        // Streaming threads may still run in filters that a release would destroy.
        DebugOutput("WMLib_DVOutput: the graph did not stop\n");
        error = true;
        // Detach gives the pointers up without a Release, so the graph and its filters outlive
        // this object. The two sources keep their reference too, as the return skips their
        // Release.
        graph.Detach();
        control.Detach();
        encoder.Detach();
        mux.Detach();
        device.Detach();
        return;
    }
    if (graph) {
        for (const auto& filter : FiltersOf(graph.Get())) graph->RemoveFilter(filter.Get());
    }
    control.Reset();
    encoder.Reset();
    mux.Reset();
    device.Reset();
    if (video) video->Release();
    if (audio) audio->Release();
    graph.Reset();
}

}  // namespace wmlib

using wmlib::WMLib_DVOutput_Data;

// A failed Build still leaves data_ set, so GetInfo goes on answering; only a failed allocation
// leaves it null. Both count as an error.
WMLib_DVOutput::WMLib_DVOutput(bool pal, bool audio, const GUID* encoderClass)
    : data_(new (std::nothrow) WMLib_DVOutput_Data(pal, audio, encoderClass)),
      error_(!data_ || data_->error) {}

WMLib_DVOutput::~WMLib_DVOutput() {
    delete data_;
}

WMLib_FileInfo& WMLib_DVOutput::GetInfo() {
    // A reference must refer to something, so all outputs without data share this one empty
    // description.
    static WMLib_FileInfo none;
    return data_ ? data_->info : none;
}

bool WMLib_DVOutput::Error() {
    return !data_ || data_->error;
}

// The bytes belong to the stream's media sample, not to the caller, who fills them and then calls
// ReleaseVideoBuffer to send them on. Null means that there is no frame to fill.
unsigned char* WMLib_DVOutput::AllocateVideoBuffer() {
    if (!data_ || !data_->video || data_->error) return nullptr;
    IMediaSample* packet = data_->video->Stream().WaitForPacket();
    BYTE* bytes = nullptr;
    return packet && SUCCEEDED(packet->GetPointer(&bytes)) ? bytes : nullptr;
}

// The pointer is not needed: the stream itself knows the packet that it handed out last.
void WMLib_DVOutput::ReleaseVideoBuffer(unsigned char*) {
    if (data_ && data_->video) wmlib::DeliverFrame(data_->video->Stream(), data_->info);
}

bool WMLib_DVOutput::AddAudioSamples(void* buffer, unsigned sampleFrames) {
    if (!data_) return true;
    if (!data_->audio || data_->error) return false;
    // An empty run succeeds at once, also without sound, and never waits for the stream.
    if (sampleFrames == 0) return true;
    // Without sound the source is not connected: no request would ever come.
    if (!data_->info.m_Audio) return false;
    return wmlib::DeliverSound(data_->audio->Stream(), data_->info, buffer, sampleFrames);
}
