// The graph that turns an uncompressed frame into a DV frame: a push source, the system's colour space
// converter and DV encoder, and our grabber, which hands each encoded frame to the device graph's feed.
#pragma once

#include <cstdint>
#include <vector>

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
    // The grabber's feed. It lets through only the encoder's answer to the frame being encoded: answers to
    // frames given up on, which a stalled encoder still sends later, go nowhere. The encoder answers every
    // frame it takes with one frame, in order, so the answers are counted. Called under the grabber's
    // target lock, on the encoder graph's streaming thread.
    class AnswerGate final : public IVideoFeed {
    public:
        // A new graph owes no answers.
        void Restart();
        // The next answer that is not owed to a frame given up on is `frame`'s, and goes on to `device`.
        void Expect(IVideoFeed* device, SinkBufferStruct* frame);
        bool HandedOver();
        // Whether the answer was handed over; from now on the gate leaves the frame alone. When it was not
        // and the encoder took the frame, its answer is owed.
        bool Withdraw(bool taken);

        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
        ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
        ULONG STDMETHODCALLTYPE Release() override { return 1; }
        HRESULT STDMETHODCALLTYPE Reset() override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE AllocateBuffer(void**, int*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE DeliverBuffer(SinkBufferStruct* answer) override;
        HRESULT STDMETHODCALLTYPE FreeBuffer(void*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE SetFormat(ImageFormatStruct*) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE SetOption(HANDLE) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE SetTimes(int64_t, int64_t) override { return E_NOTIMPL; }
        HRESULT STDMETHODCALLTYPE SetRange(int, int) override { return E_NOTIMPL; }

    private:
        win::Lock lock_;
        IVideoFeed* device_ = nullptr;
        SinkBufferStruct* frame_ = nullptr;
        uint64_t owed_ = 0;  // answers still to come for frames given up on
        bool handedOver_ = false;
    };

    win::ComPtr<IGraphBuilder> graph_;
    win::ComPtr<IMediaControl> control_;
    win::ComPtr<IBaseFilter> source_, converter_, encoder_, grabber_, renderer_;
    win::ComPtr<IVideoFeed> feed_;
    win::ComPtr<IDVGrabber> tap_;
    win::Lock encodeLock_;
    win::Event encoded_{win::Event::Mode::ManualReset};
    HANDLE encodedHandle_ = encoded_.Get();
    // The grabber fills this record, never the producer's, whose buffer a refusing feed frees.
    std::vector<BYTE> answerBytes_;
    SinkBufferStruct answer_;
    AnswerGate gate_;
};

}  // namespace dv
