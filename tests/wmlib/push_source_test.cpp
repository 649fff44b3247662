/*
 * Checks a DirectShow source filter from its declared format to the delivery of its packets. The
 * first two tests set up a stream and read back the media type and buffer sizes it derives, with
 * no graph. The last connects the filter to a collecting renderer, fills packets on the test's
 * thread and compares what arrived. There the order matters: formats are set before the pins
 * connect, and the results are read after the graph reports completion.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "libs/dshow/renderer.h"
#include "libs/win/com.h"
#include "wmlib/filters/push_source.h"
#include "wmlib/include/wmlib.h"

namespace {

using dshow::CMediaType;
using wmlib::DirectShowOutput;

// The tests create the filter with a plain new and go on using the raw pointer. This smart pointer
// keeps the object for the whole test and lets go of it even when an ASSERT returns early.
win::ComPtr<IBaseFilter> Hold(DirectShowOutput* filter) {
    return win::ComPtr<IBaseFilter>(static_cast<IBaseFilter*>(filter));
}

// Sets only the three GUIDs and no format block, so a stream that accepts this type has judged it
// without a width or height.
CMediaType VideoType(const GUID& subtype) {
    CMediaType type(&MEDIATYPE_Video);
    type.SetSubtype(&subtype);
    type.SetFormatType(&FORMAT_VideoInfo);
    return type;
}

TEST(PushSource, DescribesVideoAsItWasDeclared) {
    HRESULT result = S_OK;
    auto* output = new DirectShowOutput(nullptr, &result);
    const auto held = Hold(output);
    ASSERT_EQ(result, S_OK);
    auto& stream = output->Stream();
    stream.SetupVideoInformation(WMLib_Uyvy, 720, 480, 30000, 1001);
    CMediaType type;
    ASSERT_EQ(stream.GetMediaType(0, &type), S_OK);
    EXPECT_EQ(type.subtype, MEDIASUBTYPE_UYVY);
    EXPECT_EQ(type.cbFormat, 1128u);
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat);
    // 10,000,000 * 1001 / 30000 = 333,666.67 units of 100 ns, cut to a whole number.
    EXPECT_EQ(info->AvgTimePerFrame, 333'666);
    EXPECT_EQ(info->bmiHeader.biSizeImage, 691'200u);
    // This is the bits of one frame, 691,200 * 8, not a rate per second.
    EXPECT_EQ(info->dwBitRate, 5'529'600u);
    EXPECT_EQ(type.lSampleSize, 691'200u);
    EXPECT_EQ(stream.GetMediaType(1, &type), VFW_S_NO_MORE_ITEMS);

    // A row of 3 pixels takes 9 bytes, padded to 12. The negative height counts as 2 rows, which
    // gives 24.
    stream.SetupVideoInformation(WMLib_Rgb24, 3, -2, 25, 1);
    EXPECT_EQ(stream.VideoFormat().bmiHeader.biSizeImage, 24u) << "rows padded to four bytes";
    // Code 0 takes any of the four; a code takes only its own.
    const GUID* subtypes[] = {&MEDIASUBTYPE_UYVY, &MEDIASUBTYPE_YUY2, &MEDIASUBTYPE_RGB24,
                              &MEDIASUBTYPE_RGB32};
    for (const uint8_t code : {uint8_t{0}, uint8_t{WMLib_Rgb24}}) {
        stream.SetupVideoInformation(code, 16, 16, 25, 1);
        for (const GUID* subtype : subtypes) {
            const CMediaType offered = VideoType(*subtype);
            const bool accepted = code == 0 || *subtype == MEDIASUBTYPE_RGB24;
            EXPECT_EQ(stream.CheckMediaType(&offered), accepted ? S_OK : E_INVALIDARG);
        }
    }
    // The stream is still set up as 24-bit video from the loop's last pass.
    CMediaType audio(&MEDIATYPE_Audio);
    audio.SetSubtype(&MEDIASUBTYPE_PCM);
    audio.SetFormatType(&FORMAT_WaveFormatEx);
    EXPECT_EQ(stream.CheckMediaType(&audio), E_INVALIDARG);
}

TEST(PushSource, AsksForTenAudioPacketsOfItsOwnSize) {
    HRESULT result = S_OK;
    auto* output = new DirectShowOutput(nullptr, &result);
    const auto held = Hold(output);
    auto& stream = output->Stream();
    stream.SetupAudioInformation(48000, 16, 2);
    EXPECT_EQ(stream.AudioFormat().nBlockAlign, 4);
    EXPECT_EQ(stream.AudioFormat().nAvgBytesPerSec, 192'000u);
    CMediaType type;
    ASSERT_EQ(stream.GetMediaType(0, &type), S_OK);
    // Four times the 6408-byte buffer expected below, which itself holds 1602 blocks of 4 bytes.
    EXPECT_EQ(type.lSampleSize, 25'632u);
    EXPECT_EQ(type.majortype, MEDIATYPE_Audio);

    auto* own = new dshow::CMemAllocator(nullptr, nullptr, &result);
    win::ComPtr<IMemAllocator> allocator;
    // The query gives the allocator its first reference, which the smart pointer then owns.
    own->NonDelegatingQueryInterface(IID_IMemAllocator, reinterpret_cast<void**>(allocator.GetAddressOf()));
    // Asks for one buffer of one byte, so the 10 and 6408 read back come from the stream and not
    // from the request.
    ALLOCATOR_PROPERTIES request{1, 1, 1, 0};
    ASSERT_EQ(stream.DecideBufferSize(allocator.Get(), &request), S_OK);
    ALLOCATOR_PROPERTIES actual{};
    allocator->GetProperties(&actual);
    EXPECT_EQ(actual.cBuffers, 10);
    EXPECT_EQ(actual.cbBuffer, 6408);
}

// Holds copied values rather than the sample, so a buffer can go back to its allocator as soon as
// rendering returns.
struct Received {
    BYTE firstByte;
    REFERENCE_TIME start, stop;
};

// Stands in for the multiplexer that a writer feeds.
class Collector final : public dshow::CBaseRenderer {
public:
    Collector() : CBaseRenderer(GUID_NULL, L"Collector", nullptr, nullptr) {}
    HRESULT CheckMediaType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_Video ? S_OK : E_FAIL;
    }
    // Runs on the delivering thread while the test's thread may call All(), hence the lock around
    // the list.
    HRESULT DoRenderSample(IMediaSample* sample) override {
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        Received got{bytes[0], 0, 0};
        sample->GetTime(&got.start, &got.stop);
        const win::Guard guard(lock_);
        received_.push_back(got);
        return S_OK;
    }
    std::vector<Received> All() {
        const win::Guard guard(lock_);
        return received_;
    }

private:
    win::Lock lock_;
    std::vector<Received> received_;
};

TEST(PushSource, HandsEachPacketToTheClientAndDeliversItOnceReleased) {
    // Declared first so that it is destroyed last, after every COM pointer below has been
    // released.
    const win::ComApartment apartment;
    win::ComPtr<IGraphBuilder> graph;
    ASSERT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                               reinterpret_cast<void**>(graph.GetAddressOf())),
              S_OK);
    // Without a clock the renderer does not hold samples back until their start times.
    win::Query<IMediaFilter>(graph, IID_IMediaFilter)->SetSyncSource(nullptr);
    HRESULT result = S_OK;
    auto* output = new DirectShowOutput(nullptr, &result);
    const auto source = Hold(output);
    auto* collector = new Collector;
    const win::ComPtr<IBaseFilter> sink(static_cast<IBaseFilter*>(collector));
    output->Stream().SetupVideoInformation(WMLib_Yuy2, 8, 2, 25, 1);
    ASSERT_EQ(graph->AddFilter(source.Get(), L"Video Source"), S_OK);
    ASSERT_EQ(graph->AddFilter(sink.Get(), L"Collector"), S_OK);
    // ConnectDirect inserts no converter between the pins, so the collector sees the bytes as they
    // were written.
    ASSERT_EQ(graph->ConnectDirect(output->GetPin(0), collector->GetPin(0), nullptr), S_OK);
    const auto control = win::Query<IMediaControl>(graph, IID_IMediaControl);
    ASSERT_EQ(control->Run(), S_OK);

    for (BYTE frame = 0; frame < 3; ++frame) {
        IMediaSample* packet = output->Stream().WaitForPacket();
        ASSERT_NE(packet, nullptr);
        BYTE* data = nullptr;
        packet->GetPointer(&data);
        // A YUY2 frame of 8 x 2 is 32 bytes. The fill starts at 1, so a zeroed buffer cannot pass
        // for frame 0.
        std::memset(data, frame + 1, 32);
        // At 25 frames a second a frame lasts 400,000 units of 100 ns; frame 2 runs from 800,000
        // to 1,200,000.
        REFERENCE_TIME start = frame * 400'000, stop = start + 400'000;
        packet->SetTime(&start, &stop);
        // Releasing hands the packet on for delivery, so its data and times must be set before
        // this and the pointer left alone afterwards.
        output->Stream().ReleasePacket();
    }
    ASSERT_TRUE(output->Stream().SignalEndOfStream());
    long code = 0;
    // Completion comes after the renderer has met the end of the stream, behind the last packet,
    // so the list is final when it is read below.
    EXPECT_EQ(win::Query<IMediaEvent>(graph, IID_IMediaEvent)->WaitForCompletion(5000, &code), S_OK);
    EXPECT_EQ(code, EC_COMPLETE);
    const auto received = collector->All();
    ASSERT_EQ(received.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(received[i].firstByte, i + 1);
        EXPECT_EQ(received[i].start, i * 400'000);
    }
    control->Stop();
}

}  // namespace
