// What the two DVEs share: the picture as a card before a camera, and its shadow on a plane behind it.
#pragma once

#include "libs/media/vec2.h"
#include "plugins/effects/common/effect_frame.h"

namespace plugin::card {

using media::Vec2;

// Both tables begin with these. The spins follow, the one around Z last, and then the shadow's rows.
enum ParameterIndex : size_t { kCentreX, kCentreY, kSize, kSpinHorizontal, kSpinVertical };
enum ShadowRow : size_t { kShadowOn, kLightX, kLightY, kLightZ, kPlaneDepth, kOpacity, kBlend };

enum class Spins { OnlyZ, AllThree };

constexpr size_t SpinZIndex(Spins spins) {
    return spins == Spins::OnlyZ ? kSize + 1 : kSpinVertical + 1;
}
constexpr size_t ShadowIndex(Spins spins, ShadowRow row) {
    return SpinZIndex(spins) + 1 + row;
}

// Positions in the picture run upward from its bottom left.
class Camera {
public:
    // `size` is the card's, in per cent, and above 0.
    Camera(Vec2 picture, double size, Spins spins, const ParameterValues& values);

    // A point measured from the card's middle; `depth` runs away from the viewer.
    Vec2 Project(Vec2 point, double depth = 0) const;
    // Bottom left, bottom right, top right, top left.
    std::array<Vec2, 4> Corners() const;

private:
    Vec2 picture_;
    double focal_;
    double distance_;
    Vec2 offset_;
    Vec2 aroundHorizontal_ = {1, 0};
    Vec2 aroundVertical_ = {1, 0};
    Vec2 aroundZ_;
};

bool RenderCard(const EffectFrame& frame, Spins spins);

}  // namespace plugin::card
