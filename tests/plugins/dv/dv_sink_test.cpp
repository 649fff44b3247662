// The DV output sink as far as it goes without a device: its encoder graph over the stand-ins of the
// system's DV filters, and the fall-back to the display when no device answers.
#include <gtest/gtest.h>

#include <cstring>

#include "callback/include/ini.h"
#include "pluginhost/include/format_catalogue.h"
#include "pluginhost/include/sink.h"
#include "plugins/dv/dvoutput/encoder_graph.h"
#include "plugins/dv/dvoutput/sink_settings.h"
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

SinkBufferStruct RgbFrame(std::vector<uint8_t>& pixels, int height, uint8_t red, uint8_t green, uint8_t blue) {
    pixels.assign(static_cast<size_t>(720) * height * 4, 0);
    for (size_t at = 0; at < pixels.size(); at += 4) {
        pixels[at] = blue;
        pixels[at + 1] = green;
        pixels[at + 2] = red;
    }
    SinkBufferStruct frame;
    frame.Format = MakeImageFormat(FormatId::kRgba, 720, height);
    frame.Format.Rate = 30000;
    frame.Format.Scale = 1001;
    frame.TimeUs = 33367;
    frame.Buffer = pixels.data();
    frame.BufferSize = static_cast<uint32_t>(pixels.size());
    return frame;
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

    test::RecordingFeed device;
    std::vector<uint8_t> pixels;
    auto greenish = RgbFrame(pixels, 480, 20, 230, 30);
    ASSERT_TRUE(encoder.Encode(&device, greenish));
    ASSERT_EQ(1u, device.delivered.size());
    EXPECT_EQ(120000, greenish.Format.ImageSize);
    EXPECT_TRUE(greenish.Format.Is(FormatId::kDv));
    EXPECT_EQ(test::ReadBytes("00FF00.dv"), media::Bytes(device.bytes[0].begin(), device.bytes[0].end()));

    // What ffmpeg decodes is the colour that was sent.
    test::WriteBytes("sent.dv", device.bytes[0]);
    const auto decoded = test::DecodeFrames("sent.dv");
    ASSERT_EQ(1u, decoded.size());
    const uint8_t* centre = decoded[0].At(360, 240);
    EXPECT_LT(centre[2], 60);
    EXPECT_GT(centre[1], 200);

    device.refuse = true;
    auto refused = RgbFrame(pixels, 480, 0, 0, 250);
    EXPECT_FALSE(encoder.Encode(&device, refused)) << "a frame the device feed refused never reached it";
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
    test::RecordingFeed device;
    std::vector<uint8_t> pixels;
    auto grey = RgbFrame(pixels, 576, 128, 128, 128);
    grey.Format.Rate = 25;
    grey.Format.Scale = 1;
    ASSERT_TRUE(encoder.Encode(&device, grey));
    EXPECT_EQ(144000, grey.Format.ImageSize);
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
