// The filter face of the DV camera stand-in: what the system's DV driver shows a graph.
// - Its input pin takes interleaved DV, as the DV multiplexer sends it, and appends each frame to the file
//   that DV_CAMERA_RECORDING names (else "camera.dv" in the current folder), and its times as a line
//   "start stop" to the file that DV_CAMERA_TIMES names, when it names one.
// - Its capture and preview pins play interleaved DV from the tape, live: nothing while the graph pauses, and
//   from the moment it runs in real time (with a clock, on its time; the samples' times count from there).
//   Frame n of the tape is frame n - DV_CAMERA_TAPE_START (0 when unset) of the file that DV_CAMERA_TAPE
//   names; before the file's start the tape shows its first frame. Each frame is where a moving tape stands;
//   on a still tape the file plays on from there.
// - It can tell the graph that the device went or came back.
// The camera object aggregates it, so that the face answers for the camera.
#pragma once

#include <atomic>
#include <functional>

#include "libs/dshow/source.h"

namespace fakes {

class CameraFace;

class CameraInput final : public dshow::CBaseInputPin {
public:
    explicit CameraInput(CameraFace* face);

    HRESULT CheckMediaType(const dshow::CMediaType* type) override;
    HRESULT STDMETHODCALLTYPE Receive(IMediaSample* sample) override;
    HRESULT Active() override;
    HRESULT Inactive() override;

private:
    void Close();

    HANDLE file_ = INVALID_HANDLE_VALUE;
};

class CameraFace final : public dshow::CSource {
public:
    // `camera` is the aggregating object; `tapeFrame` says where its tape stands, `framesPerSecond` 30 or 25.
    CameraFace(IUnknown* camera, std::function<int()> tapeFrame, int framesPerSecond);

    int GetPinCount() override;
    dshow::CBasePin* GetPin(int index) override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Pause() override;
    HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;
    // Paused, a live source cannot cue.
    HRESULT STDMETHODCALLTYPE GetState(DWORD timeoutMs, FILTER_STATE* state) override;
    bool IsRunning() const { return running_; }
    // Clock time since the filter was told to run; false without a clock.
    bool SinceRun(REFERENCE_TIME* elapsed);

    // EC_DEVICE_LOST with the camera and 0 (gone) or 1 (back).
    void ReportDevice(bool present);

    const std::function<int()> tapeFrame;
    const int framesPerSecond;

private:
    CameraInput input_;
    std::atomic<bool> running_ = false;
    std::atomic<REFERENCE_TIME> runClockTime_ = -1;
};

}  // namespace fakes
