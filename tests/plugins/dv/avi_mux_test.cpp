// The AVI multiplexer stand-in that DV capture writes its files through, judged by ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/fakes/avi_mux/registration.h"
#include "tests/fakes/dv_filters/camera_face.h"
#include "tests/filters/graph.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

namespace {

// An NTSC DV frame has this fixed size, so a frame number turns straight into a byte offset: tape
// frame 3 starts at byte 360000.
constexpr int kFrameBytes = 120000;
constexpr int kFirstFrame = 3;

// Sound samples (per channel) of NTSC tape frames [0, frame).
int64_t SamplesBefore(int64_t frame) {
    // A frame lasts 1601.6 samples, so counts are rounded down from the tape's start instead of
    // adding up a rounded frame length: 3 frames give 4804, 90 give 144144. Multiplying before
    // dividing keeps the fraction until the end.
    return frame * 48000 * 1001 / 30000;
}

// Each test wires its own graph around the shared camera, multiplexer and writer, runs it, then
// compares the written file with the tape generated in SetUp. Pictures are compared byte for byte
// and sound sample by sample.
class AviMuxStandIn : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(S_OK, test::RegisterFakeServer("dv_filters.ax"));
        ASSERT_TRUE(registration.registered);
        test::Ffmpeg(
            "-f lavfi -i testsrc=size=720x480:rate=30000/1001 -f lavfi -i "
            "sine=frequency=1000:sample_rate=48000 "
            "-t 3 -target ntsc-dv -f dv tape.dv");
        test::Ffmpeg("-i tape.dv -ar 48000 -ac 2 -c:a pcm_s16le tape.wav");
        tape = test::ReadBytes("tape.dv");
        tapeSound = test::DecodeSamples("tape.wav");
        // Created here and not in a member initialiser, so that a failed registration is reported
        // first and ends the test.
        mux = test::CreateFilter(CLSID_AviDest);
    }

    // The camera, playing from tape frame 3, and the multiplexer into the system's file writer.
    void AddCameraAndWriter(const wchar_t* file) {
        graph.Add(camera.Get(), L"DV Camera");
        graph.Add(mux.Get(), L"AVI Mux");
        graph.Add(writer.Get(), L"File writer");
        // The writer gets a full path in the current folder, where the tools later open the same
        // file by its bare name.
        wchar_t folder[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, folder);
        const std::wstring path = std::wstring(folder) + L"\\" + file;
        ASSERT_EQ(
            S_OK,
            win::Query<IFileSinkFilter>(writer, IID_IFileSinkFilter)->SetFileName(path.c_str(), nullptr));
        ASSERT_EQ(S_OK, graph.Connect(mux.Get(), writer.Get()));
    }
    // ConnectDirect puts no converter between the two pins, so a format the multiplexer refuses
    // shows up as a failed result.
    HRESULT ConnectToMux(IBaseFilter* from, int output, int input) {
        return graph.builder->ConnectDirect(test::Pin(from, PINDIR_OUTPUT, output).Get(),
                                            test::Pin(mux.Get(), PINDIR_INPUT, input).Get(), nullptr);
    }
    void RunToTheEnd() {
        ASSERT_EQ(S_OK, graph.Run());
        long code = 0;
        // Not fatal, so a run that exceeds 20 seconds is still stopped below.
        EXPECT_EQ(S_OK,
                  win::Query<IMediaEvent>(graph.builder, IID_IMediaEvent)->WaitForCompletion(20000, &code));
        EXPECT_EQ(EC_COMPLETE, code);
        ASSERT_EQ(S_OK, graph.Stop());
    }
    // Every frame that left the camera, as it left the tape, and the sound beside them.
    void ExpectTheTapeSinceTheFirstFrame(const std::string& name) {
        // Stream copy takes the DV data out without decoding it, which makes an exact comparison
        // possible.
        test::Ffmpeg("-i " + name + " -map 0:v -c copy -f rawvideo frames.dv");
        const media::Bytes frames = test::ReadBytes("frames.dv");
        // Must be fatal: the comparison below reads as many tape bytes as there are in frames, and
        // equal sizes keep it within the tape.
        ASSERT_EQ(static_cast<size_t>(TapeFrames() - kFirstFrame) * kFrameBytes, frames.size());
        EXPECT_TRUE(std::equal(frames.begin(), frames.end(), tape.begin() + kFirstFrame * kFrameBytes));
        const auto heard = test::DecodeSamples(name);
        // Doubled because the samples of both channels are interleaved. A 90-frame tape gives 2 *
        // (144144 - 4804) = 278680.
        EXPECT_EQ(static_cast<size_t>(2 * (SamplesBefore(TapeFrames()) - SamplesBefore(kFirstFrame))),
                  heard.size());
        EXPECT_TRUE(SoundIsTheTapes(heard, kFirstFrame));
    }
    int64_t TapeFrames() const { return static_cast<int64_t>(tape.size()) / kFrameBytes; }
    // The tape's sound from `frame` on, for as long as `heard`.
    bool SoundIsTheTapes(const std::vector<int16_t>& heard, int64_t frame) const {
        const size_t from = static_cast<size_t>(SamplesBefore(frame)) * 2;
        // The length check keeps the comparison inside the tape's sound. An empty `heard` passes,
        // so callers check its size themselves.
        return tapeSound.size() >= from + heard.size() &&
               std::equal(heard.begin(), heard.end(), tapeSound.begin() + static_cast<std::ptrdiff_t>(from));
    }

    // Declared first, so it is constructed before the graph and filters and destroyed after them.
    const fakes::AviMuxRegistration registration;
    test::Graph graph;
    const win::ComPtr<IBaseFilter> camera{static_cast<IBaseFilter*>(new fakes::CameraFace(
        nullptr, [] { return kFirstFrame; }, 30))};
    win::ComPtr<IBaseFilter> mux;
    const win::ComPtr<IBaseFilter> writer = test::CreateFilter(CLSID_FileWriter);
    media::Bytes tape;
    std::vector<int16_t> tapeSound;
};

TEST_F(AviMuxStandIn, WritesType1DvAsOneInterleavedStream) {
    AddCameraAndWriter(L"type1.avi");
    ASSERT_EQ(S_OK, ConnectToMux(camera.Get(), 0, 0));
    RunToTheEnd();
    // The header is binary, so unprintable bytes become dots to make it searchable as text.
    const std::string header = test::Shell("head -c 400 type1.avi | tr -c '[:print:]' .");
    // The stream type "iavs" and its handler "dvsd" sit side by side in the stream header; an
    // "auds" type would mean a separate sound stream.
    EXPECT_NE(std::string::npos, header.find("iavsdvsd")) << header;
    EXPECT_EQ(std::string::npos, header.find("auds")) << header;
    ExpectTheTapeSinceTheFirstFrame("type1.avi");
}

TEST_F(AviMuxStandIn, WritesType2DvAsVideoAndSoundStreams) {
    const auto splitter = test::CreateFilter(CLSID_DVSplitter);
    AddCameraAndWriter(L"type2.avi");
    graph.Add(splitter.Get(), L"DV Splitter");
    ASSERT_EQ(S_OK, graph.Connect(camera.Get(), splitter.Get()));
    // Sound first: the pins take either.
    ASSERT_EQ(S_OK, ConnectToMux(splitter.Get(), 1, 0));
    ASSERT_EQ(S_OK, ConnectToMux(splitter.Get(), 0, 1));
    RunToTheEnd();
    // Video is listed first although sound went into input 0, so the order of streams does not
    // follow the order of pins. The bracketed tag is format 1, PCM.
    EXPECT_EQ(
        "dvvideo,dvsd\npcm_s16le,[1][0][0][0],48000,2\n",
        test::Shell("ffprobe -v error -show_entries stream=codec_name,codec_tag_string,sample_rate,channels "
                    "-of csv=p=0 type2.avi | sed 's/,*$//'"));
    ExpectTheTapeSinceTheFirstFrame("type2.avi");
}

// A live capture ends when the graph stops, and the file is whole all the same.
TEST_F(AviMuxStandIn, FinishesUncompressedVideoWithSoundWhenTheGraphStops) {
    const auto splitter = test::CreateFilter(CLSID_DVSplitter);
    const auto decoder = test::CreateFilter(CLSID_DVVideoCodec);
    AddCameraAndWriter(L"live.avi");
    graph.Add(splitter.Get(), L"DV Splitter");
    graph.Add(decoder.Get(), L"DV Codec");
    // Makes the decoder deliver half the tape's width and height, the 360x240 expected below. It
    // is set before connecting because the picture size is part of the agreed media type.
    win::Query<IIPDVDec>(decoder, IID_IIPDVDec)->put_IPDisplay(1001);
    ASSERT_EQ(S_OK, graph.Connect(camera.Get(), splitter.Get()));
    ASSERT_EQ(S_OK, graph.Connect(splitter.Get(), decoder.Get()));
    ASSERT_EQ(S_OK, ConnectToMux(decoder.Get(), 0, 0));
    ASSERT_EQ(S_OK, ConnectToMux(splitter.Get(), 1, 1));
    // The camera keeps the clock's time.
    win::ComPtr<IReferenceClock> clock;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_SystemClock, nullptr, CLSCTX_INPROC_SERVER, IID_IReferenceClock,
                                     reinterpret_cast<void**>(clock.GetAddressOf())));
    win::Query<IMediaFilter>(graph.builder, IID_IMediaFilter)->SetSyncSource(clock.Get());
    ASSERT_EQ(S_OK, graph.Run());
    // In one second at the clock's pace about 30 frames pass, well short of the tape's end.
    Sleep(1000);
    ASSERT_EQ(S_OK, graph.Stop());

    EXPECT_EQ(
        "rawvideo,360,240\n",
        test::Shell("ffprobe -v error -select_streams v -show_entries stream=codec_name,width,height -of "
                    "csv=p=0 live.avi"));
    const auto frames = test::DecodeFrames("live.avi");
    // Fatal, since frames.back() below needs at least one frame.
    ASSERT_GE(frames.size(), 15u);
    ASSERT_LT(frames.size(), static_cast<size_t>(TapeFrames() - kFirstFrame)) << "it stopped before the end";
    EXPECT_EQ(0x80, frames.back().At(100, 100)[1]);
    const auto heard = test::DecodeSamples("live.avi");
    // The stop can come between a frame and its sound.
    const int64_t end = kFirstFrame + static_cast<int64_t>(frames.size());
    // With 30 frames written, end is 33: the sound may cover 29 frames (92894 values) up to all 30
    // (96096).
    EXPECT_GE(heard.size(), static_cast<size_t>(2 * (SamplesBefore(end - 1) - SamplesBefore(kFirstFrame))));
    EXPECT_LE(heard.size(), static_cast<size_t>(2 * (SamplesBefore(end) - SamplesBefore(kFirstFrame))))
        << "the sound of every frame written";
    EXPECT_TRUE(SoundIsTheTapes(heard, kFirstFrame));
}

}  // namespace
