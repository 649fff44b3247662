/*
 * Writes AVI and Windows Media files through a single filter graph that lives as long as the
 * writer. Construction makes the graph, the file writers and the AVI multiplexer and lists the
 * codecs; an index into those lists then selects how the next file is built. OpenFile adds sources
 * and connects them through any compressor to the writer, but the graph starts only with the first
 * request for a frame buffer or the first sound. CloseFile ends the streams, waits for the writing
 * and strips the graph for the next file. The class at the end forwards to this writer.
 */
#include "wmlib/file_writer.h"

#include <olectl.h>

#include <cmath>
#include <new>

#include "wmlib/graph_tools.h"

namespace wmlib {
namespace {

// The place that ListCodecs gives the interleaved DV entry: the four uncompressed formats take 0
// to 3. Adding or moving an entry there means changing this too.
constexpr unsigned kDvInterleavedIndex = 4;
constexpr unsigned kCurrentSelection = 0xFFFFFFFF;
// How long closing waits for the graph to write what it was given.
constexpr long kCompletionWaitMs = 10'000;

std::wstring Wide(const char* text) {
    wchar_t wide[MAX_PATH] = {};
    if (text) MultiByteToWideChar(CP_ACP, 0, text, -1, wide, MAX_PATH);
    // A conversion that does not fit may fill the buffer without a terminator, so the last place
    // is always ended by hand. A null text gives an empty string.
    wide[MAX_PATH - 1] = 0;
    return wide;
}

// A failure shows only as a null pointer, which the callers test.
template <typename Interface>
win::ComPtr<Interface> Create(REFCLSID clsid, REFIID id) {
    win::ComPtr<Interface> object;
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, id,
                     reinterpret_cast<void**>(object.GetAddressOf()));
    return object;
}

// QueryFilterInfo adds a reference to the graph that it reports, which is given back here once the
// pointers have been compared. A filter in no graph reports null.
bool IsInGraph(IBaseFilter* filter, IGraphBuilder* graph) {
    FILTER_INFO info{};
    if (FAILED(filter->QueryFilterInfo(&info))) return false;
    const bool inGraph = info.pGraph == graph;
    if (info.pGraph) info.pGraph->Release();
    return inGraph;
}

// S_OK from the query means that the old-style compressor dialog exists; any other answer falls
// through to the property pages. Configure tries the two in the same order, so what this promises
// is what it shows.
bool CanConfigure(IBaseFilter* filter) {
    if (!filter) return false;
    win::ComPtr<IAMVfwCompressDialogs> dialogs;
    if (SUCCEEDED(filter->QueryInterface(IID_IAMVfwCompressDialogs,
                                         reinterpret_cast<void**>(dialogs.GetAddressOf()))) &&
        dialogs->ShowDialog(VfwCompressDialog_QueryConfig, nullptr) == S_OK)
        return true;
    win::ComPtr<ISpecifyPropertyPages> pages;
    return SUCCEEDED(
        filter->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(pages.GetAddressOf())));
}

void ShowPropertyPages(IBaseFilter* filter, HWND parent, const char* caption) {
    win::ComPtr<ISpecifyPropertyPages> specify;
    CAUUID pages{};
    if (FAILED(filter->QueryInterface(IID_ISpecifyPropertyPages,
                                      reinterpret_cast<void**>(specify.GetAddressOf()))) ||
        FAILED(specify->GetPages(&pages)))
        return;
    IUnknown* object = filter;
    OleCreatePropertyFrame(parent, 0, 0, Wide(caption).c_str(), 1, &object, pages.cElems, pages.pElems, 0, 0,
                           nullptr);
    // GetPages allocates the array of page identifiers and leaves it to the caller to free, after
    // the frame has used it.
    CoTaskMemFree(pages.pElems);
}

void Configure(IBaseFilter* filter, HWND parent, const char* caption) {
    if (!filter) return;
    win::ComPtr<IAMVfwCompressDialogs> dialogs;
    if (SUCCEEDED(filter->QueryInterface(IID_IAMVfwCompressDialogs,
                                         reinterpret_cast<void**>(dialogs.GetAddressOf()))) &&
        dialogs->ShowDialog(VfwCompressDialog_QueryConfig, nullptr) == S_OK) {
        dialogs->ShowDialog(VfwCompressDialog_Config, parent);
        return;
    }
    ShowPropertyPages(filter, parent, caption);
}

}  // namespace

// The order counts: ListCodecs offers the Windows Media entries only if asfWriter_ exists by then,
// and puts audio compressors into graph_. A missing Windows Media writer is therefore no failure,
// while a missing graph, file writer or multiplexer throws a string literal. A throw from here
// skips the destructor, but the members already made release themselves.
WMLib_FileWriter::WMLib_FileWriter() {
    graph_ = Create<IGraphBuilder>(CLSID_FilterGraph, IID_IGraphBuilder);
    control_ = win::Query<IMediaControl>(graph_, IID_IMediaControl);
    mediaFilter_ = win::Query<IMediaFilter>(graph_, IID_IMediaFilter);
    if (!graph_ || !control_ || !mediaFilter_) throw "caanot create the graph builder.";
    event_ = win::Query<IMediaEvent>(graph_, IID_IMediaEvent);
    asfWriter_ = Create<IBaseFilter>(CLSID_WMAsfWriter, IID_IBaseFilter);
    fileWriter_ = Create<IBaseFilter>(CLSID_FileWriter, IID_IBaseFilter);
    fileSink_ = win::Query<IFileSinkFilter>(fileWriter_, IID_IFileSinkFilter);
    if (!fileWriter_ || !fileSink_) throw "caanot create the file writer.";
    ListCodecs(CLSID_VideoCompressorCategory, video_, true);
    ListCodecs(CLSID_AudioCompressorCategory, audio_, false);
    aviMux_ = Create<IBaseFilter>(CLSID_AviDest, IID_IBaseFilter);
    if (!aviMux_) throw "WMLib_FileWriter: Could not create Avi multiplexor (video)";
    if (FAILED(graph_->AddFilter(aviMux_.Get(), L"AVI Mux"))) throw "caanot create pAVIMultiplex.";
    // Asks for the older AVI index as well, for players that read no other.
    if (const auto config = win::Query<IConfigAviMux>(aviMux_, IID_IConfigAviMux))
        config->SetOutputCompatibilityIndex(TRUE);
    // Without interleaving the multiplexer need not hold one stream back to wait for the other.
    if (const auto interleaving = win::Query<IConfigInterleaving>(aviMux_, IID_IConfigInterleaving))
        interleaving->put_Mode(INTERLEAVE_NONE);
}

// CloseFile leaves the multiplexer and the waiting audio compressors in the graph, so they are
// taken out here.
WMLib_FileWriter::~WMLib_FileWriter() {
    CloseFile();
    if (graph_) {
        for (const auto& filter : FiltersOf(graph_.Get())) graph_->RemoveFilter(filter.Get());
    }
}

// The order of entries is a contract, as callers select by index. Video entries 0 to 3 translate
// to pixel formats 1 to 4 in BuildAviGraph, entry 4 is interleaved DV, and audio entry 0 is the
// one that needs no compressor. The system's compressors come after the fixed entries, so their
// indices differ between machines.
void WMLib_FileWriter::ListCodecs(REFCLSID category, std::vector<Codec>& list, bool video) {
    if (video) {
        for (const char* name :
             {"Uncompressed (UYVY)", "Uncompressed (YUY2)", "Uncompressed (BGR24)", "Uncompressed (BGR32)"})
            list.push_back({name, Kind::Uncompressed, nullptr});
        list.push_back({"DV Video with interleaved DV Audio", Kind::DvInterleaved, nullptr});
        if (asfWriter_) list.push_back({"WindowsMedia Video (asf,wmv)", Kind::WindowsMedia, asfWriter_});
    } else {
        list.push_back({"Uncompressed PCM", Kind::Uncompressed, nullptr});
        if (asfWriter_) list.push_back({"WindowsMedia Audio (asf,wmv,wma)", Kind::WindowsMedia, asfWriter_});
    }
    std::vector<NamedFilter> found;
    switch (CategoryFilters(category, found)) {
        case Listing::NoDeviceEnumerator: throw "WMLib_FileWriter: Failed to create the device enumerator.";
        case Listing::NoCategoryEnumerator:
            throw "WMLib_FileWriter: Failed to create the compression enumerator.";
        case Listing::Done: break;
    }
    for (NamedFilter& entry : found) {
        if (entry.name.empty()) continue;
        // The size before the push is the index that this entry is about to get. The name has to
        // be compared first, since the next line moves it away.
        if (video && entry.name == "DV Video Encoder") dvEncoderIndex_ = static_cast<unsigned>(list.size());
        list.push_back({std::move(entry.name), Kind::Compressor, std::move(entry.filter)});
    }
    // The audio compressors wait in the graph, where their settings pages expect them. The Windows Media
    // writer joins it only for a file of its own.
    if (!video) {
        for (const Codec& codec : list)
            if (codec.kind == Kind::Compressor) graph_->AddFilter(codec.filter.Get(), L"Audio Filter");
    }
}

// The pointer leads into the list's own string, so it is not to be freed by the caller. An index
// past the end gives null, which a caller can use to end a listing.
char* WMLib_FileWriter::VideoCodecName(unsigned index) {
    return index < video_.size() ? video_[index].name.data() : nullptr;
}

char* WMLib_FileWriter::AudioCodecName(unsigned index) {
    return index < audio_.size() ? audio_[index].name.data() : nullptr;
}

// An index out of range is simply not Windows Media, so callers need no check of their own.
bool WMLib_FileWriter::IsWindowsMedia(const std::vector<Codec>& list, unsigned index) const {
    return index < list.size() && list[index].kind == Kind::WindowsMedia;
}

// The interleaved entry has no filter of its own, so its settings are those of the DV encoder.
// Uncompressed entries give null, which CanConfigure answers with false and Configure ignores.
IBaseFilter* WMLib_FileWriter::ConfigurableVideoFilter() const {
    const unsigned index = videoIndex_ == kDvInterleavedIndex ? dvEncoderIndex_ : videoIndex_;
    return index < video_.size() ? video_[index].filter.Get() : nullptr;
}

IBaseFilter* WMLib_FileWriter::ConfigurableAudioFilter() const {
    return audioIndex_ < audio_.size() ? audio_[audioIndex_].filter.Get() : nullptr;
}

bool WMLib_FileWriter::CanConfigureVideoCodec() {
    return CanConfigure(ConfigurableVideoFilter());
}

void WMLib_FileWriter::ConfigureVideoCodec(HWND parent, const char* caption) {
    Configure(ConfigurableVideoFilter(), parent, caption);
}

bool WMLib_FileWriter::CanConfigureAudioCodec() {
    return CanConfigure(ConfigurableAudioFilter());
}

void WMLib_FileWriter::ConfigureAudioCodec(HWND parent, const char* caption) {
    Configure(ConfigurableAudioFilter(), parent, caption);
}

void WMLib_FileWriter::ConfigureMultiplexer(HWND parent, const char* caption) {
    if (aviMux_) ShowPropertyPages(aviMux_.Get(), parent, caption);
}

const char* WMLib_FileWriter::PreferredFileExtension(bool video, bool audio, unsigned videoCodec,
                                                     unsigned audioCodec) const {
    // The all-ones index stands for whatever is selected now.
    if (videoCodec == kCurrentSelection) videoCodec = videoIndex_;
    if (audioCodec == kCurrentSelection) audioCodec = audioIndex_;
    // Video decides when there is any; the sound's codec counts only for a file of sound alone.
    // Uncompressed sound thus gets ".avi", as it is written through the AVI multiplexer.
    if (video) return IsWindowsMedia(video_, videoCodec) ? ".wmv" : ".avi";
    if (audio) return IsWindowsMedia(audio_, audioCodec) ? ".wma" : ".avi";
    return ".avi";
}

// Closes the file before, copies the description and picks one of two graphs. The result is true
// only for a graph that is fully connected, though not yet running.
bool WMLib_FileWriter::OpenFile(const char* fileName, const WMLib_FileInfo* info) {
    CloseFile();
    if (!fileName || !info) return false;
    name_ = fileName;
    open_ = true;
    info_ = *info;
    // The counts describe what gets written, not what the caller's source held, so they start from
    // zero. CloseFile looks at them to decide whether waiting is worthwhile.
    info_.m_NoFrames = 0;
    info_.m_VideoDuration = 0;
    info_.m_NoSamples = 0;
    info_.m_AudioDuration = 0;
    info_.m_Rgb32 = 0;
    bool built = false;
    if (!info_.m_Video && !info_.m_Audio) {
        built = false;
    } else if ((info_.m_Audio && !info_.m_Video && IsWindowsMedia(audio_, audioIndex_)) ||
               (info_.m_Video && IsWindowsMedia(video_, videoIndex_))) {
        // Reached by Windows Media video with or without sound, and by Windows Media sound alone.
        // With video, the audio selection is not consulted: the same writer takes the sound.
        built = BuildWindowsMediaGraph();
    } else if (info_.m_Audio && IsWindowsMedia(audio_, audioIndex_)) {
        // Windows Media sound beside any other video is refused, since the AVI graph has no place
        // for that writer.
        built = false;
    } else {
        // Interleaved DV needs pictures. The selection itself is changed, so it also holds for
        // later files.
        if (info_.m_Audio && !info_.m_Video && videoIndex_ == kDvInterleavedIndex) videoIndex_ = 0;
        built = BuildAviGraph();
    }
    // The builders return at the first failure without tidying up; this takes down whatever they
    // had added.
    if (!built) CloseFile();
    return built;
}

// Audio compressors may already wait in the graph while video compressors do not, so being there
// counts as success just as being added does.
bool WMLib_FileWriter::Add(IBaseFilter* filter, const wchar_t* name) {
    return filter && (IsInGraph(filter, graph_.Get()) || SUCCEEDED(graph_->AddFilter(filter, name)));
}

// The member receives the source and its reference before anything else can fail, so that
// CloseFile releases it in every case.
bool WMLib_FileWriter::AddSource(DirectShowOutput*& source, const wchar_t* name) {
    HRESULT made = S_OK;
    source = new (std::nothrow) DirectShowOutput(nullptr, &made);
    if (!source) return false;
    source->AddRef();
    return SUCCEEDED(made) && SUCCEEDED(graph_->AddFilter(source, name));
}

// Builds source, optional compressor, AVI multiplexer and file writer, in that order for each
// stream. With interleaved DV the sound joins the picture in a DV multiplexer, whose single output
// goes on to the AVI multiplexer.
bool WMLib_FileWriter::BuildAviGraph() {
    if (videoIndex_ >= video_.size() || audioIndex_ >= audio_.size()) return false;
    if (FAILED(graph_->AddFilter(fileWriter_.Get(), L"AVI Writer")) ||
        FAILED(fileSink_->SetFileName(Wide(name_.c_str()).c_str(), nullptr)))
        return false;
    const bool interleaved = videoIndex_ == kDvInterleavedIndex && info_.m_Audio;
    // Interleaved DV without sound turns into the plain DV encoder. With the encoder at 9,
    // selection 4 gives index 4 and encoder 9 with sound, but 9 for both without; any other
    // selection is used unchanged.
    const unsigned index =
        videoIndex_ == kDvInterleavedIndex && !info_.m_Audio ? dvEncoderIndex_ : videoIndex_;
    const unsigned encoderIndex = interleaved ? dvEncoderIndex_ : index;
    if (encoderIndex == dvEncoderIndex_ && video_[encoderIndex].filter) {
        // The encoder's standard follows the frames, also where the DV multiplexer takes its output.
        if (const auto dv = win::Query<IDVEnc>(video_[encoderIndex].filter, IID_IDVEnc)) {
            // The line lies halfway between the two heights, at 528: 576 doubled is 1152 and above
            // 1056, so PAL, while 480 doubled is 960, so NTSC. The height may be negative, hence
            // the absolute value.
            const bool pal = std::abs(info_.m_Height) * 2 > 576 + 480;
            dv->put_IFormatResolution(pal ? DVENCODERVIDEOFORMAT_PAL : DVENCODERVIDEOFORMAT_NTSC,
                                      DVENCODERFORMAT_DVSD, DVENCODERRESOLUTION_720x480, FALSE, nullptr);
        }
    }
    IBaseFilter* videoTarget = aviMux_.Get();
    if (info_.m_Video) {
        if (!AddSource(videoSource_, L"Video Source Filter")) return false;
        if (index < kDvInterleavedIndex) {
            // Here the codec index replaces the caller's pixel format: entry 0 gives 1, entry 3
            // gives 4. The names in ListCodecs must keep the order of those values.
            info_.m_PixelFormat = static_cast<uint8_t>(index + 1);
        } else {
            videoCompressor_ = video_[encoderIndex].filter;
            if (!videoCompressor_ || !Add(videoCompressor_.Get(), L"Compressor")) return false;
            videoTarget = videoCompressor_.Get();
        }
        // The input side is connected before the compressor's output, because such filters
        // commonly settle their output types only once they know their input.
        if (!NegotiateVideo(graph_.Get(), *videoSource_, videoTarget, info_)) return false;
        if (interleaved) {
            dvMux_ = Create<IBaseFilter>(CLSID_DVMux, IID_IBaseFilter);
            if (!dvMux_ || FAILED(graph_->AddFilter(dvMux_.Get(), L"DV Mux")) ||
                FAILED(SpecialConnect(graph_.Get(), videoCompressor_.Get(), dvMux_.Get())) ||
                FAILED(SpecialConnect(graph_.Get(), dvMux_.Get(), aviMux_.Get())))
                return false;
        } else if (videoCompressor_ &&
                   FAILED(SpecialConnect(graph_.Get(), videoCompressor_.Get(), aviMux_.Get()))) {
            return false;
        }
    }
    if (info_.m_Audio) {
        if (!AddSource(audioSource_, L"Audio Source Filter")) return false;
        audioSource_->Stream().SetupAudioInformation(info_.m_SampleRate, info_.m_BitsPerSample,
                                                     info_.m_NoChannels);
        IBaseFilter* audioTarget = aviMux_.Get();
        // Sound goes into the DV multiplexer as it is, whatever audio codec is selected. Otherwise
        // entry 0 goes straight to the AVI multiplexer, and any other through its compressor.
        if (interleaved) {
            audioTarget = dvMux_.Get();
        } else if (audioIndex_ != 0) {
            audioCompressor_ = audio_[audioIndex_].filter;
            if (!audioCompressor_ || !Add(audioCompressor_.Get(), L"Audio Source Filter")) return false;
            audioTarget = audioCompressor_.Get();
        }
        if (FAILED(SpecialConnect(graph_.Get(), audioSource_, audioTarget))) return false;
        if (audioCompressor_ && FAILED(SpecialConnect(graph_.Get(), audioCompressor_.Get(), aviMux_.Get())))
            return false;
    }
    // The file writer is connected last, when the multiplexer has all its inputs.
    if (FAILED(SpecialConnect(graph_.Get(), aviMux_.Get(), fileWriter_.Get()))) return false;
    // Only a graph that is ready to write replaces what the name held.
    DeleteFileA(name_.c_str());
    running_ = false;
    return true;
}

// The Windows Media writer compresses and multiplexes by itself, so the sources connect straight
// to it. A writer without a file sink throws, while other failures return false and leave the
// tidying to OpenFile.
bool WMLib_FileWriter::BuildWindowsMediaGraph() {
    asfSink_ = win::Query<IFileSinkFilter>(asfWriter_, IID_IFileSinkFilter);
    if (!asfSink_) throw "Cannot create ASF writer";
    if (FAILED(graph_->AddFilter(asfWriter_.Get(), L"ASF Writer")) ||
        FAILED(asfSink_->SetFileName(Wide(name_.c_str()).c_str(), nullptr)))
        return false;
    if (info_.m_Video) {
        if (!AddSource(videoSource_, L"Video Source Filter") ||
            !NegotiateVideo(graph_.Get(), *videoSource_, asfWriter_.Get(), info_))
            return false;
    }
    if (info_.m_Audio) {
        if (!AddSource(audioSource_, L"Audio Source Filter")) return false;
        audioSource_->Stream().SetupAudioInformation(info_.m_SampleRate, info_.m_BitsPerSample,
                                                     info_.m_NoChannels);
        if (FAILED(SpecialConnect(graph_.Get(), audioSource_, asfWriter_.Get()))) return false;
    }
    DeleteFileA(name_.c_str());
    running_ = false;
    return true;
}

// Called before each frame buffer and each run of sound, so it must cost nothing once the graph
// runs. After a failed start running_ stays false, and the next call tries again.
bool WMLib_FileWriter::Run() {
    if (running_) return true;
    running_ = SUCCEEDED(control_->Run());
    // A graph that failed to run may have started some of its filters' threads: stop them all.
    if (!running_) control_->Stop();
    return running_;
}

unsigned char* WMLib_FileWriter::AllocateVideoBuffer() {
    if (!videoSource_) return nullptr;
    // The graph must run before the wait, since it is the streaming thread that asks the source
    // for a packet.
    Run();
    IMediaSample* packet = videoSource_->Stream().WaitForPacket();
    BYTE* bytes = nullptr;
    return packet && SUCCEEDED(packet->GetPointer(&bytes)) ? bytes : nullptr;
}

// Sends the packet that AllocateVideoBuffer handed out, so the two are called in turn.
void WMLib_FileWriter::ReleaseVideoBuffer() {
    if (videoSource_) DeliverFrame(videoSource_->Stream(), info_);
}

bool WMLib_FileWriter::AddAudioSamples(const void* buffer, unsigned sampleFrames) {
    if (!audioSource_) return false;
    Run();
    return DeliverSound(audioSource_->Stream(), info_, buffer, sampleFrames);
}

// Does no harm when nothing is open, which OpenFile and the destructor rely on. Streams are ended
// first so that the multiplexer can finish the file; stopping at once would cut off what is still
// on its way.
void WMLib_FileWriter::CloseFile() {
    if (running_) {
        if (videoSource_) videoSource_->Stream().SignalEndOfStream();
        if (audioSource_) audioSource_->Stream().SignalEndOfStream();
        long code = 0;
        // A graph that got no data may never report completion, and waiting for it would cost the
        // full ten seconds.
        if (event_ && (info_.m_NoFrames > 0 || info_.m_NoSamples > 0))
            event_->WaitForCompletion(kCompletionWaitMs, &code);
        control_->Stop();
        running_ = false;
    }
    // These leave the graph but, apart from the sources, are not destroyed: the writers stay in
    // their members and the compressors in the codec lists. An audio compressor used for this file
    // leaves as well, and Add puts it back when it is next needed.
    for (IBaseFilter* filter : {asfWriter_.Get(), fileWriter_.Get(), static_cast<IBaseFilter*>(videoSource_),
                                static_cast<IBaseFilter*>(audioSource_), videoCompressor_.Get(),
                                audioCompressor_.Get(), dvMux_.Get()}) {
        if (filter && IsInGraph(filter, graph_.Get())) graph_->RemoveFilter(filter);
    }
    // The AVI multiplexer stays in the graph for the next file, so its pins must be free again.
    for (const auto& filter : FiltersOf(graph_.Get())) {
        for (const auto& pin : PinsOf(filter.Get())) graph_->Disconnect(pin.Get());
    }
    // Released only after the graph has stopped and let them go. The null keeps a later
    // AllocateVideoBuffer or AddAudioSamples from reaching a source that is gone.
    for (DirectShowOutput** source : {&videoSource_, &audioSource_}) {
        if (*source) (*source)->Release();
        *source = nullptr;
    }
    videoCompressor_.Reset();
    audioCompressor_.Reset();
    dvMux_.Reset();
    asfSink_.Reset();
    name_.clear();
    open_ = false;
    info_ = WMLib_FileInfo();
}

}  // namespace wmlib

using wmlib::WMLib_FileWriter;

// nothrow covers only the allocation: the string literals thrown by the writer's constructor pass
// through to the caller.
WMLibWriter::WMLibWriter() : writer_(new (std::nothrow) WMLib_FileWriter) {
    if (!writer_) throw "Could not create the file writer";
}

WMLibWriter::~WMLibWriter() {
    delete writer_;
}

unsigned WMLibWriter::GetNoVideoCodecs() {
    return writer_->VideoCodecCount();
}

unsigned WMLibWriter::GetNoAudioCodecs() {
    return writer_->AudioCodecCount();
}

char* WMLibWriter::GetVideoCodecName(unsigned index) {
    return writer_->VideoCodecName(index);
}

char* WMLibWriter::GetAudioCodecName(unsigned index) {
    return writer_->AudioCodecName(index);
}

void WMLibWriter::SelectVideoCodec(unsigned index) {
    writer_->SelectVideoCodec(index);
}

void WMLibWriter::SelectAudioCodec(unsigned index) {
    writer_->SelectAudioCodec(index);
}

unsigned WMLibWriter::GetVideoCodec() {
    return writer_->VideoCodec();
}

unsigned WMLibWriter::GetAudioCodec() {
    return writer_->AudioCodec();
}

bool WMLibWriter::CanConfigureVideoCodec() {
    return writer_->CanConfigureVideoCodec();
}

// The window comes as a plain pointer and must be an HWND.
void WMLibWriter::ConfigureVideoCodec(void* parentWindow, const char* caption) {
    writer_->ConfigureVideoCodec(static_cast<HWND>(parentWindow), caption);
}

bool WMLibWriter::CanConfigureAudioCodec() {
    return writer_->CanConfigureAudioCodec();
}

void WMLibWriter::ConfigureAudioCodec(void* parentWindow, const char* caption) {
    writer_->ConfigureAudioCodec(static_cast<HWND>(parentWindow), caption);
}

void WMLibWriter::ConfigureMultiplexer(void* parentWindow, const char* caption) {
    writer_->ConfigureMultiplexer(static_cast<HWND>(parentWindow), caption);
}

const char* WMLibWriter::GetPreferredFileExtension(bool video, bool audio, unsigned videoCodec,
                                                   unsigned audioCodec) {
    return writer_->PreferredFileExtension(video, audio, videoCodec, audioCodec);
}

// The description is copied, so the caller may change or drop it afterwards.
bool WMLibWriter::OpenFile(const char* fileName, WMLib_FileInfo* info) {
    return writer_->OpenFile(fileName, info);
}

unsigned char* WMLibWriter::AllocateVideoBuffer() {
    return writer_->AllocateVideoBuffer();
}

// The pointer is ignored, as the source's stream keeps track of its packet.
void WMLibWriter::ReleaseVideoBuffer(unsigned char*) {
    writer_->ReleaseVideoBuffer();
}

bool WMLibWriter::AddAudioSamples(void* buffer, unsigned sampleFrames) {
    return writer_->AddAudioSamples(buffer, sampleFrames);
}

WMLib_FileInfo WMLibWriter::GetWritingInfo() {
    return writer_->WritingInfo();
}

void WMLibWriter::CloseFile() {
    writer_->CloseFile();
}

char* WMLibWriter::GetFileName() {
    return writer_->FileName();
}
