// The graph that turns an uncompressed frame into a DV frame: a push source, the system's colour space
// converter and DV encoder, and our grabber, which hands each encoded frame to the device graph's feed.
#pragma once

#include "filters/common/feeds.h"
#include "libs/win/com.h"
#include "libs/win/sync.h"

namespace dv {

class DVEncoderGraph {
public:
    DVEncoderGraph() = default;
    DVEncoderGraph(const DVEncoderGraph&) = delete;
    DVEncoderGraph& operator=(const DVEncoderGraph&) = delete;
    ~DVEncoderGraph() { Destroy(); }

    // PAL encoding for 576 lines, NTSC otherwise. Runs the graph; false when it cannot be built.
    bool Build(ImageFormatStruct& outputFormat, int frameHeight);
    void Destroy();

    // Encodes `frame` in place and hands it to `device`. The frame's buffer is the sink's from the call
    // on: the device feed frees it once delivered, and it is freed here when encoding fails. False when the
    // frame did not reach the device.
    bool Encode(IVideoFeed* device, SinkBufferStruct& frame);

    IBaseFilter* Encoder() const { return encoder_.Get(); }

private:
    win::ComPtr<IGraphBuilder> graph_;
    win::ComPtr<IMediaControl> control_;
    win::ComPtr<IBaseFilter> source_, converter_, encoder_, grabber_, renderer_;
    win::ComPtr<IVideoFeed> feed_;
    win::ComPtr<IDVGrabber> tap_;
    win::Lock encodeLock_;
    win::Event encoded_{win::Event::Mode::ManualReset};
};

}  // namespace dv
