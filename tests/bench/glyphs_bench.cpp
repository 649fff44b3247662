// A rolling title of ten lines at 1920x1080, its rasters cached, against single-threaded ffmpeg overlaying
// the same picture, moving, on a transparent frame.
#include <gtest/gtest.h>

#include "libs/media/text.h"
#include "plugins/effects/glyphfx/text_glyph.h"
#include "plugins/effects/glyphfx/title_fx.h"
#include "tests/plugins/effects/support/effect_host.h"
#include "tests/support/bench.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

namespace test {
namespace {

using namespace glyphfx;

// The title lasts kLength frames, while kFrames is how many ffmpeg renders and by which its time
// is divided.
constexpr int kWidth = 1920, kHeight = 1080, kLength = 250, kFrames = 100;

media::Bytes RollingTitle() {
    CTitleFx title;
    // The lock covers the edits and the save, since the returned bytes are made before it is
    // released.
    const TitleLock lock(title);
    title.SetFrameSize(kWidth, kHeight);
    title.SetFrame(0, kLength);
    auto& text = static_cast<CTextGlyph&>(*title.CreateText());
    text.SetEditing(true);
    text.SetCaret(text.CharCount());
    std::string lines;
    for (int line = 1; line <= 10; ++line)
        lines += media::Format("%sLine %d of the closing credits", line > 1 ? "\r" : "", line);
    // The count is read once, before anything is deleted, and one command is issued per character.
    // The caret was put at the end beforehand, and the new lines are pasted afterwards.
    for (int count = text.CharCount(); count > 0; --count)
        title.GetCommandStack().Execute(text.CreateDeleteCommand(8));
    title.GetCommandStack().Execute(text.PasteText(lines));
    title.GetCommandStack().Execute(std::make_unique<CChangeTextPropCommand>(
        &text, text.GetTextProps(), TextProps{0, Justification::kCentre, 50}));
    // A box 1400 wide moved to x = 260 is centred in the frame: 260 + 1400 + 260 = 1920.
    title.GetCommandStack().Execute(std::make_unique<CSizeGlyphCommand>(&text, 1400, 700));
    title.GetCommandStack().Execute(std::make_unique<CMoveGlyphCommand>(&text, 260, 0));
    // This is a copy, so the glyph stays unchanged until the command, which takes the old record
    // and the new one, is executed.
    AnimationRecord roll = text.GetAnimated();
    roll.roll = true;
    title.GetCommandStack().Execute(
        std::make_unique<CChangeOtherLocSizePropCommand>(&text, text.GetAnimated(), roll));
    return title.SaveTitle();
}

double FfmpegOverlayMs(const EffectPicture& picture) {
    WriteBytes("title.raw", media::AsBytes(picture.Pixels().data(), picture.Pixels().size_bytes()));
    const auto runMs = [&](const std::string& graph) {
        double best = HUGE_VAL;
        for (int run = 0; run < 3; ++run) {
            // The single stored frame is repeated 99 more times to make 100. ffmpeg writes its
            // report to stderr, hence the 2>&1 that brings it into the returned text.
            const std::string report = Shell(media::Format(
                "ffmpeg -benchmark -nostats -threads 1 -filter_complex_threads 1 -f rawvideo -pix_fmt bgra "
                "-s %dx%d "
                "-i title.raw -f lavfi -i color=c=black@0:s=%dx%d:r=25,format=bgra -filter_complex "
                "'[0]vflip,loop=%d:1[title];%s' -frames:v %d -f null - 2>&1",
                kWidth, kHeight, kWidth, kHeight, kFrames - 1, graph.c_str(), kFrames));
            constexpr std::string_view kLabel = "rtime=";
            // -benchmark gives rtime in seconds of wall-clock time, so it is multiplied by 1000
            // for milliseconds.
            best = std::min(
                best, 1000 * media::ParseDouble(report.substr(report.rfind(kLabel) + kLabel.size())).value());
        }
        return best;
    };
    // The second graph reads and loops the same title but discards it, so the difference is the
    // overlay alone. The title moves up 8 pixels a frame, from y = 1080 at n = 0 to 288 at n = 99.
    return (runMs("[1][title]overlay=y=H-n*8:format=auto:alpha=straight") -
            runMs("[title]nullsink;[1]null")) /
           kFrames;
}

TEST(GlyphsBench, RollingTitle) {
    const media::Bytes stored = RollingTitle();
    const OpenedEffect effect("EFFECTS\\glyphfx.vfx", 1, 0, stored);
    EffectPicture output(kWidth, kHeight, 0);
    int frame = 0;
    const auto render = [&] {
        // The position runs through 50 frames, 62 to 111 of 250, and then starts over, so
        // successive calls draw the title at different heights of its roll.
        ASSERT_TRUE(effect.ExecuteInto({}, output, {kLength / 4 + frame++ % 50, kLength}));
    };
    render();  // rasterizes
    // The render before this one keeps the cost of rasterizing out of the measured calls.
    const double ours = BestMs(render, 30);
    EffectPicture still(kWidth, kHeight, 0);
    // Half-way through, at frame 125, the title is drawn into a picture of its own, which becomes
    // the image ffmpeg moves.
    ASSERT_TRUE(effect.ExecuteInto({}, still, {kLength / 2, kLength}));
    Report("rolling title of ten lines 1920x1080 / ffmpeg overlay, ms", ours, FfmpegOverlayMs(still), 1.0);
}

}  // namespace
}  // namespace test
