/*
 * Collects the monikers of the video input devices and answers questions about them by index. A
 * device is bound afresh for each question, and a bad index or a failed bind travels on as a null
 * pointer up to the public methods, which turn it into "no answer" or false. Enumerate replaces
 * the whole list, so an index may mean another device afterwards; Lists finds a device by its name
 * instead.
 */
#include "plugins/dv/common/dv_device_list.h"

#include <strmif.h>
#include <uuids.h>

#include <algorithm>

#include "callback/include/texts.h"
#include "callback/texts/dv_devices.h"
#include "callback/texts/format_words.h"
#include "libs/win/handle.h"

namespace dv {
namespace {

// Of the external-device interfaces.
constexpr long kNormalRateCapability = 4131;
constexpr long kNtscRate = 4134;
constexpr long kWriteProtectedStatus = 4599;

// Null for a null moniker or when the device cannot be bound; callers test the pointer and need no
// error code.
win::ComPtr<IAMExtDevice> Bind(const win::ComPtr<IMoniker>& moniker) {
    win::ComPtr<IAMExtDevice> device;
    if (moniker)
        moniker->BindToObject(nullptr, nullptr, IID_IAMExtDevice,
                              reinterpret_cast<void**>(device.GetAddressOf()));
    return device;
}

// Three outcomes: nothing when the device is null or the query fails, true for the NTSC rate,
// false for any other rate, which Describe then shows as PAL.
std::optional<bool> IsNtsc(const win::ComPtr<IAMExtDevice>& device) {
    long rate = 0;
    if (!device || FAILED(device->GetCapability(kNormalRateCapability, &rate, nullptr))) return std::nullopt;
    return rate == kNtscRate;
}

TextId WriteProtection(IAMExtTransport& transport) {
    long isProtected = 0;
    if (FAILED(transport.GetStatus(kWriteProtectedStatus, &isProtected))) return Text::TapeStatusUnknown;
    return isProtected ? Text::TapeWriteProtected : Text::TapeNotWriteProtected;
}

std::string Line(TextId label, TextId value) {
    return std::string(MyLoadString(label)) + "    " + MyLoadString(value);
}

std::wstring DisplayName(IMoniker& moniker) {
    win::ComPtr<IBindCtx> context;
    LPOLESTR name = nullptr;
    if (FAILED(CreateBindCtx(0, context.GetAddressOf())) ||
        FAILED(moniker.GetDisplayName(context.Get(), nullptr, &name)))
        return {};
    // The name is allocated by COM and has to go back through CoTaskMemFree, which `owned` does on
    // return.
    const win::Unique<LPOLESTR, CoTaskMemFree> owned(name);
    return owned ? std::wstring(owned.Get()) : std::wstring();
}

}  // namespace

bool DVDeviceList::Enumerate() {
    Clear();
    win::ComPtr<ICreateDevEnum> categories;
    win::ComPtr<IEnumMoniker> monikers;
    // Compared with S_OK rather than tested with FAILED: an empty category yields S_FALSE, a
    // success code, with a null enumerator that the loop would dereference.
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                reinterpret_cast<void**>(categories.GetAddressOf()))) ||
        categories->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.GetAddressOf(), 0) !=
            S_OK) {
        return false;
    }
    for (win::ComPtr<IMoniker> moniker; monikers->Next(1, moniker.ReleaseAndGetAddressOf(), nullptr) == S_OK;)
        Add(moniker);
    return !devices_.empty();
}

win::ComPtr<IMoniker> DVDeviceList::At(int index) const {
    return index >= 0 && index < Count() ? devices_[index] : nullptr;
}

// With three devices, ports 5 and -1 both become 2, and port 1 stays 1.
int DVDeviceList::ClampPort(int port) const {
    return Count() > 0 && (port < 0 || port > LastIndex()) ? LastIndex() : port;
}

// Names are compared because each enumeration creates new moniker objects, so pointers would
// differ for the same device. An unreadable name matches nothing; otherwise two such devices would
// pass for one.
bool DVDeviceList::Lists(IMoniker& device) const {
    const std::wstring name = DisplayName(device);
    return !name.empty() && std::ranges::any_of(devices_, [&](const win::ComPtr<IMoniker>& listed) {
        return DisplayName(*listed.Get()) == name;
    });
}

std::optional<bool> DVDeviceList::IsDeviceNTSC(int index) const {
    return IsNtsc(Bind(At(index)));
}

bool DVDeviceList::Describe(int index, std::string& text) const {
    const auto device = Bind(At(index));
    // This message is set although the result is then false, so the text can change on failure
    // too.
    if (!device) text = MyLoadString(Text::DvDeviceNotAvailable);
    const auto transport = win::Query<IAMExtTransport>(device, IID_IAMExtTransport);
    if (!transport) return false;

    if (const std::optional<bool> ntsc = IsNtsc(device)) {
        text = Line(Text::TapeStandard, *ntsc ? Text::Ntsc : Text::Pal) + "\n\n" +
               Line(Text::PrintToTapeStatus, WriteProtection(*transport.Get())) + "\n";
    } else {
        // Ends in three line breaks, as many as the text above holds, so both take up the same
        // number of lines.
        text = Line(Text::TapeStandard, Text::NoTapeLoaded) + " \n\n\n";
    }
    return true;
}

}  // namespace dv
