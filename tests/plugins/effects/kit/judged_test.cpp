// The built-in effects as ImageMagick and sox see them.
#include <gtest/gtest.h>

#include "libs/media/resample.h"
#include "libs/media/text.h"
#include "pluginhost/include/builtin_effects.h"
#include "tests/plugins/effects/support/effect_host.h"
#include "tests/support/compare.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

namespace test {
namespace {

template <class Value>
media::ByteSpan BytesOf(std::span<Value> values) {
    // The length is given in bytes, not elements, so pixels and two-byte samples are covered to
    // the last byte.
    return media::AsBytes(values.data(), values.size_bytes());
}

TEST(ScaleJudged, FillsTheCentreRectangleAsImageMagickWould) {
    constexpr int kWidth = 120;
    constexpr int kHeight = 80;
    auto input = EffectPicture::Noise(kWidth, kHeight, 7);
    media::MakeOpaque(input.Image().Pixels());
    WriteBytes("input.bgra", BytesOf(input.Pixels()));

    OpenedEffect scale("scale.vxf");
    // Each percentage gives whole pixels on both axes, 15 for instance 18 x 12 with margins of 51
    // and 34, so the comparison does not hang on how half pixels round. At 150 the result is 180 x
    // 120 and -extent crops it back to the frame.
    for (const int percent : {50, 15, 150}) {
        scale.Set(kScaleResultWidth, static_cast<float>(percent));
        scale.Set(kScaleResultHeight, static_cast<float>(percent));
        Shell(media::Format(
            "convert -size %dx%d -depth 8 input.bgra -filter triangle -resize %d%% -background none "
            "-gravity center -extent %dx%d expected.bgra",
            kWidth, kHeight, percent, kWidth, kHeight));
        EXPECT_TRUE(Near(BytesOf(scale.Execute({input}).Pixels()), ReadBytes("expected.bgra"), 1)) << percent;
    }
}

// The loudest thing that sox hears above a 440 Hz tone, 1 being full scale.
double LoudestClick(std::span<const int16_t> stereo) {
    WriteBytes("judged.s16", BytesOf(stereo));
    // The two high-passes push the tone far down and leave the broadband burst of a jump. The trim
    // stands after them to drop the first 50 ms, where the filters are still settling. stat
    // reports on stderr, hence 2>&1.
    const std::string report =
        Shell("sox -r 48000 -c 2 judged.s16 -n highpass 6000 highpass 6000 trim 0.05 stat 2>&1");
    constexpr std::string_view kLabel = "Maximum amplitude:";
    return media::ParseDouble(report.substr(report.find(kLabel) + kLabel.size())).value();
}

TEST(AudioRateJudged, BlockByBlockEqualsTheWholeAndDoesNotClick) {
    constexpr media::SampleRates kRates{44100, 48000};
    // One second of output spans 44100 input frames; the extra tenth of a second leaves the last
    // block input to read beyond them.
    Shell("sox -D -n -r 44100 -c 2 -b 16 tone.wav synth 1.1 sine 440 vol 0.8");
    const std::vector<int16_t> tone = DecodeSamples("tone.wav");
    const OpenedEffect rate("audiorate.vxf");
    const auto convert = [&](int position, int frames) {
        const auto first = tone.begin() + 2 * media::FirstInputFrame(position, kRates);
        EffectSound output{std::vector<int16_t>(2 * frames), 2, kRates.output};
        const EffectSound input{
            {first, first + 2 * media::InputFramesNeeded(frames, kRates)}, 2, kRates.input};
        EXPECT_TRUE(rate.ExecuteAudio({input}, output, position));
        return output.samples;
    };

    std::vector<int16_t> joined;
    for (int position = 0, frames = 1; position < 48000; position += frames) {
        // The lengths run 31, 961, 1805, 1982 and so on. As 1999 is prime, none becomes 0, and the
        // last is cut to end exactly at frame 48000.
        frames = std::min(frames * 31 % 1999, 48000 - position);
        const auto block = convert(position, frames);
        joined.insert(joined.end(), block.begin(), block.end());
    }
    EXPECT_TRUE(Near(joined, convert(0, 48000)));
    EXPECT_NEAR(ToneLevel(joined, 2, 48000, 440), 0.8, 0.005);
    EXPECT_LT(LoudestClick(joined), 0.001);

    // Two samples are one stereo frame, here frame 24000. Losing it shifts a 0.8 tone by up to
    // about 0.046, which shows that the click check above is able to fail.
    joined.erase(joined.begin() + 48000, joined.begin() + 48002);
    EXPECT_GT(LoudestClick(joined), 0.005) << "one lost frame must be heard";
}

}  // namespace
}  // namespace test
