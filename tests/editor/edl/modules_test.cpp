// The transition and the effect that imported lists use.
#include <gtest/gtest.h>

#include "tests/plugins/effects/support/effect_host.h"

namespace test {
namespace {

// Runs the module on two pictures of one colour each. The result must have one colour too, so its
// first pixel can speak for all.
uint32_t Mixed(const char* module, uint32_t first, uint32_t second, const EffectTime& time = {}) {
    const EffectPicture result = OpenedEffect(module).Execute({{8, 8, first}, {8, 8, second}}, time);
    EXPECT_EQ(result, EffectPicture(8, 8, result.At(0, 0)));
    return result.At(0, 0);
}

TEST(EdlModules, TheDissolveMixesByTime) {
    EXPECT_EQ(Mixed("TRANS\\dissolve.tra", 0xFFC80000, 0xFF0000C8, {0, 4}), 0xFFC80000);
    // After a quarter of the time, three quarters of the red remain, 150 or 0x96, with a quarter
    // of the blue, 50 or 0x32.
    EXPECT_EQ(Mixed("TRANS\\dissolve.tra", 0xFFC80000, 0xFF0000C8, {1, 4}), 0xFF960032);
}

TEST(EdlModules, TheKeyShowsTheBackgroundThroughBlackAndClearPixels) {
    constexpr uint32_t kBackground = 0xFF204060;
    // A dark grey of 16 still counts as black, and white with no alpha as clear. Blue alone is
    // enough to keep a pixel.
    EXPECT_EQ(Mixed("EFFECTS\\key.vfx", kBackground, 0xFF101010), kBackground);
    EXPECT_EQ(Mixed("EFFECTS\\key.vfx", kBackground, 0x00FFFFFF), kBackground);
    EXPECT_EQ(Mixed("EFFECTS\\key.vfx", kBackground, 0xFF0000C8), 0xFF0000C8);
}

}  // namespace
}  // namespace test
