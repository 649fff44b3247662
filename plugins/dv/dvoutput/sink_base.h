// What stands behind a sink's handle. Records arrive whole.
#pragma once

#include "libs/media/bytes.h"
#include "pluginhost/include/sink.h"
#include "plugins/common/device.h"

namespace dv {

class CSinkBase : public plugin::OpenObject<CSinkBase, media::FourCc("Sink")> {
public:
    // The format list stays the sink's.
    virtual bool GetSinkInfo(SinkInfoStruct& info) = 0;
    virtual bool ReleaseFormatsFromGetSinkInfo(SinkInfoStruct&) { return true; }
    virtual bool QueueSink() { return false; }
    virtual bool StartSink() { return false; }
    virtual bool StopSink() { return false; }
    virtual bool SinkGetEmptyBuffer(SinkBufferStruct&) { return false; }
    virtual bool SinkAddFullBuffer(SinkBufferStruct&) { return false; }
};

}  // namespace dv
