// The two effects under nearly every frame, against single-threaded ffmpeg on the same pictures, and all the
// others against a copy of the frame.
#include <gtest/gtest.h>

#include "libs/media/text.h"
#include "tests/plugins/effects/support/effect_host.h"
#include "tests/support/bench.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

namespace test {
namespace {

constexpr SIZE kSizes[] = {{720, 576}, {1920, 1080}};
constexpr int kFrames = 100;

// Milliseconds a frame that `filter` adds to `without`. Both are given the picture twice, as [a] and [b].
double FfmpegMs(const EffectPicture& picture, const std::string& filter, const std::string& without) {
    WriteBytes("picture.raw", media::AsBytes(picture.Pixels().data(), picture.Pixels().size_bytes()));
    const auto runMs = [&](const std::string& graph) {
        double best = HUGE_VAL;
        for (int run = 0; run < 3; ++run) {
            const std::string report = Shell(
                media::Format("ffmpeg -benchmark -nostats -threads 1 -filter_complex_threads 1 -f rawvideo "
                              "-pix_fmt bgra -s %dx%d "
                              "-i picture.raw -filter_complex 'loop=%d:1,split[a][b];%s' -f null - 2>&1",
                              picture.format.Width, picture.format.Height, kFrames - 1, graph.c_str()));
            constexpr std::string_view kLabel = "rtime=";
            best = std::min(
                best, 1000 * media::ParseDouble(report.substr(report.rfind(kLabel) + kLabel.size())).value());
        }
        return best;
    };
    return (runMs(filter) - runMs(without)) / kFrames;
}

constexpr char kNoWork[] = "[b]nullsink;[a]null";

TEST(EffectsBench, Scale) {
    const OpenedEffect scale("scale.vxf");
    for (const SIZE size : kSizes) {
        const SIZE half{size.cx / 2, size.cy / 2};
        for (const auto& [from, to] : {std::pair(size, half), std::pair(half, size)}) {
            auto input = EffectPicture::Noise(from.cx, from.cy, 1);
            media::MakeOpaque(input.Image().Pixels());
            EffectPicture output(to.cx, to.cy, 0);
            Report(media::Format("scale %ldx%ld to %ldx%ld, ms", from.cx, from.cy, to.cx, to.cy),
                   BestMs(
                       [&] {
                           ASSERT_TRUE(scale.ExecuteInto({&input, 1}, output));
                       },
                       30),
                   FfmpegMs(input, media::Format("[b]nullsink;[a]scale=%ld:%ld:flags=bilinear", to.cx, to.cy),
                            kNoWork),
                   1.0);
        }
    }
}

TEST(EffectsBench, Overlay) {
    const OpenedEffect overlay("videooverlay.vxf");
    for (const SIZE size : kSizes) {
        std::vector inputs(2, EffectPicture::Noise(size.cx, size.cy, 1));
        inputs[0].format.Flags = ImageFlag::kAlphaInvalid;
        EffectPicture output(size.cx, size.cy, 0);
        Report(media::Format("overlay %ldx%ld, ms", size.cx, size.cy),
               BestMs([&] { ASSERT_TRUE(overlay.ExecuteInto(inputs, output)); }, 30),
               FfmpegMs(inputs[1], "[a]format=bgr24[under];[under][b]overlay=format=rgb",
                        "[b]nullsink;[a]format=bgr24"),
               1.0);
    }
}

// At its defaults, by field, at a time when moving pictures fall between pixels. The target is one core's
// time for a frame at 25 fps.
TEST(EffectsBench, EachAgainstAFrameCopy) {
    constexpr double kFrameMs = 40;
    EffectPicture footage = EffectPicture::Noise(720, 576, 1);
    footage.format.Flags = ImageFlag::kAlphaInvalid;
    EffectPicture output(720, 576, 0);
    const double copyMs = BestMs([&] { output.Image().CopyFullImage(footage.Image()); }, 100);
    for (const std::string& file : InstalledEffectsAndTransitions()) {
        EffectQueryRecord query;
        ASSERT_TRUE(FIND_EXPORT(LoadPlugin(file), AVFILE_QueryInterfaceEffect)(&query));
        for (int number = 1; number <= query.EffectCount; ++number) {
            const OpenedEffect effect(file, number);
            std::vector inputs(std::min(effect.Info().MaxInputs, 2), footage);
            const auto render = [&] {
                ASSERT_TRUE(effect.ExecuteInto(inputs, output, {3, 7, FieldFlag::kFielded}));
            };
            Report(media::Format("%s / frame copy, ms", effect.Info().Name), BestMs(render, 10), copyMs,
                   kFrameMs / copyMs);
        }
    }
}

}  // namespace
}  // namespace test
