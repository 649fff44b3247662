// Registers the camera in the video input category of the current prefix.
#include <objbase.h>
#include <uuids.h>

#include <string>

#include "libs/win/module.h"
#include "tests/fakes/dv_camera/dv_camera.h"

namespace {

// The braced text of a GUID is 38 characters and a terminator, well within 64. A length of -1
// makes the conversion carry the terminator over, so narrow ends as a string.
std::string Text(REFGUID id) {
    wchar_t wide[64];
    StringFromGUID2(id, wide, 64);
    char narrow[64];
    WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof narrow, nullptr, nullptr);
    return narrow;
}

std::string ServerKey() {
    return "CLSID\\" + Text(kDvCameraClassId);
}

// The device enumerator lists a category from the subkeys under its Instance key.
std::string InstanceKey() {
    return "CLSID\\" + Text(CLSID_VideoInputDeviceCategory) + "\\Instance\\" + Text(kDvCameraClassId);
}

bool SetValue(const std::string& key, const char* name, const std::string& value) {
    HKEY opened = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &opened,
                        nullptr)) {
        return false;
    }
    const win::RegistryKey owned(opened);
    // A null name sets the key's default value, and the size counts the terminator, as REG_SZ
    // wants.
    return RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT DllRegisterServer() {
    const std::string server = ServerKey() + "\\InprocServer32";
    const bool done = SetValue(server, nullptr, win::ModulePath(win::ThisModule())) &&
                      SetValue(server, "ThreadingModel", "Both") &&
                      SetValue(InstanceKey(), "FriendlyName", "Microsoft DV Camera and VCR") &&
                      SetValue(InstanceKey(), "CLSID", Text(kDvCameraClassId));
    return done ? S_OK : E_FAIL;
}

extern "C" __declspec(dllexport) HRESULT DllUnregisterServer() {
    // Results are ignored, so removing a camera that is not registered succeeds as well.
    RegDeleteTreeA(HKEY_CLASSES_ROOT, InstanceKey().c_str());
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ServerKey().c_str());
    return S_OK;
}
