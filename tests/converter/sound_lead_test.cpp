// Playing with sound on a system whose sound output counts what it has handed on as played, a tenth of a
// second before it is heard.
#include "libs/win/window.h"
#include "plugins/dv/dvoutput/preview_sink.h"
#include "tests/converter/sink_project.h"
#include "tests/fakes/lagging_wave_out.h"

namespace corvel {
namespace {

constexpr int kRate = 25;
constexpr int64_t kFrameUs = 1'000'000 / kRate;
constexpr int kFrames = 2 * kRate;
constexpr int64_t kLeadUs = 100'000;

class SoundLead : public SinkProjectTest, public testing::WithParamInterface<test::LaggingWaveOut::Done> {
protected:
    static int64_t Presented() {
        dv::FrameCounts counts;
        CALL_PLUGIN(GetModuleHandleA("dvoutput.vxf"), DVOUTPUT_GetFrameCounts, &counts.presented,
                    &counts.dropped);
        return counts.presented;
    }
};

// The lead shows at once, so the picture would be pulled ahead as it starts and leave out its second frame;
// and the count reaches the end before that is heard, so the picture would stop short of its last frames.
TEST_P(SoundLead, ThePictureShowsEveryFrameFromTheFirstToTheLast) {
    MakeClip("a.avi", kFrames);
    Place("a.avi", 0, 0, kFrames);
    test::Ffmpeg("-f lavfi -i sine=r=48000 -t 2 -ac 2 sound.wav");
    Place("sound.wav", 0, 0, kFrames);
    const win::OwnedWindow window(CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                                                nullptr, nullptr, nullptr));
    UseRealDevices(window.Get(), GetModuleHandleA("dvoutput.vxf"));

    const int64_t presentedBefore = Presented();
    {
        // Heard in real time, but never beyond the middle of the frame that the display is due to show next:
        // however busy the machine, no frame comes late.
        const test::LaggingWaveOut lagging(GetModuleHandleA("audiodev.vxf"), kLeadUs, GetParam(), [&] {
            return (Presented() - presentedBefore) * kFrameUs + kFrameUs / 2;
        });
        RunPlayCommand(PlayCommand::EntireProject);
        EXPECT_TRUE(IsPlaying);
        EXPECT_TRUE(test::WaitUntil([] { return !PollPlayback(false); }));
        StopPlayback();
        ClosePlaylists();
    }
    EXPECT_EQ(Presented() - presentedBefore, kFrames);
    EXPECT_EQ(sink.frames.size(), size_t{kFrames}) << "each frame was sent once";
}

INSTANTIATE_TEST_SUITE_P(BlocksDone, SoundLead,
                         testing::Values(test::LaggingWaveOut::Done::WhenCounted,
                                         test::LaggingWaveOut::Done::WhenHeard),
                         [](const auto& info) {
                             return info.param == test::LaggingWaveOut::Done::WhenCounted ? "WhenCounted"
                                                                                          : "WhenHeard";
                         });

}  // namespace
}  // namespace corvel
