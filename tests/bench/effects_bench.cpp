// Effects and transitions against single-threaded ffmpeg or ImageMagick on the same pictures, and those that
// no outside tool does against our own dissolve.
#include <gtest/gtest.h>

#include <algorithm>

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
    // The picture is stored once, without a header; its size and pixel format are given on the
    // command line.
    WriteBytes("picture.raw", media::AsBytes(picture.Pixels().data(), picture.Pixels().size_bytes()));
    const auto runMs = [&](const std::string& graph) {
        double best = HUGE_VAL;
        for (int run = 0; run < 3; ++run) {
            // loop=99:1 repeats the single frame 99 times, which makes 100. split then hands the
            // same frames to [a] and [b], and the graph has to consume both.
            const std::string report = Shell(
                media::Format("ffmpeg -benchmark -nostats -threads 1 -filter_complex_threads 1 -f rawvideo "
                              "-pix_fmt bgra -s %dx%d "
                              "-i picture.raw -filter_complex 'loop=%d:1,split[a][b];%s' -f null - 2>&1",
                              picture.format.Width, picture.format.Height, kFrames - 1, graph.c_str()));
            constexpr std::string_view kLabel = "rtime=";
            // The last "rtime=" in the report is the one that counts, as other output comes before
            // it. The value is in seconds, hence the factor 1000.
            best = std::min(
                best, 1000 * media::ParseDouble(report.substr(report.rfind(kLabel) + kLabel.size())).value());
        }
        return best;
    };
    // Both runs share starting, reading, looping and splitting, so these cancel out: 900 ms with
    // the filter and 300 ms without give 600 / 100 = 6 ms a frame.
    return (runMs(filter) - runMs(without)) / kFrames;
}

// The baseline for a graph that needs no conversion of its own: [b] is thrown away and [a] passes
// unchanged.
constexpr char kNoWork[] = "[b]nullsink;[a]null";

TEST(EffectsBench, Scale) {
    const OpenedEffect scale("scale.vxf");
    for (const SIZE size : kSizes) {
        const SIZE half{size.cx / 2, size.cy / 2};
        // Each size is scaled down to its half and back up, such as 720x576 to 360x288 and 360x288
        // to 720x576.
        for (const auto& [from, to] : {std::pair(size, half), std::pair(half, size)}) {
            auto input = EffectPicture::Noise(from.cx, from.cy, 1);
            // The noise would otherwise leave random alpha in the picture that both sides are
            // given.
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
        // The lower picture's alpha is declared invalid, and the peer's graph matches this by
        // turning [a] into bgr24, which has none. The upper picture keeps its noisy alpha, so that
        // there is something to blend.
        inputs[0].format.Flags = ImageFlag::kAlphaInvalid;
        EffectPicture output(size.cx, size.cy, 0);
        Report(media::Format("overlay %ldx%ld, ms", size.cx, size.cy),
               BestMs([&] { ASSERT_TRUE(overlay.ExecuteInto(inputs, output)); }, 30),
               FfmpegMs(inputs[1], "[a]format=bgr24[under];[under][b]overlay=format=rgb",
                        "[b]nullsink;[a]format=bgr24"),
               1.0);
    }
}

// What an outside tool does in place of an effect or a transition, as a filter graph on [a] and [b].
struct Peer {
    // Has to equal the effect's own name to the letter, including case, as in "Slide Left" beside
    // "Slide right". A name that differs is not reported as missing; the effect is then measured
    // against the dissolve.
    const char* name;
    std::string graph;
};

// ffmpeg takes raw video at 25 frames a second unless told otherwise, so the 100 frames last 4
// seconds and the transition spans them from first to last. The fades among the peers use d=4 for
// the same reason. A change of kFrames has to be carried over to both.
std::string Crossfade(const char* transition) {
    return media::Format("[a][b]xfade=transition=%s:duration=4:offset=0", transition);
}

// For effects with one input: [b] still has to end somewhere, or the graph would be left with an
// unconnected output.
std::string OnOne(const char* filter) {
    return media::Format("[b]nullsink;[a]%s", filter);
}

// The list is built at the first call and the same vector is returned each time, which lets the
// caller compare an iterator from one call with end() from another. Slides and pushes share their
// peers. The gradient source has its size written out, so that entry fits the 1920x1080 frames of
// the test below and no others.
const std::vector<Peer>& Peers() {
    static const std::vector<Peer> peers = {
        {"Dissolve", Crossfade("fade")},
        {"Wipe left", Crossfade("wipeleft")},
        {"Wipe right", Crossfade("wiperight")},
        {"Wipe top", Crossfade("wipedown")},
        {"Wipe bottom", Crossfade("wipeup")},
        {"Slide Left", Crossfade("slideleft")},
        {"Slide right", Crossfade("slideright")},
        {"Slide top", Crossfade("slidedown")},
        {"Slide bottom", Crossfade("slideup")},
        {"Push left", Crossfade("slideleft")},
        {"Push right", Crossfade("slideright")},
        {"Push top", Crossfade("slidedown")},
        {"Push bottom", Crossfade("slideup")},
        {"Squeeze", Crossfade("squeezeh")},
        {"Squash", Crossfade("squeezev")},
        {"Iris", Crossfade("circleopen")},
        {"Clock", Crossfade("radial")},
        {"From black", OnOne("fade=t=in:d=4")},
        {"To black", OnOne("fade=t=out:d=4")},
        {"From white", OnOne("fade=t=in:d=4:c=white")},
        {"To White", OnOne("fade=t=out:d=4:c=white")},
        {"Adjust brightness", OnOne("eq=brightness=0.1")},
        {"Adjust contrast", OnOne("eq=contrast=1.2")},
        {"Contrast / brightness", OnOne("eq=contrast=1.2:brightness=0.1")},
        {"Adjust tint", OnOne("hue=h=20")},
        {"Color correction", OnOne("colorbalance=rs=0.1:gm=0.1:bh=0.1")},
        {"2D DVE", OnOne("rotate=0.1")},
        {"Gradients designer", "[b]nullsink;gradients=s=1920x1080:r=25:d=4[g];[a][g]overlay"},
    };
    return peers;
}

// Milliseconds that ImageMagick's swirl adds to reading and dropping the same picture.
double SwirlMs(const EffectPicture& picture) {
    // The size, depth and channel order in the command describe this headerless file to
    // ImageMagick.
    WriteBytes("picture.raw", media::AsBytes(picture.Pixels().data(), picture.Pixels().size_bytes()));
    const auto runMs = [&](const char* operation) {
        const std::string command = media::Format(
            "convert -limit thread 1 -size %dx%d -depth 8 bgra:picture.raw %s null:", picture.format.Width,
            picture.format.Height, operation);
        // The time is that of the whole process, including its start; the run without an
        // operation, subtracted below, takes that and the reading out again.
        return BestMs([&] { Shell(command); }, 3);
    };
    return runMs("-swirl 90") - runMs("");
}

// At its defaults, by field, at a time when moving pictures fall between pixels, on HD frames: against the
// outside tool that does the same, or else against our own dissolve.
TEST(EffectsBench, EachAgainstAnOutsideToolOrOurDissolve) {
    // Bound to the order of kSizes: the second entry has to stay the HD one.
    constexpr SIZE kHd = kSizes[1];
    constexpr double kAgainstDissolve = 10;
    EffectPicture footage = EffectPicture::Noise(kHd.cx, kHd.cy, 1);
    footage.format.Flags = ImageFlag::kAlphaInvalid;
    EffectPicture output(kHd.cx, kHd.cy, 0);
    const auto oursMs = [&](const std::string& file, int number) {
        const OpenedEffect effect(file, number);
        // An effect gets as many pictures as it takes, but no more than two: a maximum of 1 gives
        // one, a maximum of 5 gives two.
        std::vector inputs(std::min(effect.Info().MaxInputs, 2), footage);
        return std::pair(effect.Info().Name,
                         BestMs(
                             [&] {
                                 ASSERT_TRUE(effect.ExecuteInto(inputs, output, {3, 7, FieldFlag::kFielded}));
                             },
                             10));
    };
    // The dissolve may come anywhere in the list, so everything is measured first and reported in
    // a second pass, when its time is known.
    double dissolveMs = 0;
    std::vector<std::pair<std::string, double>> all;
    for (const std::string& file : InstalledEffectsAndTransitions()) {
        EffectQueryRecord query;
        ASSERT_TRUE(FIND_EXPORT(LoadPlugin(file), AVFILE_QueryInterfaceEffect)(&query));
        // Effects within a plugin file are numbered from 1, so the count itself is a valid number.
        for (int number = 1; number <= query.EffectCount; ++number) {
            all.push_back(oursMs(file, number));
            if (all.back().first == "Dissolve") dissolveMs = all.back().second;
        }
    }
    // Without a measured dissolve, effects that have no peer would have nothing to be compared
    // with.
    ASSERT_GT(dissolveMs, 0);
    for (const auto& [name, ms] : all) {
        const auto peer = std::ranges::find(Peers(), name, &Peer::name);
        // Twirl has no entry among the ffmpeg peers and would fall through to the dissolve, so it
        // is picked out by name first.
        if (name == "Twirl image") {
            Report("Twirl image / ImageMagick swirl, 1920x1080, ms", ms, SwirlMs(footage), 1.0);
        } else if (peer != Peers().end()) {
            Report(media::Format("%s / ffmpeg, 1920x1080, ms", name.c_str()), ms,
                   FfmpegMs(footage, peer->graph, kNoWork), 1.0);
        } else {
            Report(media::Format("%s / our dissolve, 1920x1080, ms", name.c_str()), ms, dissolveMs,
                   kAgainstDissolve);
        }
    }
}

}  // namespace
}  // namespace test
