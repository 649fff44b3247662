/*
 * Plays a media file through a DirectShow graph that runs without a clock, and hands out single
 * video frames and ranges of PCM audio on demand. Two renderer filters at the end of the graph
 * each keep a sample; a request compares it with the wanted time or sample number, then takes it,
 * reads on or seeks. Both streams share one graph, so a seek for one moves the other. A start
 * count decides when the graph runs. The video lock stays taken from a successful frame load until
 * that frame is released, while audio is copied out under its own lock.
 */
#include "wmlib/dshow_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <tuple>

#include "libs/media/avi_file.h"
#include "wmlib/graph_tools.h"
#include "wmlib/sector_file.h"

namespace wmlib {
namespace {

// Formats beyond this count in the caller's list are ignored.
constexpr size_t kMostFormats = 128;
constexpr int kSeekTries = 100;  // 10 ms apart
constexpr int64_t kSecondStreamWaitMs = 300;

const GUID* SubtypeOf(uint8_t code) {
    switch (code) {
        case WMLib_Uyvy: return &MEDIASUBTYPE_UYVY;
        case WMLib_Yuy2: return &MEDIASUBTYPE_YUY2;
        case WMLib_Rgb24: return &MEDIASUBTYPE_RGB24;
        case WMLib_Rgb32: return &MEDIASUBTYPE_RGB32;
        default: return nullptr;
    }
}

// Looks at the name alone, from its last dot on and without regard to case: "clip.WMV" matches, a
// name without a dot does not.
bool IsWindowsMedia(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = name.substr(dot);
    for (const char* known : {".asf", ".wmv", ".wma", ".wm"}) {
        if (_stricmp(extension.c_str(), known) == 0) return true;
    }
    return false;
}

// The frame rate that an AVI file's first video stream states, as rate and scale. A decoder may give its
// field rate instead.
std::optional<std::pair<uint32_t, uint32_t>> StatedFrameRate(const SectorFile& file) {
    media::AviChunkMap map;
    if (!file || !media::MapAviChunks(file, file.Size(), map)) return std::nullopt;
    const auto avi = media::ReadAviFile(file, map);
    if (!avi) return std::nullopt;
    for (const media::AviStream& stream : avi->streams) {
        const uint32_t type = stream.header.type;
        // An "iavs" stream carries DV video and audio interleaved in one stream, so it counts as
        // video too.
        if (type != media::avi::kVideoStream && type != media::FourCc("iavs")) continue;
        // Both numbers end up as divisors or factors in frame times, so a zero counts as no
        // statement. Later streams are not tried.
        if (stream.header.rate == 0 || stream.header.scale == 0) return std::nullopt;
        return std::pair{stream.header.rate, stream.header.scale};
    }
    return std::nullopt;
}

IPin* PinOf(WMLib_RendererFilter* renderer) {
    return renderer ? renderer->GetPin(0) : nullptr;
}

// The length of the stream that reaches `renderer`, or the graph's where the stream's pin tells none: the
// graph's is that of its longest stream.
LONGLONG StreamDuration(WMLib_RendererFilter* renderer, LONGLONG graphDuration) {
    win::ComPtr<IPin> source;
    LONGLONG duration = 0;
    // The renderer's input pin leads to the output pin upstream, and that pin is asked for the
    // length of its own stream.
    if (IPin* pin = PinOf(renderer); pin && pin->ConnectedTo(&source) == S_OK) {
        const auto seeking = win::Query<IMediaSeeking>(source, IID_IMediaSeeking);
        if (seeking && SUCCEEDED(seeking->GetDuration(&duration)) && duration > 0) return duration;
    }
    return graphDuration;
}

}  // namespace

WindowsMediaAVFile::WindowsMediaAVFile(const char* fileName, bool noVideo, bool noAudio,
                                       const uint8_t* formats, unsigned formatCount, unsigned dvScale)
    : noVideo_(noVideo), noAudio_(noAudio) {
    // The order of the list is the order of preference: the first format that connects is used.
    if (formats && formatCount > 0) {
        formats_.assign(formats, formats + std::min<size_t>(formatCount, kMostFormats));
    } else {
        formats_ = {WMLib_Uyvy, WMLib_Yuy2, WMLib_Rgb24, WMLib_Rgb32};
    }
    dvScale_ = dvScale == 2 || dvScale == 4 || dvScale == 8 ? dvScale : 1;
    CoInitialize(nullptr);
    if (!fileName) return;
    name_ = fileName;
    HRESULT made = S_OK;
    video_ = new (std::nothrow) WMLib_RendererFilter(&made);
    audio_ = new (std::nothrow) WMLib_RendererFilter(&made);
    if (!video_ || !audio_ || FAILED(made)) return;
    // These references are the object's own, apart from those the graph takes when the filters are
    // added. The destructor gives them back last, after the graph is gone.
    video_->AddRef();
    audio_->AddRef();
    if (BuildFilterGraph()) {
        // Building leaves the graph running, which counts as the first start. The first load
        // therefore raises the count to 2 and does not start the graph again.
        startCount_ = 1;
        error_ = false;
    }
}

WindowsMediaAVFile::~WindowsMediaAVFile() {
    // Without an error at least one stream is connected, so ReleaseStart really counts down and
    // the loop ends.
    if (!error_) {
        while (startCount_ > 0) ReleaseStart();
    }
    if (control_) {
        ReleaseHeld();
        control_->Stop();
    }
    if (graph_) {
        for (const auto& filter : FiltersOf(graph_.Get())) graph_->RemoveFilter(filter.Get());
    }
    seeking_.Reset();
    mediaFilter_.Reset();
    control_.Reset();
    source_.Reset();
    graph_.Reset();
    if (video_) video_->Release();
    if (audio_) audio_->Release();
}

// Offers the renderer's pin to the output pins that are still free, until one accepts. The graph's
// own Connect may insert splitters and decoders on the way, so the audio pass can find a pin on a
// filter that the video pass brought in.
bool WindowsMediaAVFile::Connect(IPin* rendererPin) {
    for (const auto& filter : FiltersOf(graph_.Get())) {
        if (filter.Get() == static_cast<IBaseFilter*>(video_) ||
            filter.Get() == static_cast<IBaseFilter*>(audio_))
            continue;
        for (const auto& pin : PinsOf(filter.Get())) {
            win::ComPtr<IPin> other;
            if (!IsOutputPin(pin.Get()) || pin->ConnectedTo(&other) == S_OK) continue;
            if (SUCCEEDED(graph_->Connect(pin.Get(), rendererPin))) return true;
        }
    }
    return false;
}

// Can work only after the video is connected, since that is what brings the decoder into the
// graph. Scale 2 turns a 720x576 picture into 360x288, which also no longer counts as a standard
// height.
void WindowsMediaAVFile::SetDvScale() {
    win::ComPtr<IBaseFilter> decoder;
    if (FAILED(graph_->FindFilterByName(L"DV Video Decoder", &decoder))) return;
    dvDecoder_ = true;
    const auto dv = win::Query<IIPDVDec>(decoder, IID_IIPDVDec);
    const int size = dvScale_ == 2   ? DVRESOLUTION_HALF
                     : dvScale_ == 4 ? DVRESOLUTION_QUARTER
                     : dvScale_ == 8 ? DVRESOLUTION_DC
                                     : DVRESOLUTION_FULL;
    if (dv) dv->put_IPDisplay(size);
}

bool WindowsMediaAVFile::Run() {
    // Cleared before the graph runs, or an end left over from the previous run would end the wait
    // below at once.
    video_->ResetEndOfStreamNotification();
    audio_->ResetEndOfStreamNotification();
    if (FAILED(control_->Run())) return false;
    OAFilterState state;
    control_->GetState(500, &state);
    // The first sample of each stream is kept: it is the one at the new origin. A source that interleaves the
    // streams on one thread holds the second back behind the first, so it gets only a short while.
    std::vector<WMLib_RendererFilter*> waiting;
    if (videoConnected_) waiting.push_back(video_);
    if (audioConnected_) waiting.push_back(audio_);
    const int64_t start = win::NowMs();
    while (!waiting.empty()) {
        std::erase_if(waiting,
                      [](WMLib_RendererFilter* r) { return r->HoldsSample() || r->IsEndOfStream(); });
        const int64_t waited = win::NowMs() - start;
        // The short limit counts from the start of the wait, not from the first arrival. If video
        // comes after 40 ms, audio has until 300 ms; if video comes after 400 ms, the loop ends
        // right away. Running out of time is no failure here, so callers still have to wait for
        // their sample.
        const bool someArrived = waiting.size() < size_t{videoConnected_} + size_t{audioConnected_};
        if (waiting.empty() || waited > int64_t{kSampleWaitMs} ||
            (someArrived && waited > kSecondStreamWaitMs))
            break;
        Sleep(1);
    }
    return true;
}

bool WindowsMediaAVFile::BuildFilterGraph() {
    wchar_t wide[MAX_PATH] = {};
    // Fails if the name with its terminator does not fit into MAX_PATH characters.
    if (!MultiByteToWideChar(CP_ACP, 0, name_.c_str(), -1, wide, MAX_PATH)) return false;
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                reinterpret_cast<void**>(graph_.GetAddressOf())))) {
        return false;
    }
    if (IsWindowsMedia(name_)) {
        if (FAILED(CoCreateInstance(CLSID_WMAsfReader, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                    reinterpret_cast<void**>(source_.GetAddressOf()))) ||
            FAILED(graph_->AddFilter(source_.Get(), L"ASF Reader"))) {
            return false;
        }
        const auto file = win::Query<IFileSourceFilter>(source_, IID_IFileSourceFilter);
        if (!file || FAILED(file->Load(wide, nullptr))) return false;
        asfSource_ = true;
    } else if (FAILED(graph_->AddSourceFilter(wide, wide, &source_))) {
        return false;
    }
    // A renderer must be in the graph before its pin can be connected. An unwanted one stays
    // outside but still exists, so later calls on both renderers need no null test.
    if (!noVideo_) graph_->AddFilter(video_, L"WMLib Video");
    if (!noAudio_) graph_->AddFilter(audio_, L"WMLib Audio");
    // Upstream filters may change the format until the first run is over. After that it is fixed,
    // because the sizes and rates read below must stay true for the samples that follow.
    video_->SetReconnectAllowed(true);
    audio_->SetReconnectAllowed(true);

    if (!noVideo_) {
        for (const uint8_t code : formats_) {
            if (const GUID* subtype = SubtypeOf(code))
                video_->SetPreferredMediaType(MEDIATYPE_Video, *subtype, FORMAT_VideoInfo);
            if (Connect(PinOf(video_))) {
                videoConnected_ = true;
                info_.m_Video = true;
                info_.m_PixelFormat = code;
                break;
            }
        }
    }
    if (!noAudio_) {
        audio_->SetPreferredMediaType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx);
        audioConnected_ = Connect(PinOf(audio_));
        info_.m_Audio = audioConnected_;
    }
    if (!videoConnected_ && !audioConnected_) return false;
    SetDvScale();

    seeking_ = win::Query<IMediaSeeking>(graph_, IID_IMediaSeeking);
    mediaFilter_ = win::Query<IMediaFilter>(graph_, IID_IMediaFilter);
    control_ = win::Query<IMediaControl>(graph_, IID_IMediaControl);
    if (!seeking_ || !mediaFilter_ || !control_) return false;
    // Without a clock the samples come as fast as they are taken, not at playing speed.
    mediaFilter_->SetSyncSource(nullptr);
    LONGLONG duration = 0;
    seeking_->GetDuration(&duration);
    info_.m_VideoDuration = info_.m_Video ? StreamDuration(video_, duration) : 0;
    info_.m_AudioDuration = info_.m_Audio ? StreamDuration(audio_, duration) : 0;
    if (!Run()) return false;
    video_->SetReconnectAllowed(false);
    audio_->SetReconnectAllowed(false);

    const SectorFile file = SectorFile::Open(name_);
    if (const VIDEOINFOHEADER* format = videoConnected_ ? video_->GetVideoInformation() : nullptr) {
        const BITMAPINFOHEADER& bitmap = format->bmiHeader;
        info_.m_Width = bitmap.biWidth;
        info_.m_Height = std::abs(bitmap.biHeight);
        const bool yuv = info_.m_PixelFormat == WMLib_Uyvy || info_.m_PixelFormat == WMLib_Yuy2;
        // An RGB bitmap with a positive height is stored from the bottom line up. YUV pictures run
        // from the top down whatever the sign.
        info_.m_BottomUp = !(bitmap.biHeight < 0 || yuv);
        info_.m_StandardHeight = info_.m_Height == 486 || info_.m_Height == 480 || info_.m_Height == 576;
        info_.m_FieldOrder = info_.m_Height != 486 && !dvDecoder_;
        // The time per frame is in units of 100 ns, so units per second over that time is the
        // frame rate: 10,000,000 / 400,000 is 25. A rate stated in an AVI file replaces this one.
        info_.m_Rate = static_cast<uint32_t>(kUnits);
        info_.m_Scale = static_cast<uint32_t>(format->AvgTimePerFrame);
        if (const auto stated = StatedFrameRate(file)) std::tie(info_.m_Rate, info_.m_Scale) = *stated;
        // Must follow the choice of the rate, since the length is fitted to frames of that rate.
        info_.m_VideoDuration = ToWholeFrames(info_.m_VideoDuration, info_.m_Rate, info_.m_Scale);
    }
    if (const WAVEFORMATEX* wave = audioConnected_ ? audio_->GetAudioInformation() : nullptr) {
        info_.m_SampleRate = wave->nSamplesPerSec;
        info_.m_NoChannels = wave->nChannels;
        info_.m_BitsPerSample = wave->wBitsPerSample;
        // The product needs 64 bits: 10 seconds at 48,000 Hz give 48,000 * 100,000,000 before the
        // division brings it down to 480,000 samples.
        info_.m_NoSamples =
            static_cast<uint32_t>(int64_t{wave->nSamplesPerSec} * info_.m_AudioDuration / kUnits);
        // Bytes for one sample of all channels, such as 16 * 2 / 8 = 4 for 16-bit stereo. Audio
        // copying counts in these.
        frameBytes_ = std::max(1u, info_.m_BitsPerSample * info_.m_NoChannels / 8);
    }
    // The graph works even though the file could not be opened here, so this still succeeds, with
    // 1 in place of both values.
    if (!file) {
        info_.m_FileSize = 1;
        info_.m_DataRate = 1;
        return true;
    }
    info_.m_FileSize = file.Size();
    // From 100 ns units to hundredths of a second. A file of 5,000,000 bytes lasting 10 seconds
    // has 1,000 of them, which gives 500,000 bytes per second. Below one hundredth the size itself
    // serves as the rate.
    const int64_t longest = std::max(info_.m_VideoDuration, info_.m_AudioDuration) / 100'000;
    info_.m_DataRate = longest > 0
                           ? static_cast<uint32_t>(info_.m_FileSize * 100 / static_cast<uint64_t>(longest))
                           : static_cast<uint32_t>(info_.m_FileSize);
    return true;
}

void WindowsMediaAVFile::ReleaseHeld() {
    // Locking goes off first, so that a sample arriving after the release is not held in its turn.
    video_->SetBufferLocking(false);
    audio_->SetBufferLocking(false);
    video_->ReleaseSample();
    audio_->ReleaseSample();
}

// Waits in slices of 20 ms. In between it may free the other renderer's sample, because a source
// that feeds both streams from one thread cannot deliver the wanted one while it is stuck on the
// other. That happens only if the other stream's lock is free at that moment, so a frame still in
// a caller's hands keeps its memory.
bool WindowsMediaAVFile::WaitForSample(WMLib_RendererFilter* wanted, bool mayReleaseOther) {
    WMLib_RendererFilter* const other = wanted == video_ ? audio_ : video_;
    const int64_t deadline = win::NowMs() + kSampleWaitMs;
    do {
        if (wanted->WaitForSampleOrEOS(20)) return true;
        if (wanted->IsEndOfStream()) return false;
        if (mayReleaseOther && other->HoldsSample()) {
            if (other == audio_) {
                if (const win::ScopedLock idle(audioLock_, 0); idle) other->ReleaseSample();
            } else if (videoLock_.TryTake()) {
                other->ReleaseSample();
                videoLock_.Give();
            }
        }
    } while (win::NowMs() < deadline);
    return false;
}

void WindowsMediaAVFile::ReleaseStartRaw() {
    // Taking the lock can fail, so it is given back only if it was really taken.
    const bool held = videoLock_.Take();
    ReleaseHeld();
    control_->Stop();
    if (held) videoLock_.Give();
}

void WindowsMediaAVFile::AddStartRaw() {
    const bool held = videoLock_.Take();
    // Stopping kept the connections and the position: play again from the start.
    video_->SetOrigin(0, 0);
    audio_->SetOrigin(0, 0);
    // Locking must be on before the graph runs, or the first samples would pass by unheld.
    video_->SetBufferLocking(true);
    audio_->SetBufferLocking(true);
    LONGLONG start = 0;
    seeking_->SetPositions(&start, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
    Run();
    if (held) videoLock_.Give();
}

void WindowsMediaAVFile::AddStart() {
    if (!info_.m_Video && !info_.m_Audio) return;
    const win::ScopedLock lock(startLock_);
    // Only the step from 0 to 1 starts the graph, and it then begins at the start of the file.
    // Nested starts just count.
    if (++startCount_ == 1) AddStartRaw();
}

void WindowsMediaAVFile::ReleaseStart() {
    if (!info_.m_Video && !info_.m_Audio) return;
    const win::ScopedLock lock(startLock_);
    if (--startCount_ == 0) ReleaseStartRaw();
    // A release without a matching start would leave -1, and the next AddStart would then reach
    // only 0 and start nothing.
    startCount_ = std::max(startCount_, 0);
}

// Moves the whole graph to `time`, in 100 ns units, and runs it again. `sample` is the audio
// sample number at that time; a negative one means that it is worked out from the time.
bool WindowsMediaAVFile::SeekToPosition(int64_t time, int64_t sample) {
    bool clamped = false;
    if (time < 0) {
        time = 0;
        sample = 0;
    } else if (const int64_t end = std::max(info_.m_Audio ? info_.m_AudioDuration : 0,
                                            info_.m_Video ? info_.m_VideoDuration : 0);
               time >= end) {
        // The streams may differ in length: the longer one's end is the end.
        time = end;
        clamped = true;
    }
    // After clamping, the caller's number no longer belongs to the time and is derived anew: 2.5
    // seconds at 48,000 Hz is sample 120,000.
    const int64_t origin = !clamped && sample >= 0 ? sample : int64_t{info_.m_SampleRate} * time / kUnits;
    // From a stop: Wine's sources neither restart a stream that has ended on a seek while paused, nor
    // deliver after it what the flush left in their queues.
    if (FAILED(control_->Stop())) return false;
    ReleaseHeld();
    LONGLONG position = time;
    int tries = 0;
    while (FAILED(seeking_->SetPositions(&position, AM_SEEKING_AbsolutePositioning, nullptr,
                                         AM_SEEKING_NoPositioning))) {
        // Gives up after about a second of failed tries, with the graph left stopped.
        if (++tries == kSeekTries) return false;
        Sleep(10);
    }
    // The renderers are told the new origin before the graph runs, so that the times and sample
    // numbers they report count from the start of the file, as the searches below expect.
    video_->SetOrigin(time, 0);
    audio_->SetOrigin(time, origin);
    video_->SetBufferLocking(true);
    audio_->SetBufferLocking(true);
    return Run();
}

void WindowsMediaAVFile::ReadOn(WMLib_RendererFilter* renderer) {
    // Locking is set before the release so that the next sample is held and cannot slip past.
    renderer->SetBufferLocking(true);
    renderer->ReleaseSample();
}

unsigned char* WindowsMediaAVFile::LoadVideoFrame(int64_t position, int64_t rate, int64_t scale) {
    // The lock is taken last, so the earlier refusals leave nothing to give back.
    if (!info_.m_Video || rate == 0 || !videoLock_.Take()) return nullptr;
    int64_t t0 = position * scale * kUnits / rate;
    int64_t t1 = (position + 1) * scale * kUnits / rate;
    if (t0 >= info_.m_VideoDuration) t0 = info_.m_VideoDuration - 1;
    if (t1 >= info_.m_VideoDuration) t1 = info_.m_VideoDuration - 1;
    const int64_t length = video_->GetLastDeliveryLength();
    // An eighth of a frame is cut off at both ends, so that rounding does not let a neighbour
    // match. Frame 10 at 25 fps spans 4,000,000 to 4,400,000; with source frames of 400,000 the
    // window is 4,050,000 to 4,350,000. If the wanted span is too short for the cut, as at the
    // clamped end, its middle is used.
    int64_t from = t0 + length / 8, to = t1 - length / 8;
    if (from > to) from = to = (from + to) / 2;

    // A source that cannot seek starts again from its beginning: what comes after a seek is read on.
    bool sought = false;
    int64_t lastStart = -1;  // of the last frame read on from, so that the end of the stream finds it again
    for (int seeks = 0;;) {
        int64_t start = 0, end = 0;
        IMediaSample* sample = WaitForSample(video_) ? video_->GetVideoSample(&start, &end) : nullptr;
        if (sample && end > from && start <= to) {
            BYTE* data = nullptr;
            // Returns with the video lock still taken and the sample still held, since the pointer
            // leads into that sample. ReleaseVideoFrame gives the lock back.
            if (SUCCEEDED(sample->GetPointer(&data)) && data) return data;
            break;
        }
        // The sample lies before the wanted frame. Up to two frame lengths ahead it is cheaper to
        // read on than to seek; after a seek reading on is the only way forward, as another seek
        // would land in the same place.
        if (sample && end <= from && (sought || from <= end + 2 * length)) {
            lastStart = start;
            ReadOn(video_);
            continue;
        }
        // Three seeks at most, so a source that never delivers the frame cannot keep the loop
        // going.
        if (++seeks > 3) break;
        int64_t at = t0;
        if (!sample && lastStart >= 0 && video_->IsEndOfStream()) {
            // The frame asked for lies past the last one: that is the frame.
            from = to = at = lastStart;
        } else if (sample && start > to && sought) {
            at = 0;  // past the frame after a seek: the source landed late, so take it from the start
        }
        if (!SeekToPosition(at, -1)) break;
        sought = true;
        lastStart = -1;
    }
    videoLock_.Give();
    return nullptr;
}

void WindowsMediaAVFile::ReleaseVideoFrame(unsigned char* frame) {
    // A failed load has already given the lock back, so null must not do it again.
    if (frame) videoLock_.Give();
}

// Returns the held sample that contains `first`, with its range in sample numbers, the end being
// exclusive. The caller must hold the audio lock for as long as it uses the sample.
IMediaSample* WindowsMediaAVFile::FindAudioSample(unsigned first, int64_t* firstSample, int64_t* endSample) {
    // The sample's start rounded up: a source seeks to the sample that holds the time, and a time rounded
    // down lies at the end of the sample before.
    const int64_t rate = std::max(1u, info_.m_SampleRate);
    const int64_t target = (int64_t{first} * kUnits + rate - 1) / rate;
    bool sought = false;
    for (int seeks = 0;;) {
        IMediaSample* sample = WaitForSample(audio_)
                                   ? audio_->GetAudioSample(nullptr, nullptr, firstSample, endSample)
                                   : nullptr;
        if (sample && *firstSample <= first && first < *endSample) return sample;
        // Reads on if the target lies at most two sample lengths past the end: for a sample
        // covering 1,000 to 2,000 that is up to 4,000. Farther targets get a seek first.
        if (sample && *endSample <= first && (sought || first <= 3 * *endSample - 2 * *firstSample)) {
            ReadOn(audio_);
            continue;
        }
        if (++seeks > 3) return nullptr;
        const bool late = sample && *firstSample > first && sought;
        // The exact number goes along with the rounded time, so the count after the seek does not
        // depend on converting the time back. A source that landed too late is read from the
        // beginning instead.
        if (!SeekToPosition(late ? 0 : target, late ? 0 : first)) return nullptr;
        sought = true;
    }
}

// Fills the whole buffer, which must have room for `count` * frameBytes_ bytes. Whatever cannot be
// read becomes zeros, and the result is still true; false means no audio stream or no buffer.
bool WindowsMediaAVFile::LoadAudioSamples(void* buffer, unsigned first, unsigned count) {
    if (!info_.m_Audio || !buffer) return false;
    const win::ScopedLock lock(audioLock_);
    auto* target = static_cast<uint8_t*>(buffer);
    // Nothing lies beyond the stream's length: no need to seek there to find that out.
    while (count > 0 && first < info_.m_NoSamples) {
        int64_t firstSample = 0, endSample = 0;
        IMediaSample* sample = FindAudioSample(first, &firstSample, &endSample);
        BYTE* data = nullptr;
        if (!sample || FAILED(sample->GetPointer(&data)) || !data) {
            std::memset(target, 0, size_t{count} * frameBytes_);
            break;
        }
        // A request may start inside one sample and end in another. With a sample covering 1,000
        // to 2,000, a request for 800 from 1,500 skips 500, copies 500 and goes round again for
        // the 300 from 2,000.
        const auto skip = static_cast<size_t>(first - firstSample);
        const auto n = static_cast<unsigned>(std::min<int64_t>(endSample - first, count));
        std::memcpy(target, data + skip * frameBytes_, size_t{n} * frameBytes_);
        target += size_t{n} * frameBytes_;
        first += n;
        count -= n;
    }
    std::memset(target, 0, size_t{count} * frameBytes_);
    return true;
}

}  // namespace wmlib

WMLibReader::WMLibReader(const char* fileName, bool noVideo, bool noAudio, const uint8_t* formats,
                         unsigned formatCount, unsigned dvScale)
    : reader_(new (std::nothrow)
                  wmlib::WindowsMediaAVFile(fileName, noVideo, noAudio, formats, formatCount, dvScale)),
      other_(nullptr),
      error_(!reader_ || reader_->Error()) {
    // A reader that failed is dropped at once, so the other methods need to test only for null.
    if (error_) {
        delete reader_;
        reader_ = nullptr;
    } else {
        info_ = reader_->GetInfo();
    }
}

WMLibReader::~WMLibReader() {
    delete reader_;
}

bool WMLibReader::Error() const {
    return error_;
}

// This is the wrapper's own copy, taken at construction: changing it does not affect how the
// reader works.
WMLib_FileInfo& WMLibReader::GetInfo() {
    return info_;
}

const char* WMLibReader::GetFileName() const {
    return reader_ ? reader_->GetFileName() : nullptr;
}

// A caller can hold a start of its own across several loads. If the count falls to 0 between them,
// the graph stops and the next load plays from the beginning again.
void WMLibReader::AddStart() {
    if (reader_) reader_->AddStart();
}

void WMLibReader::ReleaseStart() {
    if (reader_) reader_->ReleaseStart();
}

unsigned char* WMLibReader::LoadVideoFrame(int64_t position, int64_t rate, int64_t scale, bool) {
    if (!reader_) return nullptr;
    // The start lasts as long as the frame is out. On failure it is released here, so the caller
    // releases only frames that are not null.
    reader_->AddStart();
    unsigned char* frame = reader_->LoadVideoFrame(position, rate, scale);
    if (!frame) reader_->ReleaseStart();
    return frame;
}

void WMLibReader::ReleaseVideoFrame(unsigned char* frame) {
    if (!reader_ || !frame) return;
    // The frame goes first: it gives back the video lock, which the last ReleaseStart takes before
    // it stops the graph.
    reader_->ReleaseVideoFrame(frame);
    reader_->ReleaseStart();
}

bool WMLibReader::LoadAudioSamples(void* buffer, unsigned firstSample, unsigned sampleCount, bool) {
    if (!reader_) return false;
    reader_->AddStart();
    const bool loaded = reader_->LoadAudioSamples(buffer, firstSample, sampleCount);
    // The samples are already copied, so nothing needs the graph to run on for this call.
    reader_->ReleaseStart();
    return loaded;
}
