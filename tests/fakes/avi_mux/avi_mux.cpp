// A stand-in for the system's AVI multiplexer, registered under its class identifier in a test's prefix
// only: Wine's fails inside its own allocator when its inputs reconnect, and refuses sound pins.
//
// It takes one picture stream and one PCM sound stream, on its pins "Input 01" and "Input 02", in either
// order:
// - video with a VIDEOINFOHEADER, DV ("dvsd") or uncompressed, which becomes a "vids" stream; with sound
//   beside it, the layout of a Type 2 DV file;
// - interleaved DV, which becomes the one "iavs" stream of a Type 1 DV file.
// It writes them through libs/media's interleaved AVI writer, as the byte stream that a file writer takes:
// each sample it delivers carries, as its start time, the position in the file of its first byte. The file
// is finished (the waiting sound, the index and the headers) when every connected input has ended, or else
// when the graph stops; the headers are written last, at position 0.
//
// The compatibility index is always written, and every interleaving mode is taken and kept: the writer
// interleaves as it goes.
#include <dshow.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "libs/dshow/pin.h"
#include "libs/dshow/server.h"
#include "libs/media/interleaved_avi_writer.h"

namespace {

constexpr LONG kNtscFrameBytes = 120000, kPalFrameBytes = 144000;
constexpr LONG kDeliveryBytes = 1 << 20;
constexpr int kInputs = 2;
constexpr uint16_t kPictureChunk = 'd' | 'c' << 8;  // "00dc"

enum class Kind { kNone, kVideo, kInterleaved, kAudio };

Kind KindOf(const dshow::CMediaType& type) {
    if (type.majortype == MEDIATYPE_Video && type.formattype == FORMAT_VideoInfo &&
        type.cbFormat >= sizeof(VIDEOINFOHEADER))
        return Kind::kVideo;
    if (type.majortype == MEDIATYPE_Interleaved && type.subtype == MEDIASUBTYPE_dvsd)
        return Kind::kInterleaved;
    if (type.majortype == MEDIATYPE_Audio && type.formattype == FORMAT_WaveFormatEx &&
        type.cbFormat >= sizeof(PCMWAVEFORMAT)) {
        const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
        if (wave->wFormatTag == WAVE_FORMAT_PCM &&
            (wave->wBitsPerSample == 8 || wave->wBitsPerSample == 16) && wave->nChannels > 0 &&
            wave->nSamplesPerSec > 0)
            return Kind::kAudio;
    }
    return Kind::kNone;
}

bool IsPicture(Kind kind) {
    return kind == Kind::kVideo || kind == Kind::kInterleaved;
}

class AviMux;

class MuxInput final : public dshow::CBaseInputPin {
public:
    MuxInput(AviMux* mux, int index, const wchar_t* name);

    HRESULT CheckMediaType(const dshow::CMediaType* type) override;
    HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
    HRESULT STDMETHODCALLTYPE EndOfStream() override;

    Kind StreamKind() const { return IsConnected() ? KindOf(type_) : Kind::kNone; }

private:
    AviMux* const mux_;
    const int index_;
};

class MuxOutput final : public dshow::CBaseOutputPin {
public:
    explicit MuxOutput(AviMux* mux);

    HRESULT CheckMediaType(const dshow::CMediaType* type) override {
        return type->majortype == MEDIATYPE_Stream ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    HRESULT GetMediaType(int position, dshow::CMediaType* type) override {
        if (position < 0) return E_INVALIDARG;
        if (position > 0) return VFW_S_NO_MORE_ITEMS;
        type->InitMediaType();
        type->SetType(&MEDIATYPE_Stream);
        type->SetSubtype(&MEDIASUBTYPE_Avi);
        type->SetVariableSize();
        type->lSampleSize = 1;
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
        request->cBuffers = std::max<LONG>(request->cBuffers, 2);
        request->cbBuffer = std::max<LONG>(request->cbBuffer, kDeliveryBytes);
        if (request->cbAlign == 0) request->cbAlign = 1;
        ALLOCATOR_PROPERTIES actual{};
        const HRESULT set = allocator->SetProperties(request, &actual);
        return SUCCEEDED(set) && actual.cbBuffer <= 0 ? E_FAIL : set;
    }
};

// Bytes for the file at their positions, as samples for the file writer.
class DeliveringSink final : public media::ByteSink {
public:
    explicit DeliveringSink(MuxOutput& output) : output_(output) {}

    bool WriteAt(uint64_t position, media::ByteSpan bytes) override {
        while (!bytes.empty()) {
            win::ComPtr<IMediaSample> sample;
            if (FAILED(output_.GetDeliveryBuffer(sample.GetAddressOf(), nullptr, nullptr, 0))) return false;
            BYTE* target = nullptr;
            sample->GetPointer(&target);
            const size_t length = std::min<size_t>(bytes.size(), static_cast<size_t>(sample->GetSize()));
            std::memcpy(target, bytes.data(), length);
            sample->SetActualDataLength(static_cast<long>(length));
            REFERENCE_TIME start = static_cast<REFERENCE_TIME>(position);
            REFERENCE_TIME stop = start + static_cast<REFERENCE_TIME>(length);
            sample->SetTime(&start, &stop);
            if (output_.Deliver(sample.Get()) != S_OK) return false;
            position += length;
            bytes = bytes.subspan(length);
        }
        return true;
    }

private:
    MuxOutput& output_;
};

class AviMux final : public dshow::CBaseFilter, public IConfigAviMux, public IConfigInterleaving {
public:
    explicit AviMux(IUnknown* outer)
        : CBaseFilter(L"AVI Mux", outer, &lock_, CLSID_AviDest),
          inputs_{std::make_unique<MuxInput>(this, 0, L"Input 01"),
                  std::make_unique<MuxInput>(this, 1, L"Input 02")},
          output_(this) {}

    DSHOW_DELEGATING_UNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID id, void** object) override {
        if (id == IID_IConfigAviMux) return dshow::GetInterface(static_cast<IConfigAviMux*>(this), object);
        if (id == IID_IConfigInterleaving)
            return dshow::GetInterface(static_cast<IConfigInterleaving*>(this), object);
        return CBaseFilter::NonDelegatingQueryInterface(id, object);
    }

    int GetPinCount() override { return kInputs + 1; }
    dshow::CBasePin* GetPin(int index) override {
        if (index >= 0 && index < kInputs) return inputs_[index].get();
        return index == kInputs ? &output_ : nullptr;
    }

    // A graph pauses every filter before it stops any, and stops its downstream filters first: the file is
    // finished while the file writer still takes it, when the graph leaves running. It then takes nothing
    // more until it has stopped.
    HRESULT STDMETHODCALLTYPE Pause() override {
        const dshow::CAutoLock lock(lock_);
        const dshow::CAutoLock writing(writeLock_);
        if (state_ == State_Stopped) {
            if (!Picture()) return VFW_E_NOT_CONNECTED;
            ended_ = {};
            failed_ = finished_ = false;
        } else if (state_ == State_Running) {
            Finish();
        }
        return CBaseFilter::Pause();
    }
    HRESULT STDMETHODCALLTYPE Stop() override {
        const dshow::CAutoLock lock(lock_);
        {
            const dshow::CAutoLock writing(writeLock_);
            Finish();
        }
        return CBaseFilter::Stop();
    }

    bool Accepts(int index, const dshow::CMediaType& type) {
        const Kind kind = KindOf(type);
        if (kind == Kind::kNone) return false;
        const Kind other = inputs_[1 - index]->StreamKind();
        return other == Kind::kNone || (IsPicture(kind) != IsPicture(other));
    }

    HRESULT OnSample(int index, IMediaSample* sample) {
        const dshow::CAutoLock writing(writeLock_);
        if (failed_ || finished_) return S_FALSE;
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        const media::ByteSpan data(bytes, static_cast<size_t>(std::max(0L, sample->GetActualDataLength())));
        const Kind kind = inputs_[index]->StreamKind();
        if (!writer_ && !Open(IsPicture(kind) ? static_cast<LONG>(data.size()) : 0)) return Fail();
        const bool written = IsPicture(kind) ? writer_->WriteFrame(data, kPictureChunk, media::avi::kKeyFrame)
                                             : WriteSound(data);
        return written ? S_OK : Fail();
    }

    void OnEndOfStream(int index) {
        const dshow::CAutoLock writing(writeLock_);
        ended_[index] = true;
        for (int i = 0; i < kInputs; ++i)
            if (inputs_[i]->IsConnected() && !ended_[i]) return;
        Finish();
        if (output_.IsConnected()) output_.DeliverEndOfStream();
    }

    // IConfigAviMux
    HRESULT STDMETHODCALLTYPE SetMasterStream(LONG stream) override {
        master_ = stream;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMasterStream(LONG* stream) override {
        if (!stream) return E_POINTER;
        *stream = master_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetOutputCompatibilityIndex(WINBOOL oldIndex) override {
        compatibilityIndex_ = oldIndex;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetOutputCompatibilityIndex(WINBOOL* oldIndex) override {
        if (!oldIndex) return E_POINTER;
        *oldIndex = compatibilityIndex_;
        return S_OK;
    }

    // IConfigInterleaving
    HRESULT STDMETHODCALLTYPE put_Mode(InterleavingMode mode) override {
        if (mode < INTERLEAVE_NONE || mode > INTERLEAVE_NONE_BUFFERED) return E_INVALIDARG;
        mode_ = mode;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Mode(InterleavingMode* mode) override {
        if (!mode) return E_POINTER;
        *mode = mode_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Interleaving(const REFERENCE_TIME* interleave,
                                               const REFERENCE_TIME* preroll) override {
        if (interleave) interleave_ = *interleave;
        if (preroll) preroll_ = *preroll;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Interleaving(REFERENCE_TIME* interleave, REFERENCE_TIME* preroll) override {
        if (!interleave || !preroll) return E_POINTER;
        *interleave = interleave_;
        *preroll = preroll_;
        return S_OK;
    }

private:
    MuxInput* Picture() const {
        for (const auto& input : inputs_)
            if (IsPicture(input->StreamKind())) return input.get();
        return nullptr;
    }
    MuxInput* Sound() const {
        for (const auto& input : inputs_)
            if (input->StreamKind() == Kind::kAudio) return input.get();
        return nullptr;
    }

    // `frameBytes`: of the first picture, when that came first.
    bool Open(LONG frameBytes) {
        const MuxInput* picture = Picture();
        if (!picture || !output_.IsConnected()) return false;
        const dshow::CMediaType& type = picture->CurrentMediaType();
        media::InterleavedAviSettings settings;
        if (picture->StreamKind() == Kind::kInterleaved) {
            // A DV frame's size gives its standard.
            const LONG bytes = type.lSampleSize ? static_cast<LONG>(type.lSampleSize) : frameBytes;
            const bool pal = bytes == kPalFrameBytes;
            settings.streamType = media::FourCc("iavs");
            settings.handler = media::FourCc("dvsd");
            settings.videoFormat.assign(type.pbFormat, type.pbFormat + type.cbFormat);
            settings.videoFormat.resize(std::max<size_t>(settings.videoFormat.size(), sizeof(DVINFO)));
            settings.width = 720;
            settings.height = pal ? 576 : 480;
            settings.rate = pal ? 25 : 30000;
            settings.scale = pal ? 1 : 1001;
            settings.bytesPerSecond = static_cast<uint32_t>(pal ? kPalFrameBytes * 25 : kNtscFrameBytes * 30);
        } else {
            const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
            const BYTE* header = type.pbFormat + offsetof(VIDEOINFOHEADER, bmiHeader);
            settings.videoFormat.assign(header, static_cast<const BYTE*>(type.pbFormat + type.cbFormat));
            const DWORD compression = info->bmiHeader.biCompression;
            settings.handler = compression == BI_RGB ? media::avi::kUncompressed : compression;
            if (info->AvgTimePerFrame > 0) {
                settings.rate = 10'000'000;
                settings.scale = static_cast<uint32_t>(info->AvgTimePerFrame);
            } else {
                const bool pal = std::abs(info->bmiHeader.biHeight) == 576;
                settings.rate = pal ? 25 : 30000;
                settings.scale = pal ? 1 : 1001;
            }
        }
        if (const MuxInput* sound = Sound()) {
            const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(sound->CurrentMediaType().pbFormat);
            settings.audio = media::PcmFormat{wave->nChannels, wave->nSamplesPerSec, wave->wBitsPerSample};
        }
        sink_ = std::make_unique<DeliveringSink>(output_);
        writer_ = std::make_unique<media::InterleavedAviWriter>(*sink_, std::move(settings));
        return writer_->Begin();
    }

    // Only whole sample frames reach the writer; a part waits for the rest.
    bool WriteSound(media::ByteSpan data) {
        const size_t frame = SoundFrameBytes();
        if (frame == 0 || writer_->SlotCapacity() == 0) return false;
        partial_.insert(partial_.end(), data.begin(), data.end());
        const size_t whole = partial_.size() - partial_.size() % frame;
        if (whole == 0) return true;
        const bool written = writer_->WriteAudio(media::ByteSpan(partial_).first(whole));
        partial_.erase(partial_.begin(), partial_.begin() + static_cast<std::ptrdiff_t>(whole));
        return written;
    }
    size_t SoundFrameBytes() const {
        const MuxInput* sound = Sound();
        if (!sound) return 0;
        return reinterpret_cast<const WAVEFORMATEX*>(sound->CurrentMediaType().pbFormat)->nBlockAlign;
    }

    void Finish() {
        if (writer_ && !failed_ && !writer_->Finish()) Fail();
        finished_ = true;
        writer_.reset();
        sink_.reset();
        partial_.clear();
    }

    // The graph hears of a file that could not be written.
    HRESULT Fail() {
        if (!failed_) NotifyEvent(EC_ERRORABORT, E_FAIL, 0);
        failed_ = true;
        return E_FAIL;
    }

    dshow::CCritSec lock_;
    // Streaming threads and the graph's thread take turns at the writer under this.
    dshow::CCritSec writeLock_;
    std::array<std::unique_ptr<MuxInput>, kInputs> inputs_;
    MuxOutput output_;
    std::unique_ptr<DeliveringSink> sink_;
    std::unique_ptr<media::InterleavedAviWriter> writer_;
    media::Bytes partial_;
    std::array<bool, kInputs> ended_{};
    bool failed_ = false, finished_ = false;

    LONG master_ = -1;
    WINBOOL compatibilityIndex_ = TRUE;
    InterleavingMode mode_ = INTERLEAVE_FULL;
    REFERENCE_TIME interleave_ = 10'000'000, preroll_ = 0;
};

MuxInput::MuxInput(AviMux* mux, int index, const wchar_t* name)
    : CBaseInputPin(L"AVI Mux input", mux, mux->StateLock(), nullptr, name), mux_(mux), index_(index) {}

HRESULT MuxInput::CheckMediaType(const dshow::CMediaType* type) {
    return mux_->Accepts(index_, *type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT MuxInput::Receive(IMediaSample* sample) {
    const HRESULT checked = CBaseInputPin::Receive(sample);
    if (checked != S_OK) return checked;
    return mux_->OnSample(index_, sample);
}

HRESULT MuxInput::EndOfStream() {
    mux_->OnEndOfStream(index_);
    return S_OK;
}

MuxOutput::MuxOutput(AviMux* mux)
    : CBaseOutputPin(L"AVI Mux output", mux, mux->StateLock(), nullptr, L"AVI Out") {}

dshow::CUnknown* Create(IUnknown* outer, HRESULT* result) {
    auto* filter = new (std::nothrow) AviMux(outer);
    if (!filter) *result = E_OUTOFMEMORY;
    return filter;
}

const dshow::FactoryEntry kServer[] = {
    {L"AVI Mux", &CLSID_AviDest, Create, nullptr, nullptr},
};

}  // namespace

DSHOW_SERVER_ENTRY_POINTS(kServer)
