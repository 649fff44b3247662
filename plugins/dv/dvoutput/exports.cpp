// The output plug-in: one sink device, which shows the program on the computer's display.

#include "callback/include/texts.h"
#include "callback/texts/video_output.h"
#include "plugins/dv/dvoutput/display_table.h"
#include "plugins/dv/dvoutput/negotiation.h"
#include "plugins/dv/dvoutput/preview_sink.h"

using dv::CSinkBase;

namespace {

constexpr char kDeviceId[] = "2A99FA92-E624-4650-A032-DA719D9B03D5";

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

CORVEL_EXPORT int AVFILE_OpenSink(void** handle, OpenSinkStruct* request) {
    return CSinkBase::HandOut(handle, [&] {
        return IsWhole(request) ? dv::CDDrawSink::Open(*request, dv::OpenListedDisplay) : nullptr;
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
