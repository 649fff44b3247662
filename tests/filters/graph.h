// Wine's filter graph with our filters and its own sample grabber and null renderer, for the tests of the
// filters and of the DV plug-ins.
#pragma once

#include <dshow.h>

#include <functional>
#include <string>
#include <vector>

#include "filters/common/feeds.h"
#include "libs/win/com.h"
#include "libs/win/sync.h"

namespace test {

using win::ComPtr;

// Registers a filter server of the staged install, as regsvr32 does. The server stays loaded.
HRESULT RegisterFilterServer(const std::string& file, bool registering = true);
// The same for a stand-in of tests/fakes.
HRESULT RegisterFakeServer(const std::string& file, bool registering = true);
// The DV camera stand-in plugged in, over the stand-ins of the system's DV filters, for as long as it lives.
class PluggedDvCamera {
public:
    PluggedDvCamera();
    ~PluggedDvCamera();
    PluggedDvCamera(const PluggedDvCamera&) = delete;
    PluggedDvCamera& operator=(const PluggedDvCamera&) = delete;

    // Whether both registered.
    bool plugged = false;
};
ComPtr<IBaseFilter> CreateFilter(REFCLSID clsid);
ComPtr<IPin> Pin(IBaseFilter* filter, PIN_DIRECTION direction, int index = 0);

// One sample as a grabber saw it.
struct SeenSample {
    REFERENCE_TIME start = -1, stop = -1;
    LONGLONG mediaStart = -1, mediaStop = -1;
    bool syncPoint = false, discontinuity = false;
    std::vector<uint8_t> bytes;
};

class Graph {
public:
    Graph();
    ~Graph();

    void Add(IBaseFilter* filter, const wchar_t* name);
    // With one of the output pin's own types when `subtype` is given.
    HRESULT Connect(IBaseFilter* from, IBaseFilter* to, const GUID* subtype = nullptr);
    // A sample grabber that accepts `major`/`subtype` and keeps what arrives, ahead of a null renderer.
    ComPtr<IBaseFilter> AddGrabber(const GUID& major, const GUID& subtype);
    // The grabber takes its type from upstream first.
    HRESULT ConnectToGrabber(IBaseFilter* from, const GUID* subtype = nullptr);
    std::vector<SeenSample> Seen();
    // Polls until `count` samples have arrived.
    bool WaitForSamples(size_t count, DWORD timeoutMs = 5000);
    // Off, the grabber notes only each sample's times and flags.
    void KeepBytes(bool keep);
    // While held, the grabber's callback blocks the streaming thread that delivers to it.
    void HoldDelivery(bool hold);

    // S_FALSE (a renderer still waits for its first sample) counts as done.
    HRESULT Run() { return Settled(control->Run()); }
    HRESULT Pause() { return Settled(control->Pause()); }
    HRESULT Stop() { return control->Stop(); }

    win::ComApartment apartment;
    ComPtr<IGraphBuilder> builder;
    ComPtr<IMediaControl> control;

private:
    static HRESULT Settled(HRESULT result) { return SUCCEEDED(result) ? S_OK : result; }

    class Callback;
    Callback* callback_ = nullptr;
    ComPtr<IBaseFilter> grabber_, renderer_;
};

// The DV device graph's end as the DV grabber meets it: our video push source in its DV shape, running into
// a grabber, so that what reaches the device can be seen.
class DeviceFeedGraph {
public:
    explicit DeviceFeedGraph(int height = 480);

    // A buffer of the feed's, as the sink hands out.
    SinkBufferStruct EmptyFrame();

    Graph graph;
    ComPtr<IBaseFilter> source;
    ComPtr<IVideoFeed> feed;
};

}  // namespace test
