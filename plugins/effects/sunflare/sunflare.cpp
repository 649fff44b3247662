// Lights the picture as if a bright lamp shone into the lens: a star of rays, and a chain of glows and
// rings on the line from the lamp through the middle.
#include "callback/texts/effects.h"
#include "plugins/effects/common/effect_module.h"
#include "plugins/effects/sunflare/lenses.h"
#include "plugins/effects/sunflare/sunflare_tools.h"

namespace plugin::sunflare {
namespace {

// The entries stand in the order of ParameterIndex, which indexes the values everywhere else, so a
// parameter added or moved here must change there too.
constexpr Parameter kParameters[] = {
    RadioItem(Text::FlareZoom, true, ParamFlags::kGroupStart),
    RadioItem(Text::FlarePrime35, false),
    RadioItem(Text::FlarePrime105, false),
    Slider(Text::FlareX, -100, 100, 0, ParamFlags::kHorizontal | ParamFlags::kOnSource),
    Slider(Text::FlareY, -100, 100, 0, ParamFlags::kVertical | ParamFlags::kOnSource),
    Slider(Text::ParamBrightness, 0, 300, 100),
    Slider(Text::FlareRotation, 0, 360, 0),
};

constexpr int kMax = colorspace::kMaxValue;
constexpr int kRayLight = 20;
constexpr double kRayRadiansPerDegree = 0.017455053;
constexpr colorspace kRgb;

// Falls back to the zoom lens unless exactly one of the other two is set: with kZoom at 0 and both
// primes at 1 the sum is 2, and the zoom lens is used.
const Lens& LensOf(const ParameterValues& values) {
    if (values[kZoom] != 0 || values[kPrime35] + values[kPrime105] != 1) return ZoomLens();
    return values[kPrime35] != 0 ? Prime35Lens() : Prime105Lens();
}

// A screen blend.
void AddLight(uint32_t& pixel, const Light& light) {
    const auto [red, green, blue] = kRgb.Unpack(pixel).components;
    const auto lit = [](int level, int amount) {
        // The light takes its share of the room left above the level: with kMax at 255, level 200
        // and amount 100 give 200 + 55 * 100 / 255 = 221. Brightness above 100 can push an amount
        // past kMax, and std::min then stops the overflow into the next channel.
        return std::min(level + (kMax - level) * amount / kMax, kMax);
    };
    pixel =
        kRgb.Pack({{lit(red, light[0]), lit(green, light[1]), lit(blue, light[2])}, media::AlphaOf(pixel)});
}

// Draws into the odd or the even rows.
class FlarePass {
public:
    // The seed takes in the parity as well as the position, so the two fields of a frame get
    // different grain.
    FlarePass(const EffectFrame& frame, media::RowSet rows, double time)
        : picture_(frame.Input()),
          parity_(FirstRow(rows)),
          diagonal_(std::hypot(frame.Width(), frame.Height())),
          grain_(2654435761u * (2u * frame.Position() + parity_)) {
        const ParameterValues values = frame.ValuesAt(time);
        // Slider value 0 is the middle of the picture and -100 lies half a width outside it, so
        // the light may be off the picture and the drawing methods have to clip.
        light_ = {dwRound((values[kLightX] + 50) * 0.01 * frame.Width()),
                  dwRound((values[kLightY] + 50) * 0.01 * frame.Height())};
        brightness_ = dwRound(values[kBrightness]);
        rotation_ = dwRound(values[kRotation]);
    }

    // The blend truncates at each step, so swapping the rays and the elements can change a pixel
    // slightly.
    void Draw(const Lens& lens) {
        if (!lens.raysLast) DrawStar(lens);
        for (const Element& element : lens.elements) DrawElement(element);
        if (lens.raysLast) DrawStar(lens);
    }

private:
    void DrawStar(const Lens& lens) const {
        // At brightness 100 a ray is a fifth of the diagonal: 184 pixels for a picture of 720 x
        // 576. At brightness 0 the length is 0, and DrawRay's loop ends before it divides.
        const int length = static_cast<int>(diagonal_ * brightness_ * 0.002);
        for (const int degrees : lens.rayDegrees) {
            const double angle = (rotation_ + degrees) * kRayRadiansPerDegree;
            const int u = static_cast<int>(length * std::cos(angle)),
                      v = static_cast<int>(length * std::sin(angle));
            // Quarter turns of one vector give the four rays, so a single sine and cosine serve
            // them all.
            for (const POINT reach : {POINT{u, v}, {-u, -v}, {v, -u}, {-v, u}}) DrawRay(reach, length);
        }
    }

    void DrawRay(POINT reach, int steps) const {
        POINT last = {};
        for (int step = 0; step < steps; ++step) {
            const POINT at = {light_.x + step * reach.x / steps, light_.y + step * reach.y / steps};
            // Truncation can put neighbouring steps on one pixel, which must not be lit twice.
            // With reach 7, 7 and 10 steps, steps 0 and 1 both land on the light itself.
            if (step > 0 && at.x == last.x && at.y == last.y) continue;
            last = at;
            // Falls in a straight line from kRayLight at the lamp: halfway along 184 steps it is
            // 20 * 92 / 184 = 10.
            const int light = kRayLight * (steps - step) / steps;
            if ((at.y & 1) == parity_) {
                Dab(at.x, at.y, light, light / 2);
            } else {
                // This row belongs to the other pass, so the ray spills more weakly into the rows
                // above and below, which are this pass's own. A light of 20 becomes 10 in the
                // middle and 6 at the sides.
                for (const int y : {at.y - 1, at.y + 1}) Dab(at.x, y, light / 2, light / 3);
            }
        }
    }

    void Dab(int x, int y, int middle, int sides) const {
        if (y < 0 || y >= picture_.Height()) return;
        for (int column = std::max(x - 1, 0); column < std::min(x + 2, picture_.Width()); ++column) {
            const int light = column == x ? middle : sides;
            AddLight(picture_.Row(y)[column], {light, light, light});
        }
    }

    void DrawElement(const Element& element) {
        // Runs along the line from the middle to the light: with middle 360, light 540 and place
        // -0.5 the centre is 360 - 90 = 270.
        const auto placed = [&](int middle, int light) {
            return static_cast<int>(middle + element.place * (light - middle));
        };
        const int centreX = placed(picture_.Width() / 2, light_.x),
                  centreY = placed(picture_.Height() / 2, light_.y);
        const int entries = static_cast<int>(element.profile.size());
        const double radius = diagonal_ * entries / element.divisor;
        const int left = std::max(static_cast<int>(centreX - radius), 0);
        const int right = std::min(static_cast<int>(centreX + radius), picture_.Width());
        const int bottom = std::max(static_cast<int>(centreY - radius), 0);
        const int top = std::min(static_cast<int>(centreY + radius), picture_.Height());
        const double entriesPerPixel = entries / radius;

        // Rounds down to an even row and adds the parity, so the pass stays in its own rows:
        // bottom 7 starts at 6 or 7, bottom 8 at 8 or 9.
        for (int y = (bottom & ~1) + parity_; y < top; y += 2) {
            const auto row = picture_.Row(y);
            for (int x = left; x < right; ++x) {
                const double distance = Vec2Length(Vec2{1.0 * (x - centreX), 1.0 * (y - centreY)});
                // The grain advances at each pixel of the box, even without jitter, so the order
                // and size of earlier elements affect later grain. Negative places are raised to 0
                // to keep the index valid.
                const double place = std::max(element.jitter * NextGrain() + distance * entriesPerPixel, 0.0);
                // LightAt also reads the entry after this one, so the last entry only serves as an
                // end for blending.
                if (place < entries - 1) AddLight(row[x], LightAt(element.profile, place));
            }
        }
    }

    Light LightAt(const Profile& profile, double place) const {
        const int entry = static_cast<int>(place);
        const Light &inner = profile[entry], &outer = profile[entry + 1];
        // Blends two neighbouring entries, then scales by per cent: 40 and 20 at place 3.25 give
        // 35, and brightness 200 makes that 70.
        const auto channel = [&](size_t at) {
            return brightness_ * static_cast<int>(inner[at] + (place - entry) * (outer[at] - inner[at])) /
                   100;
        };
        return {channel(0), channel(1), channel(2)};
    }

    // From -0.5 to 0.5. Seeded by the frame, so that a frame looks the same whenever it is rendered.
    double NextGrain() {
        grain_ = grain_ * 1664525 + 1013904223;
        // The shift keeps the upper 15 bits, 0 to 32767, which are then scaled to a range of 1.
        return static_cast<int>(grain_ >> 17) * (1 / 32767.0) - 0.5;
    }

    const myimage& picture_;
    // Must stay declared before grain_, whose initialiser reads it.
    int parity_;
    double diagonal_;
    uint32_t grain_;
    POINT light_;
    int brightness_;
    int rotation_;
};

// The lens is chosen once, at the first field's time, so both fields show the same one. The other
// parameters are read at each field's own time, so a moving light shifts between fields.
bool Render(const EffectFrame& frame) {
    const FieldTimes times = frame.Times();
    const Lens& lens = LensOf(frame.ValuesAt(times.a));
    FlarePass(frame, media::RowSet::Odd, times.a).Draw(lens);
    FlarePass(frame, media::RowSet::Even, times.b).Draw(lens);
    return true;
}

constexpr EffectDescription kEffects[] = {{.title = Text::FlareTitle,
                                           .name = Text::FlareName,
                                           .description = Text::FlareDescription,
                                           .infoFlags = EffectInfoFlag::kResultInFirstInput,
                                           .parameters = kParameters,
                                           .render = Render,
                                           .toolFlags = kToolsOnAllMonitors,
                                           .createTools = CreateTools<Tools>}};

}  // namespace
}  // namespace plugin::sunflare

constexpr plugin::EffectModule plugin::kEffectModule = {
    .deviceId = "F50EA627-438E-11d1-8C16-08003627E102",
    .implementationId = "F50EA628-438E-11d1-8C16-08003627E102",
    .effects = sunflare::kEffects};
