/*
 * Computes the light of lens reflections as profiles, lists of red, green and blue levels from the
 * centre to the rim, and gathers them into three lenses. Most profiles come from Shaped, which
 * scales a colour by a strength function, and operator+ lays one over another. Each lens is built
 * at the first call of its function and then kept, so callers get a reference that stays valid and
 * pay for the exponentials once.
 */
#include "plugins/effects/sunflare/lenses.h"

#include <algorithm>
#include <cmath>

namespace plugin::sunflare {
namespace {

int Rounded(double level) {
    // Clamping comes first, so adding a half cannot pass 255: 254.5 gives 255, and 300 does too.
    return static_cast<int>(std::clamp(level, 0.0, 255.0) + 0.5);
}

// `strength` runs over the way from the centre, 0, to the rim, 1.
Profile Shaped(int length, Light color, auto strength) {
    Profile profile(length);
    // Stops one short, so the last entry keeps its zeros and the light ends in black at the rim.
    // For length 5 the ways are 0, 0.25, 0.5 and 0.75. A length of 1 never reaches the division by
    // zero.
    for (int at = 0; at < length - 1; ++at) {
        const double share = strength(at / (length - 1.0));
        profile[at] = {Rounded(color[0] * share), Rounded(color[1] * share), Rounded(color[2] * share)};
    }
    return profile;
}

double Bell(double way, double middle, double width) {
    // 1 at `middle`, and about 0.37 at one `width` to either side.
    return std::exp(-std::pow((way - middle) / width, 2));
}

Profile Glow(int length, Light color, double steepness = 1.9) {
    // Halfway out, the default steepness leaves 0.27 of the colour, so a level of 200 falls to 54.
    return Shaped(length, color, [=](double way) { return std::pow(1 - way, steepness); });
}

// Flat, with one step down at the rim.
Profile Disc(int length, Light color) {
    // The product gives back the entry's index, and the odd half keeps rounding errors from
    // tipping the comparison. For length 9, entries 0 to 6 are full, 7 is half and 8 is the black
    // end.
    return Shaped(length, color, [=](double way) { return way * (length - 1) < length - 2.5 ? 1 : 0.5; });
}

// Brighter toward its rim.
Profile Bubble(int length, Light color) {
    // The centre keeps about 0.35 of the colour; the full level comes at 0.85 of the way.
    return Shaped(length, color, [](double way) { return 0.35 + 0.65 * Bell(way, 0.85, 0.2); });
}

Profile Ring(int length, Light color, double middle, double width) {
    return Shaped(length, color, [=](double way) { return Bell(way, middle, width); });
}

Profile operator+(Profile sum, const Profile& other) {
    // `other` must be at least as long as `sum`. Each channel stops at 255, so overlapping light
    // saturates and does not wrap.
    for (size_t at = 0; at < sum.size(); ++at) {
        for (size_t channel = 0; channel < 3; ++channel)
            sum[at][channel] = Rounded(sum[at][channel] + other[at][channel]);
    }
    return sum;
}

// A ring whose colours part, red outermost.
Profile Rainbow(int length, int level) {
    // The centres lie 0.025 apart, a little over one width, so neighbouring colours blend. At
    // length 143 that is about 3.5 entries.
    return Ring(length, {level, 0, 0}, 0.955, 0.022) + Ring(length, {0, level * 3 / 4, 0}, 0.93, 0.022) +
           Ring(length, {0, 0, level}, 0.905, 0.022);
}

// A white core in a warm haze, with a thin red halo.
Profile Sun() {
    constexpr int kLength = 110;
    constexpr int kCore[] = {252, 253, 254, 253, 251, 246, 240, 233};
    // The halo peaks near entry 33, and the loop adds the sun's own light on top of it.
    Profile profile = Ring(kLength, {38, 8, 6}, 0.3, 0.022);
    for (int at = 0; at < kLength - 1; ++at) {
        // Zero or less within the eight core entries, then 1, 2 and so on through the haze.
        const int beyond = at + 1 - static_cast<int>(std::size(kCore));
        const double red =
            beyond <= 0 ? kCore[at] : (175 * std::exp(-beyond / 9.0) + 58) * (1 - beyond / 102.0);
        // 1 throughout the core, where green and blue then equal red and give white. Farther out
        // it sinks toward 0, leaving green at 0.6 and blue at 0.45 of red.
        const double pale = std::exp(-std::max(beyond, 0) / 12.0);
        Light& light = profile[at];
        light = {Rounded(light[0] + red), Rounded(light[1] + red * (0.6 + 0.4 * pale)),
                 Rounded(light[2] + red * (0.45 + 0.55 * pale))};
    }
    return profile;
}

}  // namespace

const Lens& ZoomLens() {
    static const Lens lens = {{6, 10, 16, 17, 23, 26, 34, 49, 60, 63, 69, 74, 86},
                              {
                                  {0.01, 10000, Glow(48, {98, 245, 215}, 1.7)},
                                  {-0.664, 869, Glow(20, {0, 13, 109})},
                                  {-0.644, 795, Bubble(21, {6, 30, 22})},
                                  {-0.405, 780, Disc(27, {20, 12, 0})},
                                  {-0.468, 770, Disc(13, {30, 19, 0})},
                                  {-0.445, 270, Bubble(17, {26, 17, 4})},
                                  {-0.267, 869, Glow(10, {110, 190, 170})},
                                  {0.198, 869, Disc(16, {34, 20, 6})},
                                  {-1, 820, Ring(74, {28, 24, 0}, 0.92, 0.07)},
                                  {0.503, 869, Disc(13, {8, 14, 40})},
                                  {0.403, 869, Disc(21, {0, 12, 34})},
                                  {0.444, 869, Bubble(43, {0, 14, 38})},
                                  {1.301, 290, Bubble(10, {40, 22, 12})},
                                  {-1.321, 869, Rainbow(143, 30)},
                              }};
    return lens;
}

const Lens& Prime35Lens() {
    // The sun's entry alone gives a fourth value; the others take that field's default.
    static const Lens lens = {{10, 17, 21, 32, 46, 48, 49, 58, 65, 72, 76, 80},
                              {
                                  {0.2917, 869, Bubble(34, {12, 16, 42})},
                                  {0.3333, 869, Disc(20, {10, 14, 32})},
                                  {-0.5638, 869, Glow(10, {90, 170, 140})},
                                  {-0.6944, 869, Disc(14, {10, 32, 18})},
                                  {-0.8167, 869, Rainbow(144, 26)},
                                  {-0.9694, 86, Bubble(5, {30, 22, 0})},
                                  {1, 320, Sun(), 3},
                              }};
    return lens;
}

const Lens& Prime105Lens() {
    // These three come before the lens because its initialiser reads them; `halo` and `spot` each
    // serve two entries.
    static const Profile halo = Bubble(72, {12, 18, 0});
    static const Profile spot = Disc(16, {1, 9, 4});
    // Written out level by level, and ending in black as the profiles from Shaped do.
    static const Profile glare = {{255, 255, 255}, {130, 140, 160}, {72, 75, 86}, {50, 49, 55}, {33, 32, 35},
                                  {19, 19, 20},    {9, 9, 11},      {4, 4, 5},    {0, 0, 0}};
    static const Lens lens = {{98, 99, 100, 105, 119, 148, 162, 168, 169, 107, 111},
                              {
                                  {0.05833, 869, Glow(4, {120, 170, 220})},
                                  {0.07222, 869, Glow(6, {70, 110, 190})},
                                  {0.35, 869, Disc(9, {18, 26, 48})},
                                  {0.70833, 400, Disc(9, {0, 18, 40})},
                                  {-0.49444, 869, halo},
                                  {-0.49444, 434, halo},
                                  {-0.57777, 869, spot},
                                  {-0.475, 869, spot},
                                  {-0.54444, 869, Disc(11, {12, 22, 44})},
                                  {-0.50555, 434, Glow(9, {40, 70, 130})},
                                  {0.21388, 290, Bubble(11, {14, 20, 40})},
                                  {1, 15, glare, 0.2},
                              },
                              true};
    return lens;
}

}  // namespace plugin::sunflare
