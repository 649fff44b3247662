// The deck interface of DV camcorders and decks.
#include <atomic>
#include <cstdio>

#include "callback/include/editor_link.h"
#include "callback/include/texts.h"
#include "callback/texts/decks.h"
#include "libs/win/com.h"
#include "plugins/common/device.h"
#include "plugins/decks/dvtransport/transport_device.h"

namespace dvtransport {
namespace {

constexpr char kDeviceId[] = "61886932-9893-11d4-BE2A-0008C7A0C992";
constexpr char kDeviceIid[] = "61886933-9893-11d4-BE2A-0008C7A0C992";

// COM entered by the query when no skins module did it; left again by the closing call.
std::atomic<int> ComEntries = 0;

// Whether the system has DirectX 8.1 or later, as its registry says.
bool HasDirectX81() {
    // RegGetValueA ends the string with a null, so sscanf can read it. A missing value, one that
    // is not a string, or one too long for the buffer makes the call fail and counts as no
    // DirectX.
    char version[64] = {};
    DWORD size = sizeof version;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\DirectX", "Version", RRF_RT_REG_SZ, nullptr,
                     version, &size) != ERROR_SUCCESS) {
        return false;
    }
    // Parts that sscanf can't read stay 0, so unreadable text fails on the first comparison.
    unsigned parts[3] = {};
    std::sscanf(version, "%u.%u.%u", &parts[0], &parts[1], &parts[2]);
    // The registry numbers DirectX 8.1 as 4.08.01, and %u reads 08 as 8.
    const unsigned wanted[3] = {4, 8, 1};
    for (int i = 0; i < 3; ++i) {
        // The first part that differs decides. 4.09.00 passes because 9 is above 8, whatever
        // follows, and 4.07.00 fails. Three equal parts fall through to true.
        if (parts[i] != wanted[i]) return parts[i] > wanted[i];
    }
    return true;
}

// The common path of the deck calls that hand a record to an open device. A null handle or a
// record that is not whole is answered before the device is touched. The handle is simply cast, so
// it must come from AVFILE_OpenDec and not have been closed yet.
template <typename Record, typename Method>
int Forward(void* handle, Record* record, Method method) {
    auto* device = static_cast<TransportDevice*>(handle);
    if (!device || !IsWhole(record)) return kDeckNone;
    return plugin::Guarded([&] { return (device->*method)(*record); });
}

}  // namespace
}  // namespace dvtransport

using namespace dvtransport;

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    OSVERSIONINFOA version{.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA)};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // FALSE here makes the loading of the module fail. Major version 4 covers Windows 95 to Me and
    // NT 4, so Windows 2000, which is 5, is the first to pass. If the version can't be read, the
    // module loads.
    return !GetVersionExA(&version) || version.dwMajorVersion > 4;
#pragma GCC diagnostic pop
}

CORVEL_EXPORT int AVFILE_QueryInterfaceDec(InterfaceInfoStruct* info) {
    if (!info) return kDeckNone;
    return plugin::Guarded([&] {
        // The record is filled in before DirectX is checked, so the caller has the name and ids
        // even when the answer is kDeckNone.
        info->Size = kDeckInterfaceInfoSize;
        std::snprintf(info->DeviceID, sizeof info->DeviceID, "%s", kDeviceId);
        std::snprintf(info->DeviceIID, sizeof info->DeviceIID, "%s", kDeviceIid);
        std::snprintf(info->DeviceName, sizeof info->DeviceName, "%s", MyLoadString(Text::DvDeviceControl));
        info->Priority = 0;
        info->Capabilities = kDeckInterfaceCapabilities;
        if (!HasDirectX81()) return kDeckNone;
        // A skins module is created only to be destroyed again at once, and COM is entered here
        // just when there is none. S_FALSE, for a thread already in COM, is also a success that
        // needs its own CoUninitialize, so it is counted. A failure is not.
        if (SkinsModule* skins = CreateSkinsModule()) {
            DestroySkinsModule(skins);
        } else if (SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
            ++ComEntries;
        }
        return kDeckAccepted;
    });
}

CORVEL_EXPORT int AVFILE_CloseInterfaceDec() {
    // Each counted entry is paired with one CoUninitialize. COM keeps its count per thread, so
    // this call belongs on the thread that made the queries.
    for (; ComEntries > 0; --ComEntries) CoUninitialize();
    return kDeckAccepted;
}

CORVEL_EXPORT int AVFILE_SetDecSettings(SetDecSettingsStruct* request) {
    if (!request) return kDeckNone;
    return plugin::Guarded([&] {
        // A request without settings gets a new object, which the request holds until
        // AVFILE_ReleaseDecSettings deletes it. A request that already has one keeps it, so the
        // dialog edits the existing values.
        if (!request->Settings) {
            request->Size = sizeof(SetDecSettingsStruct);
            request->Settings = new SettingsObject;
            request->SettingsSize = kSettingsObjectSize;
        }
        // The dialog's result is not passed on, so a cancelled dialog also ends in kDeckAccepted.
        if (request->Flags & DecSettingsFlag::kShowDialog) {
            RunSettingsDialog(*static_cast<SettingsObject*>(request->Settings),
                              request->Window ? *request->Window : nullptr);
        }
        return kDeckAccepted;
    });
}

CORVEL_EXPORT int AVFILE_ReleaseDecSettings(SetDecSettingsStruct* request) {
    if (!request) return kDeckNone;
    // The pointer is nulled as the object is deleted, so a second release deletes null, which does
    // nothing.
    delete static_cast<SettingsObject*>(std::exchange(request->Settings, nullptr));
    request->SettingsSize = 0;
    return kDeckAccepted;
}

CORVEL_EXPORT int AVFILE_OpenDec(void** handle, OpenDecStruct* request) {
    if (!handle || !request || !request->Settings) return kDeckNone;
    *handle = nullptr;
    return plugin::Guarded([&] {
        auto device = std::make_unique<TransportDevice>(*static_cast<SettingsObject*>(request->Settings));
        // A device that could not be set up is destroyed here by the unique_ptr, and the caller's
        // handle stays null.
        if (!device->Ok()) return kDeckNone;
        *handle = device.release();
        return kDeckAccepted;
    });
}

CORVEL_EXPORT int AVFILE_CloseDec(void* handle) {
    if (!handle) return kDeckRefused;
    // The destructor aborts a running job and joins the worker thread, so this call can take until
    // the job notices.
    delete static_cast<TransportDevice*>(handle);
    return kDeckAccepted;
}

CORVEL_EXPORT int AVFILE_GetDecInfo(void* handle, GetDecInfoStruct* info) {
    return Forward(handle, info, &TransportDevice::GetDecInfo);
}

CORVEL_EXPORT int AVFILE_ReleaseGetDecInfo(void* handle, GetDecInfoStruct* info) {
    return handle && IsWhole(info) ? kDeckAccepted : kDeckNone;  // the lists and format are the device's
}

CORVEL_EXPORT int AVFILE_GetTimecodeNow(void* handle, GetTimecodeNowStruct* request) {
    return Forward(handle, request, &TransportDevice::GetTimecodeNow);
}

CORVEL_EXPORT int AVFILE_PlayFromDec(void* handle, PlayFromDecStruct* request) {
    return Forward(handle, request, &TransportDevice::PlayFromDec);
}

CORVEL_EXPORT int AVFILE_RecordToDec(void* handle, RecordToDecStruct* request) {
    return Forward(handle, request, &TransportDevice::RecordToDec);
}

CORVEL_EXPORT int AVFILE_Jog(void* handle, JogStruct* request) {
    return Forward(handle, request, &TransportDevice::Jog);
}

CORVEL_EXPORT int AVFILE_Shuttle(void* handle, ShuttleStruct* request) {
    return Forward(handle, request, &TransportDevice::Shuttle);
}

CORVEL_EXPORT int AVFILE_FastForward(void* handle, FastForwardStruct* request) {
    return Forward(handle, request, &TransportDevice::FastForward);
}

CORVEL_EXPORT int AVFILE_Eject(void* handle, EjectStruct* request) {
    return Forward(handle, request, &TransportDevice::Eject);
}

CORVEL_EXPORT int AVFILE_Goto(void* handle, GotoStruct* request) {
    return Forward(handle, request, &TransportDevice::Goto);
}

CORVEL_EXPORT int AVFILE_Kill(void* handle, KillStruct* request) {
    return Forward(handle, request, &TransportDevice::Kill);
}

CORVEL_EXPORT int AVFILE_Stop(void* handle, StopStruct* request) {
    return Forward(handle, request, &TransportDevice::Stop);
}
