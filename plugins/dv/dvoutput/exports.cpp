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
            // Cancelled: the preview sink for the rest of the run.
            settings->dvOutputOn = false;
            dv::StoreSettings(*request->OutputFormat, *settings);
        }
        return dv::CDDrawSink::Open(*request, dv::OpenListedDisplay);
    });
}

CORVEL_EXPORT int AVFILE_CloseSink(void* handle) {
    delete CSinkBase::From(handle);
    return 1;
}

CORVEL_EXPORT int AVFILE_GetSinkInfo(void* handle, SinkInfoStruct* info) {
    return CSinkBase::Call(handle, &CSinkBase::GetSinkInfo, info);
}

CORVEL_EXPORT int AVFILE_ReleaseFormatsFromGetSinkInfo(void* handle, SinkInfoStruct* info) {
    return CSinkBase::Call(handle, &CSinkBase::ReleaseFormatsFromGetSinkInfo, info);
}

CORVEL_EXPORT int AVFILE_QueueSink(void* handle) {
    return CSinkBase::Call(handle, &CSinkBase::QueueSink);
}

CORVEL_EXPORT int AVFILE_StartSink(void* handle) {
    return CSinkBase::Call(handle, &CSinkBase::StartSink);
}

CORVEL_EXPORT int AVFILE_StopSink(void* handle) {
    return CSinkBase::Call(handle, &CSinkBase::StopSink);
}

CORVEL_EXPORT int AVFILE_SinkGetEmptyBuffer(void* handle, SinkBufferStruct* buffer) {
    return CSinkBase::Call(handle, &CSinkBase::SinkGetEmptyBuffer, buffer);
}

CORVEL_EXPORT int AVFILE_SinkAddFullBuffer(void* handle, SinkBufferStruct* buffer) {
    return CSinkBase::Call(handle, &CSinkBase::SinkAddFullBuffer, buffer);
}

// Not part of the sink interface: how many frames the preview sinks of this process have presented and
// dropped, for measuring playback as it reaches the screen.
CORVEL_EXPORT int DVOUTPUT_GetFrameCounts(int64_t* presented, int64_t* dropped) {
    if (!presented || !dropped) return 0;
    const dv::FrameCounts counts = dv::CountedFrames();
    *presented = counts.presented;
    *dropped = counts.dropped;
    return 1;
}
