#include "tests/fakes/dv_filters/camera_face.h"

namespace fakes {

CameraInput::CameraInput(CameraFace* face)
    : CBaseInputPin(L"Camera input", face, face->StateLock(), nullptr, L"DV In") {}

HRESULT CameraInput::CheckMediaType(const dshow::CMediaType* type) {
    const bool dv = type->subtype == MEDIASUBTYPE_dvsd;
    return dv && (type->majortype == MEDIATYPE_Interleaved || type->majortype == MEDIATYPE_Video)
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CameraInput::Active() {
    char path[MAX_PATH] = "camera.dv";
    GetEnvironmentVariableA("DV_CAMERA_RECORDING", path, sizeof(path));
    file_ = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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
    const HRESULT checked = CBaseInputPin::Receive(sample);
    if (checked != S_OK) return checked;
    BYTE* bytes = nullptr;
    sample->GetPointer(&bytes);
    DWORD written = 0;
    const DWORD length = static_cast<DWORD>(sample->GetActualDataLength());
    return WriteFile(file_, bytes, length, &written, nullptr) && written == length ? S_OK : E_FAIL;
}

CameraFace::CameraFace(IUnknown* camera) : CBaseFilter(L"DV camera", camera, &lock_, GUID_NULL), input_(this) {}

void CameraFace::ReportDevice(bool present) {
    NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(GetOwner()), present ? 1 : 0);
}

}  // namespace fakes
