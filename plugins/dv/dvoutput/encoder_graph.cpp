#include "plugins/dv/dvoutput/encoder_graph.h"

#include "plugins/dv/common/filter_graph.h"

namespace dv {
namespace {

constexpr CLSID kNullRenderer = {
    0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
constexpr int kNtscStandard = 2000, kPalStandard = 2001;
// The encoder answers within a frame; past this it has stalled.
constexpr DWORD kEncodeWaitMs = 2000;

}  // namespace

bool DVEncoderGraph::Build(ImageFormatStruct& outputFormat, int frameHeight) {
    graph_ = CreateGraph();
    if (!graph_) return false;
    source_ = AddFilter(graph_.Get(), CLSID_KFVideoFilter, L"Ondrel Video: to Encode");
    feed_ = win::Query<IVideoFeed>(source_, IID_IVideoFeed);
    if (!feed_) return false;
    feed_->SetFormat(&outputFormat);
    converter_ = AddFilter(graph_.Get(), CLSID_Colour, L"Std Color Converter");
    encoder_ = AddFilter(graph_.Get(), CLSID_DVVideoEnc, L"DV Encoder");
    if (const auto settings = win::Query<IDVEnc>(encoder_, IID_IDVEnc)) {
        int standard = 0, format = 0, resolution = 0;
        settings->get_IFormatResolution(&standard, &format, &resolution, FALSE, nullptr);
        settings->put_IFormatResolution(frameHeight == 576 ? kPalStandard : kNtscStandard, format, resolution,
                                        FALSE, nullptr);
    }
    grabber_ = AddFilter(graph_.Get(), CLSID_DVGrabber, L"our DV Grabber");
    tap_ = win::Query<IDVGrabber>(grabber_, IID_IDVGrabber);
    renderer_ = AddFilter(graph_.Get(), kNullRenderer, L"NULL Renderer");
    if (!converter_ || !encoder_ || !tap_ || !renderer_) return false;
    ConnectPins(graph_.Get(), source_.Get(), 0, converter_.Get(), 0);
    ConnectPins(graph_.Get(), converter_.Get(), 0, encoder_.Get(), 0);
    ConnectPins(graph_.Get(), encoder_.Get(), 0, grabber_.Get(), 0);
    ConnectPins(graph_.Get(), grabber_.Get(), 0, renderer_.Get(), 0);
    control_ = win::Query<IMediaControl>(graph_, IID_IMediaControl);
    if (!control_) return false;
    // Stays running for the life of the graph.
    control_->Pause();
    control_->Run();
    return true;
}

void DVEncoderGraph::Destroy() {
    if (control_) control_->Stop();
    control_.Reset();
    tap_.Reset();
    feed_.Reset();
    renderer_.Reset();
    grabber_.Reset();
    encoder_.Reset();
    converter_.Reset();
    source_.Reset();
    graph_.Reset();
}

bool DVEncoderGraph::Encode(IVideoFeed* device, SinkBufferStruct& frame) {
    const win::Guard guard(encodeLock_);
    if (!feed_ || !tap_) {
        device->FreeBuffer(frame.Buffer);
        return false;
    }
    encoded_.Reset();
    HANDLE encoded = encoded_.Get();
    tap_->SetTarget(device, &frame, &encoded);
    // The push source copies the frame, and frees the buffer itself when it refuses it.
    const bool queued = SUCCEEDED(feed_->DeliverBuffer(&frame));
    const bool handedOver = queued && encoded_.Wait(kEncodeWaitMs);
    // Withdrawing waits for a frame that the grabber is still handing over; once it has gone, its buffer is
    // the device feed's, freed there also when the feed refused it.
    tap_->SetTarget(nullptr, nullptr, nullptr);
    if (!queued) return false;
    if (!handedOver && !encoded_.Wait(0)) {
        device->FreeBuffer(frame.Buffer);
        return false;
    }
    // The grabber marks a frame that the device feed refused as empty.
    return frame.Format.ImageSize != 0;
}

}  // namespace dv
