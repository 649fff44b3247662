// The DV output sink as far as it goes without a device: its encoder graph over the stand-ins of the
// system's DV filters, and the fall-back to the display when no device answers.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include "callback/include/ini.h"
#include "callback/include/sound_tap.h"
#include "converter/dv_sound.h"
#include "libs/media/text.h"
#include "pluginhost/include/format_catalogue.h"
#include "pluginhost/include/sink.h"
#include "plugins/dv/dvoutput/dv_output.h"
#include "plugins/dv/dvoutput/encoder_graph.h"
#include "plugins/dv/dvoutput/sink_settings.h"
#include "tests/fakes/dv_camera/dv_camera.h"
#include "tests/fakes/dv_filters/camera_face.h"
#include "tests/filters/graph.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/support/plugins.h"
#include "tests/support/tools.h"

namespace dv {
namespace {

// The COM apartment is a member of this base class, so it outlives the graphs and filter pointers
// held by derived fixtures: C++ destroys derived members first. Registration happens in SetUp
// rather than in a constructor, because there a failed ASSERT keeps gtest from running the test
// body.
class DvSink : public testing::Test {
protected:
    void SetUp() override {
        for (const char* server : {"vidpin.ax", "audpin.ax", "dvtap.ax"})
            ASSERT_EQ(S_OK, test::RegisterFilterServer(server));
        ASSERT_EQ(S_OK, test::RegisterFakeServer("dv_filters.ax"));
    }

    win::ComApartment apartment;
};

// Whether the camera stand-in's recording reaches `bytes` within the time.
bool CameraRecorded(size_t bytes, int withinMs) {
    // Polls the size instead of reading the file, since the recording may still be growing.
    // Reaching the size is enough here; callers compare the bytes themselves once the graph or
    // sink has stopped. The path is relative to the working folder, where MakePalette writes too.
    return test::WaitUntil(
        [&] {
            WIN32_FILE_ATTRIBUTE_DATA file{};
            return GetFileAttributesExA("camera.dv", GetFileExInfoStandard, &file) &&
                   file.nFileSizeLow >= bytes;
        },
        withinMs);
}

// One DV frame of each colour, as ffmpeg encodes it, for the encoder stand-in to answer with.
void MakePalette(const char* target, std::initializer_list<const char*> colours) {
    // Each colour becomes a file named after it, so that tests can read the expected answer back
    // by colour: "FF0000" with "ntsc-dv" gives FF0000.dv, one 720x480 frame of 120000 bytes. A
    // target other than "pal-dv" gets 480 lines.
    for (const char* colour : colours)
        test::Ffmpeg(std::string("-f lavfi -i color=c=0x") + colour + ":s=720x" +
                     (std::strcmp(target, "pal-dv") == 0 ? "576" : "480") + " -frames:v 1 -target " + target +
                     " -f dv " + colour + ".dv");
}

// In a buffer of the device feed's, as the sink hands them out.
SinkBufferStruct RgbFrame(test::DeviceFeedGraph& device, int height, uint8_t red, uint8_t green,
                          uint8_t blue) {
    // The buffer belongs to the device's feed, the same feed that tests later pass to Encode along
    // with the frame.
    SinkBufferStruct frame = device.EmptyFrame();
    auto* pixels = static_cast<uint8_t*>(frame.Buffer);
    // Fills the whole buffer in steps of four bytes, in the memory order blue, green, red. The
    // fourth byte is left as it was. The bound `at + 3` keeps a remainder shorter than one pixel
    // from being written.
    for (size_t at = 0; at + 3 < frame.BufferSize; at += 4) {
        pixels[at] = blue;
        pixels[at + 1] = green;
        pixels[at + 2] = red;
    }
    // The format describes an NTSC picture by default. One frame lasts 1001/30000 s, which is
    // 33366.7 microseconds, rounded to 33367 for the time stamp. A test of another standard has to
    // overwrite Rate and Scale, as the PAL test does.
    frame.Format = MakeImageFormat(FormatId::kRgba, 720, height);
    frame.Format.Rate = 30000;
    frame.Format.Scale = 1001;
    frame.TimeUs = 33367;
    return frame;
}

// Deliberately not a palette colour: 20, 230, 30 lies nearest to 00FF00, so a test that gets that
// file back knows the pixels were really looked at.
SinkBufferStruct GreenishFrame(test::DeviceFeedGraph& device) {
    return RgbFrame(device, 480, 20, 230, 30);
}

// The encoder graph of an NTSC sink, over a palette of three colours.
class DvEncoding : public DvSink {
protected:
    // The palette is on disk and the rate is filled in before Build, so the graph never runs
    // without an answer to give or with an unset frame rate. The 480 passed to Build is the line
    // count that makes it an NTSC graph.
    void SetUp() override {
        DvSink::SetUp();
        MakePalette("ntsc-dv", {"FF0000", "00FF00", "0000FF"});
        output.Rate = 30000;
        output.Scale = 1001;
        ASSERT_TRUE(encoder.Build(output, 480));
    }

    ImageFormatStruct output = MakeImageFormat(FormatId::kDv, 720, 480);
    DVEncoderGraph encoder;
};

// Follows one frame through the encoder graph and on into the device feed, then repeats it with
// the device stopped. Encode works in place: the struct goes in describing RGBA pixels and comes
// out describing the DV frame that was delivered.
TEST_F(DvEncoding, TheEncoderGraphAnswersAnRgbFrameWithTheDvFrameOfItsColour) {
    int standard = 0, format = 0, resolution = 0;
    // The FALSE says that no DVINFO is wanted, which is why the last pointer may be null.
    win::Query<IDVEnc>(win::ComPtr<IBaseFilter>(encoder.Encoder()), IID_IDVEnc)
        ->get_IFormatResolution(&standard, &format, &resolution, FALSE, nullptr);
    EXPECT_EQ(2000, standard) << "NTSC";

    test::DeviceFeedGraph device;
    auto greenish = GreenishFrame(device);
    ASSERT_TRUE(encoder.Encode(device.feed.Get(), greenish));
    EXPECT_EQ(120000, greenish.Format.ImageSize);
    EXPECT_TRUE(greenish.Format.Is(FormatId::kDv));
    // Delivery to the device graph runs on its own time, so the sample has to be awaited before
    // Seen is read.
    ASSERT_TRUE(device.graph.WaitForSamples(1));
    const auto sent = device.graph.Seen()[0].bytes;
    EXPECT_EQ(test::ReadBytes("00FF00.dv"), media::Bytes(sent.begin(), sent.end()));

    // What ffmpeg decodes is the colour that was sent.
    test::WriteBytes("sent.dv", sent);
    // Decoding checks the answer independently of the palette file. DV is lossy, so the centre
    // pixel is held to limits rather than to exact values.
    const auto decoded = test::DecodeFrames("sent.dv");
    ASSERT_EQ(1u, decoded.size());
    const uint8_t* centre = decoded[0].At(360, 240);
    EXPECT_LT(centre[2], 60);
    EXPECT_GT(centre[1], 200);

    // With the device graph stopped, the encoder can still do its part, but the feed refuses the
    // result. Encode has to report that as a failure and not merely say that encoding worked.
    ASSERT_EQ(S_OK, device.graph.Stop());
    auto refused = GreenishFrame(device);
    EXPECT_FALSE(encoder.Encode(device.feed.Get(), refused))
        << "a frame the device feed refused never reached it";
}

// Asks the system about the address instead of touching it, which would fault after a free. It
// works for buffers whose pages go back to the system when freed; a heap block would still show as
// committed. Call it right after the free, before another allocation can take the same address. If
// the query fails, the zeroed info yields false.
bool IsFreed(void* block) {
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(block, &info, sizeof(info));
    return info.State == MEM_FREE;
}

// Checks that answers stay matched to their frames after a time-out. Red is given up at 2 s while
// its answer is due at 2.7 s, so that answer turns up during a later call and must be discarded
// there, without being written to red's freed buffer or passed off as blue.
TEST_F(DvEncoding, AStalledEncodersLateAnswerNeitherTouchesAFreedBufferNorTakesTheNextFramesPlace) {
    test::DeviceFeedGraph device;

    // The delay exceeds the 2 s limit by 700 ms. That leaves time for the oversized frame to be
    // refused and for blue to be submitted before red's answer arrives. It is cleared right after
    // red, so that the later frames are answered without it.
    SetEnvironmentVariableA("DV_ENCODER_DELAY_MS", "2700");
    auto red = RgbFrame(device, 480, 255, 0, 0);
    EXPECT_FALSE(encoder.Encode(device.feed.Get(), red)) << "given up after 2 s";
    EXPECT_TRUE(IsFreed(red.Buffer));
    SetEnvironmentVariableA("DV_ENCODER_DELAY_MS", nullptr);
    // Refused by the encoder's own feed, which frees it, while red's answer is still to come.
    auto oversized = RgbFrame(device, 480, 0, 255, 0);
    // Claims one pixel more than the buffer holds, so the size check fails before any encoding
    // starts. This failure must not disturb the count of answers still outstanding.
    oversized.Format.ImageSize = static_cast<int32_t>(oversized.BufferSize) + 4;
    EXPECT_FALSE(encoder.Encode(device.feed.Get(), oversized));
    EXPECT_TRUE(IsFreed(oversized.Buffer));
    // Red's answer comes while blue waits for its own.
    auto blue = RgbFrame(device, 480, 0, 0, 255);
    ASSERT_TRUE(encoder.Encode(device.feed.Get(), blue));
    EXPECT_EQ(120000, blue.Format.ImageSize);
    ASSERT_TRUE(device.graph.WaitForSamples(1));
    // A second good frame exposes an answer that is off by one: had red's answer been taken for
    // blue's, blue's own would now come back for green.
    auto green = RgbFrame(device, 480, 0, 255, 0);
    ASSERT_TRUE(encoder.Encode(device.feed.Get(), green)) << "the encoder is in step again";
    ASSERT_TRUE(device.graph.WaitForSamples(2));
    // Exactly two samples, blue and then green, show both that red was dropped and that the order
    // held.
    const auto seen = device.graph.Seen();
    ASSERT_EQ(2u, seen.size()) << "nothing of red reached the device";
    EXPECT_EQ(test::ReadBytes("0000FF.dv"), media::Bytes(seen[0].bytes.begin(), seen[0].bytes.end()));
    EXPECT_EQ(test::ReadBytes("00FF00.dv"), media::Bytes(seen[1].bytes.begin(), seen[1].bytes.end()));
}

// The line count passed to Build selects the standard: 576 lines give PAL, reported as 2001, where
// the 480 lines of the NTSC fixture give 2000.
TEST_F(DvSink, A576LineProgramIsEncodedAsPal) {
    MakePalette("pal-dv", {"808080"});
    ImageFormatStruct output = MakeImageFormat(FormatId::kDv, 720, 576);
    output.Rate = 25;
    output.Scale = 1;
    DVEncoderGraph encoder;
    ASSERT_TRUE(encoder.Build(output, 576));
    int standard = 0, format = 0, resolution = 0;
    win::Query<IDVEnc>(win::ComPtr<IBaseFilter>(encoder.Encoder()), IID_IDVEnc)
        ->get_IFormatResolution(&standard, &format, &resolution, FALSE, nullptr);
    EXPECT_EQ(2001, standard);
    test::DeviceFeedGraph device(576);
    // RgbFrame stamps the NTSC rate on every frame, so the PAL rate of 25/1 has to replace it
    // before encoding.
    auto grey = RgbFrame(device, 576, 128, 128, 128);
    grey.Format.Rate = 25;
    grey.Format.Scale = 1;
    ASSERT_TRUE(encoder.Encode(device.feed.Get(), grey));
    // A PAL frame has 144000 bytes against 120000 for NTSC, so the size tells the standards apart.
    // With a single colour in the palette the content could not tell much more.
    EXPECT_EQ(144000, grey.Format.ImageSize);
    ASSERT_TRUE(device.graph.WaitForSamples(1));
    EXPECT_EQ(test::ReadBytes("808080.dv").size(), device.graph.Seen()[0].bytes.size());
}

// Builds source, multiplexer and camera by hand, without the sink, and feeds it ready-made DV
// frames. It then has the camera report its removal and checks that the graph passes the event on.
TEST_F(DvSink, TheDeviceGraphCarriesDvFramesToTheDeviceByteForByteAndHearsItGo) {
    MakePalette("ntsc-dv", {"FF0000", "00FF00", "0000FF"});
    test::Graph graph;
    const auto source = test::CreateFilter(CLSID_KFVideoFilter);
    const auto mux = test::CreateFilter(CLSID_DVMux);
    // The raw pointer is kept beside the COM pointer to reach ReportDevice, which is not part of
    // IBaseFilter. It may be used only while `device` holds the filter.
    auto* face = new fakes::CameraFace(nullptr, nullptr, 30);
    const win::ComPtr<IBaseFilter> device(static_cast<IBaseFilter*>(face));
    graph.Add(source.Get(), L"Ondrel Video");
    graph.Add(mux.Get(), L"DV Mux");
    graph.Add(device.Get(), L"Filter");
    const auto feed = win::Query<IVideoFeed>(source, IID_IVideoFeed);
    ImageFormatStruct format = MakeImageFormat(FormatId::kDv, 720, 480);
    format.Rate = 30000;
    format.Scale = 1001;
    // The format is set before the pins are connected, so that the connection is negotiated for
    // this DV format. The dvsd subtype then pins down what the source and the multiplexer agree
    // on.
    ASSERT_EQ(S_OK, feed->SetFormat(&format));
    ASSERT_EQ(S_OK, graph.Connect(source.Get(), mux.Get(), &MEDIASUBTYPE_dvsd));
    ASSERT_EQ(S_OK, graph.Connect(mux.Get(), device.Get()));
    ASSERT_EQ(S_OK, graph.Run());

    media::Bytes sent;
    for (const char* colour : {"FF0000", "00FF00", "0000FF"}) {
        const media::Bytes dv = test::ReadBytes(std::string(colour) + ".dv");
        sent.insert(sent.end(), dv.begin(), dv.end());
        // With no sink in between, the test fills in the frame itself. BufferSize is what the feed
        // allocated and ImageSize is what the DV data occupies; only the latter should reach the
        // camera, or the byte comparison at the end would fail.
        SinkBufferStruct frame;
        int size = 0;
        ASSERT_EQ(S_OK, feed->AllocateBuffer(&frame.Buffer, &size));
        frame.BufferSize = static_cast<uint32_t>(size);
        frame.Format = format;
        frame.Format.ImageSize = static_cast<int32_t>(dv.size());
        std::memcpy(frame.Buffer, dv.data(), dv.size());
        ASSERT_EQ(S_OK, feed->DeliverBuffer(&frame));
    }
    // Waits for all three frames, 360000 bytes, before the device is reported gone and the graph
    // is stopped, as a frame still under way could be lost by either.
    ASSERT_TRUE(CameraRecorded(sent.size(), 5000));

    const auto events = win::Query<IMediaEventEx>(graph.builder, IID_IMediaEventEx);
    face->ReportDevice(false);
    // `second` starts at -1 so that the 0 checked below has to come from an event. For
    // EC_DEVICE_LOST, 0 means that the device was removed and 1 that it is back.
    long code = 0;
    LONG_PTR first = 0, second = -1;
    // Past whatever the graph said of itself.
    while (events->GetEvent(&code, &first, &second, 1000) == S_OK && code != EC_DEVICE_LOST)
        events->FreeEventParams(code, first, second);
    EXPECT_EQ(EC_DEVICE_LOST, code);
    EXPECT_EQ(0, second);
    events->FreeEventParams(code, first, second);
    ASSERT_EQ(S_OK, graph.Stop());
    EXPECT_EQ(sent, test::ReadBytes("camera.dv"));
}

// A thread snapshot covers the threads of the whole system whatever process is asked for, so they
// are filtered by owner. dwSize must be set beforehand, or Thread32First fails and the count is 0.
int ThreadCount() {
    const win::Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
    THREADENTRY32 thread{.dwSize = sizeof thread};
    int count = 0;
    for (BOOL more = Thread32First(snapshot.Get(), &thread); more;
         more = Thread32Next(snapshot.Get(), &thread))
        count += thread.th32OwnerProcessID == GetCurrentProcessId() ? 1 : 0;
    return count;
}

// The system's filter graph as far as a pause goes: it answers every pause as still on its way, and the
// state that it is in.
class PausingGraph final : public IMediaFilter {
public:
    explicit PausingGraph(FILTER_STATE state) : state_(state) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constants because the object's life is governed by the shared_ptr in the
    // test, not by COM references.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stop() override { return E_NOTIMPL; }
    // S_FALSE is DirectShow's way of saying that the pause was accepted but is not complete, which
    // sends the caller on to ask GetState.
    HRESULT STDMETHODCALLTYPE Pause() override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME) override { return E_NOTIMPL; }
    // Uses up the whole time-out as a real graph in transition would, then gives the fixed state
    // with the code for "still changing". A caller that waited with an infinite time-out would
    // therefore never return, which is what the test guards against.
    HRESULT STDMETHODCALLTYPE GetState(DWORD timeoutMs, FILTER_STATE* state) override {
        Sleep(timeoutMs);
        *state = state_;
        return VFW_S_STATE_INTERMEDIATE;
    }
    HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock**) override { return E_NOTIMPL; }

private:
    const FILTER_STATE state_;
};

// A pause on its way ends when the graph is paused; one that stops, or never gets there, fails, and the stop
// comes back.
TEST(DvSinkStop, APauseThatNeverArrivesIsGivenUp) {
    // In each case the graph claims to be still in transition, so only the state it reports can
    // decide. Paused counts as arrived and gives true; Stopped and Running give false, the latter
    // only after PauseGraph has given up waiting.
    for (const auto& [state, paused] :
         {std::pair{State_Paused, true}, std::pair{State_Stopped, false}, std::pair{State_Running, false}}) {
        SCOPED_TRACE(state);
        // Left to itself should it never come back.
        auto graph = std::make_shared<PausingGraph>(state);
        // The wait runs on another thread so that a hang fails the test after 30 s instead of
        // blocking the program. The thread is detached, as joining would hang too, and it holds
        // its own reference to the graph and owns the promise, so both survive the test's return.
        std::promise<bool> pause;
        auto answer = pause.get_future();
        std::thread([graph, pause = std::move(pause)]() mutable {
            pause.set_value(PauseGraph(*graph));
        }).detach();
        ASSERT_EQ(std::future_status::ready, answer.wait_for(std::chrono::seconds(30)))
            << "still waiting for the pause";
        EXPECT_EQ(paused, answer.get());
    }
}

// The DV output sink over the camera stand-in, as the converter opens it.
class DvSinkWithCamera : public DvSink {
protected:
    void SetUp() override {
        DvSink::SetUp();
        ASSERT_EQ(S_OK, test::RegisterFakeServer("dv_camera.dll"));
        // Loading the library gives access to its exported controls. The camera that COM creates
        // for the sink lives in the same module, so resetting and plugging through these exports
        // acts on that very camera.
        camera = LoadLibraryA(test::Fake("dv_camera.dll").c_str());
        ASSERT_TRUE(camera);
        reinterpret_cast<DvCameraResetFunction*>(
            reinterpret_cast<void*>(GetProcAddress(camera, "DvCameraReset")))(30, 0);
        plug = reinterpret_cast<DvCameraPlugFunction*>(
            reinterpret_cast<void*>(GetProcAddress(camera, "DvCameraPlug")));
        MakePalette("ntsc-dv", {"FF0000", "00FF00", "0000FF"});
        program.Rate = 30000;
        program.Scale = 1001;
        AttachSettings(output, {.dvOutputOn = true});
        // An invisible window created by the test's thread. What the sink posts to it lands in
        // this thread's queue, which the tests look into and have to keep pumping.
        window.Reset(CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr, nullptr, nullptr));
        // The request holds only pointers to members of the fixture, so a sink opened with it must
        // not outlive the test. Changes to `output` or `request.Flags` made by a test take effect
        // at the next opening.
        request = {.Flags = 0,
                   .OutputFormat = &output,
                   .ProgramFormat = &program,
                   .Window = window.Get(),
                   .OfferedFormats = &offered};
    }
    // Later tests of the prefix find no camera.
    void TearDown() override {
        // Plugs the camera in again, since a test that failed half-way may have left it unplugged.
        plug(true);
        test::RegisterFakeServer("dv_camera.dll", false);
    }

    // A frame from the palette, as the producer fills it.
    SinkBufferStruct DvFrame(CDVOutput& sink, const char* colour,
                             const char* guid = "64737664-0000-0010-8000-00aa00389b71") {
        // The buffer comes from the sink and goes back to it with SinkAddFullBuffer. The default
        // identifier is in lower case, so tests using it also check that identifiers are compared
        // without regard to case.
        SinkBufferStruct frame;
        EXPECT_TRUE(sink.SinkGetEmptyBuffer(frame));
        const media::Bytes dv = test::ReadBytes(std::string(colour) + ".dv");
        std::memcpy(frame.Buffer, dv.data(), dv.size());
        frame.Format = MakeImageFormat(FormatId::kDv, 720, 480);
        // 36 characters and the terminating zero.
        std::memcpy(frame.Format.Guid, guid, 37);
        frame.Format.Rate = 30000;
        frame.Format.Scale = 1001;
        frame.Format.ImageSize = static_cast<int32_t>(dv.size());
        // Time stamps rise by one NTSC frame per call, 33367 and then 66734, so that a test can
        // send several frames without keeping time itself.
        frame.TimeUs = 33367 * ++sent;
        return frame;
    }

    HMODULE camera = nullptr;
    DvCameraPlugFunction* plug = nullptr;
    ImageFormatStruct program = MakeImageFormat(FormatId::kRgba, 720, 480);
    OwnedImageFormat output = MakeImageFormat(FormatId::kDv, 720, 480);
    // Holds the address of `program`, not a copy, so the rate that SetUp fills in later is seen
    // through it.
    WritingFileInfoStruct offered{.ImageFormats = &program, .ImageFormatCount = 1};
    win::OwnedWindow window;
    OpenSinkStruct request;
    int sent = 0;
};

TEST_F(DvSinkWithCamera, DescribesItselfAndNamesItselfToTheProducersWindow) {
    CDVOutput sink(&request);
    ASSERT_TRUE(sink.IsValid());
    EXPECT_TRUE(request.ReadyEvent);
    SinkInfoStruct info;
    ASSERT_TRUE(sink.GetSinkInfo(info));
    EXPECT_EQ(SinkFlag::kDvOutput, info.Flags);
    EXPECT_EQ(4, info.BufferCount);
    ASSERT_EQ(2, info.ImageFormatCount);
    EXPECT_TRUE(info.ImageFormats[0].Is(FormatId::kDv));
    EXPECT_TRUE(info.ImageFormats[1].Is(FormatId::kRgba));
    MSG message;
    // PeekMessage does not wait: the constructor must already have queued the message. Its lParam
    // carries the sink's address, by which the receiver can tell which sink is meant.
    ASSERT_TRUE(PeekMessageA(&message, window.Get(), kDeviceGraphMessage, kDeviceGraphMessage, PM_REMOVE));
    EXPECT_EQ(reinterpret_cast<LPARAM>(&sink), message.lParam);
    // The pointer is put in through GetAddressOf so that the reference handed out by GetDVDevice
    // is taken over, not added to, and released at the end of the test.
    win::ComPtr<IBaseFilter> device;
    *device.GetAddressOf() = sink.GetDVDevice();
    EXPECT_TRUE(device);
}

// Sends a DV frame, an RGBA frame and two marked frames through one sink. The recording must hold
// red and then blue and nothing else, which covers the direct path, the encoder path and their
// order.
TEST_F(DvSinkWithCamera, SendsDvFramesAsTheyAreAndEncodesTheRestOnTheWayToTheDevice) {
    {
        CDVOutput sink(&request);
        ASSERT_TRUE(sink.IsValid());
        ASSERT_TRUE(sink.QueueSink());
        ASSERT_TRUE(sink.StartSink());
        auto red = DvFrame(sink, "FF0000");
        ASSERT_TRUE(sink.SinkAddFullBuffer(red)) << "a DV identifier in lower case goes as it is";

        SinkBufferStruct blue;
        ASSERT_TRUE(sink.SinkGetEmptyBuffer(blue));
        auto* pixels = static_cast<uint32_t*>(blue.Buffer);
        // Little-endian memory makes this blue F0, green 10, red 00, for which 0000FF is the
        // nearest palette colour.
        std::fill(pixels, pixels + 720 * 480, 0x000010F0u);  // nearly blue, in BGRA
        blue.Format = MakeImageFormat(FormatId::kRgba, 720, 480);
        blue.Format.Rate = 30000;
        blue.Format.Scale = 1001;
        blue.TimeUs = 66733;
        ASSERT_TRUE(sink.SinkAddFullBuffer(blue));

        // Both flags free the buffer without sending it, but they differ in the answer: kDrop
        // returns false and kSkip returns true. Green is used for both because it would stand out
        // in the recording.
        auto dropped = DvFrame(sink, "00FF00");
        dropped.Flags = SinkBufferFlag::kDrop;
        EXPECT_FALSE(sink.SinkAddFullBuffer(dropped));
        EXPECT_TRUE(IsFreed(dropped.Buffer));
        auto skipped = DvFrame(sink, "00FF00");
        skipped.Flags = SinkBufferFlag::kSkip;
        EXPECT_TRUE(sink.SinkAddFullBuffer(skipped));
        EXPECT_TRUE(IsFreed(skipped.Buffer));
        // Two frames of 120000 bytes. The wait comes before StopSink, and the recording is read
        // only after the sink's scope has closed.
        ASSERT_TRUE(CameraRecorded(240000, 10000));
        EXPECT_TRUE(sink.StopSink());
    }
    media::Bytes expected = test::ReadBytes("FF0000.dv");
    const media::Bytes blue = test::ReadBytes("0000FF.dv");
    expected.insert(expected.end(), blue.begin(), blue.end());
    EXPECT_EQ(expected, test::ReadBytes("camera.dv"));
}

// The feeds refuse an empty frame and leave its buffer alone: the sink frees it, DV or not.
TEST_F(DvSinkWithCamera, AnEmptyFrameIsRefusedAndItsBufferFreed) {
    CDVOutput sink(&request);
    ASSERT_TRUE(sink.IsValid() && sink.StartSink());
    // The two identifiers take the two paths, straight to the device feed and through the encoder.
    // DvFrame fills the same buffer for both; with a size of 0 its content does not matter.
    for (const char* guid : {"64737664-0000-0010-8000-00AA00389B71", FormatId::kRgba}) {
        SCOPED_TRACE(guid);
        auto empty = DvFrame(sink, "FF0000", guid);
        empty.Format.ImageSize = 0;
        EXPECT_FALSE(sink.SinkAddFullBuffer(empty));
        EXPECT_TRUE(IsFreed(empty.Buffer));
    }
}

// Each start plays to the last device there is when the stored port lies beyond the devices plugged in.
TEST_F(DvSinkWithCamera, APortBeyondThePluggedInDevicesPlaysToTheLastOfThem) {
    const HMODULE module = test::LoadPlugin("dvoutput.vxf");
    // One port above the single camera's and one below zero: both must end at that camera.
    for (const int port : {3, -1}) {
        SCOPED_TRACE(port);
        StoreSettings(output, {.dvOutputOn = true, .dvPort = port});
        // A question to the user would be answered with Cancel and leave its text here, so an
        // empty list shows that the sink found the camera without asking. The text in the message
        // below is read only when the check fails.
        const test::Messages messages(IDCANCEL);
        void* handle = nullptr;
        ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_OpenSink, &handle, &request));
        EXPECT_TRUE(messages.Texts().empty()) << messages.Texts()[0];
        SinkInfoStruct info;
        ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_GetSinkInfo, handle, &info));
        // The sink could open successfully on the display instead, so the flags are checked for DV
        // output without the preview bit.
        EXPECT_EQ(SinkFlag::kDvOutput, info.Flags & (SinkFlag::kPreview | SinkFlag::kDvOutput));
        EXPECT_TRUE(SettingsOf(output)->dvOutputOn);
        EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseSink, handle));
    }

    // The format negotiated for it is of that device's standard.
    reinterpret_cast<DvCameraResetFunction*>(
        reinterpret_cast<void*>(GetProcAddress(camera, "DvCameraReset")))(25, 0);
    const Ini ini = OpenIni();
    ini->SetBool("DDRAWSINK", "DV Output On", true);
    ini->SetInt("DDRAWSINK", "DV Port", 3);
    SetSettingsStruct negotiated{.Flags = SettingsFlag::kUseDefaults};
    ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_SetSinkSettings, &negotiated));
    EXPECT_EQ(576, negotiated.OutputImageFormat.Height);
    EXPECT_EQ(25, negotiated.OutputImageFormat.Rate);
    EXPECT_EQ(3, OpenIni()->GetInt("DDRAWSINK", "DV Port", 0)) << "the stored port is kept";
    CALL_PLUGIN(module, AVFILE_ReleaseFormatFromSetSinkSettings, &negotiated);
    for (const char* key : {"DV Output On", "DV Port"}) ini->SetString("DDRAWSINK", key, nullptr);
}

TEST_F(DvSinkWithCamera, StopLetsWhatTheMultiplexerHoldsPlayOut) {
    CDVOutput sink(&request);
    ASSERT_TRUE(sink.IsValid() && sink.StartSink());
    auto red = DvFrame(sink, "FF0000");
    ASSERT_TRUE(sink.SinkAddFullBuffer(red));
    // Set only after the frame is delivered and removed straight after the stop, so that it
    // affects this one StopSink, which must then block for at least 240 ms.
    SetEnvironmentVariableA("DV_MUX_AHEAD", "2000000");
    const int64_t before = win::NowMs();
    EXPECT_TRUE(sink.StopSink());
    SetEnvironmentVariableA("DV_MUX_AHEAD", nullptr);
    EXPECT_GE(win::NowMs() - before, 240);
    EXPECT_TRUE(sink.StartSink()) << "the paused device graph runs again";
}

// Takes the camera away and brings it back under a running sink. While it is gone the sink gives
// no buffers and refuses to start; once it is back, playing resumes without another StartSink.
TEST_F(DvSinkWithCamera, UnpluggedItAnswersNothingAndPluggedInAgainItPlaysOn) {
    const auto faces = reinterpret_cast<DvCameraFaceCountFunction*>(
        reinterpret_cast<void*>(GetProcAddress(camera, "DvCameraFaceCount")));
    const media::Bytes red = test::ReadBytes("FF0000.dv");
    {
        CDVOutput sink(&request);
        ASSERT_TRUE(sink.IsValid() && sink.StartSink());
        // Twice: the second time only the graph built on the first replug holds the camera.
        for (int replug = 1; replug <= 2; ++replug) {
            SCOPED_TRACE(replug);
            plug(false);
            SinkBufferStruct frame;
            // The rebuild runs on this thread, which owns the notification window.
            ASSERT_TRUE(test::WaitUntil([&] { return !sink.SinkGetEmptyBuffer(frame); }, 5000));
            EXPECT_FALSE(sink.StartSink());
            plug(true);
            ASSERT_TRUE(test::WaitUntil(
                [&] {
                    // A buffer obtained just to see whether the sink is back is returned with
                    // kSkip, so it is freed and no picture reaches the camera.
                    if (!sink.SinkGetEmptyBuffer(frame)) return false;
                    frame.Flags = SinkBufferFlag::kSkip;
                    sink.SinkAddFullBuffer(frame);
                    return true;
                },
                5000));
            EXPECT_EQ(1, faces()) << "the graphs of before let the camera go";
        }
        // Removes what was recorded so far, so that the final comparison sees only the frame sent
        // after the second replug.
        DeleteFileA("camera.dv");
        auto frame = DvFrame(sink, "FF0000");
        ASSERT_TRUE(sink.SinkAddFullBuffer(frame)) << "the sink that was playing plays on";
        EXPECT_TRUE(CameraRecorded(red.size(), 5000));
        EXPECT_TRUE(sink.StopSink());
    }
    // Checked after the sink's scope: destroying the sink has to release the last camera as well.
    EXPECT_EQ(0, faces());
    EXPECT_EQ(red, test::ReadBytes("camera.dv")) << "the frame reached the camera that came back";
}

// As the audio device fills the tap while it plays a print: a 1 kHz tone, in blocks.
void PutTone(int rate, int64_t samples) {
    // The tap is opened for stereo before any block is put in. Positions and counts are in sample
    // frames, so a block of 4800 holds 9600 values.
    SoundTapOpen(rate, 2);
    for (int64_t at = 0; at < samples; at += 4800) {
        // The last block may be short: 72073 samples make fifteen blocks of 4800 and one of 73.
        const int count = static_cast<int>(std::min<int64_t>(4800, samples - at));
        std::vector<int16_t> block;
        for (int64_t frame = at; frame < at + count; ++frame) {
            // The phase comes from the absolute position, not from the place in the block, so the
            // tone runs on without clicks that would add other frequencies.
            const double phase = 2 * 3.14159265358979 * 1000 * static_cast<double>(frame) / rate;
            const auto value = static_cast<int16_t>(8000 * std::sin(phase));
            block.insert(block.end(), {value, value});
        }
        SoundTapPut(at, block.data(), count);
    }
}

// Plays 45 pictures, about 1.5 s, through the plugin's entry points with the sound delivered
// beside them, then measures the sound that the multiplexer wrote: length, rate, channels, pitch
// and loudness.
TEST_F(DvSinkWithCamera, APrintCarriesTheProgramsSoundToTheMultiplexerAsLongAsThePictures) {
    constexpr int kFrames = 45;
    const double programSeconds = kFrames * 1001.0 / 30000;
    const media::Bytes red = test::ReadBytes("FF0000.dv");
    const HMODULE module = test::LoadPlugin("dvoutput.vxf");
    request.Flags = OpenSinkFlag::kAudioOn | OpenSinkFlag::kRenderEffects;
    // The project's sound at the device's rate, and at one that the way to the device converts.
    for (const int rate : {48000, 44100}) {
        SCOPED_TRACE(rate);
        DeleteFileA("camera.dv");
        // The tap is full before the sink opens. The LL matters: 45 * 1001 * 48000 is 2162160000,
        // more than a 32-bit int holds. The division truncates, so one sample is added: at 44100
        // Hz, 66216.15 becomes 66217.
        PutTone(rate, kFrames * 1001LL * rate / 30000 + 1);
        void* handle = nullptr;
        ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_OpenSink, &handle, &request));
        {
            // Lives in an inner scope because it works on the sink's handle and must be gone
            // before AVFILE_CloseSink.
            converter::DvSound sound(module, handle, 30000, 1001);
            ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_QueueSink, handle));
            ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_StartSink, handle));
            for (int index = 0; index < kFrames; ++index) {
                SinkBufferStruct frame;
                const auto emptyBuffer = [&] {
                    return CALL_PLUGIN(module, AVFILE_SinkGetEmptyBuffer, handle, &frame) == 1;
                };
                // The sink has only a few buffers for 45 pictures, so a request can fail until the
                // device has worked through earlier ones; it is repeated for up to 5 s.
                ASSERT_TRUE(test::WaitUntil(emptyBuffer, 5000));
                std::memcpy(frame.Buffer, red.data(), red.size());
                frame.Format = MakeImageFormat(FormatId::kDv, 720, 480);
                frame.Format.Rate = 30000;
                frame.Format.Scale = 1001;
                frame.Format.ImageSize = static_cast<int32_t>(red.size());
                frame.TimeUs = index * 1001000LL / 30;
                ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_SinkAddFullBuffer, handle, &frame)) << index;
                sound.Deliver(index);
            }
            // Ends the sound before the wait, so that nothing of it is outstanding when the sink
            // is stopped.
            sound.End();
            ASSERT_TRUE(CameraRecorded(kFrames * red.size(), 10000));
            EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_StopSink, handle));
        }
        EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseSink, handle));
        SoundTapClose();

        EXPECT_NEAR(programSeconds, std::stod(test::Shell("soxi -D dv_mux.wav")), 1001.0 / 30000)
            << "within a frame";
        // The multiplexer gets 48000 Hz in both rounds, so the 44100 Hz round proves the
        // conversion.
        EXPECT_EQ("48000\n", test::Shell("soxi -r dv_mux.wav"));
        EXPECT_EQ("2\n", test::Shell("soxi -c dv_mux.wav"));
        // The list of frequencies is sorted by strength and its last line is the strongest; stod
        // reads the frequency at the start of that line. A conversion at the wrong ratio would
        // shift it: 44100 taken as 48000 gives about 1088 Hz, well outside the 15 allowed.
        EXPECT_NEAR(1000,
                    std::stod(test::Shell("sox dv_mux.wav -n remix 1 stat -freq 2>&1 | "
                                          "grep '^[0-9]' | sort -gk2 | tail -1")),
                    15);
        // Loud all through: neither a gap of silence nor a tail of it.
        for (const double at : {0.0, programSeconds / 2, programSeconds - 0.1})
            EXPECT_GT(
                std::stod(test::Shell(media::Format("sox dv_mux.wav -n remix 1 trim %.3f 0.1 stat 2>&1 | "
                                                    "sed -n 's/RMS *amplitude: *//p'",
                                                    at))),
                0.1)
                << at;
    }
}

// No camera is registered here. Cancel must leave a working sink on the display and switch DV
// output off in the attached settings, so that a second opening with the same request asks
// nothing.
TEST_F(DvSink, WithoutADeviceTheUserIsAskedAndCancelFallsBackToTheDisplayForTheRun) {
    const HMODULE module = test::LoadPlugin("dvoutput.vxf");
    ImageFormatStruct program = MakeImageFormat(FormatId::kRgba, 720, 480);
    program.Rate = 30000;
    program.Scale = 1001;
    OwnedImageFormat output = MakeImageFormat(FormatId::kDv, 720, 480);
    AttachSettings(output, {.dvOutputOn = true});
    WritingFileInfoStruct offered{.ImageFormats = &program, .ImageFormatCount = 1};
    OpenSinkStruct request{.OutputFormat = &output,
                           .ProgramFormat = &program,
                           .Window = GetDesktopWindow(),
                           .OfferedFormats = &offered};
    void* sink = nullptr;
    // Counted after the plugin is loaded, so that only threads started by opening the sink and
    // left after closing it would make a difference.
    const int threadsBefore = ThreadCount();
    {
        const test::Messages messages(IDCANCEL);
        // The opening succeeds although no device was found; only the flags and the settings tell
        // that the display was taken. Exactly one message means that Cancel was not followed by
        // another question.
        ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_OpenSink, &sink, &request));
        ASSERT_EQ(1u, messages.Texts().size());
        EXPECT_NE(std::string::npos, messages.Texts()[0].find("Press Retry to try connecting"));
    }
    SinkInfoStruct info;
    ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_GetSinkInfo, sink, &info));
    EXPECT_EQ(SinkFlag::kPreview, info.Flags & (SinkFlag::kPreview | SinkFlag::kDvOutput));
    EXPECT_FALSE(SettingsOf(output)->dvOutputOn);
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseSink, sink));
    // Under Wine the display draws with GDI: DirectDraw, whose graphics would run threads of their own to
    // the end of the process, is never started.
    EXPECT_EQ(threadsBefore, ThreadCount());

    // Switched off, the display comes without a question.
    const test::Messages none;
    ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_OpenSink, &sink, &request));
    EXPECT_TRUE(none.Texts().empty());
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseSink, sink));
}

}  // namespace
}  // namespace dv
