/*
 * Builds and runs DirectShow graphs for the tests and records what reaches their end. Graph puts a
 * sample grabber and a null renderer behind the filter under test; the grabber calls Callback on
 * the delivering thread, which stores a SeenSample for Seen and WaitForSamples to read from the
 * test's thread. HoldDelivery makes that callback block, which backs frames up into the filter's
 * queue. Filters are created through COM, so their servers must be registered first with the
 * functions here. AddGrabber has to come before ConnectToGrabber.
 */
#include "tests/filters/graph.h"

#include <gtest/gtest.h>
#include <qedit.h>

#include "libs/dshow/media_type.h"
#include "tests/support/folders.h"

namespace test {
namespace {

constexpr CLSID kSampleGrabber = {
    0xC1F400A0, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
constexpr CLSID kNullRenderer = {
    0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}};
constexpr IID kSampleGrabberId = {
    0x6B652FFF, 0x11FE, 0x4FCE, {0x92, 0xAD, 0x02, 0x66, 0xB5, 0xD7, 0xC7, 0x8F}};
constexpr IID kSampleGrabberCallbackId = {
    0x0579154A, 0x2B53, 0x4994, {0xB0, 0xD0, 0xE7, 0x73, 0x14, 0x8E, 0xFF, 0x85}};

}  // namespace

// Shared between the delivering thread and the test. The lock covers the hold flag and the
// recorded samples.
class Graph::Callback final : public ISampleGrabberCB {
public:
    // Hands out the pointer without counting, as the reference counts below are fixed and a
    // Release can't destroy the object.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (id == IID_IUnknown || id == kSampleGrabberCallbackId) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives as long as its graph.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Copies times, flags and bytes first, while the sample is valid, and records them last.
    // Blocking in here stalls the filter that delivers the sample.
    HRESULT STDMETHODCALLTYPE SampleCB(double, IMediaSample* sample) override {
        SeenSample seen;
        sample->GetTime(&seen.start, &seen.stop);
        sample->GetMediaTime(&seen.mediaStart, &seen.mediaStop);
        // The answer no is S_FALSE, which also counts as success, so the result is compared with
        // S_OK itself.
        seen.syncPoint = sample->IsSyncPoint() == S_OK;
        seen.discontinuity = sample->IsDiscontinuity() == S_OK;
        BYTE* bytes = nullptr;
        sample->GetPointer(&bytes);
        if (keepBytes) seen.bytes.assign(bytes, bytes + sample->GetActualDataLength());
        const win::Guard guard(lock);
        // The wait gives up the lock, otherwise HoldDelivery could not get in to lift the hold. A
        // held sample isn't in the list yet, so Seen doesn't count it.
        released.Wait(guard, [&] { return !hold; });
        samples.push_back(std::move(seen));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE BufferCB(double, BYTE*, LONG) override { return S_OK; }

    win::Lock lock;
    win::Condition released;
    bool hold = false;
    bool keepBytes = true;
    std::vector<SeenSample> samples;
};

namespace {

// Loads the module and calls its own registration export. A load failure comes back as the system
// error turned into an HRESULT, a missing export as E_NOINTERFACE.
HRESULT RegisterModule(const std::string& path, bool registering) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) return HRESULT_FROM_WIN32(GetLastError());
    using Entry = HRESULT(STDAPICALLTYPE*)();
    const auto entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(
        GetProcAddress(module, registering ? "DllRegisterServer" : "DllUnregisterServer")));
    return entry ? entry() : E_NOINTERFACE;
}

}  // namespace

HRESULT RegisterFilterServer(const std::string& file, bool registering) {
    return RegisterModule(Installed(file), registering);
}

HRESULT RegisterFakeServer(const std::string& file, bool registering) {
    return RegisterModule(Fake(file), registering);
}

// True only if both servers registered; the second isn't tried when the first fails. The
// destructor unregisters both in reverse order, whatever the outcome was.
PluggedDvCamera::PluggedDvCamera()
    : plugged(SUCCEEDED(RegisterFakeServer("dv_filters.ax")) &&
              SUCCEEDED(RegisterFakeServer("dv_camera.dll"))) {}

PluggedDvCamera::~PluggedDvCamera() {
    RegisterFakeServer("dv_camera.dll", false);
    RegisterFakeServer("dv_filters.ax", false);
}

// A failed creation, such as for an unregistered class, shows only as a null pointer, so callers
// must check it.
ComPtr<IBaseFilter> CreateFilter(REFCLSID clsid) {
    ComPtr<IBaseFilter> filter;
    CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                     reinterpret_cast<void**>(filter.GetAddressOf()));
    return filter;
}

ComPtr<IPin> Pin(IBaseFilter* filter, PIN_DIRECTION direction, int index) {
    ComPtr<IEnumPins> pins;
    if (!filter || FAILED(filter->EnumPins(pins.GetAddressOf()))) return nullptr;
    for (ComPtr<IPin> pin; pins->Next(1, pin.ReleaseAndGetAddressOf(), nullptr) == S_OK;) {
        PIN_DIRECTION its;
        pin->QueryDirection(&its);
        // The index counts only pins of the wanted direction, because it is lowered only when the
        // direction matches. With pins in, out, out and index 1, the second output is returned.
        if (its == direction && index-- == 0) return pin;
    }
    return nullptr;
}

Graph::Graph() : callback_(new Callback) {
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                     reinterpret_cast<void**>(builder.GetAddressOf()));
    control = win::Query<IMediaControl>(builder, IID_IMediaControl);
    // Samples go as fast as they come.
    win::Query<IMediaFilter>(builder, IID_IMediaFilter)->SetSyncSource(nullptr);
}

// The order matters. A held callback must be let go first, or Stop would wait for a thread that is
// stuck in it. The callback is deleted last, once the grabber and the graph that can call it are
// released.
Graph::~Graph() {
    HoldDelivery(false);
    if (control) control->Stop();
    grabber_.Reset();
    renderer_.Reset();
    control.Reset();
    builder.Reset();
    delete callback_;
}

void Graph::Add(IBaseFilter* filter, const wchar_t* name) {
    ASSERT_TRUE(filter);
    ASSERT_EQ(S_OK, builder->AddFilter(filter, name));
}

// Joins the first output pin to the first input pin with no filters put in between. Without a
// subtype the pins agree on a type themselves; with one, the first offered type of that subtype is
// forced.
HRESULT Graph::Connect(IBaseFilter* from, IBaseFilter* to, const GUID* subtype) {
    const auto output = Pin(from, PINDIR_OUTPUT);
    const auto input = Pin(to, PINDIR_INPUT);
    if (!output || !input) return E_POINTER;
    if (!subtype) return builder->ConnectDirect(output.Get(), input.Get(), nullptr);
    ComPtr<IEnumMediaTypes> types;
    output->EnumMediaTypes(types.GetAddressOf());
    for (AM_MEDIA_TYPE* type = nullptr; types && types->Next(1, &type, nullptr) == S_OK;) {
        // Copied, so that the enumerated type can be deleted before the connection is tried.
        const dshow::CMediaType offered(*type);
        dshow::DeleteMediaType(type);
        if (offered.subtype == *subtype) return builder->ConnectDirect(output.Get(), input.Get(), &offered);
    }
    return VFW_E_NO_ACCEPTABLE_TYPES;
}

ComPtr<IBaseFilter> Graph::AddGrabber(const GUID& major, const GUID& subtype) {
    grabber_ = CreateFilter(kSampleGrabber);
    renderer_ = CreateFilter(kNullRenderer);
    EXPECT_TRUE(grabber_ && renderer_);
    if (!grabber_ || !renderer_) return nullptr;
    const auto grabber = win::Query<ISampleGrabber>(grabber_, kSampleGrabberId);
    AM_MEDIA_TYPE type{};
    type.majortype = major;
    type.subtype = subtype;
    grabber->SetMediaType(&type);
    // The 0 selects SampleCB, which gets the sample with its times and flags; BufferCB would get
    // just the bytes.
    grabber->SetCallback(callback_, 0);
    Add(grabber_.Get(), L"Grabber");
    Add(renderer_.Get(), L"Renderer");
    return grabber_;
}

// Connects the filter to the grabber and then the grabber to the renderer, and returns the first
// failure.
HRESULT Graph::ConnectToGrabber(IBaseFilter* from, const GUID* subtype) {
    const HRESULT in = Connect(from, grabber_.Get(), subtype);
    return FAILED(in) ? in : Connect(grabber_.Get(), renderer_.Get());
}

// Returns a copy made under the lock, so the caller can read it while more samples arrive.
std::vector<SeenSample> Graph::Seen() {
    const win::Guard guard(callback_->lock);
    return callback_->samples;
}

// Polls every 5 ms and is satisfied by more samples than asked for. A test that needs an exact
// number must check the size itself.
bool Graph::WaitForSamples(size_t count, DWORD timeoutMs) {
    const int64_t deadline = win::NowMs() + timeoutMs;
    while (Seen().size() < count) {
        if (win::NowMs() > deadline) return false;
        Sleep(5);
    }
    return true;
}

void Graph::KeepBytes(bool keep) {
    const win::Guard guard(callback_->lock);
    callback_->keepBytes = keep;
}

void Graph::HoldDelivery(bool hold) {
    {
        const win::Guard guard(callback_->lock);
        // Changed under the lock, so a callback about to wait can't miss the change; the
        // notification follows once the lock is free.
        callback_->hold = hold;
    }
    callback_->released.NotifyAll();
}

// A DV graph that is already running when the constructor ends. A height of 576 gives the PAL rate
// of 25/1, and any other height gets 30000/1001.
DeviceFeedGraph::DeviceFeedGraph(int height)
    : source(CreateFilter(CLSID_KFVideoFilter)), feed(win::Query<IVideoFeed>(source, IID_IVideoFeed)) {
    graph.Add(source.Get(), L"Ondrel Video");
    ImageFormatStruct format{.Width = 720,
                             .Height = height,
                             .Rate = height == 576 ? 25 : 30000,
                             .Scale = height == 576 ? 1 : 1001,
                             .ImageSize = 720 * height * 4};
    EXPECT_EQ(S_OK, feed->SetFormat(&format));
    graph.AddGrabber(MEDIATYPE_Video, MEDIASUBTYPE_dvsd);
    EXPECT_EQ(S_OK, graph.ConnectToGrabber(source.Get(), &MEDIASUBTYPE_dvsd));
    EXPECT_EQ(S_OK, graph.Run());
}

// Fills in just the buffer and its size; the caller sets the format. Once the record is delivered
// as DV, the feed frees the buffer.
SinkBufferStruct DeviceFeedGraph::EmptyFrame() {
    SinkBufferStruct frame;
    int size = 0;
    EXPECT_EQ(S_OK, feed->AllocateBuffer(&frame.Buffer, &size));
    frame.BufferSize = static_cast<uint32_t>(size);
    return frame;
}

}  // namespace test
