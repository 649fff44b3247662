// The DV output sink as far as it goes without a device: its encoder graph over the stand-ins of the
// system's DV filters, and the fall-back to the display when no device answers.
#include <gtest/gtest.h>

#include <cstring>

#include "callback/include/ini.h"
#include "pluginhost/include/format_catalogue.h"
#include "pluginhost/include/sink.h"
#include "plugins/dv/dvoutput/encoder_graph.h"
#include "plugins/dv/dvoutput/sink_settings.h"
#include "tests/fakes/dv_filters/camera_face.h"
#include "tests/filters/graph.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/support/plugins.h"
#include "tests/support/tools.h"

namespace dv {
namespace {

class DvSink : public testing::Test {
protected:
    void SetUp() override {
        for (const char* server : {"vidpin.ax", "audpin.ax", "dvtap.ax"})
            ASSERT_EQ(S_OK, test::RegisterFilterServer(server));
        ASSERT_EQ(S_OK, test::RegisterFakeServer("dv_filters.ax"));
    }

    win::ComApartment apartment;
};

// One DV frame of each colour, as ffmpeg encodes it, for the encoder stand-in to answer with.
void MakePalette(const char* target, std::initializer_list<const char*> colours) {
    for (const char* colour : colours)
        test::Ffmpeg(std::string("-f lavfi -i color=c=0x") + colour + ":s=720x" +
                     (std::strcmp(target, "pal-dv") == 0 ? "576" : "480") + " -frames:v 1 -target " + target +
                     " -f dv " + colour + ".dv");
}

// In a buffer of the device feed's, as the sink hands them out.
SinkBufferStruct RgbFrame(test::DeviceFeedGraph& device, int height, uint8_t red, uint8_t green, uint8_t blue) {
    SinkBufferStruct frame = device.EmptyFrame();
    auto* pixels = static_cast<uint8_t*>(frame.Buffer);
    for (size_t at = 0; at + 3 < frame.BufferSize; at += 4) {
        pixels[at] = blue;
        pixels[at + 1] = green;
        pixels[at + 2] = red;
    }
    frame.Format = MakeImageFormat(FormatId::kRgba, 720, height);
    frame.Format.Rate = 30000;
    frame.Format.Scale = 1001;
    frame.TimeUs = 33367;
    return frame;
}

SinkBufferStruct GreenishFrame(test::DeviceFeedGraph& device) {
    return RgbFrame(device, 480, 20, 230, 30);
}

TEST_F(DvSink, TheEncoderGraphAnswersAnRgbFrameWithTheDvFrameOfItsColour) {
    MakePalette("ntsc-dv", {"FF0000", "00FF00", "0000FF"});
    ImageFormatStruct output = MakeImageFormat(FormatId::kDv, 720, 480);
    output.Rate = 30000;
    output.Scale = 1001;
    DVEncoderGraph encoder;
    ASSERT_TRUE(encoder.Build(output, 480));
    int standard = 0, format = 0, resolution = 0;
    win::Query<IDVEnc>(win::ComPtr<IBaseFilter>(encoder.Encoder()), IID_IDVEnc)
        ->get_IFormatResolution(&standard, &format, &resolution, FALSE, nullptr);
    EXPECT_EQ(2000, standard) << "NTSC";

    test::DeviceFeedGraph device;
    auto greenish = GreenishFrame(device);
    ASSERT_TRUE(encoder.Encode(device.feed.Get(), greenish));
    EXPECT_EQ(120000, greenish.Format.ImageSize);
    EXPECT_TRUE(greenish.Format.Is(FormatId::kDv));
    ASSERT_TRUE(device.graph.WaitForSamples(1));
    const auto sent = device.graph.Seen()[0].bytes;
    EXPECT_EQ(test::ReadBytes("00FF00.dv"), media::Bytes(sent.begin(), sent.end()));

    // What ffmpeg decodes is the colour that was sent.
    test::WriteBytes("sent.dv", sent);
    const auto decoded = test::DecodeFrames("sent.dv");
    ASSERT_EQ(1u, decoded.size());
    const uint8_t* centre = decoded[0].At(360, 240);
    EXPECT_LT(centre[2], 60);
    EXPECT_GT(centre[1], 200);

    ASSERT_EQ(S_OK, device.graph.Stop());
    auto refused = GreenishFrame(device);
    EXPECT_FALSE(encoder.Encode(device.feed.Get(), refused)) << "a frame the device feed refused never reached it";
}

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
    auto grey = RgbFrame(device, 576, 128, 128, 128);
    grey.Format.Rate = 25;
    grey.Format.Scale = 1;
    ASSERT_TRUE(encoder.Encode(device.feed.Get(), grey));
    EXPECT_EQ(144000, grey.Format.ImageSize);
    ASSERT_TRUE(device.graph.WaitForSamples(1));
    EXPECT_EQ(test::ReadBytes("808080.dv").size(), device.graph.Seen()[0].bytes.size());
}

TEST_F(DvSink, TheDeviceGraphCarriesDvFramesToTheDeviceByteForByteAndHearsItGo) {
    MakePalette("ntsc-dv", {"FF0000", "00FF00", "0000FF"});
    test::Graph graph;
    const auto source = test::CreateFilter(CLSID_KFVideoFilter);
    const auto mux = test::CreateFilter(CLSID_DVMux);
    auto* face = new fakes::CameraFace(nullptr, nullptr, 30);
    const win::ComPtr<IBaseFilter> device(static_cast<IBaseFilter*>(face));
    graph.Add(source.Get(), L"Ondrel Video");
    graph.Add(mux.Get(), L"DV Mux");
    graph.Add(device.Get(), L"Filter");
    const auto feed = win::Query<IVideoFeed>(source, IID_IVideoFeed);
    ImageFormatStruct format = MakeImageFormat(FormatId::kDv, 720, 480);
    format.Rate = 30000;
    format.Scale = 1001;
    ASSERT_EQ(S_OK, feed->SetFormat(&format));
    ASSERT_EQ(S_OK, graph.Connect(source.Get(), mux.Get(), &MEDIASUBTYPE_dvsd));
    ASSERT_EQ(S_OK, graph.Connect(mux.Get(), device.Get()));
    ASSERT_EQ(S_OK, graph.Run());

    media::Bytes sent;
    for (const char* colour : {"FF0000", "00FF00", "0000FF"}) {
        const media::Bytes dv = test::ReadBytes(std::string(colour) + ".dv");
        sent.insert(sent.end(), dv.begin(), dv.end());
        SinkBufferStruct frame;
        int size = 0;
        ASSERT_EQ(S_OK, feed->AllocateBuffer(&frame.Buffer, &size));
        frame.BufferSize = static_cast<uint32_t>(size);
        frame.Format = format;
        frame.Format.ImageSize = static_cast<int32_t>(dv.size());
        std::memcpy(frame.Buffer, dv.data(), dv.size());
        ASSERT_EQ(S_OK, feed->DeliverBuffer(&frame));
    }
    ASSERT_TRUE(test::WaitUntil([&] {
        WIN32_FILE_ATTRIBUTE_DATA file{};
        return GetFileAttributesExA("camera.dv", GetFileExInfoStandard, &file) && file.nFileSizeLow >= sent.size();
    }, 5000));

    const auto events = win::Query<IMediaEventEx>(graph.builder, IID_IMediaEventEx);
    face->ReportDevice(false);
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
    {
        const test::Messages messages(IDCANCEL);
        ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_OpenSink, &sink, &request));
        ASSERT_EQ(1u, messages.Texts().size());
        EXPECT_NE(std::string::npos, messages.Texts()[0].find("Press Retry to try connecting"));
    }
    SinkInfoStruct info;
    ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_GetSinkInfo, sink, &info));
    EXPECT_EQ(SinkFlag::kPreview, info.Flags & (SinkFlag::kPreview | SinkFlag::kDvOutput));
    EXPECT_FALSE(SettingsOf(output)->dvOutputOn);
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseSink, sink));

    // Switched off, the display comes without a question.
    const test::Messages none;
    ASSERT_EQ(1, CALL_PLUGIN(module, AVFILE_OpenSink, &sink, &request));
    EXPECT_TRUE(none.Texts().empty());
    EXPECT_EQ(1, CALL_PLUGIN(module, AVFILE_CloseSink, sink));
}

}  // namespace
}  // namespace dv
