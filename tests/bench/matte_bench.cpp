// Keying an HD frame by five Bezier shapes, against one-threaded ImageMagick drawing the same paths
// anti-aliased into a mask and applying it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "libs/media/text.h"
#include "plugins/effects/mattecut/matte_document.h"
#include "tests/plugins/effects/support/effect_host.h"
#include "tests/support/bench.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

namespace test {
namespace {

using plugin::matte::MatteDocument;
using plugin::matte::MatteNode;
using plugin::matte::MatteShape;
using plugin::matte::Vec2;

constexpr int kWidth = 1920, kHeight = 1080;

// A rounded blob of four nodes around a centre, in per cent.
MatteShape Blob(int id, Vec2 centre, double radius) {
    MatteShape shape{.id = id, .closed = true};
    for (int at = 0; at < 4; ++at) {
        // The nodes lie 90 degrees apart and are turned by 10 degrees per id. The handle line is
        // 100 degrees from the radius, not 90, so the blob is slightly skewed: for id 1, node 0
        // points to 10 degrees and its handles lie along 110.
        const Vec2 out = media::Vec2AtDegrees(90.0 * at + 10 * id),
                   along = media::Vec2AtDegrees(90.0 * at + 100 + 10 * id);
        const Vec2 anchor = centre + out * radius;
        // Handles of about 0.55 of the radius make four cubic curves come close to a circle. In
        // per cent of an HD frame that becomes an ellipse, wider than it is high.
        shape.nodes.push_back(
            {anchor, anchor - along * (radius * 0.55), anchor + along * (radius * 0.55), at});
    }
    return shape;
}

std::string PathOf(const MatteShape& shape) {
    const auto at = [](Vec2 point) {
        // Per cent become pixels here, so 50,50 is written as 960.00,540.00.
        return media::Format("%.2f,%.2f", point.x * kWidth / 100, point.y * kHeight / 100);
    };
    const auto& nodes = shape.nodes;
    // The first node is read without a check, so the shape must have at least one.
    std::string path = "M " + at(nodes[0].anchor);
    for (size_t i = 0; i < nodes.size(); ++i) {
        // The index wraps round, so the last curve runs from node 3 back to node 0 and the outline
        // is closed even before the Z.
        const MatteNode& next = nodes[(i + 1) % nodes.size()];
        path += " C " + at(nodes[i].handleB) + " " + at(next.handleA) + " " + at(next.anchor);
    }
    return path + " Z";
}

double ShellMs(const std::string& command) {
    return BestMs([&] { Shell(command); }, 3);
}

TEST(MatteBench, FiveBezierShapesOnAnHdFrame) {
    MatteDocument matte;
    auto& key = matte.keys[0];
    key.isKey = true;
    const Vec2 centres[] = {{20, 30}, {50, 50}, {75, 25}, {30, 75}, {80, 75}};
    // The ids run from 1 to 5, which gives radii of 13 to 17 per cent and a different turn for
    // each blob.
    for (int id = 1; id <= 5; ++id) key.shapes.push_back(Blob(id, centres[id - 1], 12 + id));
    const media::Bytes block = plugin::matte::WithBlockPrefix(matte.Save());

    const OpenedEffect effect("EFFECTS\\mattecut.vfx", 1, 0, block);
    std::vector inputs(1, EffectPicture::Noise(kWidth, kHeight, 1));
    EffectPicture output(kWidth, kHeight, 0);
    const double oursMs = BestMs([&] { ASSERT_TRUE(effect.ExecuteInto(inputs, output)); }, 5);

    // ImageMagick gets the very pixels the effect was given, so both sides key the same picture.
    WriteBytes("picture.raw", media::AsBytes(inputs[0].Pixels().data(), inputs[0].Pixels().size_bytes()));
    std::string draw;
    for (const MatteShape& shape : key.shapes) draw += " -draw \"path '" + PathOf(shape) + "'\"";
    const std::string read =
        media::Format("convert -limit thread 1 -size %dx%d -depth 8 bgra:picture.raw", kWidth, kHeight);
    // The paths are drawn white on black, and CopyOpacity takes the brightness of that mask as the
    // picture's alpha. Alpha is switched off first so that brightness is what gets copied.
    const double keyedMs =
        ShellMs(read + media::Format(" \\( -size %dx%d xc:black -fill white", kWidth, kHeight) + draw +
                " \\) -alpha off -compose CopyOpacity -composite bgra:keyed.raw");
    // The same read and write without the mask measures process start and file access, and
    // subtracting it leaves the drawing and keying.
    const double plainMs = ShellMs(read + " bgra:keyed.raw");
    Report("garbage matte, five Bezier shapes on 1920x1080, ms", oursMs, keyedMs - plainMs, 1.0);
}

}  // namespace
}  // namespace test
