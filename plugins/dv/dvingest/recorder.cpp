/*
 * Records from a DV device into files through a DirectShow graph that always starts at the device
 * filter. BuildBaseGraph makes the graph and a stock of filters, AddFile wires the branch for each
 * file, Queue pauses the graph, Start runs it, and RemoveFile clears the branches once the last
 * file goes. EnablePassThrough uses the same graph for a preview without a file. The flags and
 * limits noted by AddFile decide how sound and picture branches are combined and in which unit
 * GetPosition counts. Methods that work on the graph for the host enter COM themselves and do not
 * rely on the constructor having done so.
 */
#include "plugins/dv/dvingest/recorder.h"

#include <cmath>
#include <memory>

#include "callback/include/ini.h"
#include "callback/include/texts.h"
#include "filters/common/feeds.h"
#include "libs/media/text.h"
#include "libs/win/dialog.h"
#include "plugins/dv/common/filter_graph.h"
#include "plugins/dv/dvingest/resource.h"

namespace dv {
namespace {

constexpr CLSID kWavWriter = {0x5F92F0A0, 0x2F51, 0x45D7, {0x87, 0x0A, 0x46, 0xBC, 0x83, 0x08, 0xB6, 0x4A}};
constexpr UINT kGraphEventMessage = WM_USER + 1;
constexpr char kNotifyClass[] = "DV Notify";
constexpr long kTransportStop = 4297, kTransportFreeze = 4298;
constexpr int kDefaultPauseDelayMs = 1500;
constexpr UINT kReconnectingMs = 3000;
// Values of the second parameter of EC_DEVICE_LOST.
constexpr long kDeviceRemoved = 0, kDeviceBack = 1;
constexpr DWORD kDevNodesChanged = 7;

bool Join(IGraphBuilder* graph, IBaseFilter* from, int output, IBaseFilter* to, int input) {
    return SUCCEEDED(ConnectPins(graph, from, output, to, input));
}

// An ANSI byte yields at most one wide character, so the text's size plus the terminator is enough
// room. The returned length includes the terminator: "a.avi" gives 6 and is cut to 5. A failed
// conversion gives an empty string.
std::wstring Wide(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
    wide.resize(length > 0 ? length - 1 : 0);
    return wide;
}

// Says that the device is back, and goes by itself.
class ReconnectingDialog final : public win::Dialog {
    void OnInit() override {
        SetTitle(OwnText(IDS_CAPTURE_CAPTION));
        SetText(IDC_RECONNECTING_TEXT, OwnText(IDS_RECONNECTING));
        SetTimer(Hwnd(), 1, kReconnectingMs, nullptr);
    }
    void OnTimer(UINT_PTR) override {
        // A window timer repeats, so it is stopped before the dialog ends.
        KillTimer(Hwnd(), 1);
        End(IDOK);
    }
};

// Modal: the caller is held until the dialog closes, while messages are still dispatched.
void ShowReconnecting() {
    ReconnectingDialog dialog;
    dialog.RunModal(MAKEINTRESOURCEA(IDD_DV_DEVICE_RECONNECTED), GetForegroundWindow());
}

LRESULT CALLBACK NotifyProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // The recorder passed to CreateWindowExA is kept in the window's extra bytes. Messages
        // that arrive before WM_CREATE find zero there, which is why the pointer is tested below.
        SetWindowLongPtrA(
            window, 0, reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
        return 0;
    }
    auto* recorder = reinterpret_cast<CDVRecorder*>(GetWindowLongPtrA(window, 0));
    if (recorder && message == kGraphEventMessage && recorder->Events()) {
        long code = 0;
        LONG_PTR first = 0, second = 0;
        // One message may stand for several queued events, so the queue is emptied without
        // waiting. Events() is asked for anew in each round because OnDeviceEvent can rebuild the
        // graph and replace the interface.
        while (recorder->Events()->GetEvent(&code, &first, &second, 0) == S_OK) {
            // Evaluated before the parameters are freed; the handler runs after that, since it may
            // show a dialog and release the graph.
            const bool lost = code == EC_DEVICE_LOST && (second == kDeviceRemoved || second == kDeviceBack);
            recorder->Events()->FreeEventParams(code, first, second);
            if (lost) recorder->OnDeviceEvent(second == kDeviceBack);
        }
    }
    // Any device plugged in or out changes the nodes: only the loss of the camera calls for a new graph.
    static bool nodesChangedSeen = false;
    // DeviceGone enumerates the devices and is therefore tested last. The flag is set before the
    // handler runs, because its dialog dispatches messages and a further device change would
    // otherwise enter here again.
    if (recorder && message == WM_DEVICECHANGE && wParam == kDevNodesChanged && !nodesChangedSeen &&
        recorder->DeviceGone()) {
        nodesChangedSeen = true;
        recorder->OnDeviceEvent(true);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// Only a dot after the last backslash starts an extension. With ".avi", "C:\a.b\clip" becomes
// "C:\a.b\clip.avi", "clip.wav" becomes "clip.avi", and "clip.AVI" stays as it is.
std::string WithExtension(const std::string& name, const std::string& extension) {
    const size_t folder = name.find_last_of('\\');
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos || (folder != std::string::npos && dot < folder)) return name + extension;
    if (media::EqualNoCase(std::string_view(name).substr(dot), extension)) return name;
    return name.substr(0, dot) + extension;
}

int64_t CountAt(double seconds, double rate) {
    return static_cast<int64_t>(std::floor(seconds * rate + 1e-9));
}

// A failed Run can leave some filters already running, so the whole graph is stopped again.
bool RunGraph(IMediaControl& graph) {
    if (SUCCEEDED(graph.Run())) return true;
    graph.Stop();
    return false;
}

// A rate given as 30/1 is counted at the true NTSC rate of 30000/1001: ten seconds are 299 frames,
// not 300. Other rates are taken as they stand, and a scale of zero or less gives a count of 0.
int64_t FramesAt(double seconds, const ImageFormatStruct& image) {
    double rate = image.Scale > 0 ? static_cast<double>(image.Rate) / image.Scale : 0;
    if (image.Rate == 30 && image.Scale == 1) rate = 30000.0 / 1001.0;
    return CountAt(seconds, rate);
}

// An apartment that was already entered also counts as success and needs its own CoUninitialize; a
// refused change of mode does not. The result and the thread are kept for the destructor.
CDVRecorder::CDVRecorder(const OpenRecordingStruct& open, CDVIngestSettingsDlg& settings)
    : settings_(settings),
      openThread_(GetCurrentThreadId()),
      comEntered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))),
      image_(open.ImageFormat),
      audio_(open.AudioFormat) {
    // The info points to members of this object, so what GetInfo hands out is valid only while the
    // recorder lives.
    info_.ImageFormats = &image_;
    info_.ImageFormatCount = 1;
    info_.AudioFormats = &audio_;
    info_.AudioFormatCount = 1;
    // Decided once, at opening: switching the option on later gives an open recorder no window.
    if (settings_.Settings().notifyOnDisconnect) {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = NotifyProcedure;
        // Room for the recorder pointer that NotifyProcedure stores.
        windowClass.cbWndExtra = sizeof(LONG_PTR);
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kNotifyClass;
        // The result is not checked, since registering fails when an earlier recorder has already
        // registered the class, and the window can then be created all the same.
        RegisterClassA(&windowClass);
        // Must exist before the base graph is built, because BuildBaseGraph attaches the graph's
        // events to it.
        notify_.Reset(CreateWindowExA(0, kNotifyClass, "Caption", 0, 0, 0, 10, 10, nullptr, nullptr,
                                      windowClass.hInstance, this));
    }
    // Quietly: the capture window opens on a recorder whether or not a camera is there, and the user hears of
    // a missing one when there is something to record.
    BuildBaseGraph(false);
    // A trial render tells at once whether the device answers.
    if (builder_ && (open.Flags & 3)) {
        // Bit 0 asks for sound and picture together and wins over bit 1, which asks for the
        // picture alone.
        const GUID& medium = (open.Flags & 1) ? MEDIATYPE_Interleaved : MEDIATYPE_Video;
        // With more than one device in the list a failure stays silent.
        if (FAILED(RenderDevicePreview(medium)) && settings_.Devices().Count() <= 1)
            ShowOwnMessage(IDS_CANNOT_START);
        // The trial must leave no trace: later branches start from a graph that holds only the
        // device.
        RemoveDownstream();
    }
}

CDVRecorder::~CDVRecorder() {
    // The order matters: the graph stops before its parts are released, ReleaseGraph detaches the
    // events before their window is destroyed, and COM is left last, when no interface is held any
    // more.
    if (control_) control_->Stop();
    ReleaseGraph();
    notify_.Reset();
    // COM is left only on the thread that entered it.
    if (comEntered_ && GetCurrentThreadId() == openThread_) CoUninitialize();
}

// Also works on a graph that was only partly built, which BuildBaseGraph relies on when it starts
// over. The notification is switched off first, so no further event is posted for a graph that is
// going away.
void CDVRecorder::ReleaseGraph() {
    if (events_) events_->SetNotifyWindow(0, 0, 0);
    seeking_.Reset();
    // std::addressof yields the member's real address even if the smart pointer overloads the &
    // operator.
    for (win::ComPtr<IBaseFilter>* filter :
         {std::addressof(splitter_), std::addressof(muxer_), std::addressof(decoder_),
          std::addressof(smartTee_), std::addressof(audioTee_), std::addressof(infiniteTee_),
          std::addressof(renderer_), std::addressof(sound_), std::addressof(dropper_),
          std::addressof(extraSplitter_), std::addressof(device_)})
        filter->Reset();
    builder_.Reset();
    control_.Reset();
    videoWindow_.Reset();
    events_.Reset();
    graph_.Reset();
}

bool CDVRecorder::IsNtscTape() const {
    const auto ntsc = settings_.Devices().IsDeviceNTSC(settings_.Settings().port);
    return !ntsc || *ntsc;
}

// Replaces the whole graph, branches of files already added included. True means that device,
// graph and builder are ready. On failure parts may remain, so other methods test the members they
// need. With tell false it fails without a message.
bool CDVRecorder::BuildBaseGraph(bool tell) {
    ReleaseGraph();
    auto complain = [tell](int id) {
        if (tell) ShowOwnMessage(id);
    };
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                     reinterpret_cast<void**>(graph_.GetAddressOf()));
    events_ = win::Query<IMediaEventEx>(graph_, IID_IMediaEventEx);
    if (!graph_ || !events_) {
        complain(IDS_CANNOT_START);
        // A graph without its event interface is not kept, so a set graph_ implies a set events_.
        graph_.Reset();
        return false;
    }
    if (notify_) events_->SetNotifyWindow(reinterpret_cast<OAHWND>(notify_.Get()), kGraphEventMessage, 0);
    videoWindow_ = win::Query<IVideoWindow>(graph_, IID_IVideoWindow);
    control_ = win::Query<IMediaControl>(graph_, IID_IMediaControl);

    auto moniker = settings_.CurrentDevice();
    if (!moniker) {
        // No device at the stored port: the list is read once more, which may move the port to
        // another device. That one can have the other standard, so the frame rate is set again.
        if (!settings_.RefreshDevices()) {
            complain(IDS_NO_DEVICES);
            return false;
        }
        image_.Rate = IsNtscTape() ? 30 : 25;
        moniker = settings_.CurrentDevice();
    }
    if (!moniker || FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter,
                                                 reinterpret_cast<void**>(device_.GetAddressOf())))) {
        complain(IDS_NO_DEVICES);
        return false;
    }
    CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder2,
                     reinterpret_cast<void**>(builder_.GetAddressOf()));
    if (!builder_ || FAILED(builder_->SetFiltergraph(graph_.Get()))) {
        complain(IDS_CANNOT_START);
        // Dropped when it could not be tied to the graph, so that a set builder_ can be relied on
        // to work on graph_.
        builder_.Reset();
        return false;
    }
    // Only the device enters the graph here. The filters below are merely kept ready, and the
    // Build methods and RenderPreview add those they need. Any of them may be null if its class is
    // not installed, which is left to the users to check.
    graph_->AddFilter(device_.Get(), L"DV Camera");
    splitter_ = CreateFilter(CLSID_DVSplitter);
    muxer_ = CreateFilter(CLSID_DVMux);
    decoder_ = CreateFilter(CLSID_DVVideoCodec);
    smartTee_ = CreateFilter(CLSID_SmartTee);
    audioTee_ = CreateFilter(CLSID_SmartTee);
    infiniteTee_ = CreateFilter(CLSID_InfTee);
    renderer_ = CreateFilter(CLSID_VideoRenderer);
    sound_ = CreateFilter(CLSID_DSoundRender);
    dropper_ = CreateFilter(CLSID_FrameDropperFilter);
    return true;
}

// Everything but the device leaves the graph.
void CDVRecorder::RemoveDownstream() {
    if (!graph_) return;
    if (control_) control_->Stop();
    // The filters are collected first and removed afterwards, because changing the graph
    // invalidates a running enumeration. Those held as members survive the removal and can be
    // added again.
    std::vector<win::ComPtr<IBaseFilter>> others;
    win::ComPtr<IEnumFilters> filters;
    if (FAILED(graph_->EnumFilters(filters.GetAddressOf()))) return;
    for (win::ComPtr<IBaseFilter> filter; filters->Next(1, filter.ReleaseAndGetAddressOf(), nullptr) == S_OK;)
        if (filter.Get() != device_.Get()) others.push_back(filter);
    for (const auto& filter : others) graph_->RemoveFilter(filter.Get());
}

win::ComPtr<IPin> CDVRecorder::DeviceDvPin() const {
    win::ComPtr<IPin> pin;
    // The FALSE accepts a pin that is already connected, so the pin is also found while a branch
    // uses it. AddFile takes a null result as the sign that the base graph has to be rebuilt.
    if (builder_ && device_)
        builder_->FindPin(device_.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, FALSE,
                          0, pin.GetAddressOf());
    return pin;
}

// Only a deck that is stopped is switched to freeze; playing, paused or recording ones are left
// alone. The call then blocks for the "Pause Delay" from the settings file, 1500 ms by default, to
// give the deck time to get there. Devices without transport control are skipped silently.
void CDVRecorder::PauseStoppedDeck() const {
    const auto moniker = settings_.CurrentDevice();
    win::ComPtr<IAMExtDevice> device;
    if (!moniker || FAILED(moniker->BindToObject(nullptr, nullptr, IID_IAMExtDevice,
                                                 reinterpret_cast<void**>(device.GetAddressOf()))))
        return;
    const auto transport = win::Query<IAMExtTransport>(device, IID_IAMExtTransport);
    long mode = 0;
    if (!transport || FAILED(transport->get_Mode(&mode)) || mode != kTransportStop) return;
    const int delayMs = OpenIni()->GetInt("dvtransport", "Pause Delay", kDefaultPauseDelayMs, 0);
    transport->put_Mode(kTransportFreeze);
    Sleep(static_cast<DWORD>(delayMs));
}

// Does nothing when the decoder is missing or lacks this interface.
void CDVRecorder::SetPreviewResolution() const {
    if (const auto decoder = win::Query<IIPDVDec>(decoder_, IID_IIPDVDec))
        decoder->put_IPDisplay(settings_.Settings().previewResolution);
}

// Puts the renderer's window into the host's window at the place noted by EnablePassThrough.
// Without a host window nothing is changed. The message drain passes mouse and keyboard input on
// to the host.
void CDVRecorder::PlaceVideoWindow() {
    if (!videoWindow_ || !window_) return;
    videoWindow_->put_Owner(reinterpret_cast<OAHWND>(window_));
    long style = 0;
    videoWindow_->get_WindowStyle(&style);
    videoWindow_->put_WindowStyle(style & ~0x00C40000L);
    videoWindow_->put_MessageDrain(reinterpret_cast<OAHWND>(window_));
    videoWindow_->SetWindowPosition(windowRect_.left, windowRect_.top, windowRect_.right - windowRect_.left,
                                    windowRect_.bottom - windowRect_.top);
    videoWindow_->put_Visible(OATRUE);
}

HRESULT CDVRecorder::RenderDevicePreview(const GUID& medium) {
    const HRESULT rendered =
        builder_->RenderStream(&PIN_CATEGORY_PREVIEW, &medium, device_.Get(), nullptr, nullptr);
    if (SUCCEEDED(rendered)) return rendered;
    // Wine's builder renders no preview stream by itself; the graph's rendering of the pin is what it would
    // do.
    win::ComPtr<IPin> pin;
    // The TRUE asks for a pin that is still free. If there is none, the builder's original error
    // is returned.
    builder_->FindPin(device_.Get(), PINDIR_OUTPUT, &PIN_CATEGORY_PREVIEW, &medium, TRUE, 0,
                      pin.GetAddressOf());
    return pin ? graph_->Render(pin.Get()) : rendered;
}

bool CDVRecorder::RenderPreview(const GUID& medium) {
    // Filters already in the graph are tried first when it connects pins by itself, so adding the
    // decoder beforehand gets this one used, the one whose resolution is set here.
    if (decoder_) graph_->AddFilter(decoder_.Get(), L"DV Codec");
    // The picture goes to the video renderer made ready for it, which draws in the host's window with GDI,
    // rather than to whichever renderer the graph would pick: Wine's mixing renderer shows nothing there.
    if (renderer_ && medium != MEDIATYPE_Audio) graph_->AddFilter(renderer_.Get(), L"VideoRenderer");
    SetPreviewResolution();
    // Filters added above stay in the graph on failure; the next RemoveDownstream takes them out.
    if (FAILED(RenderDevicePreview(medium))) return false;
    SetPreviewResolution();
    PlaceVideoWindow();
    return true;
}

bool CDVRecorder::GetInfo(RecordingInfoStruct& info) {
    // Worked out at each call, since the dialog can change the type or interleaving while the
    // recorder is open.
    info_.Flags = RecordingFlag::kWritesOwnFiles |
                  (settings_.Settings().RecordsTogether() ? RecordingFlag::kRecordsAudioWithVideo : 0);
    info = info_;
    return true;
}

bool CDVRecorder::EnablePassThrough(const EnablePassThroughStruct& request) {
    const win::ComApartment apartment;
    const uint32_t streams = request.Flags & (PassThroughFlag::kVideo | PassThroughFlag::kAudio);
    // Switching the preview off, having it disabled in the settings and having no device all end
    // here: the graph is stopped and the call still succeeds.
    if (!streams || !settings_.Settings().showPreview || !graph_ || !device_) {
        if (control_) control_->Stop();
        return true;
    }
    window_ = request.Window;
    if (window_) GetClientRect(window_, &windowRect_);
    control_->Stop();
    // Takes out branches made by AddFile as well as an earlier preview.
    RemoveDownstream();
    // Done before rendering, and it may hold the caller for the length of the pause delay.
    PauseStoppedDeck();
    const GUID& medium = streams == (PassThroughFlag::kVideo | PassThroughFlag::kAudio)
                             ? MEDIATYPE_Interleaved
                         : streams == PassThroughFlag::kVideo ? MEDIATYPE_Video
                                                              : MEDIATYPE_Audio;
    if (!RenderPreview(medium)) {
        ShowOwnMessage(IDS_CANNOT_START);
        return false;
    }
    return SUCCEEDED(control_->Run());
}

// Returns the multiplexer with its output already joined to the file, so callers only connect its
// inputs. On failure it returns null and leaves what it added in the graph, which AddFile then
// clears.
win::ComPtr<IBaseFilter> CDVRecorder::AddAviWriter(const std::string& path) {
    auto mux = CreateFilter(CLSID_AviDest);
    auto writer = CreateFilter(CLSID_FileWriter);
    const auto sink = win::Query<IFileSinkFilter>(writer, IID_IFileSinkFilter);
    if (!mux || !sink) return nullptr;
    graph_->AddFilter(mux.Get(), L"AVI Mux");
    graph_->AddFilter(writer.Get(), L"File writer");
    const std::wstring name = Wide(path);
    if (FAILED(sink->SetFileName(name.c_str(), nullptr)) ||
        !Join(graph_.Get(), mux.Get(), 0, writer.Get(), 0))
        return nullptr;
    // Adds the older form of AVI index, for programs that cannot read the newer one.
    if (const auto config = win::Query<IConfigAviMux>(mux, IID_IConfigAviMux))
        config->SetOutputCompatibilityIndex(TRUE);
    if (const auto interleave = win::Query<IConfigInterleaving>(mux, IID_IConfigInterleaving))
        interleave->put_Mode(INTERLEAVE_NONE_BUFFERED);
    return mux;
}

// Splits the DV stream, sends only the picture through the dropper and joins it with the untouched
// sound into one DV stream again. The file thus gets a single input. The joins run from the device
// downwards and end at the first failure.
bool CDVRecorder::BuildType1(const std::string& path) {
    const auto avi = AddAviWriter(path);
    if (!avi || !splitter_ || !muxer_ || !dropper_) return false;
    graph_->AddFilter(splitter_.Get(), L"(Type1) DVSplitter");
    graph_->AddFilter(dropper_.Get(), L"Video Dropper");
    graph_->AddFilter(muxer_.Get(), L"DV Muxer");
    win::Query<IFrameDropper>(dropper_, IID_IFrameDropper)
        ->SetDropCount(static_cast<int>(settings_.Settings().framesToDrop), DropMode::kRetime);
    return SUCCEEDED(builder_->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, device_.Get(),
                                            nullptr, splitter_.Get())) &&
           Join(graph_.Get(), splitter_.Get(), 0, dropper_.Get(), 0) &&
           Join(graph_.Get(), dropper_.Get(), 0, muxer_.Get(), 0) &&
           Join(graph_.Get(), splitter_.Get(), 1, muxer_.Get(), 1) &&
           Join(graph_.Get(), muxer_.Get(), 0, avi.Get(), 0);
}

// Same path as Type 1 up to the dropper, but picture and sound enter the file as two streams. The
// picture must be joined first: the AVI multiplexer offers a further input only after the present
// ones are connected, and the sound asks for input 1.
bool CDVRecorder::BuildType2(const std::string& path) {
    const auto avi = AddAviWriter(path);
    if (!avi || !splitter_ || !dropper_) return false;
    graph_->AddFilter(splitter_.Get(), L"DV Splitter");
    graph_->AddFilter(dropper_.Get(), L"(Type2)Video Dropper");
    win::Query<IFrameDropper>(dropper_, IID_IFrameDropper)
        ->SetDropCount(static_cast<int>(settings_.Settings().framesToDrop), DropMode::kDrop);
    return SUCCEEDED(builder_->RenderStream(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, device_.Get(),
                                            nullptr, splitter_.Get())) &&
           Join(graph_.Get(), splitter_.Get(), 0, dropper_.Get(), 0) &&
           Join(graph_.Get(), dropper_.Get(), 0, avi.Get(), 0) &&
           Join(graph_.Get(), splitter_.Get(), 1, avi.Get(), 1);
}

bool CDVRecorder::BuildVideoOnly(const std::string& path) {
    const auto avi = AddAviWriter(path);
    // Kept as a member because BuildAudioOnly takes the sound for a separate file from the second
    // output of this splitter. The video file is therefore added before its audio file.
    extraSplitter_ = CreateFilter(CLSID_DVSplitter);
    const auto dvPin = DeviceDvPin();
    if (!avi || !extraSplitter_ || !dropper_ || !dvPin) return false;
    graph_->AddFilter(extraSplitter_.Get(), L"my DV Splitter");
    graph_->AddFilter(dropper_.Get(), L"Video Samples Dropper");
    // Nothing is dropped for a picture on its own. When a sound file is added to it,
    // BuildAudioOnly sets the count from the settings.
    win::Query<IFrameDropper>(dropper_, IID_IFrameDropper)->SetDropCount(0, DropMode::kDrop);
    const auto splitterIn = FindPin(extraSplitter_.Get(), PINDIR_INPUT, 0);
    if (!splitterIn || FAILED(graph_->Connect(dvPin.Get(), splitterIn.Get())) ||
        !Join(graph_.Get(), extraSplitter_.Get(), 0, dropper_.Get(), 0))
        return false;
    // Without a preview, or without one of the filters it needs, the picture goes straight to the
    // file: a missing preview does not prevent the recording.
    if (!settings_.Settings().showPreview || !smartTee_ || !decoder_ || !renderer_)
        return Join(graph_.Get(), dropper_.Get(), 0, avi.Get(), 0);
    // The tee's first output is the capture, its free one the preview.
    graph_->AddFilter(smartTee_.Get(), L"Smart Tee");
    graph_->AddFilter(decoder_.Get(), L"DV Codec");
    graph_->AddFilter(renderer_.Get(), L"VideoRenderer");
    SetPreviewResolution();
    if (!Join(graph_.Get(), dropper_.Get(), 0, smartTee_.Get(), 0) ||
        !Join(graph_.Get(), smartTee_.Get(), 0, avi.Get(), 0) ||
        !Join(graph_.Get(), smartTee_.Get(), 1, decoder_.Get(), 0) ||
        !Join(graph_.Get(), decoder_.Get(), 0, renderer_.Get(), 0))
        return false;
    PlaceVideoWindow();
    return true;
}

bool CDVRecorder::BuildAudioOnly(const std::string& path) {
    // Acts on the dropper in the picture branch, which BuildVideoOnly placed there earlier; for
    // sound alone the count is 0.
    win::Query<IFrameDropper>(dropper_, IID_IFrameDropper)
        ->SetDropCount(videoAdded_ ? static_cast<int>(settings_.Settings().framesToDrop) : 0,
                       DropMode::kDrop);
    // Still set if a video file was added before, in which case its splitter is shared; otherwise
    // one is made here.
    if (!extraSplitter_) {
        extraSplitter_ = CreateFilter(CLSID_DVSplitter);
        if (!extraSplitter_) {
            ShowOwnMessage(IDS_CONFIGURATION_FAILED);
            return false;
        }
        graph_->AddFilter(extraSplitter_.Get(), L"DV Splitter");
    }
    const auto splitterIn = FindPin(extraSplitter_.Get(), PINDIR_INPUT, 0);
    win::ComPtr<IPin> upstream;
    if (!splitterIn) return false;
    // ConnectedTo fails on a free pin. Only then is the splitter joined to the device; one shared
    // with the picture is already fed.
    if (FAILED(splitterIn->ConnectedTo(upstream.GetAddressOf()))) {
        const auto dvPin = DeviceDvPin();
        if (!dvPin || FAILED(graph_->Connect(dvPin.Get(), splitterIn.Get()))) return false;
    }
    const auto wav = CreateFilter(kWavWriter);
    if (!wav) {
        ShowOwnMessage(IDS_NO_AUDIO_WRITER);
        return false;
    }
    auto writer = CreateFilter(CLSID_FileWriter);
    const auto sink = win::Query<IFileSinkFilter>(writer, IID_IFileSinkFilter);
    if (!sink) return false;
    graph_->AddFilter(wav.Get(), L"WAV Dest");
    graph_->AddFilter(writer.Get(), L"File writer");
    // Makes the writer create the file anew instead of keeping an existing one. The user has
    // agreed to this in AddFile by then.
    if (const auto overwrite = win::Query<IFileSinkFilter2>(writer, IID_IFileSinkFilter2))
        overwrite->SetMode(AM_FILE_OVERWRITE);
    const std::wstring name = Wide(path);
    if (FAILED(sink->SetFileName(name.c_str(), nullptr)) ||
        !Join(graph_.Get(), wav.Get(), 0, writer.Get(), 0))
        return false;
    // As with the picture, a preview that is off or lacks a filter leads to a direct connection to
    // the file.
    if (!settings_.Settings().showPreview || !infiniteTee_ || !sound_)
        return Join(graph_.Get(), extraSplitter_.Get(), 1, wav.Get(), 0);
    // One output of the tee to the file, the free one to the speakers.
    graph_->AddFilter(infiniteTee_.Get(), L"Smart Tee Audio");
    graph_->AddFilter(sound_.Get(), L"DSound");
    return Join(graph_.Get(), extraSplitter_.Get(), 1, infiniteTee_.Get(), 0) &&
           Join(graph_.Get(), infiniteTee_.Get(), 0, wav.Get(), 0) &&
           Join(graph_.Get(), infiniteTee_.Get(), 1, sound_.Get(), 0);
}

// Returns 1 when the branch is ready, 0 when no path was given or the graph offers no seeking, and
// -1 on failure or when the user refuses to overwrite. Only a result of 1 counts the file in
// filesAdded_.
int CDVRecorder::AddFile(AddRecordingFileStruct& file) {
    const win::ComApartment apartment;
    if (!device_ && !BuildBaseGraph()) return -1;
    if (!device_) return -1;
    const uint32_t kind = file.Flags;
    // Kinds and limits are noted before the path is looked at, so a request without a path still
    // affects GetPosition and the choice of branch.
    if (kind & RecordFlag::kVideo) {
        videoAdded_ = true;
        frameLimit_ = file.FrameLimit;
    }
    if (kind & RecordFlag::kAudio) {
        audioAdded_ = true;
        sampleLimit_ = file.SampleLimit;
    }
    if (kind & RecordFlag::kVideoWithAudio) {
        bothAdded_ = true;
        frameLimit_ = file.FrameLimit;
    }
    if (!file.Path || file.Path->Empty()) return 0;

    const bool sound = kind == RecordFlag::kAudio;
    const std::string extension = sound ? ".wav" : settings_.Settings().dvFiles ? ".dv" : ".avi";
    // The extension follows the kind of file and replaces the host's: "clip.mov" becomes
    // "clip.avi", or "clip.dv" with that option. The option changes the name only, not the branch
    // that is built.
    const std::string path = WithExtension(file.Path->Text(), extension);
    // Tested with the final extension, since that is the file which would be overwritten.
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        if (MyMessageBox(TextId{0}, "", OwnText(IDS_OVERWRITE).c_str(), 0x12034) != IDYES) return -1;
    }
    // The host is told the name that is really used.
    if (!file.Path->Assign(path)) return -1;

    // Before the first file a running preview has to make way, as it occupies the graph. Later
    // files must keep the branches already built, hence the test of the count.
    if (settings_.Settings().showPreview && filesAdded_ == 0) RemoveDownstream();
    if (!DeviceDvPin() && !BuildBaseGraph()) return -1;

    bool built;
    // Tests the noted flag, not the kind of this request. The else branches go by the kind alone,
    // so Type 1 has no effect on a picture or sound file of its own.
    if (settings_.Settings().aviType == AviType::Type1 && bothAdded_) {
        built = BuildType1(path);
        if (!built) ShowOwnMessage(IDS_CONFIGURATION_FAILED);
    } else if (kind & RecordFlag::kVideoWithAudio) {
        built = BuildType2(path);
        if (!built) ShowOwnMessage(IDS_NO_DEVICES);
    } else if (kind & RecordFlag::kVideo) {
        built = BuildVideoOnly(path);
        if (!built) ShowOwnMessage(IDS_NO_DEVICES);
    } else {
        // This branch gives its own messages, and only for some failures.
        built = BuildAudioOnly(path);
    }
    // Only files with sound and picture together need a preview added here: BuildVideoOnly and
    // BuildAudioOnly have wired theirs through a tee.
    if (built && settings_.Settings().showPreview && !sound && !(kind & RecordFlag::kVideo))
        built = RenderPreview(MEDIATYPE_Interleaved);
    if (!built) {
        // Clears the half-built branch, and with it the branches of files added earlier.
        RemoveDownstream();
        return -1;
    }
    seeking_ = win::Query<IMediaSeeking>(graph_, IID_IMediaSeeking);
    if (!seeking_) return 0;
    ++filesAdded_;
    return 1;
}

// The request is not looked at: files are merely counted, and the branches stay in the graph until
// the last one is removed.
bool CDVRecorder::RemoveFile(const RemoveRecordingFileStruct&) {
    const win::ComApartment apartment;
    if (!device_) return false;
    if (filesAdded_ > 0) --filesAdded_;
    if (filesAdded_ == 0) {
        if ((videoAdded_ || bothAdded_) && videoWindow_) {
            // The renderer's window is hidden and taken from the host's window before its filter
            // leaves the graph, so that it does not stay behind as a child of that window.
            videoWindow_->put_Visible(OAFALSE);
            videoWindow_->put_Owner(0);
        }
        RemoveDownstream();
        seeking_.Reset();
        // Must be dropped here, or the next sound file would take it for one still in the graph
        // and try to connect it.
        extraSplitter_.Reset();
        videoAdded_ = audioAdded_ = bothAdded_ = false;
    }
    return true;
}

bool CDVRecorder::Queue() {
    const win::ComApartment apartment;
    if (!control_ || !device_) return false;
    PauseStoppedDeck();
    // Pausing makes the filters ready with the file open, so that errors show now and not at
    // Start. A state change still in progress also counts as success.
    const HRESULT paused = control_->Pause();
    if (FAILED(paused)) {
        // Both codes mean that something else holds the device or the file, and the user gets a
        // message of its own for that.
        const bool denied = paused == E_ACCESSDENIED || paused == HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
        ShowOwnMessage(denied ? IDS_ACCESS_DENIED : IDS_CANNOT_QUEUE);
        return false;
    }
    return true;
}

bool CDVRecorder::Start() {
    const win::ComApartment apartment;
    // The tests come first because the graph is dereferenced in the last term.
    return control_ && device_ && RunGraph(*control_.Get());
}

bool CDVRecorder::Stop() {
    const win::ComApartment apartment;
    if (!control_) return false;
    // The branches stay in place; taking them out is the task of RemoveFile.
    control_->Stop();
    return true;
}

// Counts frames as soon as a picture is recorded, and samples only for sound alone. The limit is
// taken in the same unit.
int CDVRecorder::GetPosition(GetPositionStruct& position) {
    const win::ComApartment apartment;
    if (!seeking_) return kPositionStopped;
    // The position could not be read as time in another format, so the caller's value stays
    // untouched.
    if (seeking_->IsUsingTimeFormat(&TIME_FORMAT_MEDIA_TIME) != S_OK) return 1;
    LONGLONG now = 0;
    seeking_->GetCurrentPosition(&now);
    // Media time runs in units of 100 ns: 50000000 is 5 seconds, which gives 149 frames at 30/1 or
    // 240000 samples at 48000.
    const double seconds = now / 1e7;
    const bool pictures = videoAdded_ || bothAdded_;
    const int64_t count = pictures ? FramesAt(seconds, image_) : CountAt(seconds, audio_.SamplesPerSecond);
    position.Position = static_cast<int32_t>(count);
    const int64_t limit = pictures ? frameLimit_ : sampleLimit_;
    // A limit of 0 means none. Reaching it is not yet past the end: with a limit of 150, the count
    // of 151 is the first to report it.
    return limit > 0 && count > limit ? kPositionPastEnd : 1;
}

bool CDVRecorder::DeviceGone() const {
    // Compares with a fresh list and leaves the one in the settings alone, so the stored port
    // keeps its meaning. Having no current device counts as gone.
    const auto current = settings_.CurrentDevice();
    DVDeviceList present;
    present.Enumerate();
    return !current || !present.Lists(*current.Get());
}

void CDVRecorder::OnDeviceEvent(bool back) {
    // A loss is only reported and the graph is left standing; it is rebuilt when the device
    // returns.
    if (!back) {
        if (settings_.Settings().notifyOnDisconnect) ShowOwnMessage(IDS_DEVICE_LOST);
        return;
    }
    ShowReconnecting();
    // Starts from nothing again: branches of files added before the loss are gone from the new
    // graph.
    BuildBaseGraph();
}

}  // namespace dv
