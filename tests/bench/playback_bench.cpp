// A minute of layers, played with sound in a window, on the output plug-in's preview sink with its GDI
// display and with its blit display on a stand-in for the display hardware. The recording sink listens in,
// and a recording of the sound server tells what was heard.
#include <algorithm>
#include <set>
#include <string>

#include "libs/media/text.h"
#include "libs/win/sync.h"
#include "plugins/dv/dvoutput/preview_sink.h"
#include "tests/converter/sink_project.h"
#include "tests/fakes/memory_blit_sink.h"
#include "tests/support/bench.h"
#include "tests/support/plugins.h"

namespace corvel {
namespace {

constexpr int kRate = 25;
constexpr int64_t kFrameUs = 1'000'000 / kRate;
constexpr int kFrames = 60 * kRate;
constexpr int kClipFrames = 2 * kRate;
constexpr int kSoundRate = 48000;

// A module that plays the preview sink, and counts what its displays presented.
struct Display {
    std::string suffix;
    HMODULE module;
    int64_t (*blits)() = nullptr;  // the frames that reached the stand-in hardware
};

Display Gdi() {
    return {"", GetModuleHandleA("dvoutput.vxf")};
}

Display BlitStandIn() {
    static const HMODULE module = LoadLibraryA(test::Fake("memory_blit_sink.vxf").c_str());
    return {" on the blit stand-in", module, FIND_EXPORT(module, MemoryBlitCount)};
}

dv::FrameCounts CountedFrames(const Display& display) {
    dv::FrameCounts counts;
    CALL_PLUGIN(display.module, DVOUTPUT_GetFrameCounts, &counts.presented, &counts.dropped);
    return counts;
}

// Notes, every millisecond, when the display last presented a frame and when the recording began, on the
// clock of win::NowUs; so the ends are judged by what was seen and heard, not by what the devices said.
class Witness : win::Pinned {
public:
    Witness(const Display& display, const test::SoundRecorder& listener)
        : presented_(CountedFrames(display).presented), watcher_([this, display, &listener] {
              while (!stopping_) {
                  const int64_t nowUs = win::NowUs();
                  if (const int64_t presented = CountedFrames(display).presented; presented != presented_) {
                      presented_ = presented;
                      lastPresentedUs_ = nowUs;
                  }
                  // What has arrived was heard no later than this; the earliest arrival tells best.
                  recordingStartUs_ =
                      std::min(recordingStartUs_, nowUs - listener.HeardFrames() * 1'000'000 / kSoundRate);
                  Sleep(1);
              }
          }) {}

    // Read these after Stop.
    void Stop() {
        stopping_ = true;
        watcher_.Join();
    }
    int64_t LastPresentedUs() const { return lastPresentedUs_; }
    // When a frame of the recording was heard.
    int64_t HeardUs(size_t frame) const {
        return recordingStartUs_ + static_cast<int64_t>(frame) * 1'000'000 / kSoundRate;
    }

private:
    std::atomic<bool> stopping_ = false;
    int64_t presented_;
    int64_t lastPresentedUs_ = 0;
    int64_t recordingStartUs_ = INT64_MAX;
    win::Thread watcher_;
};

// The first and the one past the last stereo frame of a recording that are not silent.
std::pair<size_t, size_t> SoundingFrames(const std::vector<int16_t>& heard) {
    constexpr int kSilence = 256;
    const auto loud = [](int16_t sample) { return std::abs(sample) > kSilence; };
    const auto first = std::ranges::find_if(heard, loud);
    const auto last = std::ranges::find_if(heard.rbegin(), heard.rend(), loud);
    if (first == heard.end()) return {0, 0};
    return {static_cast<size_t>(first - heard.begin()) / 2, static_cast<size_t>(heard.rend() - last + 1) / 2};
}

class Playback : public SinkProjectTest {
protected:
    void PlaceLayers(int width, int height, int count) {
        SetProjectFormat(width, height, kRate);
        for (int row = 0; row < count; ++row) {
            const std::string name = media::Format("layer%d.avi", row);
            test::Ffmpeg(
                media::Format("-f lavfi -i testsrc2=s=%dx%d:r=%d,hue=h=%d -frames:v %d -c:v rawvideo "
                              "-pix_fmt yuyv422 %s",
                              width, height, kRate, 90 * row, kClipFrames, name.c_str()));
            for (int start = 0; start < kFrames; start += kClipFrames) {
                ItemStruct* const clip = Place(name, row, start, kClipFrames);
                if (row > 0) SetOpacity(clip, 128);
            }
        }
        test::Ffmpeg("-f lavfi -i sine=r=48000 -t 60 -ac 2 sound.wav");
        Place("sound.wav", 0, 0, kFrames);
    }

    // `skipped` is the share of the frames that may not reach the display.
    void PlayAndReport(const std::string& layers, double skipped = 0.01) {
        for (const Display& display : {Gdi(), BlitStandIn()}) PlayAndReport(layers, display, skipped);
    }

    void PlayAndReport(const std::string& layers, const Display& display, double skipped) {
        const std::string name = layers + display.suffix;
        const win::OwnedWindow window(CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 400,
                                                    nullptr, nullptr, nullptr, nullptr));
        // In short blocks, so that when each arrives tells when it was heard.
        test::SoundRecorder listener(10);
        UseRealDevices(window.Get(), display.module);
        const dv::FrameCounts before = CountedFrames(display);
        const int64_t blitsBefore = display.blits ? display.blits() : 0;
        Witness witness(display, listener);
        RunPlayCommand(PlayCommand::EntireProject);
        ASSERT_TRUE(IsPlaying);
        ASSERT_TRUE(test::WaitUntil(
            [&] {
                GetPositionStruct position;
                return EXAVFILE_GetPositionPlaying(AudioPlaylist.module, AudioPlaylist.handle, &position) <=
                       0;
            },
            120'000));
        ClosePlaylists();
        witness.Stop();
        const auto [soundStart, soundEnd] = SoundingFrames(listener.Stop());
        const dv::FrameCounts after = CountedFrames(display);
        if (display.blits) {
            EXPECT_EQ(after.presented - before.presented, display.blits() - blitsBefore);
        }

        // The sink hands out its lowest free buffer, so the buffers that were used tell its longest queue.
        std::set<void*> buffers;
        for (const RecordingSink::Frame& frame : sink.frames) buffers.insert(frame.record.Buffer);
        // The last frame is on the screen for a frame's time, as the last sound is heard for a sample's.
        const int64_t pictureEndUs = witness.LastPresentedUs() + kFrameUs;
        const int64_t soundEndUs = witness.HeardUs(soundEnd);
        const int64_t presented = after.presented - before.presented;
        test::Report(name + ": frames not presented / all",
                     static_cast<double>(std::max<int64_t>(kFrames - presented, 0)), kFrames, skipped);
        test::Report(name + ": frames dropped before the display / all",
                     static_cast<double>(after.dropped - before.dropped), kFrames, skipped);
        test::Report(name + ": ms between the ends / a frame", std::abs(pictureEndUs - soundEndUs) / 1e3,
                     kFrameUs / 1e3, 1);
        // The server fills in silence where its client fell behind, so only a shorter sound was cut.
        const double heardMs = (soundEnd - soundStart) * 1e3 / kSoundRate;
        test::Report(name + ": ms of the sound not heard / a frame",
                     std::max(kFrames * kFrameUs / 1e3 - heardMs, 0.0), kFrameUs / 1e3, 1);
        test::Report(name + ": longest queue / the display's 15", buffers.size(), 15, 0.5);
    }
};

TEST_F(Playback, ThreePalLayersWithAnEffect) {
    PlaceLayers(720, 576, 3);
    PlaceEffect(test::Installed("EFFECTS\\fadeblack.vfx"), 3, 0, kFrames);
    PlayAndReport("3 PAL layers, effect");
}

TEST_F(Playback, TwoHdLayers) {
    PlaceLayers(1920, 1080, 2);
    PlayAndReport("2 HD layers");
}

TEST_F(Playback, FourHdLayersSkipNothing) {
    PlaceLayers(1920, 1080, 4);
    PlayAndReport("4 HD layers", 0);
}

}  // namespace
}  // namespace corvel
