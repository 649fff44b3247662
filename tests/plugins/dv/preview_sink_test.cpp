/*
 * Drives the preview sink from opening to stop and checks what reaches the screen, when it does,
 * and how shown and dropped frames are counted. A fixture pairs a real popup window with an
 * in-memory display that records frames. A test opens a sink on them, fills its buffers with
 * two-colour or grey patterns, queues and starts the run, then reads window pixels or recorded
 * memory. Frames go out while the test thread waits, so blits are counted in an atomic, and
 * stopping the sink makes sure that the frame being shown is finished. The plain tests at the end
 * check overlay placement, the display table, the buffer count and stride formats without the
 * fixture.
 */
#include "plugins/dv/dvoutput/preview_sink.h"

#include <cstring>

#include "callback/texts/video_output.h"
#include "libs/win/gdi.h"
#include "pluginhost/include/format_catalogue.h"
#include "plugins/dv/dvoutput/display_table.h"
#include "plugins/dv/dvoutput/overlay_display.h"
#include "plugins/dv/dvoutput/stride_formats.h"
#include "tests/fakes/memory_display.h"
#include "tests/support/compare.h"
#include "tests/support/messages.h"

namespace dv {
namespace {

using namespace FormatId;
using media::Bytes;

constexpr int kWidth = 640;
constexpr int kHeight = 48;
// One hour in microseconds: a frame with this time stays queued for as long as a test runs, unless
// something else removes it.
constexpr int64_t kFarFutureUs = 3'600'000'000;
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);
// The bytes run blue, green, red, alpha, so red has its 255 in the third place.
const Bytes kRedRgba = {0, 0, 255, 0}, kBlueRgba = {255, 0, 0, 0};
// The bytes run Y, U, Y, V and cover two pixels: red is Y 81, U 90, V 240.
const Bytes kRedYuy2 = {81, 90, 81, 240}, kBlueYuy2 = {41, 240, 41, 110};

class PreviewSink : public testing::Test {
protected:
    // Can be called repeatedly within a test, each time with a fresh sink. It overwrites the
    // method in the settings, so callers fill in just the other ones. It returns void because
    // gtest's ASSERT macros need that; a failed ASSERT leaves this method but not the calling
    // test.
    void Open(DisplayMethod method, std::vector<const char*> guids = {kYuy2}, SinkSettings settings = {}) {
        // The old sink goes first, so that two sinks never share the window and the display.
        sink.reset();
        settings.method = method;
        // The settings are attached to a copy, so program stays plain for ProgramFormat and for
        // the next Open.
        OwnedImageFormat output = program;
        AttachSettings(output, settings);
        std::vector<ImageFormatStruct> formats;
        for (const char* guid : guids) formats.push_back(MakeImageFormat(guid, kWidth, kHeight));
        WritingFileInfoStruct offered{.ImageFormats = formats.data(),
                                      .ImageFormatCount = int(formats.size())};
        // OutputFormat and OfferedFormats point to locals and are valid only until this method
        // returns. Later code may still read ReadyEvent from the request.
        request = {.OutputFormat = &output,
                   .ProgramFormat = &program,
                   .Window = window.Get(),
                   .OfferedFormats = &offered};
        sink = CDDrawSink::Open(request, display.Opener());
        ASSERT_TRUE(sink && sink->GetSinkInfo(info));
        // Tests index shown from 0, so nothing recorded before this point may remain in it.
        display.shown.clear();
    }

    // The first half of the memory is filled with one pattern, the second with the other.
    bool Add(const char* guid, const Bytes& first, const Bytes& second, int64_t timeUs, uint32_t flags = 0,
             uint32_t imageFlags = ImageFlag::kProgressive) {
        SinkBufferStruct frame{
            .Flags = flags, .Format = MakeImageFormat(guid, kWidth, kHeight, imageFlags), .TimeUs = timeUs};
        frame.Format.Rate = 25;
        frame.Format.Scale = 1;
        // False means that no buffer was handed out, which the stop test uses to tell when the
        // sink is full.
        if (!sink->SinkGetEmptyBuffer(frame)) return false;
        // The size is read after the call because the sink may rewrite the format, for example to
        // a smaller picture.
        const int size = frame.Format.ImageSize;
        for (int at = 0; at < size; ++at) {
            const Bytes& pattern = at < size / 2 ? first : second;
            // The pattern is counted from the start of the buffer, not of the row, so its length
            // must divide the row length or the colours would skew from row to row. A 640 pixel
            // RGB24 row has 1920 bytes, which 3 divides.
            static_cast<uint8_t*>(frame.Buffer)[at] = pattern[at % pattern.size()];
        }
        return sink->SinkAddFullBuffer(frame);
    }

    // With both chroma values at 128 the frame is grey, and its first byte is the luma. That makes
    // the luma a tag by which a shown frame is recognised; 99 marks frames that must not appear.
    bool AddGrey(uint8_t luma, int64_t timeUs, uint32_t flags = 0) {
        return Add(kYuy2, {luma, 128}, {luma, 128}, timeUs, flags);
    }
    // The order matters: StartSink fails when nothing was queued by QueueSink.
    bool Start() { return sink->QueueSink() && sink->StartSink(); }
    // A zero timeout polls the event without blocking. The stop test expects it to be signalled
    // when buffers are free and not when all are handed out.
    bool IsReady() const { return WaitForSingleObject(request.ReadyEvent, 0) == WAIT_OBJECT_0; }

    // The 48 frame rows fill 96 window rows, so window rows 20 and 76 show frame rows 10 and 38,
    // well away from the border between the halves at 24. Three of the four COLORREF bytes are
    // compared, with a tolerance of 3 for colour conversion.
    bool WindowShows(COLORREF upper, COLORREF lower) const {
        const win::ClientDc dc(window.Get());
        const auto shows = [&](int y, COLORREF wanted) {
            const COLORREF found = GetPixel(dc, 50, y);
            return test::Near(media::AsBytes(&found, 3), media::AsBytes(&wanted, 3), 3);
        };
        return shows(20, upper) && shows(76, lower);
    }

    // The count runs on over the whole test; neither a stop nor a new Open resets it, so callers
    // pass totals.
    void WaitForBlits(int count) {
        ASSERT_TRUE(test::WaitUntil([&] { return blits >= count; }));
    }

    void CountBlits() {
        display.onBlit = [this] { ++blits; };
    }

    // Gives the luma tags of the recorded frames in order, provided that the surface is one that
    // starts with luma, such as YUY2.
    Bytes FirstBytesShown() const {
        Bytes bytes;
        for (const auto& shown : display.shown) bytes.push_back(shown.memory[0]);
        return bytes;
    }

    // A popup without a border has a client area equal to its window, so pictures land on screen
    // at 100 to 228 across and 200 to 296 down. Fitting a 640 by 48 frame in there takes shrinking
    // in width and stretching in height.
    win::OwnedWindow window{CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 100, 200, 128, 96, nullptr,
                                          nullptr, nullptr, nullptr)};
    ImageFormatStruct program = MakeImageFormat(kRgba, kWidth, kHeight);
    test::MemoryDisplay display;
    std::atomic<int> blits = 0;
    OpenSinkStruct request;
    SinkInfoStruct info;
    // Declared last and so destroyed first, while the window and the display it draws on still
    // exist.
    std::unique_ptr<CDDrawSink> sink;
};

// RGB rows are stored from the bottom up, so the half that comes first in memory appears below;
// YUY2 runs from the top down. In the stacked case each half of the memory is a field, and showing
// the first one alone makes the whole window red. The window is checked straight after Start,
// which must therefore have drawn the first frame by the time it returns.
TEST_F(PreviewSink, GdiShowsEachFormatUprightAndOneOfStackedFields) {
    Open(DisplayMethod::Gdi);
    const struct {
        const char* guid;
        Bytes first, second;
        uint32_t imageFlags;
        COLORREF upper, lower;
    } cases[] = {
        {kRgba, kRedRgba, kBlueRgba, ImageFlag::kProgressive, kBlue, kRed},
        {kYuy2, kRedYuy2, kBlueYuy2, ImageFlag::kProgressive, kRed, kBlue},
        {kRgb24Stride, {0, 0, 255}, {255, 0, 0}, ImageFlag::kProgressive, kBlue, kRed},
        {kYuy2, kRedYuy2, kBlueYuy2, ImageFlag::kStacked, kRed, kRed},
    };
    for (const auto& each : cases) {
        ASSERT_TRUE(Add(each.guid, each.first, each.second, 0, 0, each.imageFlags) && Start());
        EXPECT_TRUE(WindowShows(each.upper, each.lower)) << each.guid << " " << each.imageFlags;
        sink->StopSink();
    }
}

TEST_F(PreviewSink, ShowsFramesInTheOrderOfTheirTimesAndNoneEarly) {
    Open(DisplayMethod::Blit);
    CountBlits();
    EXPECT_FALSE(sink->QueueSink()) << "nothing is queued";
    EXPECT_FALSE(sink->StartSink());
    // Added out of order on purpose: the tags must come out as 10, 20, 30, and the frame flagged
    // as dropped must not come out at all.
    ASSERT_TRUE(AddGrey(30, 300'000) && AddGrey(10, 0) && AddGrey(99, 5, SinkBufferFlag::kDrop) &&
                AddGrey(20, 100'000));
    // Taken before the start, so the third blit, due 300,000 microseconds into the run, cannot
    // come sooner than that after it.
    const int64_t startUs = win::NowUs();
    ASSERT_TRUE(Start());
    EXPECT_FALSE(sink->QueueSink());
    WaitForBlits(3);
    EXPECT_GE(win::NowUs() - startUs, 300'000);

    // What waits gives way to a frame that is to be shown at once, and the next run knows no old time.
    ASSERT_TRUE(AddGrey(99, kFarFutureUs) && AddGrey(40, 0, SinkBufferFlag::kShowAtOnce));
    WaitForBlits(4);
    // The stop discards the waiting 99, and the frame at time 0 must then be accepted although the
    // last run had passed that time.
    ASSERT_TRUE(AddGrey(99, kFarFutureUs) && sink->StopSink() && AddGrey(50, 0) && Start() && AddGrey(60, 1));
    WaitForBlits(6);
    sink->StopSink();
    EXPECT_EQ(FirstBytesShown(), (Bytes{10, 20, 30, 40, 50, 60}));
}

TEST_F(PreviewSink, CountsEachFrameShownOnceAndEachFreedUnshownAsDropped) {
    for (const DisplayMethod method : {DisplayMethod::Gdi, DisplayMethod::Blit}) {
        SCOPED_TRACE(static_cast<int>(method));
        Open(method);
        // CountedFrames carries on across sinks, so the test compares differences, while Counted
        // starts at zero with each new sink.
        const FrameCounts before = CountedFrames();
        const auto presented = [&](int64_t count) {
            return test::WaitUntil([&] { return sink->Counted().presented >= count; });
        };
        ASSERT_TRUE(AddGrey(10, 0) && Start() && AddGrey(20, 1));
        ASSERT_TRUE(presented(2));
        // Late for the producer, then replaced by a frame to show at once, then still waiting at the stop.
        ASSERT_TRUE(AddGrey(99, 5, SinkBufferFlag::kDrop));
        ASSERT_TRUE(AddGrey(99, kFarFutureUs) && AddGrey(40, 0, SinkBufferFlag::kShowAtOnce));
        ASSERT_TRUE(presented(3));
        ASSERT_TRUE(AddGrey(99, kFarFutureUs) && sink->StopSink());

        const FrameCounts counted = sink->Counted();
        EXPECT_EQ(counted.presented, 3);
        EXPECT_EQ(counted.dropped, 3);
        const FrameCounts after = CountedFrames();
        EXPECT_EQ(after.presented - before.presented, 3);
        EXPECT_EQ(after.dropped - before.dropped, 3);
        // Only the blit run goes through the recording display; GDI draws straight into the
        // window.
        if (method == DisplayMethod::Blit) {
            EXPECT_EQ(FirstBytesShown(), (Bytes{10, 20, 40}));
        }
    }
}

// Each display prepares the next frame as soon as it has shown one, so at the stop it holds one that is due
// later. The overlay's window shows it when the overlay goes.
TEST_F(PreviewSink, CountsTheFrameItsDisplayHoldsAtTheStopAndOneItFailsToDraw) {
    // The wanted pairs are presented and dropped. The frame at time 0 is shown and the one an hour
    // away is dropped, giving 1 and 1; the overlay leaves the second one in the window, giving 2
    // and 0; a display that refuses blits loses both.
    const struct {
        DisplayMethod method;
        bool refusesBlits;
        FrameCounts wanted;
    } cases[] = {
        {DisplayMethod::Gdi, false, {1, 1}},
        {DisplayMethod::Blit, false, {1, 1}},
        {DisplayMethod::Overlay, false, {2, 0}},
        {DisplayMethod::Blit, true, {0, 2}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(each.method) << " " << each.refusesBlits);
        Open(each.method);
        display.refusesBlits = each.refusesBlits;
        const FrameCounts before = CountedFrames();
        ASSERT_TRUE(AddGrey(10, 0) && AddGrey(20, kFarFutureUs) && Start());
        ASSERT_TRUE(sink->StopSink());

        const FrameCounts counted = sink->Counted(), after = CountedFrames();
        EXPECT_EQ(counted.presented, each.wanted.presented);
        EXPECT_EQ(counted.dropped, each.wanted.dropped);
        EXPECT_EQ(after.presented - before.presented, each.wanted.presented);
        EXPECT_EQ(after.dropped - before.dropped, each.wanted.dropped);
    }
}

TEST_F(PreviewSink, StopWaitsOutTheFrameBeingShownAndFreesEveryBuffer) {
    Open(DisplayMethod::Blit);
    ASSERT_TRUE(AddGrey(10, 0) && Start());
    std::atomic<bool> finished = false;
    // Installed after the first frame, so blit 1 is the frame tagged 20. The hook refers to a
    // local variable, so the sink must be stopped before the test body ends.
    display.onBlit = [&] {
        ++blits;
        Sleep(200);
        finished = true;
    };
    ASSERT_TRUE(AddGrey(20, 1));
    WaitForBlits(1);
    // Takes up all the free buffers while the hook still sleeps, so the stop has both a frame in
    // progress and a full queue to clear.
    while (AddGrey(30, kFarFutureUs)) {
    }
    sink->StopSink();
    EXPECT_TRUE(finished && IsReady());

    std::set<uintptr_t> buffers;
    // Buffers are taken and not given back, so the loop ends when the pool is empty. The set would
    // come out smaller than 15 if a buffer had been handed out twice.
    for (SinkBufferStruct frame{.Format = program}; sink->SinkGetEmptyBuffer(frame);) {
        buffers.insert(reinterpret_cast<uintptr_t>(frame.Buffer));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(frame.Buffer) % 512, 0u);
    }
    EXPECT_EQ(buffers.size(), 15u);
    EXPECT_FALSE(IsReady());
}

TEST_F(PreviewSink, RefusesWhatItsBuffersCannotHold) {
    Open(DisplayMethod::Gdi);
    SinkBufferStruct deep{.Format = MakeImageFormat(kRgba64, kWidth, kHeight)};
    EXPECT_FALSE(sink->SinkGetEmptyBuffer(deep));
    EXPECT_FALSE(sink->SinkAddFullBuffer(deep)) << "it was never handed out";

    SinkBufferStruct large{
        .Format = MakeImageFormat(kYuy2Stride, 2 * kWidth, 2 * kHeight, ImageFlag::kInterleaved)};
    // Copied before the call, which rewrites large to the size the sink can offer.
    SinkBufferStruct exact = large;
    ASSERT_TRUE(sink->SinkGetEmptyBuffer(large));
    // The 1280 pixel request comes back 640 wide as a single field, with a pitch of 1280 because
    // YUY2 takes two bytes per pixel.
    EXPECT_EQ(
        std::tuple(large.Format.Width, large.Format.Pitch, large.Format.Flags & ImageFlag::kFieldLayouts),
        std::tuple(kWidth, 2 * kWidth, ImageFlag::kSingleField));
    large.Format.Height *= 2;
    EXPECT_FALSE(sink->SinkAddFullBuffer(large)) << "it has grown since";

    const test::Messages messages;
    // With this flag the sink may not scale the request down, so the same format is now refused,
    // with one message.
    exact.Flags = SinkBufferFlag::kExactSize;
    EXPECT_FALSE(sink->SinkGetEmptyBuffer(exact));
    EXPECT_EQ(messages.Count(Text::NotEnoughVideoMemory), 1);
}

TEST_F(PreviewSink, ChoosesASurfaceOrFallsBackToGdi) {
    using enum SurfaceKind;
    using enum DisplayMethod;
    const char* const gdi = kRgb24Stride;
    // Shrinking is needed in every surface case, and mirroring for RGB, whose rows run from the
    // bottom up. In case 4, counted from 0 as in the failure text, Blit does not move on to the
    // second offered format, whereas in case 6 the overlay does and takes YUY2 when RGB cannot be
    // mirrored.
    const struct {
        DisplayMethod method;
        std::vector<const char*> offered;
        std::set<SurfaceKind> kinds;
        bool shrinks, mirrors;
        const char* preferred;
    } cases[] = {
        {Blit, {kYuy2}, {Uyvy, Rgb32}, true, true, kUyvyStride},
        {Blit, {kRgba}, {Yuy2, Rgb16}, true, true, kRgb16Stride},
        {Blit, {kYuy2}, {Yuy2}, false, true, gdi},
        {Blit, {kRgba}, {Rgb32}, true, false, gdi},
        {Blit, {kYuy2, kRgba}, {Rgb32}, true, true, gdi},
        {Overlay, {kRgba, kYuy2}, {Rgb32, Yuy2}, true, true, kRgbaStride},
        {Overlay, {kRgba, kYuy2}, {Rgb32, Yuy2}, true, false, kYuy2Stride},
        {Overlay, {kYuy2}, {Yv12, Rgb32}, true, true, gdi},
        {Overlay, {kYuy2}, {Yuy2}, false, true, gdi},
    };
    for (const auto& each : cases) {
        display.kinds = each.kinds;
        // One pair of flags serves blits and the other overlays; both get the same values here.
        display.capabilities = {each.shrinks, each.mirrors, each.shrinks, each.mirrors};
        Open(each.method, each.offered);
        EXPECT_STREQ(info.ImageFormats[0].Guid, each.preferred) << "case " << &each - cases;
    }
    // The last case fell back to GDI, so this frame shows that the fallback also draws.
    ASSERT_TRUE(Add(kRgba, kRedRgba, kBlueRgba, 0) && Start());
    EXPECT_TRUE(WindowShows(kBlue, kRed));
}

// Wine's DirectDraw deadlocks the window code, and setting it up costs every start a share of a second.
TEST_F(PreviewSink, UnderWineDrawsWithGdiAndNeverSetsUpDirectDraw) {
    for (const DisplayMethod method : {DisplayMethod::Blit, DisplayMethod::Overlay}) {
        SinkSettings settings{.method = method};
        OwnedImageFormat output = program;
        AttachSettings(output, settings);
        ImageFormatStruct offered = MakeImageFormat(kYuy2, kWidth, kHeight);
        WritingFileInfoStruct offers{.ImageFormats = &offered, .ImageFormatCount = 1};
        OpenSinkStruct listed{.OutputFormat = &output,
                              .ProgramFormat = &program,
                              .Window = window.Get(),
                              .OfferedFormats = &offers};
        const auto gdiSink = CDDrawSink::Open(listed, OpenListedDisplay);
        ASSERT_TRUE(gdiSink && gdiSink->GetSinkInfo(info));
        EXPECT_STREQ(info.ImageFormats[0].Guid, kRgb24Stride);
    }
    // GetModuleHandle finds a module without loading it, so null means that ddraw.dll is not
    // loaded in the process, by this test or an earlier one.
    EXPECT_EQ(GetModuleHandleA("ddraw.dll"), nullptr);
}

TEST_F(PreviewSink, DescribesItself) {
    Open(DisplayMethod::Blit, {kRgba}, {.resolution = ImageFlag::kHalfResolution, .forceRender = true});
    EXPECT_EQ(info.Flags, SinkFlag::kPreview | SinkFlag::kRenderEffectsAhead);
    std::vector<std::string> guids;
    for (const ImageFormatStruct& format : FormatList(info.ImageFormats, info.ImageFormatCount)) {
        guids.push_back(format.Guid);
        EXPECT_TRUE(format.Flags & ImageFlag::kHalfResolution);
    }
    // The order counts: the first entry is the preferred format, and a stride format comes before
    // its plain form.
    EXPECT_EQ(guids, (std::vector<std::string>{kRgbaStride, kRgba, kRgba64, kRgb24Stride, kRgb24,
                                               kRgb16Stride, kRgb16, kYuy2Stride, kYuy2, kUyvyStride, kUyvy,
                                               kYuva, kUyva, kYv12}));
}

TEST_F(PreviewSink, BlitsStackedFieldsOneAfterTheOtherHalfALineApart) {
    display.kinds = {SurfaceKind::Uyvy};
    Open(DisplayMethod::Blit);
    CountBlits();
    ASSERT_TRUE(Add(kYuy2, kRedYuy2, kBlueYuy2, 0, 0, ImageFlag::kStacked) && Start());
    WaitForBlits(2);
    sink->StopSink();
    const auto &first = display.shown.at(0), &second = display.shown.at(1);
    EXPECT_EQ(first.size.cy, kHeight / 2);
    EXPECT_TRUE(test::Near(std::span(first.memory).subspan(first.pitch, 4), Bytes{90, 81, 240, 81}));
    EXPECT_TRUE(test::Near(std::span(second.memory).first(4), Bytes{240, 41, 110, 41}));
    // Each field has 24 lines for 96 pixels, or 4 pixels a line, so half a line is 2 pixels. The
    // second field therefore lies 2 pixels higher, 198 to 296 against 200 to 298.
    EXPECT_EQ(std::tuple(first.destination.top, first.destination.bottom, second.destination.top,
                         second.destination.bottom),
              std::tuple(200, 298, 198, 296));
}

TEST_F(PreviewSink, FillsASixteenBitSurfaceWithSixBitsOfGreen) {
    display.kinds = {SurfaceKind::Rgb16};
    Open(DisplayMethod::Blit, {kRgba});
    ASSERT_TRUE(Add(kRgba, {0, 255, 0, 0}, kRedRgba, 0) && Start() && sink->StopSink());
    // Full green in six bits is 63 shifted left by 5, or 0x07E0, stored low byte first; five bits
    // would give 0x03E0. Finding green at the start also shows that the surface keeps the frame's
    // bottom-up order and leaves the mirroring to the blit.
    EXPECT_TRUE(test::Near(std::span(display.shown.at(0).memory).first(2), Bytes{0xE0, 0x07}));
}

TEST_F(PreviewSink, TheOverlayShrinksToFitVideoMemoryAndLeavesItsLastFrame) {
    // A 640 pixel overlay is now too wide, so the sink has to settle for 320.
    display.widestOverlay = kWidth / 2;
    Open(DisplayMethod::Overlay);
    ASSERT_TRUE(AddGrey(10, 0) && Add(kYuy2, kRedYuy2, kBlueYuy2, kFarFutureUs) && Start());
    EXPECT_TRUE(display.overlayVisible);
    EXPECT_EQ(display.shown.at(0).size.cx, kWidth / 2);
    EXPECT_EQ(FirstBytesShown(), Bytes{10});
    sink->StopSink();
    EXPECT_FALSE(display.overlayVisible);
    // The frame due in an hour was already prepared, and it is what the window shows once the
    // overlay is gone.
    EXPECT_TRUE(WindowShows(kRed, kBlue));
}

TEST(OverlayRects, KeepWithinTheStretchAndTheMonitor) {
    const DriverCapabilities driver{
        .leastOverlayStretch = 500, .mostOverlayStretch = 2000, .monitor = {0, 0, 1000, 800}};
    // Stretch is in thousandths. In the second case 100 pixels for 400 would be 250, below 500, so
    // the width becomes 201 and the picture moves left to fit. In the third, 700 for 300 exceeds
    // 2000, so the height becomes 600. In the last, a client partly off the monitor stays put and
    // is clipped: 100 of its 300 columns are hidden, so the source starts at 400 / 3, rounded up
    // to 134.
    const struct {
        RECT client;
        OverlayPlacement expected;
    } cases[] = {
        {{10, 30, 410, 330}, {{10, 30, 410, 330}, {0, 0, 400, 300}, {10, 30, 410, 330}}},
        {{890, 30, 990, 330}, {{794, 30, 995, 330}, {0, 0, 400, 300}, {794, 30, 995, 330}}},
        {{10, 30, 410, 730}, {{10, 30, 410, 630}, {0, 0, 400, 300}, {10, 30, 410, 630}}},
        {{1200, 30, 1600, 330}, {{4, 20, 404, 320}, {0, 0, 400, 300}, {4, 20, 404, 320}}},
        {{-100, 650, 200, 950}, {{-100, 650, 200, 950}, {134, 0, 400, 150}, {0, 650, 200, 800}}},
    };
    for (const auto& [client, expected] : cases) {
        const OverlayPlacement found = ComputeOverlayRects({400, 300}, client, {4, 20, 4, 4}, driver);
        // Comparing raw memory works as long as OverlayPlacement has no padding between its
        // rectangles.
        EXPECT_EQ(std::memcmp(&found, &expected, sizeof found), 0)
            << "from " << client.left << ", " << client.bottom;
    }
}

TEST(DisplayTable, ListsFourDisplaysAndTestsEachMethod) {
    std::vector<DirectDrawDevice> devices(6, {.driverName = "\\\\.\\Display2"});
    EXPECT_EQ(SelectDisplays(devices).size(), 4u);
    std::vector<DisplayDevice> rows = SelectDisplays({{.driverName = "accelerator"}});
    EXPECT_EQ(rows.at(0).device.description, "Primary Display");

    test::MemoryDisplay display;
    display.capabilities.shrinksOverlays = false;
    TestDisplaySinks(rows, display.Opener());
    EXPECT_TRUE(rows[0].blitWorks && !rows[0].overlayWorks);
    display.capabilities.shrinksOverlays = true;
    TestDisplaySinks(rows, display.Opener());
    EXPECT_TRUE(rows[0].overlayWorks);

    // Ten refreshes in 133,333 microseconds make 75 a second. A time of zero, or one so short that
    // it would mean millions a second, gives 60 instead.
    EXPECT_NEAR(RefreshRateOf(10, 133'333), 75, 0.01);
    EXPECT_EQ(RefreshRateOf(10, 0), 60);
    EXPECT_EQ(RefreshRateOf(10, 3), 60);
}

TEST(FramePool, TakesNoMoreThanMemoryAffords) {
    // These counts amount to one buffer per 2 MiB, held between 1 and the 15 asked for: 32 MiB
    // would allow 16 but gives 15, and 1 MiB still gives 1.
    for (const auto& [mebibytes, count] : {std::pair{32, 15}, {24, 12}, {16, 8}, {1, 1}})
        EXPECT_EQ(AffordableBufferCount(15, uint64_t(mebibytes) << 20), count);
}

TEST(StrideFormats, CarryARowLengthThatIsLongEnough) {
    ImageFormatStruct rgba = MakeImageFormat(kRgba, 720, 576), dv = MakeImageFormat(kDv, 720, 576);
    // A row of 720 RGBA pixels takes 2880 bytes, so 2876 is one pixel short. DV is refused at any
    // such length, and the refused rgba must stay fit for the conversion that follows.
    EXPECT_FALSE(ToStrideFormat(rgba, 2876) || ToStrideFormat(dv, 2880));
    ASSERT_TRUE(ToStrideFormat(rgba, 2880));
    EXPECT_TRUE(rgba.Is(kRgbaStride) && rgba.Pitch == 2880);
    EXPECT_STREQ(rgba.Description, "32 bit RBGA-s");
}

}  // namespace
}  // namespace dv
