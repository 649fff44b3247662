/*
 * Encodes one frame at a time by pushing it through a running DirectShow graph and waiting for the
 * result to come back on another thread. Encode registers the caller's frame with the gate, pushes
 * it into the source and sleeps on an event. On the streaming thread the gate copies the encoded
 * bytes over the caller's pixels and passes the frame on to the device feed. Build has to succeed
 * before Encode can do any work. The gate's lock settles the race between a late answer and a wait
 * that runs out.
 */
#include "plugins/dv/dvoutput/encoder_graph.h"

#include <algorithm>
#include <cstring>

#include "plugins/dv/common/filter_graph.h"

namespace dv {
namespace {

constexpr CLSID kNullRenderer = {
    0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
constexpr int kNtscStandard = 2000, kPalStandard = 2001;
// The encoder answers within a frame; past this it has stalled.
constexpr int64_t kEncodeWaitMs = 2000;
// A PAL DV frame, the largest the encoder makes.
constexpr size_t kLargestAnswer = 144000;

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
    // Format and resolution are read first so that writing them back changes the standard alone.
    // An encoder without this interface keeps its own settings, and the build goes on.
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
    answerBytes_.assign(kLargestAnswer, 0);
    // The record points into answerBytes_, so that vector must not be resized while the grabber
    // has the record as its target.
    answer_.Buffer = answerBytes_.data();
    answer_.BufferSize = static_cast<uint32_t>(answerBytes_.size());
    answer_.Format = outputFormat;
    gate_.Restart();
    tap_->SetTarget(&gate_, &answer_, &encodedHandle_);
    // Stays running for the life of the graph.
    control_->Pause();
    control_->Run();
    return true;
}

// Stops the graph before taking the target away, and only then lets the filters go. Each step
// copes with a null pointer, so this also cleans up after a Build that failed halfway, and may run
// twice.
void DVEncoderGraph::Destroy() {
    if (control_) control_->Stop();
    if (tap_) tap_->SetTarget(nullptr, nullptr, nullptr);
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
    // There is one answer record, one event and one expected frame, so callers take turns.
    const win::Guard guard(encodeLock_);
    if (!feed_ || !tap_) {
        device->FreeBuffer(frame.Buffer);
        return false;
    }
    // Cleared before the push: clearing it afterwards could wipe out the signal of a quick answer
    // and leave the loop waiting for the full time.
    encoded_.Reset();
    // The gate must know the frame before the push, as the answer may arrive before DeliverBuffer
    // returns.
    gate_.Expect(device, &frame);
    // The push source copies the frame, and frees the buffer itself when it refuses it.
    const bool taken = SUCCEEDED(feed_->DeliverBuffer(&frame));
    // One deadline for all passes of the loop: if an owed answer wakes it after 500 ms, 1500 ms
    // are left, not 2000.
    const int64_t giveUp = win::NowMs() + kEncodeWaitMs;
    // Answers that the gate lets go by signal too.
    while (taken && !gate_.HandedOver()) {
        const int64_t left = giveUp - win::NowMs();
        if (left <= 0 || !encoded_.Wait(static_cast<DWORD>(left))) break;
        encoded_.Reset();
    }
    // Once handed over, the buffer is the device feed's, freed there also when the feed refused it.
    if (!gate_.Withdraw(taken)) {
        if (taken) device->FreeBuffer(frame.Buffer);
        return false;
    }
    // A frame that the device feed refused is marked empty.
    return frame.Format.ImageSize != 0;
}

void DVEncoderGraph::AnswerGate::Restart() {
    const win::Guard guard(lock_);
    device_ = nullptr;
    frame_ = nullptr;
    owed_ = 0;
    handedOver_ = false;
}

void DVEncoderGraph::AnswerGate::Expect(IVideoFeed* device, SinkBufferStruct* frame) {
    const win::Guard guard(lock_);
    device_ = device;
    frame_ = frame;
    handedOver_ = false;
}

bool DVEncoderGraph::AnswerGate::HandedOver() {
    const win::Guard guard(lock_);
    return handedOver_;
}

// Decides under the lock whether the answer or the deadline came first. If two frames in turn are
// given up on, owed_ is 2: the next two answers are swallowed and the third goes to the frame then
// expected.
bool DVEncoderGraph::AnswerGate::Withdraw(bool taken) {
    const win::Guard guard(lock_);
    if (!handedOver_ && taken) ++owed_;
    device_ = nullptr;
    frame_ = nullptr;
    return handedOver_;
}

// No reference is counted, because the gate is a member of the graph object and lives as long as
// it does.
HRESULT DVEncoderGraph::AnswerGate::QueryInterface(REFIID id, void** object) {
    if (!object) return E_POINTER;
    if (id != IID_IUnknown && id != IID_IVideoFeed) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<IVideoFeed*>(this);
    return S_OK;
}

// Holds the lock through the device's delivery, so Withdraw cannot return, nor Encode's frame go
// away, while the frame is still in use here.
HRESULT DVEncoderGraph::AnswerGate::DeliverBuffer(SinkBufferStruct* answer) {
    const win::Guard guard(lock_);
    if (owed_ > 0) {
        --owed_;
        return S_OK;
    }
    if (!frame_ || !answer) return S_OK;
    // A negative size counts as 0, and neither buffer is overrun: 120,000 bytes announced in an
    // answer buffer of 100,000 give 100,000.
    const auto size = std::min<uint32_t>(static_cast<uint32_t>(std::max(answer->Format.ImageSize, 0)),
                                         std::min(answer->BufferSize, frame_->BufferSize));
    std::memcpy(frame_->Buffer, answer->Buffer, size);
    frame_->Format.ImageSize = static_cast<int32_t>(size);
    std::memcpy(frame_->Format.Guid, answer->Format.Guid, sizeof(kDvFormatGuid) - 1);
    frame_->Format.ExtraSize = answer->Format.ExtraSize;
    // Means that the buffer has been dealt with, not that the device took it. Encode then leaves
    // the buffer alone and tells failure by an ImageSize of 0.
    handedOver_ = true;
    // An empty answer is no frame: the feed would leave the buffer alone.
    HRESULT result = E_FAIL;
    if (size == 0) {
        device_->FreeBuffer(frame_->Buffer);
    } else {
        result = device_->DeliverBuffer(frame_);
    }
    if (FAILED(result)) frame_->Format.ImageSize = 0;
    frame_ = nullptr;
    return result;
}

}  // namespace dv
