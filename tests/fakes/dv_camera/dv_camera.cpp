/*
 * Drives one process-wide tape for however many COM objects are made over it. A transport mode or
 * a raw AV/C command is logged with the frame at which it came and then moves the tape's clock,
 * from which position, timecode and the filter's pictures are read back. Requests for filter
 * interfaces go to a face that lives inside the camera object and shares its lifetime. The exports
 * at the end steer and inspect the same tape; its log and the list of live faces have a lock each.
 */
#include "tests/fakes/dv_camera/dv_camera.h"

#include <dshow.h>
#include <edevdefs.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/fakes/dv_filters/camera_face.h"
#include "tests/fakes/tape_clock/tape_clock.h"

namespace {

constexpr long kRawAvcCommand = 5016;
constexpr WORD kTimecode30Drop = 4503;
constexpr long kPort1394 = 8;
constexpr long kRate25 = ED_RATE_25;
constexpr uint8_t kAccepted = 0x09;
constexpr uint8_t kRejected = 0x0A;
constexpr uint8_t kStable = 0x0C;
constexpr double kWindSpeed = 30;

// The one tape of the process, whichever object drives it.
struct Tape {
    fake::TapeClock clock;
    win::Lock lock;
    std::vector<DvCameraEntry> log;
    long mode = ED_MODE_STOP;
    std::atomic<bool> rejectTimecode = false;

    // Call this before the clock is moved, since the entry takes the tape's position at once. At
    // most 16 bytes are copied but the full length is kept, so a 20-byte command leaves its first
    // 16 bytes and a length of 20.
    void Log(long newMode, const uint8_t* command, int length) {
        DvCameraEntry entry{.mode = newMode, .length = length, .frame = clock.Position()};
        std::memcpy(entry.command, command, std::min<size_t>(length, sizeof entry.command));
        const win::Guard guard(lock);
        log.push_back(entry);
    }
};

// Loaded at the start of its recording (DV_CAMERA_TAPE_START, else frame 0).
Tape& TheTape() {
    static Tape tape;
    // Runs once, on the first call in the process, so that a later call does not undo
    // DvCameraReset or a motion. An unset variable leaves the buffer zeroed, and atoi makes that
    // 0.
    static const bool loaded = [] {
        char start[16] = {};
        GetEnvironmentVariableA("DV_CAMERA_TAPE_START", start, sizeof start);
        tape.clock.Park(std::atoi(start));
        return true;
    }();
    (void)loaded;
    return tape;
}

std::atomic<long> Objects = 0;

// The speed of an AV/C play operand, in times normal play: 0x30 to 0x3F forward, 0x40 to 0x4F back.
double PlaySpeed(uint8_t operand) {
    // Operands without a case of their own go in quarter steps: 0x36 gives 6 / 4 = 1.5 and 0x46
    // gives -1.5. The cases 0x6D and 0x7D must stay, as the default would run them backwards: 0x7D
    // would become -61 / 4 = -15.25.
    switch (operand) {
        case 0x38: return 1;
        case 0x3C: return 10;
        case 0x33: return 0.2;
        case 0x48: return -1;
        case 0x4C: return -10;
        case 0x43: return -0.2;
        case 0x6D: return 0.5;
        case 0x7D: return 20;
        default: return operand >= 0x40 ? -(operand - 0x40) / 4.0 : (operand - 0x30) / 4.0;
    }
}

// Whether the camera is plugged in; while it is not, no graph can take its filter face.
std::atomic<bool> Present = true;

class DvCamera;

// The faces that graphs hold, so that a test can tell their graphs the camera went or came back.
struct Faces {
    win::Lock lock;
    // Not owned: a camera adds its face when it is made and takes it out, under the lock, before
    // the face dies.
    std::vector<fakes::CameraFace*> live;
};

Faces& TheFaces() {
    static Faces faces;
    return faces;
}

class DvCamera final : public IAMExtDevice, public IAMExtTransport, public IAMTimecodeReader {
public:
    // The face gets the camera as its outer unknown. It can ask for the tape's position at any
    // time, but the frame rate is read once here, so DvCameraReset must set the rate before the
    // camera is made.
    DvCamera()
        : face_(new fakes::CameraFace(
              static_cast<IAMExtDevice*>(this), [] { return TheTape().clock.Position(); },
              TheTape().clock.FramesPerSecond())) {
        ++Objects;
        const win::Guard guard(TheFaces().lock);
        TheFaces().live.push_back(face_.get());
    }
    ~DvCamera() {
        {
            // The face is deleted after this body, when the members go. Taking it off the list
            // first, under the lock that DvCameraPlug holds, keeps that walk from meeting a dead
            // face.
            const win::Guard guard(TheFaces().lock);
            std::erase(TheFaces().live, face_.get());
        }
        --Objects;
    }

    // IUnknown, for all three and for the filter face.
    HRESULT WINAPI QueryInterface(REFIID id, void** object) override {
        if (id == IID_IBaseFilter || id == IID_IMediaFilter || id == IID_IPersist ||
            id == IID_IAMFilterMiscFlags) {
            // Only the filter is refused while unplugged; the external-device interfaces below are
            // still handed out.
            if (!Present) {
                *object = nullptr;
                return E_NOINTERFACE;
            }
            // The plain QueryInterface of the face would delegate to its outer unknown, this
            // camera, and come straight back here.
            return face_->NonDelegatingQueryInterface(id, object);
        }
        // COM wants the same pointer for IUnknown on every request, and a bare this would be
        // ambiguous among the three bases.
        if (id == IID_IUnknown || id == IID_IAMExtDevice) {
            *object = static_cast<IAMExtDevice*>(this);
        } else if (id == IID_IAMExtTransport) {
            *object = static_cast<IAMExtTransport*>(this);
        } else if (id == IID_IAMTimecodeReader) {
            *object = static_cast<IAMTimecodeReader*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG WINAPI AddRef() override { return ++references_; }
    ULONG WINAPI Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // IAMExtDevice and IAMExtTransport.
    HRESULT WINAPI GetCapability(LONG capability, LONG* value, double*) override {
        if (!value) return E_POINTER;
        if (capability == ED_DEVCAP_NORMAL_RATE) {
            *value = TheTape().clock.FramesPerSecond() == 30 ? ED_RATE_2997 : kRate25;
        } else {
            *value = OATRUE;
        }
        return S_OK;
    }
    HRESULT WINAPI get_ExternalDeviceID(LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT WINAPI get_ExternalDeviceVersion(LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT WINAPI put_DevicePower(LONG) override { return E_NOTIMPL; }
    HRESULT WINAPI get_DevicePower(LONG*) override { return E_NOTIMPL; }
    HRESULT WINAPI Calibrate(HEVENT, LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT WINAPI put_DevicePort(LONG) override { return E_NOTIMPL; }
    HRESULT WINAPI get_DevicePort(LONG* port) override {
        *port = kPort1394;
        return S_OK;
    }

    HRESULT WINAPI put_MediaState(LONG) override { return E_NOTIMPL; }
    HRESULT WINAPI get_MediaState(LONG*) override { return E_NOTIMPL; }
    HRESULT WINAPI put_LocalControl(LONG) override { return E_NOTIMPL; }
    HRESULT WINAPI get_LocalControl(LONG*) override { return E_NOTIMPL; }
    HRESULT WINAPI GetStatus(LONG, LONG* value) override {
        *value = 0;
        return S_OK;
    }
    HRESULT WINAPI GetTransportBasicParameters(LONG parameter, LONG* value, LPOLESTR* data) override {
        // Other parameters read as 0 and leave no trace in the log. For the raw command, value
        // brings the byte count, and data is not a string but the caller's buffer, which holds the
        // command and takes the reply.
        if (parameter != kRawAvcCommand) {
            if (value) *value = 0;
            return S_OK;
        }
        auto* bytes = reinterpret_cast<uint8_t*>(data);
        Tape& tape = TheTape();
        const int length = static_cast<int>(*value);
        const bool isStatus = length >= 4 && bytes[0] == 0x01 && bytes[2] == 0x51;
        if (!isStatus) tape.Log(0, bytes, length);
        if (length >= 4 && bytes[2] == 0xC3) {
            // These two operands step one frame; PlaySpeed would make 0 of both, and the tape
            // would stand still.
            if (bytes[3] == 0x30 || bytes[3] == 0x40) {
                tape.clock.Step(bytes[3] == 0x30 ? 1 : -1);
            } else {
                tape.clock.Move(PlaySpeed(bytes[3]));
            }
        } else if (length >= 4 && bytes[2] == 0xC4) {
            tape.clock.Move(bytes[3] == 0x75 ? kWindSpeed : -kWindSpeed);
        } else if (length >= 7 && bytes[2] == 0x52) {
            // A little-endian 24-bit number, with 20 units to a frame at 30 frames a second and 24
            // at 25. Bytes 58 02 00 hex make 600, which parks at 600 / 20 - 1 = 29, or at 600 / 24
            // - 1 = 24.
            const int ticks = bytes[4] | bytes[5] << 8 | bytes[6] << 16;
            tape.clock.Park(ticks / (tape.clock.FramesPerSecond() == 30 ? 20 : 24) - 1);
        }
        // Comes last because it overwrites the command's first byte, which the log has to keep as
        // sent. A rejection shows only in this byte; the call still succeeds.
        bytes[0] = isStatus ? (tape.rejectTimecode ? kRejected : kStable) : kAccepted;
        return S_OK;
    }
    HRESULT WINAPI SetTransportBasicParameters(LONG, LONG, LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT WINAPI GetTransportVideoParameters(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT WINAPI SetTransportVideoParameters(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT WINAPI GetTransportAudioParameters(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT WINAPI SetTransportAudioParameters(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT WINAPI put_Mode(LONG mode) override {
        Tape& tape = TheTape();
        tape.Log(mode, nullptr, 0);
        switch (mode) {
            case ED_MODE_PLAY:
            case ED_MODE_RECORD: tape.clock.Move(1); break;
            case ED_MODE_FF: tape.clock.Move(kWindSpeed); break;
            case ED_MODE_REW: tape.clock.Move(-kWindSpeed); break;
            case ED_MODE_STEP_FWD: tape.clock.Step(1); break;
            case ED_MODE_STEP_REV: tape.clock.Step(-1); break;
            default: tape.clock.Move(0); break;
        }
        // get_Mode gives back the last mode put here; raw AV/C commands move the tape without
        // changing it.
        tape.mode = mode;
        return S_OK;
    }
    HRESULT WINAPI get_Mode(LONG* mode) override {
        *mode = TheTape().mode;
        return S_OK;
    }
    HRESULT WINAPI put_Rate(double) override { return E_NOTIMPL; }
    HRESULT WINAPI get_Rate(double*) override { return E_NOTIMPL; }
    HRESULT WINAPI GetChase(LONG*, LONG*, HEVENT*) override { return E_NOTIMPL; }
    HRESULT WINAPI SetChase(LONG, LONG, HEVENT) override { return E_NOTIMPL; }
    HRESULT WINAPI GetBump(LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT WINAPI SetBump(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT WINAPI get_AntiClogControl(LONG*) override { return E_NOTIMPL; }
    HRESULT WINAPI put_AntiClogControl(LONG) override { return E_NOTIMPL; }
    HRESULT WINAPI GetEditPropertySet(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT WINAPI SetEditPropertySet(LONG*, LONG) override { return E_NOTIMPL; }
    HRESULT WINAPI GetEditProperty(LONG, LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT WINAPI SetEditProperty(LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT WINAPI get_EditStart(LONG*) override { return E_NOTIMPL; }
    HRESULT WINAPI put_EditStart(LONG) override { return E_NOTIMPL; }

    // IAMTimecodeReader.
    HRESULT WINAPI GetTCRMode(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT WINAPI SetTCRMode(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT WINAPI put_VITCLine(LONG) override { return E_NOTIMPL; }
    HRESULT WINAPI get_VITCLine(LONG*) override { return E_NOTIMPL; }
    HRESULT WINAPI GetTimecode(PTIMECODE_SAMPLE sample) override {
        if (!sample) return E_POINTER;
        sample->timecode.dwFrames = TheTape().clock.Timecode(sample->timecode.wFrameRate == kTimecode30Drop);
        return S_OK;
    }

private:
    // Destroyed with the camera; it counts its references with the camera's.
    std::unique_ptr<fakes::CameraFace> face_;
    std::atomic<ULONG> references_ = 1;
};

// One static object that is never deleted, so its reference calls return fixed numbers and
// QueryInterface takes none.
class Factory final : public IClassFactory {
public:
    HRESULT WINAPI QueryInterface(REFIID id, void** object) override {
        if (id != IID_IUnknown && id != IID_IClassFactory) {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        *object = this;
        return S_OK;
    }
    ULONG WINAPI AddRef() override { return 2; }
    ULONG WINAPI Release() override { return 1; }
    HRESULT WINAPI CreateInstance(IUnknown* outer, REFIID id, void** object) override {
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* camera = new DvCamera;
        // The new camera starts with one reference, and a successful query adds the caller's. The
        // Release after it drops the first, which leaves the caller's alone or, when the query
        // failed, deletes the camera.
        const HRESULT result = static_cast<IAMExtDevice*>(camera)->QueryInterface(id, object);
        static_cast<IAMExtDevice*>(camera)->Release();
        return result;
    }
    HRESULT WINAPI LockServer(BOOL) override { return S_OK; }
};

Factory TheFactory;

}  // namespace

extern "C" __declspec(dllexport) HRESULT DllGetClassObject(REFCLSID id, REFIID wanted, void** object) {
    if (id != kDvCameraClassId) return CLASS_E_CLASSNOTAVAILABLE;
    return TheFactory.QueryInterface(wanted, object);
}

extern "C" __declspec(dllexport) HRESULT DllCanUnloadNow() {
    return Objects == 0 ? S_OK : S_FALSE;
}

void DvCameraReset(int framesPerSecond, int frame) {
    Tape& tape = TheTape();
    tape.clock.SetFramesPerSecond(framesPerSecond);
    tape.clock.Park(frame);
    tape.rejectTimecode = false;
    const win::Guard guard(tape.lock);
    tape.log.clear();
}

int DvCameraPosition() {
    return TheTape().clock.Position();
}

int DvCameraLogSize() {
    const win::Guard guard(TheTape().lock);
    return static_cast<int>(TheTape().log.size());
}

// Returns a copy, as the log may grow or be cleared once the lock is released. An index outside
// the log makes at() throw std::out_of_range.
DvCameraEntry DvCameraLogAt(int index) {
    const win::Guard guard(TheTape().lock);
    return TheTape().log.at(index);
}

void DvCameraRejectTimecode(bool reject) {
    TheTape().rejectTimecode = reject;
}

void DvCameraPlug(bool present) {
    // Set before the faces report, so that a graph that reacts to the event already finds the
    // filter refused or granted. The lock is held throughout, so no camera can finish its
    // destructor during the walk.
    Present = present;
    const win::Guard guard(TheFaces().lock);
    for (fakes::CameraFace* face : TheFaces().live) face->ReportDevice(present);
}

// Counts every live camera, since each makes its face at once, whether or not its filter was asked
// for.
int DvCameraFaceCount() {
    const win::Guard guard(TheFaces().lock);
    return static_cast<int>(TheFaces().live.size());
}
