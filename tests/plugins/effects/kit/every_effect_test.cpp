// What holds for every effect and transition. A module joins by being in the install.
#include <gtest/gtest.h>

#include <thread>

#include "libs/media/text.h"
#include "pluginhost/include/format_catalogue.h"
#include "tests/plugins/effects/support/effect_host.h"
#include "tests/support/folders.h"

namespace test {
namespace {

// Each module of the kit with the ID by which the host must find it. The file names also head the
// list of modules that every test below runs on.
constexpr std::pair<const char*, const char*> kBuiltIn[] = {
    {"scale.vxf", "721D0FEC-DD46-11d0-8AAC-00A0C91D299F"},
    {"videooverlay.vxf", "721D0FEA-DD46-11d0-8AAC-00A0C91D299F"},
    {"videoattributes.vxf", "744F0D70-E86B-11d0-8ABA-00A0C91D299F"},
    {"audiolevel.vxf", "721D0FEF-DD46-11d0-8AAC-00A0C91D299F"},
    {"audiomix.vxf", "721D0FF3-DD46-11d0-8AAC-00A0C91D299F"},
    {"audiorate.vxf", "42C14823-3F85-11d1-8839-000094753E29"},
};

TEST(BuiltInEffects, AreFoundByThePlugInHost) {
    LoadHost();
    for (const auto& [file, id] : kBuiltIn) {
        char implementation[kIdLength] = {};
        char path[kPathLength] = {};
        ASSERT_TRUE(EX_OpenEffectDeviceFromID(id, implementation, path)) << file;
        // Only the end is compared, because the path starts with the folder of the install.
        EXPECT_TRUE(std::string_view(path).ends_with(file)) << path;
    }
}

// The built-in modules are named in the table, and the others are whatever the install holds. A
// new module is therefore tested without a change here.
std::vector<std::string> EffectModules() {
    std::vector<std::string> files;
    for (const auto& builtIn : kBuiltIn) files.push_back(builtIn.first);
    for (const std::string& file : InstalledEffectsAndTransitions()) files.push_back(file);
    return files;
}

// An effect that names at least one audio format is taken as a sound effect, and any other as one
// for pictures.
bool IsAudio(const OpenedEffect& effect) {
    return effect.Info().AudioFormatCount > 0;
}

// At most three inputs, however many the effect would take. This keeps the number of pictures
// small for effects with a high limit.
int InputsFor(const OpenedEffect& effect) {
    return std::min(effect.Info().MaxInputs, 3);
}

// The effect's picture or sound for noise of a size; nothing when it fails.
std::optional<std::vector<uint32_t>> RenderNoise(const OpenedEffect& effect, SIZE size,
                                                 const EffectTime& time, const char* guid = FormatId::kRgba,
                                                 SIZE inputSize = {}) {
    // An empty input size means the inputs are as large as the output.
    if (inputSize.cx == 0) inputSize = size;
    std::vector<EffectPicture> inputs;
    for (int at = 0; at < InputsFor(effect); ++at) {
        // The index goes into the noise, so inputs can differ and an effect that mixes them up
        // does not go unnoticed.
        inputs.push_back(EffectPicture::Noise(inputSize.cx, inputSize.cy, at, guid));
    }
    if (!IsAudio(effect)) {
        EffectPicture output(size.cx, size.cy, kUnwritten, guid);
        if (!effect.ExecuteInto(inputs, output, time)) return std::nullopt;
        return std::vector(output.Pixels().begin(), output.Pixels().end());
    }
    std::vector<EffectSound> sounds;
    // For sound the same noise serves as mono samples, each pixel cut down to 16 bits.
    for (const EffectPicture& noise : inputs)
        sounds.push_back({{noise.Pixels().begin(), noise.Pixels().end()}, 1});
    // Two channels, with as many frames as the smaller of the two pictures has pixels. The output
    // thus never asks for more frames than the inputs have.
    EffectSound output{std::vector<int16_t>(2 * std::min(size.cx * size.cy, inputSize.cx * inputSize.cy))};
    if (!effect.ExecuteAudio(sounds, output, time.position)) return std::nullopt;
    // Samples are widened to the type of pixels, so that tests can compare either kind of result
    // in the same way.
    return std::vector<uint32_t>(output.samples.begin(), output.samples.end());
}

class EveryEffect : public testing::TestWithParam<std::string> {
protected:
    // A module that does not load or answer stops here, and the test itself is not run on it.
    void SetUp() override {
        ASSERT_TRUE(module_);
        ASSERT_EQ(FIND_EXPORT(module_, AVFILE_QueryInterfaceEffect)(&query_), 1);
        ASSERT_GE(query_.EffectCount, 1);
    }

    // Effects in a module are numbered from 1. Each check gets a freshly opened effect, so data
    // changed by one does not reach the next. An ASSERT inside a check leaves only that check, and
    // the loop goes on.
    void ForEachEffect(const std::function<void(OpenedEffect&, int number)>& check) {
        for (int number = 1; number <= query_.EffectCount; ++number) {
            SCOPED_TRACE(media::Format("effect %d", number));
            OpenedEffect effect(GetParam(), number);
            check(effect, number);
        }
    }

    HMODULE module_ = LoadPlugin(GetParam());
    EffectQueryRecord query_;
};

TEST_P(EveryEffect, IdentifiesAndDescribesItself) {
    // The title generator has always answered "????"; projects name it so.
    if (GetParam() != "EFFECTS\\glyphfx.vfx") {
        // An ID is 36 characters: 32 hexadecimal digits and 4 hyphens, without braces.
        EXPECT_EQ(std::strlen(query_.DeviceID), 36u);
        EXPECT_EQ(std::strlen(query_.DeviceIID), 36u);
    }
    EXPECT_TRUE(query_.Capabilities & 1);
    ForEachEffect([](OpenedEffect& effect, int) {
        const EffectInfoRecord& info = effect.Info();
        EXPECT_STRNE(info.Name, "");
        EXPECT_STRNE(info.Description, "");
        EXPECT_LE(info.MinInputs, info.MaxInputs);
        EXPECT_TRUE(IsAudio(effect) ? info.AudioFormats[0].Is(FormatId::kPcm16)
                                    : info.ImageFormats[0].Is(FormatId::kRgba));
        ASSERT_TRUE(info.HasIcon);
        // The icon's pixels follow directly after their header, so the header is found one record
        // before them. HasIcon is asserted first, since without an icon there would be nothing to
        // step back from.
        const auto& icon = static_cast<const BITMAPINFOHEADER*>(info.IconPixels)[-1];
        EXPECT_EQ(std::tuple(icon.biWidth, icon.biHeight, icon.biBitCount), std::tuple(80, 60, 24));
    });
}

TEST_P(EveryEffect, RefusesShortRecordsAndMissingInputs) {
    // One byte short of the record: the call must answer 0 and leave the ID empty.
    EffectQueryRecord query{.Size = sizeof query - 1};
    EXPECT_EQ(FIND_EXPORT(module_, AVFILE_QueryInterfaceEffect)(&query), 0);
    EXPECT_STREQ(query.DeviceID, "");
    // The title editor's close answers 1 whether or not it was open; the kit's default is 0.
    const int closeAnswer = GetParam().find("glyphfx") != std::string::npos ? 1 : 0;
    ForEachEffect([closeAnswer](OpenedEffect& effect, int number) {
        EffectInfoRecord info{.Size = sizeof info - 1};
        EXPECT_EQ(FIND_EXPORT(effect.Module(), AVFILE_GetInfoEffect)(effect.Handle(), number, &info), 0);
        EXPECT_EQ(info.Name, nullptr);
        const auto setUpAudio = FIND_EXPORT(effect.Module(), AVFILE_SetupEffectParamsAudio);
        // The record comes with its right size and is accepted. Taking one off the size is the
        // only change before it is refused.
        AudioEffectStruct audio;
        EXPECT_EQ(setUpAudio(effect.Handle(), number, &audio), 1);
        --audio.Size;
        EXPECT_EQ(setUpAudio(effect.Handle(), number, &audio), 0);
        EXPECT_EQ(FIND_EXPORT(effect.Module(), AVFILE_CloseSetupEffectParams)(effect.Handle(), number),
                  closeAnswer);

        EffectPicture output(8, 6, kUnwritten);
        EffectSound sound{std::vector<int16_t>(8)};
        // Refused by every effect: by one for sound because the inputs are missing, and by one for
        // pictures because it has no sound to give.
        EXPECT_FALSE(effect.ExecuteAudio({}, sound));
        if (effect.Info().MinInputs > 0) {
            std::vector tooFew(effect.Info().MinInputs - 1, output);
            EXPECT_FALSE(effect.ExecuteInto(tooFew, output));
        }
        std::vector inputs(InputsFor(effect), output);
        // The output now claims 4 bytes, one pixel, less than its size needs. The inputs were
        // copied before this and are still right, so the refusal can only come from the output.
        output.format.ImageSize -= 4;
        EXPECT_FALSE(effect.ExecuteInto(inputs, output));
    });
}

TEST_P(EveryEffect, FourThreadsGiveTheSingleThreadResult) {
    constexpr int kFrames = 12;
    ForEachEffect([](OpenedEffect& effect, int) {
        // Starts at a given frame, wraps round and files each result under its frame number, so
        // runs that begin elsewhere can be compared. Odd frames are fielded, which mixes both ways
        // of drawing in one instance.
        const auto renderAll = [&](int firstFrame) {
            std::vector<std::optional<std::vector<uint32_t>>> frames(kFrames);
            for (int count = 0; count < kFrames; ++count) {
                const int frame = (firstFrame + count) % kFrames;
                frames[frame] =
                    RenderNoise(effect, {96, 72}, {frame, kFrames, frame % 2 ? FieldFlag::kFielded : 0});
            }
            return frames;
        };
        const auto alone = renderAll(0);
        // Two failed frames would compare as equal, so every frame of the single thread must first
        // have succeeded.
        for (const auto& frame : alone) ASSERT_TRUE(frame);
        // The threads start at frames 0, 3, 6 and 9 and so ask one instance for different frames
        // at once. They join when the vector goes, before the frames they compare with.
        std::vector<std::jthread> threads;
        for (int at = 0; at < 4; ++at)
            threads.emplace_back([&, at] { EXPECT_TRUE(renderAll(3 * at) == alone); });
    });
}

// A host that gives no frame count gets the first frame's picture, not one of times divided by zero.
TEST_P(EveryEffect, AFrameCountOfNoneGivesTheFirstFrame) {
    ForEachEffect([](OpenedEffect& effect, int) {
        if (IsAudio(effect)) return;
        const auto none = RenderNoise(effect, {24, 18}, {0, 0});
        const auto first = RenderNoise(effect, {24, 18}, {0, 1});
        // Both must have rendered, or two failures would pass as the same picture.
        ASSERT_TRUE(none && first);
        EXPECT_TRUE(*none == *first);
    });
}

// Each parameter that is a plain ramp goes to one end of its range or the other, or to zero.
std::vector<uint8_t> ExtremeBlock(const std::vector<uint8_t>& defaults, uint32_t round) {
    // Data that is not a parameter block is handed back as it came, so such an effect still runs,
    // only with its defaults.
    auto block = media::ParseParameterBlock(defaults);
    if (!block) return defaults;
    constexpr float kExtremes[] = {-1e30f, 1e30f, 0};
    uint32_t seed = round;
    for (media::ParameterRecord& record : block->records) {
        seed = seed * 1664525 + 1013904223;
        // Rounds 0 to 2 set every ramp to the same extreme. Later rounds choose for each record
        // from the upper bits of a running number seeded with the round, so a failing mix comes
        // back on every run.
        const float value = kExtremes[round < 3 ? round : (seed >> 16) % 3];
        // Records with any other number of points are left alone, since a ramp would change their
        // kind.
        if (record.PointCount() == 2) record = media::ParameterRecord::Ramp(value, value, 0);
    }
    return media::WriteParameterBlock(*block);
}

TEST_P(EveryEffect, StaysInsideItsBuffersAtOddSizesAndExtremeParameters) {
    constexpr SIZE kSizes[] = {{1, 1}, {2, 3}, {1, 9}, {17, 1}, {33, 19}};
    // Covers no frames at all, the only frame by fields, a mask in the middle, and position 40 of
    // 10, far past the end.
    constexpr EffectTime kTimes[] = {{0, 0, 0, 0},
                                     {0, 1, FieldFlag::kFielded, kDraftQuality},
                                     {5, 10, FieldFlag::kMask, kMediumQuality},
                                     {40, 10}};
    ForEachEffect([&](OpenedEffect& effect, int) {
        const std::vector<uint8_t> defaults = effect.data;
        // The defaults, no data at all and a block cut in half come first. Where there are
        // defaults, 12 extreme blocks follow, which makes 15.
        std::vector<std::vector<uint8_t>> blocks = {
            defaults, {}, {defaults.begin(), defaults.begin() + defaults.size() / 2}};
        for (uint32_t round = 0; round < (defaults.empty() ? 0 : 12); ++round)
            blocks.push_back(ExtremeBlock(defaults, round));

        const auto formats = FormatList(effect.Info().ImageFormats, effect.Info().ImageFormatCount);
        size_t call = 0;
        for (const auto& block : blocks) {
            effect.data = block;
            for (const SIZE size : kSizes) {
                for (const EffectTime& time : kTimes) {
                    // The result is not looked at, as an effect may refuse what it is given here.
                    // The formats take turns from call to call, so that each meets different sizes
                    // and times without every combination being run.
                    RenderNoise(effect, size, time,
                                formats.empty() ? FormatId::kRgba : formats[++call % formats.size()].Guid);
                }
                // Inputs of 7 by 5 match none of the output sizes, so an effect that walks its
                // inputs by the output's size would leave their buffers.
                RenderNoise(effect, size, {3, 10}, FormatId::kRgba, {7, 5});
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Installed, EveryEffect, testing::ValuesIn(EffectModules()), [](const auto& info) {
    // Drops the folder before the backslash. A built-in file has none, and then find gives npos,
    // which plus 1 wraps to 0 and keeps the whole name.
    std::string name = info.param.substr(info.param.find('\\') + 1);
    // Test names may hold only letters, digits and underscores, so the dot before the extension
    // has to go.
    std::replace(name.begin(), name.end(), '.', '_');
    return name;
});

}  // namespace
}  // namespace test
