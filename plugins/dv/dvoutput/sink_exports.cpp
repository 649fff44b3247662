// The sink exports after the opening, which every sink of this plug-in answers alike; a stand-in display's
// sink in the tests is built with them too.
#include "plugins/dv/dvoutput/preview_sink.h"
#include "plugins/dv/dvoutput/sink_base.h"

using dv::CSinkBase;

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
