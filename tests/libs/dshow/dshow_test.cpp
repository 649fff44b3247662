/*
 * Drives the DirectShow base classes with three small filters: a source that numbers its frames, a
 * transform that adds one to each byte and a renderer that records what reaches it. Most tests
 * place them in a real filter graph, connect pins by name, run, pause, flush or stop, and compare
 * the record with the frames sent. Frames are made and delivered off the test's thread, so the
 * counters that tests poll are atomic and the record sits behind a lock. The allocator, the
 * enumerators and the class factory are tested without a graph.
 */
#include <gtest/gtest.h>

#include <dshow.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "libs/dshow/renderer.h"
#include "libs/dshow/server.h"
#include "libs/dshow/source.h"
#include "libs/dshow/transform.h"
#include "libs/win/com.h"

namespace {

using dshow::CMediaType;
using win::ComPtr;

constexpr CLSID kCountingSource = {
    0x3c1d0a51, 0x5b6e, 0x4f0e, {0x9a, 0x11, 0x2f, 0x6d, 0x70, 0x81, 0x92, 0xa3}};
// REFERENCE_TIME counts units of 100 ns, so a frame lasts 40 ms.
constexpr REFERENCE_TIME kFrame = 400000;
constexpr int kWidth = 4, kHeight = 2, kFrameBytes = kWidth * kHeight * 4;

// Polls every 10 ms for about 5 s. The last call after the loop counts a condition that came true
// during the final sleep. It also means that ready runs once more after success, so it must have
// no side effects and stay true once it is.
bool Eventually(const std::function<bool()>& ready) {
    for (int i = 0; i < 500 && !ready(); ++i) Sleep(10);
    return ready();
}

// The image size, the sample size and the buffer size asked for in DecideBufferSize must agree, so
// all come from kFrameBytes: 4 * 2 pixels of 4 bytes, 32 in all.
CMediaType SmallRgb32() {
    CMediaType type(&MEDIATYPE_Video);
    type.SetSubtype(&MEDIASUBTYPE_RGB32);
    type.SetFormatType(&FORMAT_VideoInfo);
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER)));
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = kWidth;
    info->bmiHeader.biHeight = kHeight;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 32;
    info->bmiHeader.biSizeImage = kFrameBytes;
    info->AvgTimePerFrame = kFrame;
    type.SetSampleSize(kFrameBytes);
    return type;
}

// Frame i is all bytes i, stamped [i, i + 1) frames.
class CountingStream : public dshow::CSourceStream {
public:
    CountingStream(HRESULT* result, dshow::CSource* filter, int frames)
        : CSourceStream(L"Counting stream", result, filter, L"Out"), frames_(frames) {}

    // Counts over the life of the stream and is not set back by a new run, unlike next_.
    std::atomic<int> filled = 0;
    // While closed, every frame after the first waits for it (5 s at most) before it is filled.
    std::atomic<bool> gateOpen = true;
    // Not atomic, so it has to be set before the graph starts to stream.
    REFERENCE_TIME frameLength = kFrame;

protected:
    HRESULT GetMediaType(CMediaType* type) override {
        *type = SmallRgb32();
        return S_OK;
    }
    // Keeps a larger count that was already requested and raises a smaller one to two. The
    // allocator's own verdict is the result, so a refusal fails the connection.
    HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override {
        request->cBuffers = std::max<LONG>(request->cBuffers, 2);
        request->cbBuffer = kFrameBytes;
        ALLOCATOR_PROPERTIES actual{};
        return allocator->SetProperties(request, &actual);
    }
    HRESULT OnThreadStartPlay() override {
        // Each start of the stream begins at frame 0 again, which lets a test run the same graph
        // twice and expect the same frames.
        next_ = 0;
        return S_OK;
    }
    HRESULT FillBuffer(IMediaSample* sample) override {
        // S_FALSE ends the stream without an error; the renderer then reports completion, for
        // which the tests wait.
        if (next_ == frames_) return S_FALSE;
        // Frame 0 never waits, so a paused renderer can get its first sample while the gate is
        // closed. The answer is ignored: a gate left closed delays the frame but cannot hang the
        // thread.
        if (next_ > 0) Eventually([&] { return gateOpen.load(); });
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        std::memset(bytes, next_, kFrameBytes);
        sample->SetActualDataLength(kFrameBytes);
        // Frame 2 at the default length is stamped 800000 to 1200000. The ends meet, so there are
        // no gaps between frames.
        REFERENCE_TIME start = next_ * frameLength, end = start + frameLength;
        sample->SetTime(&start, &end);
        ++next_;
        // Raised when the frame is ready but before it is delivered. A test that sees the count
        // knows that the frame was made, not that the renderer has it.
        ++filled;
        return S_OK;
    }

private:
    const int frames_;
    // Used only in the streaming thread's callbacks, so it needs no lock.
    int next_ = 0;
};

// Frames that last one second each, on a pin that knows their total and takes a new start.
class SeekingStream final : public CountingStream, public IMediaSeeking {
public:
    SeekingStream(HRESULT* result, dshow::CSource* filter) : CountingStream(result, filter, 3) {}

    // IMediaSeeking brings a second IUnknown into the object. Its interface is answered here and
    // the rest goes to the stream; AddRef and Release go there too, so that both sides share one
    // reference count.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IMediaSeeking) return dshow::GetInterface(static_cast<IMediaSeeking*>(this), object);
        return CountingStream::QueryInterface(id, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return CountingStream::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CountingStream::Release(); }

    HRESULT STDMETHODCALLTYPE GetCapabilities(DWORD* capabilities) override {
        *capabilities = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetDuration;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CheckCapabilities(DWORD*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsFormatSupported(const GUID* format) override {
        // S_FALSE, a success code, is how this interface says no, so callers must compare with
        // S_OK and not use SUCCEEDED.
        return *format == TIME_FORMAT_MEDIA_TIME ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE QueryPreferredFormat(GUID* format) override {
        *format = TIME_FORMAT_MEDIA_TIME;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTimeFormat(GUID* format) override { return QueryPreferredFormat(format); }
    HRESULT STDMETHODCALLTYPE IsUsingTimeFormat(const GUID* format) override {
        return IsFormatSupported(format);
    }
    HRESULT STDMETHODCALLTYPE SetTimeFormat(const GUID* format) override { return IsFormatSupported(format); }
    // 30000000 units of 100 ns are 3 s. The figure is fixed and does not follow from frameLength.
    HRESULT STDMETHODCALLTYPE GetDuration(LONGLONG* duration) override {
        *duration = 3 * 10000000LL;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetStopPosition(LONGLONG* stop) override { return GetDuration(stop); }
    // Tells the start last asked for and not how far the stream has come, so a test can tell this
    // answer from the renderer's.
    HRESULT STDMETHODCALLTYPE GetCurrentPosition(LONGLONG* current) override {
        *current = requested;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ConvertTimeFormat(LONGLONG*, const GUID*, LONGLONG, const GUID*) override {
        return E_NOTIMPL;
    }
    // Notes the new start only if the flags ask for a move; AM_SEEKING_NoPositioning leaves it
    // alone. FillBuffer does not look at it, so the frames and their stamps stay the same after a
    // seek.
    HRESULT STDMETHODCALLTYPE SetPositions(LONGLONG* current, DWORD flags, LONGLONG*, DWORD) override {
        if (current && (flags & AM_SEEKING_PositioningBitsMask)) requested = *current;
        return S_OK;
    }
    // Either pointer may be null when the caller wants just the other value.
    HRESULT STDMETHODCALLTYPE GetPositions(LONGLONG* current, LONGLONG* stop) override {
        if (current) *current = requested;
        return stop ? GetDuration(stop) : S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAvailable(LONGLONG*, LONGLONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetRate(double) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetRate(double* rate) override {
        *rate = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPreroll(LONGLONG*) override { return E_NOTIMPL; }

    std::atomic<LONGLONG> requested = 0;
};

class CountingSource : public dshow::CSource {
public:
    // With seeking set, frames is ignored, because SeekingStream has a fixed count of three.
    explicit CountingSource(int frames, IUnknown* outer = nullptr, bool seeking = false)
        : CSource(L"Counting source", outer, kCountingSource) {
        HRESULT result = S_OK;
        stream = seeking ? new SeekingStream(&result, this) : new CountingStream(&result, this, frames);
    }
    // For tests to poll and adjust. It holds no reference, so a test must keep the filter while it
    // uses this.
    CountingStream* stream;
};

class AddOne : public dshow::CTransInPlaceFilter {
public:
    AddOne() : CTransInPlaceFilter(L"Add one", nullptr, GUID_NULL, nullptr, true) {}

    // Looks at the major type alone and takes video of any subtype.
    HRESULT CheckInputType(const CMediaType* type) override {
        return *type->Type() == MEDIATYPE_Video ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Changes the bytes in the sample it was given, with no second buffer, so frame i reaches the
    // renderer filled with i + 1. It covers the length in use and not the whole buffer.
    HRESULT Transform(IMediaSample* sample) override {
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        for (LONG i = 0; i < sample->GetActualDataLength(); ++i) ++bytes[i];
        return S_OK;
    }
};

// One byte is enough to tell a frame, since the source fills all of them with the same value.
struct Rendered {
    int firstByte;
    int length;
    REFERENCE_TIME start;
};

class Collector : public dshow::CBaseRenderer {
public:
    explicit Collector(const GUID& subtype = MEDIASUBTYPE_RGB32)
        : CBaseRenderer(GUID_NULL, L"Collector", nullptr, nullptr), subtype_(subtype) {}

    // Checks the subtype too, so a source offering another format cannot connect.
    HRESULT CheckMediaType(const CMediaType* type) override {
        return *type->Type() == MEDIATYPE_Video && *type->Subtype() == subtype_ ? S_OK : E_FAIL;
    }
    HRESULT DoRenderSample(IMediaSample* sample) override {
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        // A sample without a time leaves -1, which no frame of the source has as its start.
        REFERENCE_TIME start = -1, end = -1;
        sample->GetTime(&start, &end);
        // Taken only for the append, as the test's thread may be calling Samples() meanwhile.
        const win::Guard guard(lock_);
        rendered_.push_back({bytes[0], sample->GetActualDataLength(), start});
        return S_OK;
    }
    void OnReceiveFirstSample(IMediaSample*) override { ++held; }
    // Returns a copy, so the caller can go through it without the lock. The record is never
    // emptied, so a second run adds to the first.
    std::vector<Rendered> Samples() {
        const win::Guard guard(lock_);
        return rendered_;
    }

    // Samples that arrived while paused, to be held.
    std::atomic<int> held = 0;

private:
    const GUID subtype_;
    win::Lock lock_;
    std::vector<Rendered> rendered_;
};

// Takes the first reference to a filter just made with new. The filter lives as long as some
// reference does, and so do the plain pointers that tests keep to it.
template <typename Filter>
ComPtr<IBaseFilter> Hold(Filter* filter) {
    return ComPtr<IBaseFilter>(static_cast<IBaseFilter*>(filter));
}

// A name the filter does not know gives an empty pointer, and the connection made with it then
// fails in the test.
ComPtr<IPin> PinOf(IBaseFilter* filter, const wchar_t* name) {
    ComPtr<IPin> pin;
    filter->FindPin(name, pin.GetAddressOf());
    return pin;
}

class Graph {
public:
    Graph() {
        CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                         reinterpret_cast<void**>(builder.GetAddressOf()));
        control = win::Query<IMediaControl>(builder, IID_IMediaControl);
        events = win::Query<IMediaEvent>(builder, IID_IMediaEvent);
        seeking = win::Query<IMediaSeeking>(builder, IID_IMediaSeeking);
        // Samples go as fast as they come.
        win::Query<IMediaFilter>(builder, IID_IMediaFilter)->SetSyncSource(nullptr);
    }
    // Streaming has to end before the members let go of the graph. The pointer is empty if the
    // graph could not be made.
    ~Graph() {
        if (control) control->Stop();
    }
    void Add(IBaseFilter* filter, const wchar_t* name) { EXPECT_EQ(S_OK, builder->AddFilter(filter, name)); }
    // This run's completion, taken from the event queue: Wine's WaitForCompletion still answers with the
    // last run's after a stop and a new run.
    long WaitForCompletion() {
        // One deadline for the whole wait: each event that is skipped uses up part of it, so after
        // 1200 ms the next GetEvent may wait 3800 ms. Once the deadline has passed, the wait is 0
        // and the queue is only looked at.
        const ULONGLONG giveUp = GetTickCount64() + 5000;
        for (;;) {
            const ULONGLONG now = GetTickCount64();
            long code = 0;
            LONG_PTR first = 0, second = 0;
            const HRESULT got =
                events->GetEvent(&code, &first, &second, now < giveUp ? static_cast<long>(giveUp - now) : 0);
            // E_ABORT also comes early, when the queue's event was set for an event already taken.
            if (got == E_ABORT && now < giveUp) continue;
            if (FAILED(got)) {
                ADD_FAILURE() << "no completion within 5 s";
                // 0 is none of the three codes that end a run, so the caller's comparison fails as
                // well.
                return 0;
            }
            // Every event taken must have its parameters freed, including those that are then
            // skipped, such as a notice that has nothing to do with the end.
            events->FreeEventParams(code, first, second);
            if (code == EC_COMPLETE || code == EC_ERRORABORT || code == EC_USERABORT) return code;
        }
    }

    // Declared first so that COM is ready before the constructor makes the graph, and is shut down
    // only after the pointers below have been released.
    win::ComApartment apartment;
    ComPtr<IGraphBuilder> builder;
    ComPtr<IMediaControl> control;
    ComPtr<IMediaEvent> events;
    ComPtr<IMediaSeeking> seeking;
};

TEST(DirectShowLayer, SourceTransformAndRendererStreamInAGraphAndAgainAfterAStop) {
    Graph graph;
    auto* source = new CountingSource(5);
    auto* collector = new Collector;
    const auto sourceFilter = Hold(source), transform = Hold(new AddOne), renderer = Hold(collector);
    graph.Add(sourceFilter.Get(), L"Source");
    graph.Add(transform.Get(), L"Transform");
    graph.Add(renderer.Get(), L"Renderer");
    // ConnectDirect puts no other filter in between, so the frames pass through these filters
    // alone. The null type leaves the format to the pins.
    ASSERT_EQ(S_OK, graph.builder->ConnectDirect(PinOf(sourceFilter.Get(), L"Out").Get(),
                                                 PinOf(transform.Get(), L"Input").Get(), nullptr));
    ASSERT_EQ(S_OK, graph.builder->ConnectDirect(PinOf(transform.Get(), L"Output").Get(),
                                                 PinOf(renderer.Get(), L"In").Get(), nullptr));

    // The record grows over both runs: the second one must bring the total to 10, and its frames
    // are found at 5 to 9. Their bytes and stamps must start over, which shows that a stop leaves
    // nothing behind in the filters.
    for (int run = 1; run <= 2; ++run) {
        ASSERT_EQ(S_OK, graph.control->Run());
        EXPECT_EQ(EC_COMPLETE, graph.WaitForCompletion());
        const auto samples = collector->Samples();
        ASSERT_EQ(5u * run, samples.size());
        for (int i = 0; i < 5; ++i) {
            const Rendered& got = samples[(run - 1) * 5 + i];
            EXPECT_EQ(i + 1, got.firstByte) << "the transform works in place";
            EXPECT_EQ(kFrameBytes, got.length);
            EXPECT_EQ(i * kFrame, got.start);
        }
        ASSERT_EQ(S_OK, graph.control->Stop());
    }
}

TEST(DirectShowLayer, APausedRendererHoldsTheFirstSampleUntilTheGraphRuns) {
    Graph graph;
    auto* source = new CountingSource(3);
    auto* collector = new Collector;
    const auto sourceFilter = Hold(source), renderer = Hold(collector);
    graph.Add(sourceFilter.Get(), L"Source");
    graph.Add(renderer.Get(), L"Renderer");
    ASSERT_EQ(S_OK, graph.builder->ConnectDirect(PinOf(sourceFilter.Get(), L"Out").Get(),
                                                 PinOf(renderer.Get(), L"In").Get(), nullptr));
    ASSERT_EQ(S_OK, graph.control->Pause());
    ASSERT_TRUE(Eventually([&] { return source->stream->filled >= 1; }));
    // The frame counted above may still be on its way. The pause gives a renderer that does not
    // hold it time to record it and fail the next check.
    Sleep(50);
    EXPECT_TRUE(collector->Samples().empty());
    ASSERT_EQ(S_OK, graph.control->Run());
    EXPECT_EQ(EC_COMPLETE, graph.WaitForCompletion());
    // Exactly three: the held frame is rendered once, neither lost nor repeated when the graph
    // runs.
    EXPECT_EQ(3u, collector->Samples().size());
}

TEST(DirectShowLayer, APauseWhileASampleWaitsForItsTimeHoldsItUntilTheNextRun) {
    Graph graph;
    auto* source = new CountingSource(4);
    // 200 ms, long enough for a pause to fall into the wait for a frame.
    constexpr REFERENCE_TIME kLength = 2'000'000;
    source->stream->frameLength = kLength;
    auto* collector = new Collector;
    const auto sourceFilter = Hold(source), renderer = Hold(collector);
    graph.Add(sourceFilter.Get(), L"Source");
    graph.Add(renderer.Get(), L"Renderer");
    ASSERT_EQ(S_OK, graph.builder->ConnectDirect(PinOf(sourceFilter.Get(), L"Out").Get(),
                                                 PinOf(renderer.Get(), L"In").Get(), nullptr));
    // Replaces the missing clock that Graph sets up. Without a clock no sample would wait for its
    // time, and there would be nothing to interrupt.
    ASSERT_EQ(S_OK, graph.builder->SetDefaultSyncSource());
    ASSERT_EQ(S_OK, graph.control->Run());
    // Frame 1 is due 200 ms after the start: pause and run again while it waits, twice.
    ASSERT_TRUE(Eventually([&] { return source->stream->filled >= 2; }));
    // The second round finds state that the first pause left behind, such as a wait that was ended
    // but not set up again.
    for (int pause = 0; pause < 2; ++pause) {
        ASSERT_EQ(S_OK, graph.control->Pause());
        Sleep(20);
        ASSERT_EQ(S_OK, graph.control->Run());
    }
    EXPECT_EQ(EC_COMPLETE, graph.WaitForCompletion());
    const auto samples = collector->Samples();
    ASSERT_EQ(4u, samples.size()) << "no frame is lost to a pause";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(i * kLength, samples[i].start);
}

TEST(DirectShowLayer, ARendererPassesSeekingToThePinUpstreamAndTellsWhereItIs) {
    Graph graph;
    auto* source = new CountingSource(3, nullptr, true);
    auto* collector = new Collector;
    const auto sourceFilter = Hold(source), renderer = Hold(collector);
    graph.Add(sourceFilter.Get(), L"Source");
    graph.Add(renderer.Get(), L"Renderer");
    ASSERT_EQ(S_OK, graph.builder->ConnectDirect(PinOf(sourceFilter.Get(), L"Out").Get(),
                                                 PinOf(renderer.Get(), L"In").Get(), nullptr));
    // Asked of the renderer and not of the graph, since the point is what the renderer passes on
    // and what it answers itself.
    const auto seeking = win::Query<IMediaSeeking>(renderer, IID_IMediaSeeking);
    ASSERT_TRUE(seeking);
    LONGLONG duration = 0;
    EXPECT_EQ(S_OK, seeking->GetDuration(&duration));
    EXPECT_EQ(30000000, duration);
    LONGLONG to = 20000000;
    EXPECT_EQ(S_OK,
              seeking->SetPositions(&to, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning));
    // The cast holds because the source was made with seeking set. The value shows that the call
    // went through the renderer's input to the pin connected to it.
    EXPECT_EQ(20000000, static_cast<SeekingStream*>(source->stream)->requested.load());

    ASSERT_EQ(S_OK, graph.control->Run());
    EXPECT_EQ(EC_COMPLETE, graph.WaitForCompletion());
    LONGLONG current = -1;
    EXPECT_EQ(S_OK, seeking->GetCurrentPosition(&current));
    // Passed upstream, the question would have brought back 20000000, the start asked for. 2 *
    // 400000 = 800000 is the stamp of frame 2, so the renderer answered from its own samples.
    EXPECT_EQ(2 * kFrame, current) << "the start of the sample rendered last";
}

TEST(DirectShowLayer, AFlushWhilePausedDropsTheHeldSample) {
    Graph graph;
    auto* source = new CountingSource(3);
    auto* collector = new Collector;
    const auto sourceFilter = Hold(source), renderer = Hold(collector);
    graph.Add(sourceFilter.Get(), L"Source");
    graph.Add(renderer.Get(), L"Renderer");
    const auto input = PinOf(renderer.Get(), L"In");
    ASSERT_EQ(S_OK,
              graph.builder->ConnectDirect(PinOf(sourceFilter.Get(), L"Out").Get(), input.Get(), nullptr));
    // As a seeking source would, this one sends nothing more until the flush is over.
    source->stream->gateOpen = false;
    // Frame 0 comes through and is held, while the closed gate keeps frame 1 from being filled.
    ASSERT_EQ(S_OK, graph.control->Pause());
    ASSERT_TRUE(Eventually([&] { return collector->held >= 1; }));
    // Goes straight to the input pin, as an upstream filter would do it. The flush drops frame 0
    // and frees the thread that was delivering it, which then stops at the gate. EndFlush has to
    // come before the gate opens, or frame 1 would arrive during the flush and be turned away.
    ASSERT_EQ(S_OK, input->BeginFlush());
    ASSERT_EQ(S_OK, input->EndFlush());
    source->stream->gateOpen = true;
    // After a flush the next sample counts as a first one again, so frame 1 must be held in its
    // turn, still unrendered.
    ASSERT_TRUE(Eventually([&] { return collector->held >= 2; }));
    EXPECT_TRUE(collector->Samples().empty());
    ASSERT_EQ(S_OK, graph.control->Run());
    EXPECT_EQ(EC_COMPLETE, graph.WaitForCompletion());
    const auto samples = collector->Samples();
    // Frames 1 and 2 of the three; the first start, 400000, shows that it was frame 0 that went.
    ASSERT_EQ(2u, samples.size());
    EXPECT_EQ(kFrame, samples[0].start);
}

TEST(DirectShowLayer, AnAllocatorWaitsForFreeSamplesAndADecommitReleasesTheWaiter) {
    HRESULT result = S_OK;
    // Made with no reference yet. The query below takes the first one, and from then on the smart
    // pointer decides how long the object lives.
    auto* own = new dshow::CMemAllocator(nullptr, nullptr, &result);
    ComPtr<IMemAllocator> allocator;
    own->NonDelegatingQueryInterface(IID_IMemAllocator, reinterpret_cast<void**>(allocator.GetAddressOf()));
    // Two buffers of 100 bytes, alignment 1, no prefix. Two is what lets the test use up the pool
    // with first and second.
    ALLOCATOR_PROPERTIES request{2, 100, 1, 0}, actual{};
    ASSERT_EQ(S_OK, allocator->SetProperties(&request, &actual));
    IMediaSample* none = nullptr;
    EXPECT_EQ(VFW_E_NOT_COMMITTED, allocator->GetBuffer(&none, nullptr, nullptr, 0));
    ASSERT_EQ(S_OK, allocator->Commit());

    ComPtr<IMediaSample> first, second, third;
    ASSERT_EQ(S_OK, allocator->GetBuffer(first.GetAddressOf(), nullptr, nullptr, 0));
    ASSERT_EQ(S_OK, allocator->GetBuffer(second.GetAddressOf(), nullptr, nullptr, 0));
    EXPECT_EQ(100, first->GetSize());
    // Both samples are out. AM_GBF_NOWAIT turns what would be an endless wait on this thread into
    // an error.
    EXPECT_EQ(VFW_E_TIMEOUT, allocator->GetBuffer(third.GetAddressOf(), nullptr, nullptr, AM_GBF_NOWAIT));
    EXPECT_EQ(VFW_E_BUFFER_OVERFLOW, first->SetActualDataLength(101));

    // A sample given back wakes a waiter.
    std::atomic<HRESULT> got = E_PENDING;
    std::thread waiter([&] { got = allocator->GetBuffer(third.GetAddressOf(), nullptr, nullptr, 0); });
    Sleep(20);
    // The thread has not stored a result, so the call is still waiting. E_PENDING is only the
    // test's own mark for that.
    EXPECT_EQ(E_PENDING, got.load());
    first.Reset();
    waiter.join();
    EXPECT_EQ(S_OK, got.load());

    ComPtr<IMediaSample> fourth;
    // second and third are out now, so this call has to wait as well. No sample comes back this
    // time; only the decommit can end it.
    std::thread blocked([&] { got = allocator->GetBuffer(fourth.GetAddressOf(), nullptr, nullptr, 0); });
    Sleep(20);
    ASSERT_EQ(S_OK, allocator->Decommit());
    blocked.join();
    EXPECT_EQ(VFW_E_NOT_COMMITTED, got.load());

    // Samples still out keep the allocator alive after its last outside reference.
    allocator.Reset();
    BYTE* bytes = nullptr;
    ASSERT_EQ(S_OK, second->GetPointer(&bytes));
    // The last of the 100 bytes: the memory must stay valid although the allocator is decommitted
    // and the test no longer refers to it. Giving back the two samples below is what lets it go.
    bytes[99] = 1;
    second.Reset();
    third.Reset();
}

TEST(DirectShowLayer, EnumeratorsWalkSkipAndCloneAPinsTypesAndAFiltersPins) {
    win::ComApartment apartment;
    const auto filter = Hold(new AddOne);
    ComPtr<IEnumPins> pins;
    ASSERT_EQ(S_OK, filter->EnumPins(pins.GetAddressOf()));
    IPin* found[3] = {};
    ULONG fetched = 0;
    // Three are asked for and there are two, so the call hands out what it has and says S_FALSE.
    // Only the first two places of found may be used.
    EXPECT_EQ(S_FALSE, pins->Next(3, found, &fetched));
    ASSERT_EQ(2u, fetched);
    PIN_DIRECTION direction;
    found[1]->QueryDirection(&direction);
    EXPECT_EQ(PINDIR_OUTPUT, direction);
    // Each pin came with a reference that the caller must give back.
    for (ULONG i = 0; i < fetched; ++i) found[i]->Release();
    pins->Reset();
    // Skipping exactly to the end succeeds; one step past it does not.
    EXPECT_EQ(S_OK, pins->Skip(2));
    EXPECT_EQ(S_FALSE, pins->Skip(1));

    auto* source = new CountingSource(1);
    const auto sourceFilter = Hold(source);
    ComPtr<IEnumMediaTypes> types;
    ASSERT_EQ(S_OK, PinOf(sourceFilter.Get(), L"Out")->EnumMediaTypes(types.GetAddressOf()));
    ComPtr<IEnumMediaTypes> twin;
    // Cloned before the first one moves, so the twin must still offer the type after the original
    // has run out.
    ASSERT_EQ(S_OK, types->Clone(twin.GetAddressOf()));
    AM_MEDIA_TYPE* type = nullptr;
    ASSERT_EQ(S_OK, types->Next(1, &type, nullptr));
    EXPECT_EQ(SmallRgb32(), CMediaType(*type));
    // The caller owns the type and its format block and must free both.
    dshow::DeleteMediaType(type);
    EXPECT_EQ(S_FALSE, types->Next(1, &type, &fetched));
    EXPECT_EQ(0u, fetched);
    EXPECT_EQ(S_OK, twin->Next(1, &type, nullptr)) << "a clone keeps its own place";
    dshow::DeleteMediaType(type);
}

// Writes result only on failure, so the caller has to set it to success beforehand. new
// (std::nothrow) turns a failed allocation into a null here, as an exception must not cross a COM
// call.
dshow::CUnknown* CreateCountingSource(IUnknown* outer, HRESULT* result) {
    auto* made = new (std::nothrow) CountingSource(1, outer);
    if (!made) *result = E_OUTOFMEMORY;
    return made;
}

// Stands for a class whose making fails, to see that its error code reaches whoever asked the
// factory.
dshow::CUnknown* CreateNothing(IUnknown*, HRESULT* result) {
    *result = E_OUTOFMEMORY;
    return nullptr;
}

constexpr CLSID kFailing = {0x3c1d0a52, 0x5b6e, 0x4f0e, {0x9a, 0x11, 0x2f, 0x6d, 0x70, 0x81, 0x92, 0xa3}};
const dshow::FactoryEntry kTable[] = {
    {L"Counting source", &kCountingSource, CreateCountingSource, nullptr, nullptr},
    {L"Failing", &kFailing, CreateNothing, nullptr, nullptr},
};

TEST(DirectShowLayer, TheClassFactoryMakesTheTablesClassesAndCountsThemForUnloading) {
    win::ComApartment apartment;
    ComPtr<IClassFactory> factory;
    // A class known to the system but not in the table, so the lookup must go by the table alone.
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE,
              dshow::GetClassObject(kTable, CLSID_FilterGraph, IID_IClassFactory,
                                    reinterpret_cast<void**>(factory.GetAddressOf())));
    ASSERT_EQ(S_OK, dshow::GetClassObject(kTable, kCountingSource, IID_IClassFactory,
                                          reinterpret_cast<void**>(factory.GetAddressOf())));
    EXPECT_EQ(S_FALSE, dshow::CanUnloadNow()) << "a factory is out";

    ComPtr<IBaseFilter> filter;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IBaseFilter,
                                            reinterpret_cast<void**>(filter.GetAddressOf())));
    CLSID clsid;
    filter->GetClassID(&clsid);
    EXPECT_EQ(kCountingSource, clsid);
    // Uses the filter as the outer object of an aggregate. COM lets such a request ask only for
    // IUnknown, so asking for IBaseFilter must fail and leave inner empty. outer also holds a
    // second reference to the filter, which has to go before the filter can.
    ComPtr<IUnknown> outer(filter.Get()), inner;
    EXPECT_EQ(E_NOINTERFACE, factory->CreateInstance(outer.Get(), IID_IBaseFilter,
                                                     reinterpret_cast<void**>(inner.GetAddressOf())));
    EXPECT_FALSE(inner);
    factory.Reset();
    EXPECT_EQ(S_FALSE, dshow::CanUnloadNow()) << "a filter is alive";
    outer.Reset();
    filter.Reset();
    // The count belongs to the whole module, so this also needs objects from earlier tests in the
    // same process to be gone.
    EXPECT_EQ(S_OK, dshow::CanUnloadNow());

    ASSERT_EQ(S_OK, dshow::GetClassObject(kTable, kFailing, IID_IClassFactory,
                                          reinterpret_cast<void**>(factory.GetAddressOf())));
    EXPECT_EQ(E_OUTOFMEMORY, factory->CreateInstance(nullptr, IID_IBaseFilter,
                                                     reinterpret_cast<void**>(filter.GetAddressOf())));
    EXPECT_FALSE(filter);
}

}  // namespace
