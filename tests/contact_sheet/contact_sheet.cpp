// Renders every installed effect and transition on two landscapes, into docs/effects.png.
#include <gtest/gtest.h>

#include <map>

#include "libs/media/text.h"
#include "plugins/effects/titles/title_text.h"
#include "tests/plugins/effects/support/effect_host.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

namespace test {
namespace {

// Every tile is saved with this size, so the landscapes have to have it as well.
constexpr int kWidth = 480, kHeight = 360;

// For effects whose defaults show little: parameter and value.
const std::map<std::string, std::vector<std::pair<int, float>>> kSettings = {
    {"Adjust brightness", {{0, 25}}},
    {"Adjust contrast", {{0, 10}}},
    {"Adjust tint", {{0, 90}, {1, 55}, {2, 10}, {3, 45}}},
    {"Color correction", {{0, 45}, {2, -30}}},
    {"Contrast / brightness", {{3, 18}, {4, -10}}},
    {"2D DVE", {{2, 50}, {3, 15}, {5, -150}, {6, 150}, {8, 12}}},
    {"3D DVE", {{2, 55}, {3, 20}, {4, 45}, {7, -150}, {8, 150}, {10, 12}}},
    {"Arrow", {{3, -30}, {4, -30}, {6, 35}}},
    {"Lens flare", {{0, 0}, {1, 1}, {3, 27}, {4, 27}, {5, 200}}},
    {"Titles", {{1, 1}}},
    {"Twirl image", {{2, 5}, {8, 1}, {6, 0}}},
};

// The picture is first copied to the working folder, where DecodeFrames finds it by its bare name.
// The pixels are then copied in one piece, which needs the same pixel layout on both sides and
// rows without padding.
EffectPicture Landscape(const std::string& name) {
    WriteBytes(name, ReadBytes(InSourceTree("build\\" + name)));
    const Picture decoded = DecodeFrames(name).at(0);
    EffectPicture picture(decoded.width, decoded.height, 0);
    std::memcpy(picture.Image().Pixels().data(), decoded.pixels.data(), decoded.pixels.size());
    return picture;
}

void Prepare(OpenedEffect& effect) {
    const std::string name = effect.Info().Name;
    if (const auto found = kSettings.find(name); found != kSettings.end()) {
        for (const auto& [index, value] : found->second) effect.Set(index, value);
    }
    // The title's text is a record in the parameter block and not a number, so Set cannot supply
    // it. The block is parsed only after the settings above are in, so writing it back keeps them.
    if (name != "Titles") return;
    auto block = media::ParseParameterBlock(effect.data).value();
    block.records[0] = *media::ParameterRecord::FromBytes(plugin::titles::WriteTitleText({"Corvel"}));
    effect.data = media::WriteParameterBlock(block);
}

TEST(ContactSheet, Render) {
    const EffectPicture day = Landscape("day.png"), dusk = Landscape("dusk.png");
    std::string tiles;
    int count = 0;
    for (const std::string& file : InstalledEffectsAndTransitions()) {
        EffectQueryRecord query;
        ASSERT_TRUE(FIND_EXPORT(LoadPlugin(file), AVFILE_QueryInterfaceEffect)(&query));
        // One plugin file can hold several effects, and they are numbered from 1, not 0.
        for (int number = 1; number <= query.EffectCount; ++number) {
            OpenedEffect effect(file, number);
            Prepare(effect);
            // An effect that takes no input is laid over the day landscape, as it would be in use.
            // The others get an even grey, which shows where their result is transparent.
            EffectPicture shown =
                effect.Info().MaxInputs == 0 ? day : EffectPicture(kWidth, kHeight, 0xFF9AA3B0);
            EffectPicture result = effect.Execute({day, dusk}, {4, 10});
            media::LayOver(result.Pixels(), shown.Image().Pixels());
            const auto bytes = media::AsBytes(shown.Pixels().data(), shown.Pixels().size_bytes());
            // The files are named 1.png, 2.png and so on, in the order in which they join the
            // sheet.
            const std::string tile = media::Format("%d.png", ++count);
            SavePicture({kWidth, kHeight, {bytes.begin(), bytes.end()}}, tile);
            // The quotes hold names such as Contrast / brightness together in the shell. Each
            // piece begins with a space, which also parts the first one from the 14 before it. The
            // label applies to the picture named after it.
            tiles += media::Format(" -label '%s' %s", effect.Info().Name, tile.c_str());
        }
    }
    // Eight tiles to a row; 200 x 150 keeps the 4 : 3 shape of 480 x 360, so nothing is distorted.
    Shell("montage -background '#2B3038' -fill '#E6E9EE' -font Liberation-Sans -pointsize 14" + tiles +
          " -tile 8x -geometry 200x150+6+6 -depth 8 -alpha off -strip sheet.png");
    // This replaces a file in the source tree, so a run of this test changes the documentation.
    WriteBytes(InSourceTree("docs\\effects.png"), ReadBytes("sheet.png"));
}

}  // namespace
}  // namespace test
