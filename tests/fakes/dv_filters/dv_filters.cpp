// Stand-ins for the system's DV filters that Wine lacks: the DV multiplexer, video encoder, colour space
// converter, splitter, video decoder and infinite pin tee, and the WAV writer that DV capture uses.
// Registered under the system's class identifiers, in a test's prefix only.
//
// The splitter passes each interleaved frame whole as video, and as its sound the stretch of the WAV file
// that DV_CAMERA_SOUND names which belongs to the frame of that file in the sample's media time. The decoder
// answers each frame with a grey picture of the size it is set to, white in its 16 leftmost columns. The WAV
// writer writes a WAV stream for the file writer.
//
// The encoder answers each RGB frame with the DV frame, among the files "RRGGBB.dv" of the current folder
// (made by ffmpeg, named by their colour), whose colour is nearest the frame's average; and each UYVY or
// YUY2 frame with a DV frame of its block means (dc_frame.h). It is also listed among the video
// compressors as "DV Video Encoder". The multiplexer
// passes each video frame on as an interleaved frame, and writes the sound it is given to "dv_mux.wav" in
// the current folder, with the times of each block in "dv_mux.txt". While DV_ENCODER_DELAY_MS is set, the
// encoder takes that long over each frame, as a stalled one does.
#include <dshow.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

#include "libs/dshow/server.h"
#include "tests/fakes/dv_filters/dc_frame.h"
#include "tests/fakes/dv_filters/pass_filter.h"

namespace {

// Ten DIF sequences of 150 blocks of 80 bytes make 120,000 bytes, twelve make 144,000. The size
// also serves as the sign of the standard: the encoder picks palette files by it, and the splitter
// tells PAL from NTSC by it.
constexpr LONG kNtscFrameBytes = 120000, kPalFrameBytes = 144000;
// The two video formats that put_IFormatResolution takes; it turns down other values.
constexpr int kNtsc = 2000, kPal = 2001;

bool IsRgb32(const dshow::CMediaType& type) {
    return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_RGB32 &&
           type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER);
}

// The format block is checked for kind and length here because the encoder's OnSample later reads
// pbFormat of such a type as a VIDEOINFOHEADER without looking again.
bool IsYuv(const dshow::CMediaType& type) {
    return type.majortype == MEDIATYPE_Video &&
           (type.subtype == MEDIASUBTYPE_UYVY || type.subtype == MEDIASUBTYPE_YUY2) &&
           type.formattype == FORMAT_VideoInfo && type.cbFormat >= sizeof(VIDEOINFOHEADER);
}

// One file of the palette: the colour its name gives and its whole content. The length is not
// checked on loading; OnSample passes over entries that are not exactly one frame of the wanted
// standard.
struct PaletteFrame {
    int red, green, blue;
    std::vector<BYTE> bytes;
};

// The DV frames of the current folder.
std::vector<PaletteFrame> LoadPalette() {
    std::vector<PaletteFrame> palette;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("*.dv", &found);
    // A folder without such files gives an empty palette, not an error.
    if (search == INVALID_HANDLE_VALUE) return palette;
    do {
        unsigned colour = 0;
        char rest = 0;
        // Both conversions must succeed and the name must be nine characters long, so that exactly
        // six digits stand before ".dv". "FF8000.dv" passes and gives red 255, green 128, blue 0;
        // "FF80.dv" would scan as well, but has only seven characters and is skipped.
        if (std::sscanf(found.cFileName, "%6x.d%c", &colour, &rest) != 2 || std::strlen(found.cFileName) != 9)
            continue;
        std::ifstream file(found.cFileName, std::ios::binary);
        PaletteFrame frame{static_cast<int>(colour >> 16),
                           static_cast<int>((colour >> 8) & 0xFF),
                           static_cast<int>(colour & 0xFF),
                           {}};
        frame.bytes.assign(std::istreambuf_iterator<char>(file), {});
        palette.push_back(std::move(frame));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return palette;
}

// Answers frames in one of two ways, chosen by the input type: YUV pictures are encoded block by
// block, RGB pictures are replaced by the nearest file of the palette. The standard set through
// IDVEnc decides the frame size in both, as well as the output type.
class DVEncoderStandIn final : public fakes::PassFilter, public IDVEnc {
public:
    explicit DVEncoderStandIn(IUnknown* outer)
        : PassFilter(L"DV Encoder", outer, CLSID_DVVideoEnc, {L"Input"}) {}

    DSHOW_DELEGATING_UNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override {
        // The cast picks the IDVEnc part of the object, whose address differs from that of the
        // filter part. Whatever is not answered here goes on to the base class.
        if (id == IID_IDVEnc) return dshow::GetInterface(static_cast<IDVEnc*>(this), object);
        return PassFilter::NonDelegatingQueryInterface(id, object);
    }

    HRESULT WINAPI get_IFormatResolution(int* videoFormat, int* dvFormat, int* resolution, BYTE,
                                         DVINFO*) override {
        // All three pointers are checked before the first write, so a failing call leaves the
        // caller's variables as they were.
        if (!videoFormat || !dvFormat || !resolution) return E_POINTER;
        *videoFormat = standard_;
        *dvFormat = dvFormat_;
        *resolution = resolution_;
        return S_OK;
    }
    HRESULT WINAPI put_IFormatResolution(int videoFormat, int dvFormat, int resolution, BYTE,
                                         DVINFO*) override {
        // Checked before anything is stored, so a refused call keeps the earlier settings. Of the
        // three values only the standard affects the frames; the other two are kept just for
        // get_IFormatResolution to return. A media type that OutputType has already filled in does
        // not change with a later call, so the standard belongs before the output's connection.
        if (videoFormat != kNtsc && videoFormat != kPal) return E_INVALIDARG;
        standard_ = videoFormat;
        dvFormat_ = dvFormat;
        resolution_ = resolution;
        return S_OK;
    }

    bool AcceptsInput(int, const dshow::CMediaType& type) override { return IsRgb32(type) || IsYuv(type); }

    bool OutputType(int, dshow::CMediaType& type) override {
        // The encoder offers no output type until its input is connected.
        if (!Input(0).IsConnected()) return false;
        const bool ntsc = standard_ == kNtsc;
        type.InitMediaType();
        type.SetType(&MEDIATYPE_Video);
        type.SetSubtype(&MEDIASUBTYPE_dvsd);
        type.SetFormatType(&FORMAT_VideoInfo);
        auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
        // In units of 100 ns: 10,000,000 x 1001 / 30,000 is 333,667 for NTSC, and 10,000,000 / 25
        // is 400,000 for PAL.
        info->AvgTimePerFrame = ntsc ? 333667 : 400000;
        info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info->bmiHeader.biWidth = 720;
        info->bmiHeader.biHeight = ntsc ? 480 : 576;
        info->bmiHeader.biPlanes = 1;
        info->bmiHeader.biBitCount = 24;
        info->bmiHeader.biCompression = MAKEFOURCC('d', 'v', 's', 'd');
        info->bmiHeader.biSizeImage = ntsc ? kNtscFrameBytes : kPalFrameBytes;
        // The sample size travels down the graph: the multiplexer copies it from this type into
        // its own, and the splitter reads it there to choose between 576 and 480 lines.
        type.SetSampleSize(info->bmiHeader.biSizeImage);
        return true;
    }

    HRESULT OnSample(int, IMediaSample* sample) override {
        char delayMs[16] = {};
        // Read anew at each sample, so a test that sets the variable in this process can start or
        // end the stall in the middle of a run. An unset variable returns 0 and costs no time.
        if (GetEnvironmentVariableA("DV_ENCODER_DELAY_MS", delayMs, sizeof(delayMs)))
            Sleep(std::atoi(delayMs));
        BYTE* pixels = nullptr;
        sample->GetPointer(&pixels);
        const dshow::CMediaType& input = Input(0).CurrentMediaType();
        if (IsYuv(input)) {
            const auto& bitmap = reinterpret_cast<const VIDEOINFOHEADER*>(input.pbFormat)->bmiHeader;
            // EncodeDcFrame reads the whole picture and is not told how many bytes there are, so a
            // short sample has to be refused before the call. A picture of 720 x 576 needs 829,440
            // bytes. The height may be negative in a bitmap header, hence the absolute value.
            if (sample->GetActualDataLength() < bitmap.biWidth * std::abs(bitmap.biHeight) * 2) return E_FAIL;
            // The counter becomes the frame's time code: the first frame encoded is number 0, and
            // number 65 in NTSC reads 2 seconds and 5 frames. Only YUV frames advance it, and
            // nothing in this class sets it back.
            const std::vector<uint8_t> frame =
                fakes::EncodeDcFrame(pixels, bitmap.biWidth, bitmap.biHeight,
                                     input.subtype == MEDIASUBTYPE_UYVY, standard_ == kPal, encoded_++);
            return DeliverCopy(sample, frame.data(), static_cast<LONG>(frame.size()));
        }
        // The folder is read when the first RGB sample comes, not when the filter is made, so the
        // files need to be there only by then. As long as none is found, each further sample looks
        // again.
        if (palette_.empty()) palette_ = LoadPalette();
        // Four bytes a pixel, in the order blue, green, red and one that is not used. The average
        // runs over all the sample's data, so neither the picture's size nor the direction of its
        // rows matters.
        const LONG count = sample->GetActualDataLength() / 4;
        double blue = 0, green = 0, red = 0;
        for (LONG i = 0; i < count; ++i) {
            blue += pixels[i * 4];
            green += pixels[i * 4 + 1];
            red += pixels[i * 4 + 2];
        }
        // An empty sample keeps the sums at 0 and so counts as black, instead of dividing by zero.
        if (count > 0) blue /= count, green /= count, red /= count;
        const size_t wanted = standard_ == kNtsc ? kNtscFrameBytes : kPalFrameBytes;
        const PaletteFrame* nearest = nullptr;
        // Above any possible distance, which is at most 3 x 255 x 255 = 195,075, so the first
        // frame of the right size is always taken.
        double best = 1e18;
        for (const PaletteFrame& frame : palette_) {
            if (frame.bytes.size() != wanted) continue;
            // The squared distance is enough to compare. For an average of red 250, green 10, blue
            // 5, the file FF0000.dv is at 25 + 100 + 25 = 150 and 000000.dv at 62,625, so red
            // wins. On a tie the frame loaded first stays.
            const double distance = std::pow(frame.red - red, 2) + std::pow(frame.green - green, 2) +
                                    std::pow(frame.blue - blue, 2);
            if (distance < best) best = distance, nearest = &frame;
        }
        // With no file of the wanted size the sample is accepted and nothing goes downstream; the
        // graph runs on without that frame.
        if (!nearest) return S_OK;
        return DeliverCopy(sample, nearest->bytes.data(), static_cast<LONG>(nearest->bytes.size()));
    }

private:
    int standard_ = kNtsc;
    int dvFormat_ = 0, resolution_ = 0;
    int encoded_ = 0;
    // Filled once by OnSample and then kept, so files added to the folder later are not seen.
    std::vector<PaletteFrame> palette_;
};

// Takes RGB32 alone and offers the same type again, so the bytes go through unchanged: it fills
// the converter's place in the graph without converting.
class ColourConverterStandIn final : public fakes::PassFilter {
public:
    explicit ColourConverterStandIn(IUnknown* outer)
        : PassFilter(L"Color Space Converter", outer, CLSID_Colour, {L"Input"}) {}

    bool AcceptsInput(int, const dshow::CMediaType& type) override { return IsRgb32(type); }
    bool OutputType(int, dshow::CMediaType& type) override { return SameAsInput(type); }
    HRESULT OnSample(int, IMediaSample* sample) override {
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        return DeliverCopy(sample, bytes, sample->GetActualDataLength());
    }
};

// Pin 0 takes the video and feeds the single output; pin 1 takes the sound, which ends in files
// and does not go downstream. IMediaSeeking is there only to report how far the video has come:
// the other positions, the duration and seeking answer E_NOTIMPL.
class DVMuxStandIn final : public fakes::PassFilter, public IMediaSeeking {
public:
    explicit DVMuxStandIn(IUnknown* outer)
        : PassFilter(L"DV Mux", outer, CLSID_DVMux, {L"Stream 0", L"Stream 1"}) {}
    // The sound files stay open over stops and restarts until the filter is released.
    ~DVMuxStandIn() override { CloseSound(); }

    DSHOW_DELEGATING_UNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override {
        if (id == IID_IMediaSeeking) return dshow::GetInterface(static_cast<IMediaSeeking*>(this), object);
        return PassFilter::NonDelegatingQueryInterface(id, object);
    }

    bool AcceptsInput(int index, const dshow::CMediaType& type) override {
        if (index == 0) return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_dvsd;
        return type.majortype == MEDIATYPE_Audio && type.formattype == FORMAT_WaveFormatEx;
    }
    bool OutputType(int, dshow::CMediaType& type) override {
        if (!Input(0).IsConnected()) return false;
        // One interleaved frame is one DV frame, so the size carries over: 120,000 or 144,000
        // bytes.
        const ULONG frameBytes = Input(0).CurrentMediaType().lSampleSize;
        type.InitMediaType();
        type.SetType(&MEDIATYPE_Interleaved);
        type.SetSubtype(&MEDIASUBTYPE_dvsd);
        type.SetFormatType(&FORMAT_DvInfo);
        type.AllocFormatBuffer(sizeof(DVINFO));
        type.SetSampleSize(frameBytes);
        return true;
    }
    HRESULT OnSample(int index, IMediaSample* sample) override {
        REFERENCE_TIME start = 0, stop = 0;
        const bool timed = SUCCEEDED(sample->GetTime(&start, &stop));
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        // Sound is handled before the position is touched, so only video moves it. A block without
        // times is logged with zeros.
        if (index == 1) {
            WriteSound(bytes, sample->GetActualDataLength(), start, stop);
            return S_OK;
        }
        // The stop time is the point up to which video has been taken. A frame without times
        // leaves the position where it was.
        if (timed) position_ = stop;
        return DeliverCopy(sample, bytes, sample->GetActualDataLength());
    }
    void OnEndOfStream(int index) override {
        // The output carries video only, so the end of the sound must not end it; that end is
        // dropped here, and the stream ends with pin 0.
        if (index == 0) PassFilter::OnEndOfStream(index);
    }

    HRESULT STDMETHODCALLTYPE GetCapabilities(DWORD* capabilities) override {
        *capabilities = AM_SEEKING_CanGetCurrentPos;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CheckCapabilities(DWORD* capabilities) override {
        return *capabilities == AM_SEEKING_CanGetCurrentPos ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE IsFormatSupported(const GUID* format) override {
        return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE QueryPreferredFormat(GUID* format) override {
        *format = TIME_FORMAT_MEDIA_TIME;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTimeFormat(GUID* format) override { return QueryPreferredFormat(format); }
    HRESULT STDMETHODCALLTYPE IsUsingTimeFormat(const GUID* format) override {
        return IsFormatSupported(format);
    }
    HRESULT STDMETHODCALLTYPE SetTimeFormat(const GUID* format) override { return IsFormatSupported(format); }
    HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetStopPosition(LONGLONG*) override { return E_NOTIMPL; }
    // How far the device has been fed; or, while DV_MUX_AHEAD is set, that much ahead of its graph.
    HRESULT STDMETHODCALLTYPE GetCurrentPosition(LONGLONG* current) override {
        char ahead[32] = {};
        *current = position_;
        // Without the variable, or outside a graph, the answer is the stop time of the last timed
        // video frame. The same value stands if the graph cannot give its position below.
        if (!GetEnvironmentVariableA("DV_MUX_AHEAD", ahead, sizeof(ahead)) || !Graph()) return S_OK;
        win::ComPtr<IMediaSeeking> graph;
        LONGLONG graphAt = 0;
        // Both figures are in units of 100 ns. With DV_MUX_AHEAD at 5000000 and the graph at
        // 20000000 (2 s), the answer is 25000000 (2.5 s).
        if (SUCCEEDED(
                Graph()->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void**>(graph.GetAddressOf()))) &&
            SUCCEEDED(graph->GetCurrentPosition(&graphAt)))
            *current = graphAt + std::atoll(ahead);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ConvertTimeFormat(LONGLONG*, const GUID*, LONGLONG, const GUID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetPositions(LONGLONG*, DWORD, LONGLONG*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetPositions(LONGLONG* current, LONGLONG*) override {
        return GetCurrentPosition(current);
    }
    HRESULT STDMETHODCALLTYPE GetAvailable(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
    // Normal speed is the one rate there is, matching what GetRate returns.
    HRESULT STDMETHODCALLTYPE SetRate(double rate) override { return rate == 1.0 ? S_OK : E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRate(double* rate) override {
        *rate = 1.0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPreroll(LONGLONG*) override { return E_NOTIMPL; }

private:
    void WriteSound(const BYTE* bytes, LONG length, REFERENCE_TIME start, REFERENCE_TIME stop) {
        // The files are made at the first block of sound, so a graph without sound leaves none.
        // Opening them this way empties those of an earlier run.
        if (!sound_) {
            sound_ = std::fopen("dv_mux.wav", "w+b");
            times_ = std::fopen("dv_mux.txt", "w");
            if (!sound_ || !times_) return;
            // Holds the first 44 bytes, so that the sound begins behind them; the sizes are filled
            // in below.
            std::fwrite(WaveHeader(0).data(), 1, 44, sound_);
        }
        // Each block goes to the end, then the header at the start is rewritten with the new
        // total. The file is thus a complete WAV after every block, readable while the filter
        // still holds it open. After two blocks of 6,400 bytes the header says 12,800 bytes of
        // data and 12,836 for the RIFF chunk.
        std::fseek(sound_, 0, SEEK_END);
        std::fwrite(bytes, 1, length, sound_);
        soundBytes_ += static_cast<uint32_t>(length);
        std::fseek(sound_, 0, SEEK_SET);
        std::fwrite(WaveHeader(soundBytes_).data(), 1, 44, sound_);
        std::fflush(sound_);
        // One line a block: start, stop and length in bytes, the times in units of 100 ns.
        std::fprintf(times_, "%lld %lld %ld\n", static_cast<long long>(start), static_cast<long long>(stop),
                     length);
        std::fflush(times_);
    }
    std::vector<BYTE> WaveHeader(uint32_t dataBytes) const {
        const auto& type = Input(1).CurrentMediaType();
        WAVEFORMATEX wave{};
        // Only the 16 bytes that a PCM "fmt " chunk holds are taken, without the cbSize field
        // behind them. A shorter format block is copied as far as it goes and the rest stays zero.
        std::memcpy(&wave, type.pbFormat, std::min<size_t>(type.cbFormat, 16));
        std::vector<BYTE> header(44);
        auto put32 = [&](size_t at, uint32_t value) { std::memcpy(&header[at], &value, 4); };
        std::memcpy(&header[0], "RIFF", 4);
        // The RIFF size leaves out its own 8 bytes: 44 of header less 8 is 36, plus the data.
        put32(4, 36 + dataBytes);
        std::memcpy(&header[8], "WAVEfmt ", 8);
        put32(16, 16);
        std::memcpy(&header[20], &wave, 16);
        std::memcpy(&header[36], "data", 4);
        put32(40, dataBytes);
        return header;
    }
    void CloseSound() {
        if (sound_) std::fclose(sound_);
        if (times_) std::fclose(times_);
        sound_ = times_ = nullptr;
    }
    fakes::PassInput& Input(int index) const { return *inputs_[index]; }

    // Atomic because the thread that delivers video writes it while another may be asking for the
    // position.
    std::atomic<REFERENCE_TIME> position_ = 0;
    FILE* sound_ = nullptr;
    FILE* times_ = nullptr;
    uint32_t soundBytes_ = 0;
};

// The one sound format the splitter offers: 48 kHz, stereo, 16 bits, so 4 bytes a sample and
// 192,000 a second. DeliverSound copies bytes from the WAV file without converting them, so that
// file has to be in this format.
dshow::CMediaType PcmType() {
    dshow::CMediaType type(&MEDIATYPE_Audio);
    type.SetSubtype(&MEDIASUBTYPE_PCM);
    type.SetFormatType(&FORMAT_WaveFormatEx);
    auto* wave = reinterpret_cast<WAVEFORMATEX*>(type.AllocFormatBuffer(sizeof(WAVEFORMATEX)));
    *wave = {WAVE_FORMAT_PCM, 2, 48000, 192000, 4, 16, 0};
    type.SetVariableSize();
    type.lSampleSize = 4;
    return type;
}

// Used for the splitter's compressed video and the decoder's RGB alike. `bytes` is the size of one
// whole picture and goes into both the bitmap header and the sample size, which must agree.
dshow::CMediaType VideoType(const GUID& subtype, int width, int height, int bits, DWORD compression,
                            LONG bytes) {
    dshow::CMediaType type(&MEDIATYPE_Video);
    type.SetSubtype(&subtype);
    type.SetFormatType(&FORMAT_VideoInfo);
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = static_cast<WORD>(bits);
    info->bmiHeader.biCompression = compression;
    info->bmiHeader.biSizeImage = bytes;
    type.SetSampleSize(bytes);
    return type;
}

// One frame in gives one video sample and, when the sound pin is connected, one sound sample with
// the same times. The sound does not come out of the DV data: the frame's media time says which
// part of the WAV file belongs to it.
class DVSplitterStandIn final : public fakes::PassFilter {
public:
    explicit DVSplitterStandIn(IUnknown* outer)
        : PassFilter(L"DV Splitter", outer, CLSID_DVSplitter, {L"Input"}, {L"DVVidOut0", L"AudOut00"}) {}
    ~DVSplitterStandIn() override {
        if (sound_) std::fclose(sound_);
    }

    bool AcceptsInput(int, const dshow::CMediaType& type) override {
        return type.majortype == MEDIATYPE_Interleaved && type.subtype == MEDIASUBTYPE_dvsd;
    }
    bool OutputType(int index, dshow::CMediaType& type) override {
        if (!Input(0).IsConnected()) return false;
        if (index == 1) {
            type = PcmType();
            return true;
        }
        // Any size other than PAL's counts as NTSC.
        const LONG bytes = static_cast<LONG>(Input(0).CurrentMediaType().lSampleSize);
        type = VideoType(MEDIASUBTYPE_dvsd, 720, bytes == kPalFrameBytes ? 576 : 480, 24,
                         MAKEFOURCC('d', 'v', 's', 'd'), bytes);
        return true;
    }
    HRESULT OnSample(int, IMediaSample* sample) override {
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        const LONG length = sample->GetActualDataLength();
        // The video goes first and its result alone is returned, so trouble with the sound does
        // not stop the stream.
        const HRESULT video = DeliverCopy(sample, bytes, length, 0);
        if (Output(1).IsConnected()) DeliverSound(sample, length == kPalFrameBytes ? 25 : 30);
        return video;
    }

private:
    void DeliverSound(IMediaSample* frame, int framesPerSecond) {
        LONGLONG tapeFrame = 0, next = 0;
        // The media time holds the frame's number on the tape. A frame that has none is passed on
        // without sound.
        if (frame->GetMediaTime(&tapeFrame, &next) != S_OK) return;
        // NTSC runs at 30,000 / 1,001 frames a second, PAL at 25,000 / 1,000; whole numbers keep
        // the sum exact.
        const int64_t scale = framesPerSecond == 30 ? 1001 : 1000, rate = framesPerSecond * 1000LL;
        // Both ends are worked out from the frame number, so neighbouring stretches meet without
        // gap or overlap and rounding does not add up. In NTSC, frame 0 gets samples 0 to 1601 and
        // frame 1 gets 1601 to 3203, that is 1,601 and 1,602 samples; five frames make exactly
        // 8,008. A PAL frame has 1,920 each time.
        const int64_t first = tapeFrame * 48000 * scale / rate, last = (tapeFrame + 1) * 48000 * scale / rate;
        // Starts as zeros, which is silence. It stays so where the file is missing, where it ends
        // early, or where the tape stands before its beginning and the seek fails.
        std::vector<BYTE> samples(static_cast<size_t>(last - first) * 4);
        if (!sound_) OpenSound();
        if (sound_ && std::fseek(sound_, dataOffset_ + static_cast<long>(first * 4), SEEK_SET) == 0)
            std::fread(samples.data(), 1, samples.size(), sound_);
        REFERENCE_TIME start = 0, stop = 0;
        frame->GetTime(&start, &stop);
        win::ComPtr<IMediaSample> out;
        // No buffer is to be had once the pin is being stopped or flushed; the sound of this frame
        // is then dropped.
        if (FAILED(Output(1).GetDeliveryBuffer(out.GetAddressOf(), nullptr, nullptr, 0))) return;
        BYTE* target = nullptr;
        out->GetPointer(&target);
        // Cut to what the buffer holds, since the stretches differ in length from frame to frame.
        const LONG length = std::min<LONG>(static_cast<LONG>(samples.size()), out->GetSize());
        std::memcpy(target, samples.data(), length);
        out->SetActualDataLength(length);
        out->SetTime(&start, &stop);
        out->SetSyncPoint(TRUE);
        Output(1).Deliver(out.Get());
    }

    // The samples begin behind the "data" chunk's header, wherever ffmpeg put it.
    void OpenSound() {
        char name[MAX_PATH] = "tape.wav";
        // When the variable is unset, the name stays "tape.wav".
        GetEnvironmentVariableA("DV_CAMERA_SOUND", name, sizeof(name));
        sound_ = std::fopen(name, "rb");
        if (!sound_) return;
        char head[4096] = {};
        const size_t read = std::fread(head, 1, sizeof(head), sound_);
        // Starts behind "RIFF", the size and "WAVE", and goes byte by byte, so other chunks may
        // come first. With a LIST chunk of 34 bytes after the format, "data" stands at 70 and the
        // samples begin at 78. If it is not within the first 4,096 bytes, the offset stays at 44,
        // the place in a plain header.
        for (size_t at = 12; at + 8 <= read; at += 1) {
            if (std::memcmp(head + at, "data", 4) == 0) {
                dataOffset_ = static_cast<long>(at + 8);
                return;
            }
        }
    }

    FILE* sound_ = nullptr;
    long dataOffset_ = 44;
};

// Does not decode: each frame in yields a drawn picture of the connected output's size. IIPDVDec
// chooses that size, and OutputType turns the choice into a media type.
class DVDecoderStandIn final : public fakes::PassFilter, public IIPDVDec {
public:
    explicit DVDecoderStandIn(IUnknown* outer)
        : PassFilter(L"DV Video Decoder", outer, CLSID_DVVideoCodec, {L"XForm In"}, {L"XForm Out"}) {}

    DSHOW_DELEGATING_UNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override {
        if (id == IID_IIPDVDec) return dshow::GetInterface(static_cast<IIPDVDec*>(this), object);
        return PassFilter::NonDelegatingQueryInterface(id, object);
    }
    HRESULT WINAPI get_IPDisplay(int* display) override {
        *display = display_;
        return S_OK;
    }
    HRESULT WINAPI put_IPDisplay(int display) override {
        // The four sizes, from full to an eighth. The value is only stored: OnSample draws by the
        // connected type, so a change shows once the output is connected anew.
        if (display < 1000 || display > 1003) return E_INVALIDARG;
        display_ = display;
        return S_OK;
    }

    bool AcceptsInput(int, const dshow::CMediaType& type) override {
        return type.majortype == MEDIATYPE_Video && type.subtype == MEDIASUBTYPE_dvsd;
    }
    bool OutputType(int, dshow::CMediaType& type) override {
        if (!Input(0).IsConnected()) return false;
        const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(Input(0).CurrentMediaType().pbFormat);
        // Each step halves both sides: 1000 gives 720 x 576 for PAL, 1001 gives 360 x 288, 1002
        // gives 180 x 144 and 1003 gives 90 x 72.
        const int divisor = 1 << (display_ - 1000);
        const int width = 720 / divisor, height = std::abs(info->bmiHeader.biHeight) / divisor;
        type = VideoType(MEDIASUBTYPE_RGB32, width, height, 32, BI_RGB, width * height * 4);
        return true;
    }
    // Grey, with a white band of kBandPixels columns down its left edge: how wide it shows tells the
    // picture's resolution from outside.
    HRESULT OnSample(int, IMediaSample* sample) override {
        // The size comes from the output's type and not from display_, so the picture fits what
        // was agreed even if display_ has changed since.
        const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(Output(0).CurrentMediaType().pbFormat);
        const LONG width = info->bmiHeader.biWidth, height = std::abs(info->bmiHeader.biHeight);
        std::vector<BYTE> picture(static_cast<size_t>(width * height * 4), 0x80);
        // Every row gets the band, so it is on the left whether the rows run top down or bottom
        // up. At 720 columns it takes about 2 % of the width, at 90 about 18 %. A picture narrower
        // than the band turns white as a whole.
        for (LONG y = 0; y < height; ++y)
            std::fill_n(picture.begin() + y * width * 4, std::min<LONG>(kBandPixels, width) * 4, 0xFF);
        return DeliverCopy(sample, picture.data(), static_cast<LONG>(picture.size()));
    }

private:
    static constexpr LONG kBandPixels = 16;
    int display_ = 1000;
};

// Takes any type and offers the same on two fixed outputs. Each output gets its own delivery of
// the bytes.
class InfiniteTeeStandIn final : public fakes::PassFilter {
public:
    explicit InfiniteTeeStandIn(IUnknown* outer)
        : PassFilter(L"Infinite Pin Tee", outer, CLSID_InfTee, {L"Input"}, {L"Output1", L"Output2"}) {}

    bool AcceptsInput(int, const dshow::CMediaType&) override { return true; }
    bool OutputType(int, dshow::CMediaType& type) override { return SameAsInput(type); }
    HRESULT OnSample(int, IMediaSample* sample) override {
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        HRESULT result = S_OK;
        // A failure on one output does not keep the sample from the other; the failure is reported
        // after both have been tried.
        for (int index = 0; index < 2; ++index) {
            const HRESULT delivered = DeliverCopy(sample, bytes, sample->GetActualDataLength(), index);
            if (FAILED(delivered)) result = delivered;
        }
        return result;
    }
};

constexpr CLSID kWavWriter = {0x5F92F0A0, 0x2F51, 0x45D7, {0x87, 0x0A, 0x46, 0xBC, 0x83, 0x08, 0xB6, 0x4A}};

// Writes at the byte positions that its samples' times give, as the file writer takes them.
class WavWriterStandIn final : public fakes::PassFilter {
public:
    explicit WavWriterStandIn(IUnknown* outer)
        : PassFilter(L"WAV Dest", outer, kWavWriter, {L"In"}, {L"Out"}) {}

    bool AcceptsInput(int, const dshow::CMediaType& type) override {
        return type.majortype == MEDIATYPE_Audio && type.formattype == FORMAT_WaveFormatEx;
    }
    // The output is a stream of bytes, not sound: the times on its samples are positions in the
    // file, which is why the unit is one byte.
    bool OutputType(int, dshow::CMediaType& type) override {
        type.InitMediaType();
        type.SetType(&MEDIATYPE_Stream);
        type.SetSubtype(&MEDIASUBTYPE_WAVE);
        type.SetVariableSize();
        type.lSampleSize = 1;
        return true;
    }
    HRESULT OnSample(int, IMediaSample* sample) override {
        // A header with sizes of zero goes out first, to fill bytes 0 to 44 until the true one is
        // known.
        if (written_ == 0) WriteHeader();
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        const LONG length = sample->GetActualDataLength();
        // The position is taken before the count grows. Blocks of 1,000 and 500 bytes go to 44 to
        // 1044 and 1044 to 1544.
        const HRESULT result = DeliverAt(44 + written_, bytes, length);
        written_ += static_cast<uint32_t>(length);
        return result;
    }
    void OnEndOfStream(int index) override {
        // Only now is the length known, so the header is sent again to position 0 and replaces the
        // first. This must come before the end of the stream is passed on, after which no more
        // samples may follow. A stream without sound still gets its header here.
        WriteHeader();
        PassFilter::OnEndOfStream(index);
    }

private:
    void WriteHeader() {
        const auto& type = Input(0).CurrentMediaType();
        BYTE header[44] = {};
        auto put32 = [&](size_t at, uint32_t value) { std::memcpy(&header[at], &value, 4); };
        std::memcpy(header, "RIFF", 4);
        put32(4, 36 + written_);
        std::memcpy(header + 8, "WAVEfmt ", 8);
        put32(16, 16);
        std::memcpy(header + 20, type.pbFormat, 16);
        std::memcpy(header + 36, "data", 4);
        put32(40, written_);
        DeliverAt(0, header, 44);
    }
    HRESULT DeliverAt(LONGLONG at, const BYTE* bytes, LONG length) {
        // Start and stop are the first byte and the one behind the last, so the header covers 0 to
        // 44.
        return DeliverBytes(0, bytes, length, &at, at + length, false, false);
    }

    uint32_t written_ = 0;
};

// Each filter class gets its own copy of this function, whose address goes into kServer. When
// memory runs out it returns null and sets the result; otherwise the result is left as the caller
// had it.
template <typename Filter>
dshow::CUnknown* Create(IUnknown* outer, HRESULT* result) {
    auto* filter = new (std::nothrow) Filter(outer);
    if (!filter) *result = E_OUTOFMEMORY;
    return filter;
}

// The splitter and the decoder are in the filter category, as the system's are, so that a graph can render
// a camera's interleaved DV for a preview.
constexpr DWORD kNormalMerit = 0x00600000;
// These tables point to one another, down to kServer, so they live at namespace scope for as long
// as the DLL is loaded.
const REGPINTYPES kInterleavedDv[] = {{&MEDIATYPE_Interleaved, &MEDIASUBTYPE_dvsd}};
const REGPINTYPES kVideoDv[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_dvsd}};
const REGPINTYPES kPcm[] = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM}};
const REGPINTYPES kRgb32[] = {{&MEDIATYPE_Video, &MEDIASUBTYPE_RGB32}};
// Of the four flags the second marks an output. Names and order follow the pins that the
// splitter's constructor creates, and likewise for the decoder below.
const REGFILTERPINS kSplitterPins[] = {
    {const_cast<LPWSTR>(L"Input"), FALSE, FALSE, FALSE, FALSE, &GUID_NULL, nullptr, 1, kInterleavedDv},
    {const_cast<LPWSTR>(L"DVVidOut0"), FALSE, TRUE, FALSE, FALSE, &GUID_NULL, nullptr, 1, kVideoDv},
    {const_cast<LPWSTR>(L"AudOut00"), FALSE, TRUE, FALSE, FALSE, &GUID_NULL, nullptr, 1, kPcm},
};
const REGFILTERPINS kDecoderPins[] = {
    {const_cast<LPWSTR>(L"XForm In"), FALSE, FALSE, FALSE, FALSE, &GUID_NULL, nullptr, 1, kVideoDv},
    {const_cast<LPWSTR>(L"XForm Out"), FALSE, TRUE, FALSE, FALSE, &GUID_NULL, nullptr, 1, kRgb32},
};
// The 3 here and the 2 for the decoder are the lengths of the pin arrays and must change with
// them.
const dshow::FilterSetup kSplitterSetup = {&CLSID_DVSplitter, L"DV Splitter", kNormalMerit, 3, kSplitterPins};
const dshow::FilterSetup kDecoderSetup = {&CLSID_DVVideoCodec, L"DV Video Decoder", kNormalMerit, 2,
                                          kDecoderPins};

// The one list behind creating, registering and unregistering, so a new filter needs just an entry
// here. Entries without a setup are registered as classes only: a graph does not find them by
// itself, and the program creates them by identifier.
const dshow::FactoryEntry kServer[] = {
    {L"DV Video Encoder", &CLSID_DVVideoEnc, Create<DVEncoderStandIn>, nullptr, nullptr},
    {L"Color Space Converter", &CLSID_Colour, Create<ColourConverterStandIn>, nullptr, nullptr},
    {L"DV Muxer", &CLSID_DVMux, Create<DVMuxStandIn>, nullptr, nullptr},
    {L"DV Splitter", &CLSID_DVSplitter, Create<DVSplitterStandIn>, nullptr, &kSplitterSetup},
    {L"DV Video Decoder", &CLSID_DVVideoCodec, Create<DVDecoderStandIn>, nullptr, &kDecoderSetup},
    {L"Infinite Pin Tee Filter", &CLSID_InfTee, Create<InfiniteTeeStandIn>, nullptr, nullptr},
    {L"WAV Dest", &kWavWriter, Create<WavWriterStandIn>, nullptr, nullptr},
};

std::wstring Text(REFGUID id) {
    // A GUID in text has 38 characters with its braces, 39 with the closing zero.
    wchar_t text[40] = {};
    StringFromGUID2(id, text, 40);
    return text;
}

// The encoder's entry among the video compressors, where the device enumerator lists it.
std::wstring CompressorKey() {
    // Registering and unregistering both take the path from here, so what one writes the other
    // removes.
    return L"CLSID\\" + Text(CLSID_VideoCompressorCategory) + L"\\Instance\\" + Text(CLSID_DVVideoEnc);
}

HRESULT ListAsCompressor() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, CompressorKey().c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    const auto set = [&](const wchar_t* name, const std::wstring& value) {
        // The length is in bytes and includes the closing zero: "DV Video Encoder" has 16
        // characters and is stored as 34 bytes.
        return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                              static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    };
    // The enumerator shows FriendlyName and creates the filter from CLSID, so the entry counts as
    // done only with both. The key is closed in either case.
    const bool done = set(L"FriendlyName", L"DV Video Encoder") && set(L"CLSID", Text(CLSID_DVVideoEnc));
    RegCloseKey(key);
    return done ? S_OK : SELFREG_E_CLASS;
}

HMODULE ThisServer() {
    // The function's own address lies inside this DLL, which leads to the DLL's module and not to
    // that of the program that loaded it.
    return dshow::ModuleOf(reinterpret_cast<const void*>(&ThisServer));
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    DllGetClassObject(REFCLSID clsid, REFIID id, void** object) {
    return dshow::GetClassObject(kServer, clsid, id, object);
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() {
    return dshow::CanUnloadNow();
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllRegisterServer() {
    const HRESULT registered = dshow::RegisterServers(kServer, ThisServer(), true);
    // The compressor entry refers to the encoder's class, so it is written only after the classes
    // are registered. If it fails, the error is returned and the classes stay registered.
    return FAILED(registered) ? registered : ListAsCompressor();
}

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllUnregisterServer() {
    // The result is not looked at, so a missing entry does not keep the classes from being
    // unregistered.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, CompressorKey().c_str());
    return dshow::RegisterServers(kServer, ThisServer(), false);
}
