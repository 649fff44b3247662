/*
 * Plays a DV file out of two source pins as a live camera would, and appends what arrives on an
 * input pin to another file. Run notes the clock's time and then lets the streams go; until then
 * each worker thread waits in FillBuffer. After that a stream paces its samples by the time since
 * the run and chooses each picture by asking where the tape stands. The streams share the filter's
 * run state, but each has its own file handle and frame counters.
 */
#include "tests/fakes/dv_filters/camera_face.h"

#include <ks.h>
#include <ksmedia.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace fakes {
namespace {

constexpr REFERENCE_TIME kSecond = 10000000;
// Half a second: what a loaded machine may hold this stream back by, well short of any wind.
constexpr int kMostDrift = 15;

std::string FromEnvironment(const char* name, const char* fallback) {
    char value[MAX_PATH] = {};
    return GetEnvironmentVariableA(name, value, sizeof(value)) ? value : fallback;
}

// A capture or preview pin, playing the tape's file from where the tape stands.
class CameraStream final : public dshow::CSourceStream, public IKsPropertySet {
public:
    CameraStream(CameraFace* face, const GUID& category, const wchar_t* name)
        : CSourceStream(L"Camera stream", nullptr, face, name), face_(face), category_(category) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IKsPropertySet) return dshow::GetInterface(static_cast<IKsPropertySet*>(this), object);
        return CSourceStream::QueryInterface(id, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return CSourceStream::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CSourceStream::Release(); }

    HRESULT STDMETHODCALLTYPE Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Get(REFGUID set, DWORD id, void*, DWORD, void* data, DWORD size,
                                  DWORD* returned) override {
        // The pin category is the one property here; a graph builder reads it to tell the capture
        // pin from the preview pin.
        if (set != AMPROPSETID_Pin || id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
        if (!data || size < sizeof(GUID)) return E_UNEXPECTED;
        *static_cast<GUID*>(data) = category_;
        if (returned) *returned = sizeof(GUID);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QuerySupported(REFGUID set, DWORD id, DWORD* support) override {
        if (set != AMPROPSETID_Pin || id != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
        if (support) *support = KSPROPERTY_SUPPORT_GET;
        return S_OK;
    }

    // One DV frame has 12 sequences of 12000 bytes at 25 frames a second and 10 at 30. The file is
    // read in steps of this size.
    LONG FrameBytes() const { return face_->framesPerSecond == 25 ? 144000 : 120000; }

protected:
    HRESULT GetMediaType(dshow::CMediaType* type) override {
        type->InitMediaType();
        type->SetType(&MEDIATYPE_Interleaved);
        type->SetSubtype(&MEDIASUBTYPE_dvsd);
        type->SetFormatType(&FORMAT_DvInfo);
        type->AllocFormatBuffer(sizeof(DVINFO));
        type->SetSampleSize(FrameBytes());
        return S_OK;
    }
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
        request->cBuffers = std::max<LONG>(request->cBuffers, 4);
        request->cbBuffer = FrameBytes();
        if (request->cbAlign == 0) request->cbAlign = 1;
        ALLOCATOR_PROPERTIES actual{};
        return allocator->SetProperties(request, &actual);
    }
    HRESULT OnThreadStartPlay() override {
        // A tape that cannot be opened is no error yet: FillBuffer meets the invalid handle and
        // ends the stream.
        tape_ = CreateFileA(FromEnvironment("DV_CAMERA_TAPE", "tape.dv").c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        fileStart_ = std::atoi(FromEnvironment("DV_CAMERA_TAPE_START", "0").c_str());
        sent_ = 0;
        return S_OK;
    }
    // A stop that came while the stream waited for the run ends no stream.
    HRESULT DeliverEndOfStream() override {
        return face_->IsRunning() ? CSourceStream::DeliverEndOfStream() : S_OK;
    }
    HRESULT OnThreadDestroy() override {
        if (tape_ != INVALID_HANDLE_VALUE) CloseHandle(tape_);
        tape_ = INVALID_HANDLE_VALUE;
        return S_OK;
    }
    HRESULT FillBuffer(IMediaSample* sample) override {
        // A live device sends nothing until the graph runs, and then in real time.
        while (!face_->IsRunning()) {
            // A stop must get through here, or the thread would never end. S_FALSE makes the base
            // class end the stream, which DeliverEndOfStream then keeps quiet.
            if (CheckRequest(nullptr)) return S_FALSE;
            Sleep(5);
        }
        // Reckoned from the count and not by adding durations, so rounding does not pile up: at 30
        // frames a second, frame 1 starts at 333333 and frame 3 at exactly 1000000.
        const REFERENCE_TIME start = sent_ * kSecond / face_->framesPerSecond;
        const REFERENCE_TIME stop = (sent_ + 1) * kSecond / face_->framesPerSecond;
        REFERENCE_TIME now = 0;
        // Sleeps are short so that a stop is noticed soon; 25000 units left make 25000 / 10000 + 1
        // = 3 ms, and longer waits are cut to 10. Without a clock SinceRun fails and the frames go
        // out unpaced.
        while (face_->SinceRun(&now) && now < start && !CheckRequest(nullptr))
            Sleep(static_cast<DWORD>(std::min<REFERENCE_TIME>((start - now) / 10000 + 1, 10)));
        // A still tape plays on from where it stands, and one that plays forward goes on frame by frame: the
        // tape and this stream keep time apart, and under load one is now and then a frame or more ahead of
        // the other. Any other motion shows where the tape stands.
        const int tapeFrame = face_->tapeFrame ? face_->tapeFrame() : 0;
        // With frame 100 sent last, a tape that went from 100 to 103 is 2 off the expected 101, so
        // 101 is sent. Had it gone to 200, the 99 between them is past 15 and the stream jumps to
        // 200.
        const bool playsOn =
            sent_ > 0 && (tapeFrame == lastTapeFrame_ ||
                          (tapeFrame > lastTapeFrame_ && std::abs(tapeFrame - (frame_ + 1)) <= kMostDrift));
        lastTapeFrame_ = tapeFrame;
        frame_ = playsOn ? frame_ + 1 : tapeFrame;
        // The file begins at tape frame fileStart_: with 100 there, tape frame 130 reads file
        // frame 30, and 90 reads frame 0.
        const int64_t fileFrame = std::max<int64_t>(frame_ - fileStart_, 0);
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(fileFrame) * FrameBytes();
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        DWORD read = 0;
        if (tape_ == INVALID_HANDLE_VALUE || !SetFilePointerEx(tape_, at, nullptr, FILE_BEGIN) ||
            !ReadFile(tape_, bytes, static_cast<DWORD>(FrameBytes()), &read, nullptr) ||
            read != static_cast<DWORD>(FrameBytes()))
            return S_FALSE;  // the end of the tape
        sample->SetActualDataLength(FrameBytes());
        REFERENCE_TIME from = start, to = stop;
        sample->SetTime(&from, &to);
        sample->SetSyncPoint(TRUE);
        sample->SetDiscontinuity(sent_ == 0);
        // Which frame of the tape's file this is, for the splitter to find its sound.
        LONGLONG fileFrom = fileFrame, fileTo = fileFrom + 1;
        sample->SetMediaTime(&fileFrom, &fileTo);
        ++sent_;
        return S_OK;
    }

private:
    CameraFace* const face_;
    const GUID category_;
    HANDLE tape_ = INVALID_HANDLE_VALUE;
    int64_t fileStart_ = 0, sent_ = 0, frame_ = 0;
    int lastTapeFrame_ = 0;
};

}  // namespace

CameraInput::CameraInput(CameraFace* face)
    : CBaseInputPin(L"Camera input", face, face->pStateLock(), nullptr, L"DV In") {}

HRESULT CameraInput::CheckMediaType(const dshow::CMediaType* type) {
    const bool dv = type->subtype == MEDIASUBTYPE_dvsd;
    return dv && (type->majortype == MEDIATYPE_Interleaved || type->majortype == MEDIATYPE_Video)
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CameraInput::Active() {
    // Append access puts every write at the end, and OPEN_ALWAYS keeps an existing file, so one
    // recording follows another in it.
    file_ = CreateFileA(FromEnvironment("DV_CAMERA_RECORDING", "camera.dv").c_str(), FILE_APPEND_DATA,
                        FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return file_ == INVALID_HANDLE_VALUE ? E_FAIL : S_OK;
}

HRESULT CameraInput::Inactive() {
    Close();
    return CBaseInputPin::Inactive();
}

void CameraInput::Close() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
}

HRESULT CameraInput::Receive(IMediaSample* sample) {
    // The base class answers other than S_OK while the pin flushes, for instance, and such a
    // sample must not reach the file.
    const HRESULT checked = CBaseInputPin::Receive(sample);
    if (checked != S_OK) return checked;
    BYTE* bytes = nullptr;
    sample->GetPointer(&bytes);
    DWORD written = 0;
    const DWORD length = static_cast<DWORD>(sample->GetActualDataLength());
    if (!WriteFile(file_, bytes, length, &written, nullptr) || written != length) return E_FAIL;
    const std::string times = FromEnvironment("DV_CAMERA_TIMES", "");
    REFERENCE_TIME start = 0, stop = 0;
    if (!times.empty() && SUCCEEDED(sample->GetTime(&start, &stop))) {
        if (FILE* log = std::fopen(times.c_str(), "a")) {
            std::fprintf(log, "%lld %lld\n", static_cast<long long>(start), static_cast<long long>(stop));
            std::fclose(log);
        }
    }
    return S_OK;
}

CameraFace::CameraFace(IUnknown* camera, std::function<int()> tapeFrame, int framesPerSecond)
    : CSource(L"DV camera", camera, GUID_NULL),
      tapeFrame(std::move(tapeFrame)),
      framesPerSecond(framesPerSecond),
      input_(this) {
    // CSourceStream adds itself to the source that it is given, so the pointers are not kept here.
    new CameraStream(this, PIN_CATEGORY_CAPTURE, L"DV A/V Out");
    new CameraStream(this, PIN_CATEGORY_PREVIEW, L"DV Preview");
}

int CameraFace::GetPinCount() {
    return CSource::GetPinCount() + 1;
}

dshow::CBasePin* CameraFace::GetPin(int index) {
    // The input pin comes first, so index 1 is the base class's pin 0.
    return index == 0 ? &input_ : CSource::GetPin(index - 1);
}

HRESULT CameraFace::Stop() {
    // Cleared before the base class stops the pins, so that streams ended by the stop send no end
    // of stream.
    running_ = false;
    return CSource::Stop();
}

HRESULT CameraFace::Pause() {
    running_ = false;
    return CSource::Pause();
}

HRESULT CameraFace::Run(REFERENCE_TIME start) {
    const HRESULT ran = CSource::Run(start);
    const auto clock = Clock();
    REFERENCE_TIME now = 0;
    // Must be set before running_, as a waiting stream calls SinceRun as soon as it sees the flag.
    // Without a clock it is -1, which makes SinceRun fail.
    runClockTime_ = clock && SUCCEEDED(clock->GetTime(&now)) ? now : -1;
    running_ = SUCCEEDED(ran);
    return ran;
}

bool CameraFace::SinceRun(REFERENCE_TIME* elapsed) {
    const auto clock = Clock();
    REFERENCE_TIME now = 0;
    if (runClockTime_ < 0 || !clock || FAILED(clock->GetTime(&now))) return false;
    *elapsed = now - runClockTime_;
    return true;
}

HRESULT CameraFace::GetState(DWORD timeoutMs, FILTER_STATE* state) {
    const HRESULT got = CSource::GetState(timeoutMs, state);
    // A paused live source sends nothing, and this code tells the graph not to wait for a first
    // sample.
    return got == S_OK && *state == State_Paused ? VFW_S_CANT_CUE : got;
}

void CameraFace::ReportDevice(bool present) {
    // The event carries the camera's outer object, with 1 for a device that is back and 0 for one
    // that is gone.
    NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(GetOwner()), present ? 1 : 0);
}

}  // namespace fakes
