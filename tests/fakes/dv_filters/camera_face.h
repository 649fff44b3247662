// The filter face of the DV camera stand-in: what the system's DV driver shows a graph. Its input pin takes
// interleaved DV, as the DV multiplexer sends it, and appends each frame to the file that DV_CAMERA_RECORDING
// names (else "camera.dv" in the current folder); it can tell the graph that the device went or came back.
// The camera object aggregates it, so that the face answers for the camera.
#pragma once

#include "libs/dshow/pin.h"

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

class CameraFace final : public dshow::CBaseFilter {
public:
    // `camera` is the aggregating object.
    explicit CameraFace(IUnknown* camera);

    int GetPinCount() override { return 1; }
    dshow::CBasePin* GetPin(int index) override { return index == 0 ? &input_ : nullptr; }

    // EC_DEVICE_LOST with the camera and 0 (gone) or 1 (back).
    void ReportDevice(bool present);

private:
    dshow::CCritSec lock_;
    CameraInput input_;
};

}  // namespace fakes
