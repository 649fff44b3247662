/*
 * Registers four DirectShow filters as COM servers, puts them into real filter graphs and checks
 * the samples that come out. The graph classes here create and wire the filters; a test then calls
 * Run, since a stopped feed refuses data, and hands frames or sound blocks to the feed. Samples
 * travel on worker threads to a recording callback, so tests wait with WaitForSamples or an event
 * before reading Seen. Sample times are in units of 100 ns, while the frames handed in carry
 * microseconds. Who frees a frame's buffer depends on the outcome and the media type, and the
 * tests check that through IsFreed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "libs/dshow/media_type.h"
#include "tests/filters/graph.h"
#include "tests/support/messages.h"

namespace {

using test::ComPtr;
using test::Graph;

// One row for each filter file: the class it registers and the interface its filter must answer
// beside IBaseFilter.
struct Server {
    const char* file;
    const CLSID* clsid;
    const IID* feed;
};
constexpr Server kServers[] = {
    {"vidpin.ax", &CLSID_KFVideoFilter, &IID_IVideoFeed},
    {"audpin.ax", &CLSID_KFAudioFilter, &IID_IAudioFeed},
    {"sampledrop.ax", &CLSID_FrameDropperFilter, &IID_IFrameDropper},
    {"dvtap.ax", &CLSID_DVGrabber, &IID_IDVGrabber},
};

// The text form with braces and hyphens takes 38 characters and a terminator, 39 in all, so 40 is
// enough for any class id.
std::wstring ClsidText(REFCLSID clsid) {
    wchar_t text[40];
    StringFromGUID2(clsid, text, 40);
    return text;
}

// Reads a string value below HKEY_CLASSES_ROOT; a null value name means the key's default value. A
// missing key, another value type or a text too long for the buffer all give "(none)", which then
// shows up in the failed comparison.
std::wstring RegistryText(const std::wstring& key, const wchar_t* value) {
    wchar_t text[MAX_PATH] = {};
    DWORD bytes = sizeof(text);
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), value, RRF_RT_REG_SZ, nullptr, text, &bytes) !=
        ERROR_SUCCESS)
        return L"(none)";
    return text;
}

// An open that fails for whatever reason counts as an absent key.
bool KeyExists(const std::wstring& key) {
    HKEY opened;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

// Asks the system for the state of the page at this address, so it can be called on a block that
// is already gone. A released block reads MEM_FREE until something else is allocated there, so
// check soon after the release. If the query itself fails, the zeroed state gives false.
bool IsFreed(void* block) {
    MEMORY_BASIC_INFORMATION info{};
    VirtualQuery(block, &info, sizeof(info));
    return info.State == MEM_FREE;
}

template <typename Feed>
ComPtr<Feed> FeedOf(const ComPtr<IBaseFilter>& filter, REFIID id) {
    return win::Query<Feed>(filter, id);
}

TEST(FilterServers, RegisterOnceCreateByClassAndAnswerTheirOwnInterface) {
    win::ComApartment apartment;
    for (const Server& server : kServers) {
        SCOPED_TRACE(server.file);
        const std::wstring key = L"CLSID\\" + ClsidText(*server.clsid);
        const std::wstring filterKey =
            L"CLSID\\{083863F1-70DE-11D0-BD40-00A0C911CE86}\\Instance\\" + ClsidText(*server.clsid);
        // Registering twice in a row must succeed both times, because the fixture below registers
        // again before each of its tests.
        ASSERT_EQ(S_OK, test::RegisterFilterServer(server.file));
        ASSERT_EQ(S_OK, test::RegisterFilterServer(server.file));
        EXPECT_EQ(L"Both", RegistryText(key + L"\\InprocServer32", L"ThreadingModel"));
        // A null value name reads the default value of InprocServer32, which holds the path of the
        // server's file.
        EXPECT_NE(std::wstring::npos, RegistryText(key + L"\\InprocServer32", nullptr).find(L".ax"));
        // This second key lists the filter under a DirectShow filter category, apart from the COM
        // class entry, so both are checked here and again after unregistering.
        EXPECT_TRUE(KeyExists(filterKey));

        const auto filter = test::CreateFilter(*server.clsid);
        ASSERT_TRUE(filter);
        ComPtr<IUnknown> feed, outer, filterUnknown;
        ASSERT_EQ(S_OK, filter->QueryInterface(*server.feed, reinterpret_cast<void**>(feed.GetAddressOf())));
        feed->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(outer.GetAddressOf()));
        filter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(filterUnknown.GetAddressOf()));
        // COM identity rule: asking for IUnknown through either interface of one object must give
        // the same pointer. A feed that answered with an IUnknown of its own would fail here.
        EXPECT_EQ(filterUnknown.Get(), outer.Get());

        ASSERT_EQ(S_OK, test::RegisterFilterServer(server.file, false));
        EXPECT_FALSE(KeyExists(key));
        EXPECT_FALSE(KeyExists(filterKey));
        // With the class entry gone, creation fails and CreateFilter returns a null pointer.
        EXPECT_FALSE(test::CreateFilter(*server.clsid));
        // Ends the round registered again, undoing the removal just tested.
        ASSERT_EQ(S_OK, test::RegisterFilterServer(server.file));
    }
}

// Gives each test registered servers, whatever ran before it. A fatal failure in SetUp makes the
// framework skip the test body, so a test doesn't run against a server that failed to register.
class Filters : public testing::Test {
protected:
    void SetUp() override {
        for (const Server& server : kServers) ASSERT_EQ(S_OK, test::RegisterFilterServer(server.file));
    }
};

// ImageSize is that of a 32-bit picture, four bytes a pixel: 16 by 8 gives 512, 720 by 480 gives
// 1,382,400. DV frames are smaller and pass their own length to Frame.
ImageFormatStruct Format(int width, int height, int rate, int scale) {
    ImageFormatStruct format;
    format.Width = width;
    format.Height = height;
    format.Rate = rate;
    format.Scale = scale;
    format.ImageSize = width * height * 4;
    return format;
}

// A frame filled with `fill`, in a buffer of the feed's.
SinkBufferStruct Frame(IVideoFeed* feed, const ImageFormatStruct& format, uint8_t fill, int64_t timeUs,
                       int dataLength = -1) {
    SinkBufferStruct frame;
    frame.Format = format;
    // A negative length keeps the format's size, which leaves 0 free to mean an empty frame. The
    // length is just what the record claims: the buffer is allocated and filled at the feed's own
    // size, so a test can claim more than the buffer holds.
    frame.Format.ImageSize = dataLength < 0 ? format.ImageSize : dataLength;
    frame.TimeUs = timeUs;
    int size = 0;
    EXPECT_EQ(S_OK, feed->AllocateBuffer(&frame.Buffer, &size));
    frame.BufferSize = static_cast<uint32_t>(size);
    std::memset(frame.Buffer, fill, size);
    return frame;
}

// Reads the sample size of the DV type, expected second among the output pin's types, or gives -1
// if it isn't there. The size is taken before the fetched types are deleted, since it lives inside
// them.
LONG DvSampleSize(IBaseFilter* filter) {
    ComPtr<IEnumMediaTypes> types;
    test::Pin(filter, PINDIR_OUTPUT)->EnumMediaTypes(types.GetAddressOf());
    AM_MEDIA_TYPE* type[2] = {};
    ULONG fetched = 0;
    types->Next(2, type, &fetched);
    const LONG size = fetched == 2 && type[1]->subtype == MEDIASUBTYPE_dvsd ? type[1]->lSampleSize : -1;
    for (ULONG i = 0; i < fetched; ++i) dshow::DeleteMediaType(type[i]);
    return size;
}

TEST_F(Filters, TheVideoFeedTakesNtscAndPalRatesAndRefusesOthers) {
    win::ComApartment apartment;
    const auto filter = test::CreateFilter(CLSID_KFVideoFilter);
    const auto feed = FeedOf<IVideoFeed>(filter, IID_IVideoFeed);
    struct Case {
        int rate, scale;
        HRESULT result;
        LONG dvBytes;
    };
    // One feed takes these in turn, so their order matters. 25/1 moves the DV size to 144,000 and
    // 30/1 brings it back to 120,000; the refused 24/1 must then leave it there.
    for (const Case& c : {Case{30000, 1001, S_OK, 120000}, Case{25, 1, S_OK, 144000},
                          Case{30, 1, S_OK, 120000}, Case{24, 1, E_FAIL, 120000}}) {
        auto format = Format(720, 480, c.rate, c.scale);
        EXPECT_EQ(c.result, feed->SetFormat(&format)) << c.rate << "/" << c.scale;
        EXPECT_EQ(c.dvBytes, DvSampleSize(filter.Get())) << c.rate << "/" << c.scale;
    }
    // A rate of zero is a bad argument, while a well-formed rate that isn't supported, such as
    // 24/1 above, is a plain failure.
    auto zero = Format(720, 480, 0, 1);
    EXPECT_EQ(E_INVALIDARG, feed->SetFormat(&zero));
    EXPECT_EQ(E_INVALIDARG, feed->SetFormat(nullptr));
}

// A video feed connected straight to the recording grabber with one chosen subtype. The
// constructor leaves the graph stopped, so a test can still set options or try a delivery before
// Run.
class VideoFeedGraph {
public:
    VideoFeedGraph(const GUID& subtype, const ImageFormatStruct& format) : format(format) {
        graph.Add(source.Get(), L"Ondrel Video");
        // The format goes in before the pins are connected because the types the pin offers follow
        // it, as the DV sample size does. The member is passed since SetFormat takes a pointer to
        // a format that isn't const. Checks in a constructor have to be EXPECT: the fatal ASSERT
        // forms return from the function and don't compile here.
        EXPECT_EQ(S_OK, feed->SetFormat(&this->format));
        grabber = graph.AddGrabber(MEDIATYPE_Video, subtype);
        EXPECT_EQ(S_OK, graph.ConnectToGrabber(source.Get(), &subtype));
    }
    SinkBufferStruct Frame(uint8_t fill, int64_t timeUs, int dataLength = -1) {
        // The leading colons reach the free function, which this member would otherwise hide.
        return ::Frame(feed.Get(), format, fill, timeUs, dataLength);
    }

    ImageFormatStruct format;
    Graph graph;
    // Has to stay above feed: members are initialised in the order of declaration, and feed is
    // queried from source.
    ComPtr<IBaseFilter> source = test::CreateFilter(CLSID_KFVideoFilter);
    ComPtr<IVideoFeed> feed = FeedOf<IVideoFeed>(source, IID_IVideoFeed);
    ComPtr<IBaseFilter> grabber;
};

TEST_F(Filters, VideoFramesArriveWholeAndOneFrameApart) {
    VideoFeedGraph video(MEDIASUBTYPE_RGB32, Format(16, 8, 25, 1));
    ASSERT_EQ(S_OK, video.graph.Run());
    std::vector<SinkBufferStruct> frames;
    for (int i = 0; i < 3; ++i) {
        // Each frame has its own fill, 0x40 to 0x42, so a mixed-up or repeated frame shows in the
        // bytes. At 25 frames a second they lie 40,000 microseconds apart.
        frames.push_back(video.Frame(static_cast<uint8_t>(0x40 + i), i * 40000));
        ASSERT_EQ(S_OK, video.feed->DeliverBuffer(&frames.back()));
    }
    ASSERT_TRUE(video.graph.WaitForSamples(3));
    const auto seen = video.graph.Seen();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::vector<uint8_t>(16 * 8 * 4, static_cast<uint8_t>(0x40 + i)), seen[i].bytes);
        // A frame at 25/1 lasts 10,000,000 / 25 = 400,000 units, so frame 2 runs from 800,000 to
        // 1,200,000. Media time counts frames instead.
        EXPECT_EQ(i * 400000, seen[i].start);
        EXPECT_EQ((i + 1) * 400000, seen[i].stop);
        EXPECT_EQ(i, seen[i].mediaStart);
        // Compares the two flags taken together: the first frame must carry both, and a later one
        // may carry at most one of them.
        EXPECT_EQ(i == 0, seen[i].syncPoint && seen[i].discontinuity);
        // Copied: the producer keeps its buffer.
        EXPECT_FALSE(IsFreed(frames[i].Buffer));
        video.feed->FreeBuffer(frames[i].Buffer);
    }
}

TEST_F(Filters, TheFrameRecordTypeCarriesTheRecordThenTheWholeFrame) {
    VideoFeedGraph video(MEDIASUBTYPE_SinkBufferFrame, Format(16, 8, 30000, 1001));
    ASSERT_EQ(S_OK, video.graph.Run());
    auto frame = video.Frame(0x5A, 0);
    frame.Flags = 0;
    ASSERT_EQ(S_OK, video.feed->DeliverBuffer(&frame));
    ASSERT_TRUE(video.graph.WaitForSamples(1));
    const auto seen = video.graph.Seen()[0];
    // Samples of this subtype hold the SinkBufferStruct first and the pixels right after it: its
    // size plus 512 bytes here.
    ASSERT_EQ(sizeof(SinkBufferStruct) + 16 * 8 * 4, seen.bytes.size());
    // A raw comparison of the whole record, buffer pointer included, so frame must not be changed
    // between delivery and this line.
    EXPECT_EQ(0, std::memcmp(seen.bytes.data(), &frame, sizeof(SinkBufferStruct)));
    EXPECT_EQ(std::vector<uint8_t>(16 * 8 * 4, 0x5A),
              std::vector<uint8_t>(seen.bytes.begin() + sizeof(SinkBufferStruct), seen.bytes.end()));
    video.feed->FreeBuffer(frame.Buffer);
}

// Ownership on refusal: the feed frees the buffer of a frame it turns down, so the caller must not
// free it again. The exception is an empty frame, whose buffer stays with the caller.
TEST_F(Filters, AFrameTheFeedCannotTakeIsFreedAndRefused) {
    VideoFeedGraph video(MEDIASUBTYPE_RGB32, Format(16, 8, 25, 1));
    EXPECT_EQ(E_FAIL, video.feed->DeliverBuffer(nullptr));
    auto stopped = video.Frame(1, 0);
    EXPECT_EQ(VFW_E_WRONG_STATE, video.feed->DeliverBuffer(&stopped));
    EXPECT_TRUE(IsFreed(stopped.Buffer));

    ASSERT_EQ(S_OK, video.graph.Run());
    auto empty = video.Frame(1, 0, 0);
    EXPECT_EQ(E_FAIL, video.feed->DeliverBuffer(&empty));
    EXPECT_FALSE(IsFreed(empty.Buffer)) << "an empty record is not touched";
    video.feed->FreeBuffer(empty.Buffer);
    // A length past the buffer would read beyond the producer's memory.
    auto overlong = video.Frame(1, 0, 16 * 8 * 4 + 1);
    // The buffer is made for 512 bytes and the record claims 513.
    EXPECT_EQ(E_FAIL, video.feed->DeliverBuffer(&overlong));
    EXPECT_TRUE(IsFreed(overlong.Buffer));
    EXPECT_TRUE(video.graph.Seen().empty());
}

TEST_F(Filters, AFrameBeyondFourWaitingFailsAfterTwoSecondsAndClearsTheReadyEvent) {
    VideoFeedGraph video(MEDIASUBTYPE_RGB32, Format(16, 8, 25, 1));
    // Manual reset, so that looking at the event with Wait(0) doesn't change it.
    win::Event ready(win::Event::Mode::ManualReset);
    ready.Set();
    video.feed->SetOption(ready.Get());
    ASSERT_EQ(S_OK, video.graph.Run());
    // Set before the first delivery, so the worker is certain to get stuck on the first frame and
    // the count of waiting frames is exact.
    video.graph.HoldDelivery(true);
    std::vector<SinkBufferStruct> frames;
    for (int i = 0; i < 6; ++i) frames.push_back(video.Frame(static_cast<uint8_t>(i), i * 40000));
    // The worker takes the first and blocks in delivery; four more wait.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(S_OK, video.feed->DeliverBuffer(&frames[i])) << i;
    const int64_t before = win::NowMs();
    EXPECT_EQ(E_FAIL, video.feed->DeliverBuffer(&frames[5]));
    // The wait is two seconds; the limit sits 100 ms lower to allow for coarse clocks.
    EXPECT_GE(win::NowMs() - before, 1900);
    EXPECT_TRUE(IsFreed(frames[5].Buffer));
    EXPECT_FALSE(ready.Wait(0));
    video.graph.HoldDelivery(false);
    EXPECT_TRUE(video.graph.WaitForSamples(5));
    // Once delivery moves again the queue drains, and the feed sets the event to say that frames
    // are welcome.
    EXPECT_TRUE(ready.Wait(0)) << "room again";
    // These five were copied and still belong to the test. The sixth was freed by the feed when it
    // refused it.
    for (int i = 0; i < 5; ++i) video.feed->FreeBuffer(frames[i].Buffer);
}

TEST_F(Filters, DvFramesAreStampedFromTheStartTimesAndWrapTheProducersBuffer) {
    VideoFeedGraph video(MEDIASUBTYPE_dvsd, Format(720, 480, 30000, 1001));
    ASSERT_EQ(S_OK, video.graph.Run());
    // The first value is the start time of the first sample; the second is added to that sample's
    // length.
    video.feed->SetTimes(5000000, 1000000);
    auto first = video.Frame(0xD1, 0, 120000);
    auto second = video.Frame(0xD2, 33367, 120000);
    ASSERT_EQ(S_OK, video.feed->DeliverBuffer(&first));
    ASSERT_EQ(S_OK, video.feed->DeliverBuffer(&second));
    // Two samples seen means that the first has left the callback, while the second may still be
    // inside it. That is why only the first buffer is checked for release below.
    ASSERT_TRUE(video.graph.WaitForSamples(2));
    const auto seen = video.graph.Seen();
    EXPECT_EQ(5000000, seen[0].start);
    // 5,000,000 + 1,000,000 + 333,667 = 6,333,667, where 333,667 is 10,000,000 * 1001 / 30000
    // rounded.
    EXPECT_EQ(5000000 + 1000000 + 333667, seen[0].stop);
    EXPECT_EQ(seen[0].stop, seen[1].start);
    // The second sample's length is held to a range and not an exact value: at least one frame and
    // at most one second.
    EXPECT_GE(seen[1].stop - seen[1].start, 333667);
    EXPECT_LE(seen[1].stop - seen[1].start, 10000000);
    EXPECT_EQ(120000u, seen[1].bytes.size());
    EXPECT_EQ(0xD2, seen[1].bytes[119999]);
    // The samples owned the buffers and freed them once delivered.
    EXPECT_TRUE(IsFreed(first.Buffer));

    // With sound the device graph wants plain consecutive frames.
    video.feed->SetRange(1, 1);
    auto third = video.Frame(0xD3, 66733, 120000);
    ASSERT_EQ(S_OK, video.feed->DeliverBuffer(&third));
    ASSERT_TRUE(video.graph.WaitForSamples(3));
    const auto ranged = video.graph.Seen()[2];
    // No gap is allowed at the switch: the third sample starts where the second stopped and lasts
    // exactly one frame.
    EXPECT_EQ(seen[1].stop, ranged.start);
    EXPECT_EQ(333667, ranged.stop - ranged.start);
}

TEST_F(Filters, ADvFrameLargerThanItsBufferIsRefused) {
    VideoFeedGraph video(MEDIASUBTYPE_dvsd, Format(100, 100, 25, 1));
    ASSERT_EQ(S_OK, video.graph.Run());
    // 40,000 bytes of buffer cannot hold a 144,000-byte DV sample.
    auto frame = video.Frame(1, 0, 1000);
    // The claimed 1,000 bytes would fit the buffer; the refusal comes from the fixed size of a DV
    // sample at this rate.
    EXPECT_EQ(E_FAIL, video.feed->DeliverBuffer(&frame));
    EXPECT_TRUE(IsFreed(frame.Buffer));
}

// A sound feed connected to the recording grabber. Unlike video, no format is set before
// connecting: it goes along with each DeliverSamples call. The block is 19,200 bytes, a tenth of a
// second at 48,000 samples a second and 4 bytes a sample.
class AudioFeedGraph {
public:
    AudioFeedGraph() {
        graph.Add(source.Get(), L"Ondrel Audio");
        grabber = graph.AddGrabber(MEDIATYPE_Audio, MEDIASUBTYPE_PCM);
        EXPECT_EQ(S_OK, graph.ConnectToGrabber(source.Get()));
        format.Channels = 2;
        format.SamplesPerSecond = 48000;
        format.BlockAlign = 4;
    }

    Graph graph;
    ComPtr<IBaseFilter> source = test::CreateFilter(CLSID_KFAudioFilter);
    ComPtr<IAudioFeed> feed = FeedOf<IAudioFeed>(source, IID_IAudioFeed);
    ComPtr<IBaseFilter> grabber;
    AudioFormatStruct format;
    std::vector<uint8_t> block = std::vector<uint8_t>(19200, 0x33);
};

TEST_F(Filters, AudioBlocksAdvanceTheirTimeByTheirLengthFromADiscontinuity) {
    AudioFeedGraph audio;
    EXPECT_EQ(VFW_E_WRONG_STATE, audio.feed->DeliverSamples(&audio.format, 19200, audio.block.data()));
    // The second run shows that a stop resets the feed's media time and its discontinuity mark.
    // Recorded samples are kept across runs, so run 1 reads indexes 2 and 3.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(S_OK, audio.graph.Run());
        audio.feed->SetTimes(0, 0);
        ASSERT_EQ(S_OK, audio.feed->DeliverSamples(&audio.format, 19200, audio.block.data()));
        ASSERT_EQ(S_OK, audio.feed->DeliverSamples(&audio.format, 19200, audio.block.data()));
        ASSERT_TRUE(audio.graph.WaitForSamples(2 * (run + 1)));
        const auto seen = audio.graph.Seen();
        const auto& first = seen[2 * run];
        const auto& second = seen[2 * run + 1];
        EXPECT_EQ(0, first.start);
        // 19,200 bytes / 4 = 4,800 samples; 4,800 / 48,000 = 0.1 s, or 1,000,000 units. Media time
        // counts the samples themselves, hence 4,800 and then 9,600.
        EXPECT_EQ(1000000, first.stop);
        EXPECT_EQ(0, first.mediaStart) << "media time starts again after a stop";
        EXPECT_EQ(4800, first.mediaStop);
        EXPECT_TRUE(first.discontinuity);
        EXPECT_EQ(1000000, second.start);
        EXPECT_EQ(9600, second.mediaStop);
        EXPECT_FALSE(second.discontinuity);
        EXPECT_TRUE(second.syncPoint);
        EXPECT_EQ(audio.block, second.bytes);

        // After the end of the stream, blocks are taken and dropped.
        ASSERT_EQ(S_OK, audio.feed->SetEndOfStream());
        EXPECT_EQ(S_OK, audio.feed->DeliverSamples(&audio.format, 19200, audio.block.data()));
        ASSERT_EQ(S_OK, audio.graph.Stop());
        // Counted after the stop. The third block was accepted with S_OK and yet adds nothing, so
        // the total is 2 after the first run and 4 after the second.
        EXPECT_EQ(2u * (run + 1), audio.graph.Seen().size());
    }
}

TEST_F(Filters, TheAudioFeedRefusesFormatsItCannotTime) {
    AudioFeedGraph audio;
    ASSERT_EQ(S_OK, audio.graph.Run());
    // A block's duration comes from dividing by both values, so a zero in either one leaves it
    // without a length.
    for (auto [rate, align] : {std::pair{0, 4}, std::pair{48000, 0}}) {
        AudioFormatStruct format = audio.format;
        format.SamplesPerSecond = rate;
        format.BlockAlign = align;
        EXPECT_EQ(E_INVALIDARG, audio.feed->DeliverSamples(&format, 19200, audio.block.data()));
    }
    // Tag 2 is ADPCM in a type whose subtype still says PCM, so the pin must look into the format
    // block to refuse it. QueryAccept answers S_FALSE, which is a success code: compare the exact
    // value.
    WAVEFORMATEX adpcm{2, 2, 48000, 192000, 4, 16, 0};
    AM_MEDIA_TYPE type{MEDIATYPE_Audio,
                       MEDIASUBTYPE_PCM,
                       FALSE,
                       FALSE,
                       0,
                       FORMAT_WaveFormatEx,
                       nullptr,
                       sizeof(adpcm),
                       reinterpret_cast<BYTE*>(&adpcm)};
    EXPECT_EQ(S_FALSE, test::Pin(audio.source.Get(), PINDIR_OUTPUT)->QueryAccept(&type));
    // The media type points at this structure, so changing the tag here changes the type passed
    // below.
    adpcm.wFormatTag = WAVE_FORMAT_PCM;
    EXPECT_EQ(S_OK, test::Pin(audio.source.Get(), PINDIR_OUTPUT)->QueryAccept(&type));
}

// A video feed into a dropper, ahead of the grabber; every frame lasts 333,667.
class DropperGraph {
public:
    DropperGraph(int count, int mode) {
        graph.Add(source.Get(), L"Ondrel Video");
        graph.Add(dropper.Get(), L"Video Samples Dropper");
        EXPECT_EQ(S_OK, feed->SetFormat(&format));
        // Makes the feed stamp plain consecutive frames, so the dropper's changes to the times can
        // be worked out exactly.
        feed->SetRange(1, 1);
        FeedOf<IFrameDropper>(dropper, IID_IFrameDropper)->SetDropCount(count, mode);
        grabber = graph.AddGrabber(MEDIATYPE_Video, MEDIASUBTYPE_RGB32);
        EXPECT_EQ(S_OK, graph.Connect(source.Get(), dropper.Get(), &MEDIASUBTYPE_RGB32));
        // No subtype is needed here because the grabber itself takes nothing but RGB32.
        EXPECT_EQ(S_OK, graph.ConnectToGrabber(dropper.Get()));
    }
    // Frames are filled with 1, 2, 3 and so on, so the first byte of a sample tells which frame it
    // was. The ASSERT leaves just this function; the calling test goes on and fails later on its
    // sample count.
    void Feed(int frames) {
        for (int i = 0; i < frames; ++i) {
            auto frame = Frame(feed.Get(), format, static_cast<uint8_t>(i + 1), i * 33367);
            ASSERT_EQ(S_OK, feed->DeliverBuffer(&frame));
            // RGB32 frames are copied by the time DeliverBuffer returns, so the buffer can go at
            // once.
            feed->FreeBuffer(frame.Buffer);
        }
    }

    ImageFormatStruct format = Format(16, 8, 30000, 1001);
    Graph graph;
    ComPtr<IBaseFilter> source = test::CreateFilter(CLSID_KFVideoFilter);
    ComPtr<IVideoFeed> feed = FeedOf<IVideoFeed>(source, IID_IVideoFeed);
    ComPtr<IBaseFilter> dropper = test::CreateFilter(CLSID_FrameDropperFilter);
    ComPtr<IBaseFilter> grabber;
};

TEST_F(Filters, TheDropperDropsTheFirstFrames) {
    DropperGraph dropping(3, DropMode::kDrop);
    ASSERT_EQ(S_OK, dropping.graph.Run());
    dropping.Feed(5);
    ASSERT_TRUE(dropping.graph.WaitForSamples(2));
    // Leaves time for a frame that should have been dropped to turn up before the exact count is
    // taken.
    Sleep(50);
    const auto seen = dropping.graph.Seen();
    ASSERT_EQ(2u, seen.size());
    // Frames 1 to 3 are gone, so the first to arrive is number 4, starting at 3 * 333,667 =
    // 1,001,001.
    EXPECT_EQ(4, seen[0].bytes[0]);
    EXPECT_EQ(3 * 333667, seen[0].start) << "with the times it came with";
}

TEST_F(Filters, TheDropperRetimesTheFirstFramesToZeroAndMovesTheRestBack) {
    DropperGraph retiming(2, DropMode::kRetime);
    // The count is set once, in the constructor, yet the second run must retime two frames again.
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(S_OK, retiming.graph.Run());
        retiming.Feed(4);
        ASSERT_TRUE(retiming.graph.WaitForSamples(4 * (run + 1)));
        const auto all = retiming.graph.Seen();
        // Cuts out this run's four samples, since the record still holds those of the earlier run.
        const std::vector<test::SeenSample> seen(all.begin() + 4 * run, all.end());
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(0, seen[i].start);
            EXPECT_EQ(0, seen[i].stop);
            EXPECT_FALSE(seen[i].syncPoint);
            EXPECT_TRUE(seen[i].discontinuity);
        }
        // Two retimed frames make a shift of 2 * 333,667 = 667,334. The third frame came in at
        // 667,334 and leaves at 0; the fourth moves from 1,001,001 to 333,667.
        EXPECT_EQ(0, seen[2].start) << "667,334 earlier, from a fresh shift each run";
        EXPECT_EQ(333667, seen[2].stop);
        EXPECT_TRUE(seen[2].syncPoint && seen[2].discontinuity);
        EXPECT_EQ(333667, seen[3].start);
        EXPECT_FALSE(seen[3].discontinuity);
        ASSERT_EQ(S_OK, retiming.graph.Stop());
    }
}

TEST_F(Filters, TheDropperPassesEverythingWithoutACountAndRefusesSound) {
    DropperGraph passing(0, DropMode::kDrop);
    ASSERT_EQ(S_OK, passing.graph.Run());
    passing.Feed(3);
    ASSERT_TRUE(passing.graph.WaitForSamples(3));
    EXPECT_EQ(2 * 333667, passing.graph.Seen()[2].start);

    Graph graph;
    const auto audio = test::CreateFilter(CLSID_KFAudioFilter);
    const auto dropper = test::CreateFilter(CLSID_FrameDropperFilter);
    graph.Add(audio.Get(), L"Ondrel Audio");
    graph.Add(dropper.Get(), L"Dropper");
    EXPECT_EQ(VFW_E_INVALID_MEDIA_TYPE, graph.Connect(audio.Get(), dropper.Get()));
}

// A video feed, the DV grabber under test and a null renderer. No recording grabber is added, so
// nothing shows up in this graph's Seen; tests look at the target record and at a second, device
// graph. Connecting is a separate step because some settings are accepted only before it.
class GrabberGraph {
public:
    explicit GrabberGraph(const ImageFormatStruct& encoded = Format(720, 480, 30000, 1001))
        : format(encoded) {
        // Just the major type is given and the rest is zero. Sound is refused on account of this
        // when a test tries to connect it.
        AM_MEDIA_TYPE video{MEDIATYPE_Video};
        EXPECT_EQ(S_OK, control->SetAcceptedType(&video));
        graph.Add(source.Get(), L"Ondrel Video: to Encode");
        graph.Add(grabber.Get(), L"our DV Grabber");
        graph.Add(renderer.Get(), L"NULL Renderer");
        EXPECT_EQ(S_OK, feed->SetFormat(&format));
    }
    void Connect() {
        ASSERT_EQ(S_OK, graph.Connect(source.Get(), grabber.Get(), &MEDIASUBTYPE_dvsd));
        ASSERT_EQ(S_OK, graph.Connect(grabber.Get(), renderer.Get()));
    }

    ImageFormatStruct format;
    Graph graph;
    ComPtr<IBaseFilter> source = test::CreateFilter(CLSID_KFVideoFilter);
    ComPtr<IVideoFeed> feed = FeedOf<IVideoFeed>(source, IID_IVideoFeed);
    ComPtr<IBaseFilter> grabber = test::CreateFilter(CLSID_DVGrabber);
    ComPtr<IDVGrabber> control = FeedOf<IDVGrabber>(grabber, IID_IDVGrabber);
    // The same class id as kNullRenderer in graph.cpp, which is local to that file; keep the two
    // equal.
    ComPtr<IBaseFilter> renderer =
        test::CreateFilter({0xC1F400A4, 0x3F08, 0x11D3, {0x9F, 0x0B, 0x00, 0x60, 0x08, 0x03, 0x9E, 0x37}});
};

TEST_F(Filters, TheGrabberCopiesEachFrameIntoTheTargetAndHandsItToTheDevice) {
    GrabberGraph tap;
    tap.Connect();
    ASSERT_EQ(S_OK, tap.graph.Run());
    test::DeviceFeedGraph device;
    win::Event done(win::Event::Mode::ManualReset);
    // SetTarget takes the address of the handle, so it needs a variable of its own.
    HANDLE event = done.Get();
    SinkBufferStruct record = device.EmptyFrame();
    record.Format = tap.format;
    // 37 bytes are the 36 characters of the id and the terminator.
    std::memcpy(record.Format.Guid, "575CE120-C7B3-11d0-AA07-000094753D70", 37);
    // A fill that none of the frames uses, so a write into the buffer before a target is set would
    // show.
    std::memset(record.Buffer, 0xEE, record.BufferSize);

    // Before a target is named, frames go nowhere.
    auto early = Frame(tap.feed.Get(), tap.format, 0x11, 0, 120000);
    ASSERT_EQ(S_OK, tap.feed->DeliverBuffer(&early));
    Sleep(100);
    EXPECT_TRUE(device.graph.Seen().empty());
    EXPECT_EQ(0xEE, static_cast<uint8_t*>(record.Buffer)[0]);

    // The grabber gets the address of record and writes into it from its own thread. The record
    // has to outlive the target, and the test reads it only after the event is set.
    ASSERT_EQ(S_OK, tap.control->SetTarget(device.feed.Get(), &record, &event));
    auto frame = Frame(tap.feed.Get(), tap.format, 0x7C, 33367, 120000);
    ASSERT_EQ(S_OK, tap.feed->DeliverBuffer(&frame));
    ASSERT_TRUE(done.Wait(5000));
    EXPECT_EQ(120000, record.Format.ImageSize);
    // Compares 36 characters and leaves out the terminator, which the next check covers.
    EXPECT_EQ(0, std::memcmp(reinterpret_cast<const char*>(&record) + 20, kDvFormatGuid, 36));
    EXPECT_EQ('\0', record.Format.Guid[36]) << "the terminator stays where it was";
    EXPECT_EQ(1, record.Format.ExtraSize);
    ASSERT_TRUE(device.graph.WaitForSamples(1));
    EXPECT_EQ(std::vector<uint8_t>(120000, 0x7C), device.graph.Seen()[0].bytes);

    // A frame the device feed refuses is marked empty.
    ASSERT_EQ(S_OK, device.graph.Stop());
    // The first buffer went to the device feed with its DV frame, which frees it after delivery,
    // so the record needs a fresh one.
    record.Buffer = device.EmptyFrame().Buffer;
    // The event is manual reset and still set from the first frame; without this the next wait
    // would return at once.
    done.Reset();
    auto refused = Frame(tap.feed.Get(), tap.format, 0x7D, 66733, 120000);
    ASSERT_EQ(S_OK, tap.feed->DeliverBuffer(&refused));
    ASSERT_TRUE(done.Wait(5000));
    EXPECT_EQ(0, record.Format.ImageSize);
}

TEST_F(Filters, TheGrabberCopiesNoMoreThanItsTargetHolds) {
    GrabberGraph tap(Format(720, 576, 25, 1));
    tap.Connect();
    ASSERT_EQ(S_OK, tap.graph.Run());
    test::DeviceFeedGraph device;
    win::Event done(win::Event::Mode::ManualReset);
    HANDLE event = done.Get();
    // A PAL frame of 144,000 bytes into a target that holds an NTSC one.
    SinkBufferStruct record = device.EmptyFrame();
    record.Format = Format(720, 480, 30000, 1001);
    std::memcpy(record.Format.Guid, "575CE120-C7B3-11d0-AA07-000094753D70", 37);
    // Sets the limit under test by hand: the copy must stop at BufferSize, so the last 24,000 of
    // the frame's 144,000 bytes are left out.
    record.BufferSize = 120000;
    ASSERT_EQ(S_OK, tap.control->SetTarget(device.feed.Get(), &record, &event));
    auto frame = Frame(tap.feed.Get(), tap.format, 0x7E, 0, 144000);
    ASSERT_EQ(S_OK, tap.feed->DeliverBuffer(&frame));
    ASSERT_TRUE(done.Wait(5000));
    EXPECT_EQ(120000, record.Format.ImageSize);
    ASSERT_TRUE(device.graph.WaitForSamples(1));
    EXPECT_EQ(std::vector<uint8_t>(120000, 0x7E), device.graph.Seen()[0].bytes);
}

// Once SetTarget(nullptr) returns, the caller may destroy the record, so the call has to block
// while the grabber still uses it. The full device queue keeps the grabber inside its delivery
// long enough to see that.
TEST_F(Filters, WithdrawingTheGrabbersTargetWaitsForTheFrameOnItsWayToTheDevice) {
    GrabberGraph tap;
    tap.Connect();
    ASSERT_EQ(S_OK, tap.graph.Run());
    test::DeviceFeedGraph device;
    // The device's worker blocks in delivery with the first of these, and the rest fill its queue.
    device.graph.HoldDelivery(true);
    for (int i = 0; i < 5; ++i) {
        SinkBufferStruct waiting = device.EmptyFrame();
        waiting.Format = tap.format;
        waiting.Format.ImageSize = 120000;
        ASSERT_EQ(S_OK, device.feed->DeliverBuffer(&waiting)) << i;
    }
    win::Event done(win::Event::Mode::ManualReset);
    HANDLE event = done.Get();
    SinkBufferStruct record = device.EmptyFrame();
    record.Format = tap.format;
    // Starts at zero so that the change to 120,000 marks the moment the frame has been copied.
    record.Format.ImageSize = 0;
    ASSERT_EQ(S_OK, tap.control->SetTarget(device.feed.Get(), &record, &event));
    auto frame = Frame(tap.feed.Get(), tap.format, 0x7C, 33367, 120000);
    ASSERT_EQ(S_OK, tap.feed->DeliverBuffer(&frame));
    // Copied, and waiting for room at the device.
    const auto* size = static_cast<volatile int32_t*>(&record.Format.ImageSize);
    ASSERT_TRUE(test::WaitUntil([&] { return *size == 120000; }, 5000));

    ASSERT_EQ(S_OK, tap.control->SetTarget(nullptr, nullptr, nullptr));
    // A wait of zero gives no extra time: the event must already be set when SetTarget returns.
    EXPECT_TRUE(done.Wait(0)) << "the grabber was done with the record before the withdrawal returned";
    EXPECT_EQ(0, record.Format.ImageSize) << "the full device refused it";
    // Lifted only after the checks, since room at the device would have let the frame through
    // instead of being refused.
    device.graph.HoldDelivery(false);
}

TEST_F(Filters, TheGrabberAcceptsItsTypeAndADeliveryBufferOnlyBeforeConnecting) {
    // Declared ahead of the graph, so it is destroyed after it.
    std::vector<BYTE> buffer(120000);
    GrabberGraph tap;
    // The properties are buffer count, size, alignment and prefix. A count of 2 is refused, as the
    // caller supplies a single block.
    EXPECT_EQ(E_INVALIDARG, tap.control->SetDeliveryBuffer({2, 120000, 1, 0}, buffer.data()));
    EXPECT_EQ(E_POINTER, tap.control->SetDeliveryBuffer({1, 120000, 1, 0}, nullptr));
    EXPECT_EQ(S_OK, tap.control->SetDeliveryBuffer({1, 120000, 1, 0}, buffer.data()));

    const auto audio = test::CreateFilter(CLSID_KFAudioFilter);
    tap.graph.Add(audio.Get(), L"Ondrel Audio");
    EXPECT_EQ(VFW_E_INVALID_MEDIA_TYPE, tap.graph.Connect(audio.Get(), tap.grabber.Get()));
    ASSERT_EQ(S_OK, tap.graph.Connect(tap.source.Get(), tap.grabber.Get(), &MEDIASUBTYPE_dvsd));
    // The same call that succeeded above fails now that the input pin is connected.
    EXPECT_EQ(E_INVALIDARG, tap.control->SetDeliveryBuffer({1, 120000, 1, 0}, buffer.data()));
}

}  // namespace
