// What each lens makes of a bright light.
#pragma once

#include <array>
#include <vector>

namespace plugin::sunflare {

using Light = std::array<int, 3>;  // red, green, blue
// From an element's centre to its rim, where it is dark.
using Profile = std::vector<Light>;

struct Element {
    double place;  // 1 at the light, 0 in the picture's middle, negative beyond that
    int divisor;   // the radius is the picture's diagonal times the profile's length, divided by this
    Profile profile;
    double jitter = 0;  // grain, in entries of the profile
};

struct Lens {
    std::vector<int> rayDegrees;  // each the first of four rays
    std::vector<Element> elements;
    bool raysLast = false;
};

const Lens& ZoomLens();
const Lens& Prime35Lens();
const Lens& Prime105Lens();

}  // namespace plugin::sunflare
