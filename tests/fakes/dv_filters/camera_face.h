// The filter face of the DV camera stand-in: what the system's DV driver shows a graph.
// - Its input pin takes interleaved DV, as the DV multiplexer sends it, and appends each frame to the file
//   that DV_CAMERA_RECORDING names (else "camera.dv" in the current folder), and its times as a line
//   "start stop" to the file that DV_CAMERA_TIMES names, when it names one.
// - Its capture and preview pins play interleaved DV from the tape: frame n of the tape is frame n of the
//   file that DV_CAMERA_TAPE names, and each run starts where the tape stands. With a clock they keep its
//   time.
// - It can tell the graph that the device went or came back.
// The camera object aggregates it, so that the face answers for the camera.
#pragma once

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

    // EC_DEVICE_LOST with the camera and 0 (gone) or 1 (back).
    void ReportDevice(bool present);

    const std::function<int()> tapeFrame;
    const int framesPerSecond;

private:
    CameraInput input_;
};

}  // namespace fakes
