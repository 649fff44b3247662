// The output plug-in: one sink device, which plays the program out to a DV device, or shows it on the
// computer's display when DV output is off or the user gives up on the device.

#include "callback/include/texts.h"
#include "callback/texts/video_output.h"
#include "plugins/dv/dvoutput/display_table.h"
#include "plugins/dv/dvoutput/dv_output.h"
#include "plugins/dv/dvoutput/negotiation.h"
#include "plugins/dv/dvoutput/preview_sink.h"

using dv::CSinkBase;

namespace {

constexpr char kDeviceId[] = "2A99FA92-E624-4650-A032-DA719D9B03D5";
constexpr char kNoDeviceCaption[] = "DV Device";
constexpr char kNoDevice[] =
    "Corvel could not connect to the Specified DV Device! Please make sure that the DV Device is connected "
    "to the "
    "computer and that the Device is On. You may try reconnecting the device or cycle power on your "
    "Device.\n\n"
    "Press Retry to try connecting to the Device or Cancel to ignore.";
constexpr UINT kRetryCancelBox = MB_RETRYCANCEL | MB_ICONEXCLAMATION;

// Keeps asking for the DV device while the user answers Retry. Null when the user gives up.
std::unique_ptr<CSinkBase> OpenDvOutput(OpenSinkStruct& request) {
    for (;;) {
        auto sink = std::make_unique<dv::CDVOutput>(&request);
        if (sink->IsValid()) return sink;
        sink.reset();
        if (MyMessageBox(TextId{0}, kNoDeviceCaption, kNoDevice, kRetryCancelBox) != IDRETRY) return nullptr;
    }
}

}  // namespace

CORVEL_EXPORT int AVFILE_QueryInterfaceSink(InterfaceInfoStruct* info) {
    return plugin::Describe(
        {kDeviceId, kDeviceId, MyLoadString(Text::VideoOutputDeviceName), 0, Capability::kVideo}, info);
}

CORVEL_EXPORT int AVFILE_CloseInterfaceSink() {
    return 1;
}

CORVEL_EXPORT int AVFILE_SetSinkSettings(SetSettingsStruct* settings) {
    if (!IsWhole(settings) || !IsWhole(&settings->InputImageFormat) || !IsWhole(&settings->OutputImageFormat))
        return 0;
    return plugin::Guarded([&] {
        dv::SetSinkSettings(*settings);
        return 1;
    });
}

CORVEL_EXPORT int AVFILE_ReleaseFormatFromSetSinkSettings(SetSettingsStruct* settings) {
    return plugin::ReleaseOutputFormats(settings);
}

extern "C" {
__declspec(dllexport) int EXPORTSINK = 0;
}

CORVEL_EXPORT int AVFILE_OpenSink(void** handle, OpenSinkStruct* request) {
    return CSinkBase::HandOut(handle, [&]() -> std::unique_ptr<CSinkBase> {
        if (!IsWhole(request)) return nullptr;
        auto settings = dv::SettingsOf(*request->OutputFormat);
        if (settings && settings->dvOutputOn) {
            if (auto sink = OpenDvOutput(*request)) return sink;
        }
        // Cancelled, or never asked for: the display for the rest of the run, with a method that passed its
        // trial there. A block made with DV output on, or on another computer, may name one that did not.
        if (settings) {
            if (settings->dvOutputOn) dv::GiveUpDvOutputForThisRun();
            settings->dvOutputOn = false;
            settings->method = dv::WorkingMethod(*settings);
            dv::StoreSettings(*request->OutputFormat, *settings);
        }
        return dv::CDDrawSink::Open(*request, dv::OpenListedDisplay);
    });
}
