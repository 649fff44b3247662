/*
 * Plays frames out through a DirectShow graph that ends in a DV device, and rebuilds that graph
 * when the device goes or returns. Frames that are DV already go straight to the device feed;
 * others pass through the encoder, which is handed the same feed. The graph's events reach a
 * notify window, whose procedure calls OnDeviceChange on the thread that opened the sink. The
 * start, stop and buffer calls share one lock with the rebuild, and they return false before
 * taking it while a rebuild runs or the device could not be connected.
 */
#include "plugins/dv/dvoutput/dv_output.h"

#include <algorithm>

#include "callback/include/texts.h"
#include "callback/texts/video_output.h"
#include "libs/media/text.h"
#include "pluginhost/include/format_catalogue.h"
#include "plugins/dv/common/dv_device_list.h"
#include "plugins/dv/common/filter_graph.h"

namespace dv {
namespace {

constexpr UINT kGraphEventMessage = 0x8111;
constexpr char kNotifyClass[] = "DVOutput Notify";
constexpr long kDeviceRemoved = 0, kDeviceBack = 1;
constexpr DWORD kPauseGiveUpMs = 2000;

// COM is entered at WM_CREATE and left at WM_DESTROY, both on the window's own thread. This is
// separate from the sink's own entry, because the window can outlive the sink.
LRESULT CALLBACK DeviceNotifyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        SetWindowLongPtrA(
            window, 0, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    } else if (message == WM_DESTROY) {
        CoUninitialize();
    } else if (message == kGraphEventMessage) {
        auto* sink = reinterpret_cast<CDVOutput*>(GetWindowLongPtrA(window, 0));
        // One message may stand for several events, so the queue is read until it is empty; the
        // timeout of 0 keeps GetEvent from waiting. A window whose sink is gone holds a null
        // pointer and leaves the loop at once.
        for (;;) {
            // A device change may switch the sink to another graph's events: each event goes back to
            // the graph it came from.
            const win::ComPtr<IMediaEventEx> events(sink ? sink->Events() : nullptr);
            long code = 0;
            LONG_PTR first = 0, second = 0;
            if (!events || events->GetEvent(&code, &first, &second, 0) != S_OK) break;
            if (code == EC_DEVICE_LOST && (second == kDeviceRemoved || second == kDeviceBack))
                sink->OnDeviceChange(second == kDeviceBack);
            events->FreeEventParams(code, first, second);
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateNotifyWindow(CDVOutput* sink) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DeviceNotifyWndProc;
    // Room for the sink's pointer, which the window procedure keeps at index 0.
    windowClass.cbWndExtra = sizeof(LONG_PTR);
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kNotifyClass;
    // Fails when an earlier sink has registered the class, which does no harm: the window is then
    // made from that class.
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, kNotifyClass, "Caption", 0x00CB0000, CW_USEDEFAULT, CW_USEDEFAULT, 10, 10,
                           nullptr, nullptr, windowClass.hInstance, sink);
}

// The program's name over the text, OK only.
void ShowPlainMessage(const char* text) {
    MyMessageBox(TextId{0}, "", text, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

bool PauseGraph(IMediaFilter& graph) {
    const int64_t giveUp = win::NowMs() + kPauseGiveUpMs;
    // Pause gives S_FALSE while the graph is still on its way. GetState then waits up to 40 ms,
    // which keeps the loop from spinning.
    for (HRESULT paused = graph.Pause(); paused != S_OK; paused = graph.Pause()) {
        // Preset so that a GetState that fails without writing a state counts as stopped.
        FILTER_STATE state = State_Stopped;
        graph.GetState(40, &state);
        if (state == State_Stopped || win::NowMs() > giveUp) return false;
        if (state == State_Paused) break;
    }
    return true;
}

bool CDVOutput::s_bDeviceErrDisplayed = false;

CDVOutput::CDVOutput(OpenSinkStruct* open)
    : open_(*open),
      window_(open->Window),
      openThread_(GetCurrentThreadId()),
      comEntered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    // The producer gets the handle of this event through the open struct, but the sink owns it, so
    // the handle is good only as long as the sink lives.
    ready_.Set();
    open->ReadyEvent = ready_.Get();
    open_.ReadyEvent = ready_.Get();
    // Sound needs both flags; with either one missing, the device graph is built without an audio
    // source.
    usesAudio_ = (open->Flags & OpenSinkFlag::kAudioOn) && (open->Flags & OpenSinkFlag::kRenderEffects);
    settings_ = SettingsOf(*open->OutputFormat).value_or(SinkSettings{});

    const ImageFormatStruct& program = *open->ProgramFormat;
    const uint32_t offeredFlags = open->OfferedFormats ? open->OfferedFormats->ImageFormats[0].Flags : 0;
    // DV comes first and 32-bit RGB second. SinkAddFullBuffer passes the first on as it is and
    // sends the second through the encoder.
    const char* guids[] = {FormatId::kDv, FormatId::kRgba};
    for (int i = 0; i < 2; ++i) {
        BuildImageFormat(formats_[i], guids[i], "for DV Output", program.Width, program.Height, offeredFlags,
                         0);
        formats_[i].Rate = program.Rate;
        formats_[i].Scale = program.Scale;
    }
    info_.Flags =
        SinkFlag::kDvOutput |
        ((open->Flags & OpenSinkFlag::kRenderEffects) || settings_.forceRender ? SinkFlag::kRenderEffectsAhead
                                                                               : 0) |
        (open->OfferedFormats ? open->OfferedFormats->Flags & FieldFlag::kMask : 0);
    info_.BufferCount = 4;
    info_.ImageFormats = formats_;
    info_.ImageFormatCount = 2;
    info_.DisplayCapabilities = 2;

    // A port stored while more devices were plugged in plays to the last one there is. Rebuilds keep to the
    // device taken here.
    {
        DVDeviceList devices;
        devices.Enumerate();
        settings_.dvPort = devices.ClampPort(settings_.dvPort);
    }
    // On failure valid_ stays false and no notify window is made, so no device event can reach a
    // sink that was not fully built.
    if (!CreateAllFilters()) return;
    valid_ = true;
    about_.Reset(static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), "ABOUT", IMAGE_BITMAP, 0, 0, 0)));
    // Must come before WatchDeviceGraph, which needs the window to direct the events to. Events
    // are handled only while the opening thread pumps its messages.
    notify_.Reset(CreateNotifyWindow(this));
    WatchDeviceGraph();
}

CDVOutput::~CDVOutput() {
    // The window may outlive this call when another thread closes the sink: it must not find the sink.
    if (events_) events_->SetNotifyWindow(0, 0, 0);
    if (notify_) SetWindowLongPtrA(notify_.Get(), 0, 0);
    if (GetCurrentThreadId() == openThread_) {
        notify_.Reset();
    } else if (notify_) {
        // A window can be destroyed only by the thread that made it. From another thread WM_CLOSE
        // is posted, and its default handling destroys the window over there; Release gives up
        // ownership so that the handle is not closed here as well.
        PostMessageA(notify_.Release(), WM_CLOSE, 0, 0);
    }
    {
        // Waits for a start, stop or buffer call that is still at work on the graphs.
        const win::ScopedLock lock(sinkLock_);
        DestroyAllFilters();
    }
    // May be the last hold on an earlier device graph, so it is let go before COM is left.
    events_.Reset();
    // COM is left only on the thread that entered it.
    if (comEntered_ && GetCurrentThreadId() == openThread_) CoUninitialize();
}

bool CDVOutput::GetSinkInfo(SinkInfoStruct& info) {
    info = info_;
    return true;
}

void CDVOutput::WatchDeviceGraph() {
    // Silences the graph listened to so far before its interface is dropped; otherwise it would go
    // on posting to the window.
    if (events_) events_->SetNotifyWindow(0, 0, 0);
    events_ = win::Query<IMediaEventEx>(graph_, IID_IMediaEventEx);
    if (events_ && notify_)
        events_->SetNotifyWindow(reinterpret_cast<OAHWND>(notify_.Get()), kGraphEventMessage, 0);
}

void CDVOutput::PostDeviceGraph(LPARAM sink) const {
    if (window_) PostMessageA(window_, kDeviceGraphMessage, 0, sink);
}

// A failure can leave the graphs half built. DestroyAllFilters copes with that, since it checks
// what it calls and resetting an empty pointer does nothing.
bool CDVOutput::CreateAllFilters() {
    if (!BuildDVOutGraph()) return false;
    if (!encoder_.Build(*open_.OutputFormat, open_.ProgramFormat->Height)) return false;
    return true;
}

// The graph is stopped before its filters are released, and the encoder goes before the feed it
// delivers to. events_ is not reset here, so the sink can still hear a lost device come back.
void CDVOutput::DestroyAllFilters() {
    if (control_) control_->Stop();
    encoder_.Destroy();
    if (graph_) PostDeviceGraph(0);
    deviceSeeking_.Reset();
    muxSeeking_.Reset();
    graphSeeking_.Reset();
    control_.Reset();
    mediaFilter_.Reset();
    audioFeed_.Reset();
    deviceFeed_.Reset();
    audioSource_.Reset();
    videoSource_.Reset();
    device_.Reset();
    mux_.Reset();
    builder_.Reset();
    graph_.Reset();
}

// Lists the devices afresh, as they may have changed since the last build. device_ is set only
// once the filter has joined the graph, and OnDeviceChange relies on that to tell whether the new
// graph holds the device.
HRESULT CDVOutput::AddDeviceFilter() {
    DVDeviceList devices;
    devices.Enumerate();
    const auto moniker = devices.At(settings_.dvPort);
    if (!moniker) return E_FAIL;
    win::ComPtr<IBaseFilter> device;
    if (FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter,
                                     reinterpret_cast<void**>(device.GetAddressOf()))))
        return E_FAIL;
    const HRESULT added = graph_->AddFilter(device.Get(), L"Filter");
    if (SUCCEEDED(added)) device_ = device;
    return added;
}

bool CDVOutput::BuildDVOutGraph() {
    graph_ = CreateGraph();
    if (!graph_) return false;
    CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                     reinterpret_cast<void**>(builder_.GetAddressOf()));
    if (builder_) builder_->SetFiltergraph(graph_.Get());

    videoSource_ = CreateFilter(CLSID_KFVideoFilter);
    if (!videoSource_) {
        ShowPlainMessage("KF Video is not installed!!");
        return false;
    }
    graph_->AddFilter(videoSource_.Get(), L"Ondrel Video");
    deviceFeed_ = win::Query<IVideoFeed>(videoSource_, IID_IVideoFeed);
    if (!deviceFeed_) return false;
    // Connecting pins settles the media type, so the feed is given its format before ConnectPins
    // is called.
    deviceFeed_->SetFormat(open_.OutputFormat);
    mux_ = AddFilter(graph_.Get(), CLSID_DVMux, L"DV Mux");
    deviceFeed_->SetOption(ready_.Get());
    deviceFeed_->SetRange(usesAudio_, usesAudio_);

    if (!mux_ || FAILED(AddDeviceFilter())) {
        // Makes Streaming false, so that the start, stop and buffer calls are refused until a
        // later build reaches the device.
        deviceOk_ = false;
        return false;
    }
    deviceOk_ = true;
    // Input 0 of the multiplexer takes the picture, input 1 the sound.
    ConnectPins(graph_.Get(), videoSource_.Get(), 0, mux_.Get(), 0);
    if (usesAudio_) {
        audioSource_ = AddFilter(graph_.Get(), CLSID_KFAudioFilter, L"Ondrel Audio");
        audioFeed_ = win::Query<IAudioFeed>(audioSource_, IID_IAudioFeed);
        ConnectPins(graph_.Get(), audioSource_.Get(), 0, mux_.Get(), 1);
    }
    const HRESULT connected = ConnectPins(graph_.Get(), mux_.Get(), 0, device_.Get(), 0);
    if (FAILED(connected)) {
        // Other failures to connect stay silent, and so do repeats, which each rebuild could
        // otherwise bring up.
        if (connected == VFW_E_CANNOT_CONNECT && !s_bDeviceErrDisplayed) {
            s_bDeviceErrDisplayed = true;
            ShowPlainMessage(MyLoadString(Text::DvDeviceCannotConnect));
        }
        deviceOk_ = false;
        return false;
    }
    // Wine's graph has no IAMGraphStreams; where there is one, keep the streams in step.
    if (const auto streams = win::Query<IAMGraphStreams>(graph_, IID_IAMGraphStreams)) {
        streams->SyncUsingStreamOffset(TRUE);
        // Counted in units of 100 ns, so this is one second.
        streams->SetMaxGraphLatency(10000000);
    }
    mediaFilter_ = win::Query<IMediaFilter>(graph_, IID_IMediaFilter);
    control_ = win::Query<IMediaControl>(graph_, IID_IMediaControl);
    graphSeeking_ = win::Query<IMediaSeeking>(graph_, IID_IMediaSeeking);
    muxSeeking_ = win::Query<IMediaSeeking>(mux_, IID_IMediaSeeking);
    deviceSeeking_ = win::Query<IMediaSeeking>(device_, IID_IMediaSeeking);
    PostDeviceGraph(reinterpret_cast<LPARAM>(this));
    if (graphSeeking_) graphSeeking_->SetRate(1.0);
    // Leaves the graph paused and cued, so that StartSink has only to run it. A pause that is
    // still on its way counts as success.
    return mediaFilter_ && SUCCEEDED(mediaFilter_->Pause());
}

void CDVOutput::DrawAbout() const {
    if (!about_ || !window_) return;
    BITMAP bitmap{};
    GetObjectA(about_.Get(), sizeof(bitmap), &bitmap);
    RECT client{};
    GetClientRect(window_, &client);
    const HDC target = GetDC(window_);
    const HDC source = CreateCompatibleDC(target);
    const HGDIOBJ old = SelectObject(source, about_.Get());
    // Takes the larger of window and picture in each direction: a 320 by 240 picture in a 720 by
    // 200 window is drawn at 720 by 240 and clipped. It is never shrunk.
    StretchBlt(target, 0, 0, std::max<int>(client.right, bitmap.bmWidth),
               std::max<int>(client.bottom, bitmap.bmHeight), source, 0, 0, bitmap.bmWidth, bitmap.bmHeight,
               SRCCOPY);
    // The bitmap must be out of the memory DC before that is deleted, since about_ keeps it for
    // the next start.
    SelectObject(source, old);
    DeleteDC(source);
    ReleaseDC(window_, target);
}

bool CDVOutput::StartSink() {
    if (!Streaming()) return false;
    const win::ScopedLock lock(sinkLock_);
    // A second start succeeds without touching the graph.
    if (running_) return true;
    DrawAbout();
    double rate = 1.0;
    if (graphSeeking_ && SUCCEEDED(graphSeeking_->GetRate(&rate)) && rate != 1.0) graphSeeking_->SetRate(1.0);
    if (!mediaFilter_ || FAILED(mediaFilter_->Run(0))) return false;
    running_ = true;
    return true;
}

// Lets queued frames play out, pauses the graph, and then tells both feeds where the multiplexer
// stopped. If the pause fails, the feeds get no new times and the sink still counts as running.
bool CDVOutput::StopSink() {
    if (!Streaming()) return false;
    const win::ScopedLock lock(sinkLock_);
    deviceFeed_->Reset();
    auto positions = [&](LONGLONG& graph, LONGLONG& mux) {
        graph = mux = 0;
        if (graphSeeking_) graphSeeking_->GetCurrentPosition(&graph);
        if (muxSeeking_) muxSeeking_->GetCurrentPosition(&mux);
    };
    LONGLONG graphAt = 0, muxAt = 0;
    positions(graphAt, muxAt);
    // What is queued plays out before the pause.
    if (muxAt > graphAt) Sleep(40 + static_cast<DWORD>((muxAt - graphAt) * 0.0001));
    if (!PauseGraph(*mediaFilter_.Get())) return false;
    // Read again, because both have moved on during the wait and the pause.
    positions(graphAt, muxAt);
    // How far the graph ran past the multiplexer: 12,500,000 against 12,000,000 gives 500,000, or
    // 50 ms. It is 0 when the multiplexer is level or ahead. Both feeds get the same pair, which
    // keeps sound and picture on one time base.
    const LONGLONG gap = std::max<LONGLONG>(graphAt - muxAt, 0);
    deviceFeed_->SetTimes(muxAt, gap);
    if (audioFeed_) audioFeed_->SetTimes(muxAt, gap);
    ready_.Set();
    running_ = false;
    return true;
}

// The buffer comes from the device feed and must go back through SinkAddFullBuffer, even when it
// holds nothing to show.
bool CDVOutput::SinkGetEmptyBuffer(SinkBufferStruct& frame) {
    if (!Streaming()) return false;
    const win::ScopedLock lock(sinkLock_);
    frame.Size = sizeof(SinkBufferStruct);
    void* buffer = nullptr;
    int size = 0;
    if (FAILED(deviceFeed_->AllocateBuffer(&buffer, &size))) {
        frame.Buffer = nullptr;
        frame.BufferSize = 0;
        return false;
    }
    frame.Buffer = buffer;
    frame.BufferSize = static_cast<uint32_t>(size);
    return true;
}

bool CDVOutput::SinkAddFullBuffer(SinkBufferStruct& frame) {
    if (!Streaming()) return false;
    const win::ScopedLock lock(sinkLock_);
    // A dropped and a skipped frame both just free the buffer; they differ only in the result,
    // false for a drop and true for a skip.
    if (frame.Flags & SinkBufferFlag::kDrop) {
        deviceFeed_->FreeBuffer(frame.Buffer);
        return false;
    }
    if (frame.Flags & SinkBufferFlag::kSkip) {
        deviceFeed_->FreeBuffer(frame.Buffer);
        return true;
    }
    // The feeds refuse an empty frame without touching its buffer, which is the sink's all the same.
    if (frame.Format.ImageSize == 0) {
        deviceFeed_->FreeBuffer(frame.Buffer);
        return false;
    }
    if (media::EqualNoCase(frame.Format.Guid, FormatId::kDv))
        return SUCCEEDED(deviceFeed_->DeliverBuffer(&frame));
    return encoder_.Encode(deviceFeed_.Get(), frame);
}

// Copying the pointer adds a reference, and Detach hands it over without releasing it, so the
// caller must release it. Null when the sink plays no sound.
IBaseFilter* CDVOutput::FindAudioKFInGraph() {
    return win::ComPtr<IBaseFilter>(audioSource_).Detach();
}

IBaseFilter* CDVOutput::GetDVDevice() {
    return win::ComPtr<IBaseFilter>(device_).Detach();
}

// Loss and return are handled alike, by a full rebuild. After a loss the build normally fails for
// want of the device, and the sink refuses work until the next event.
void CDVOutput::OnDeviceChange(bool) {
    // Set before the lock is taken, so that new calls are turned away instead of waiting out the
    // rebuild.
    reconnecting_ = true;
    {
        const win::ScopedLock lock(sinkLock_);
        // Read before the teardown, as running_ is cleared below.
        const bool wasRunning = running_;
        DestroyAllFilters();
        running_ = false;
        // A sink that was playing plays on in the new graphs.
        if (CreateAllFilters() && wasRunning && mediaFilter_ && SUCCEEDED(mediaFilter_->Run(0)))
            running_ = true;
        // Only a graph that holds the device hears it go or come back. Until a new graph holds it, the
        // last one that did is kept and listened to; then that one goes.
        if (device_) WatchDeviceGraph();
    }
    reconnecting_ = false;
}

}  // namespace dv

IBaseFilter* PRIVATE_GetDVDevice(void* handle) {
    // Any other kind of sink fails the cast and gives null.
    auto* sink = dynamic_cast<dv::CDVOutput*>(dv::CSinkBase::From(handle));
    return sink ? sink->GetDVDevice() : nullptr;
}
