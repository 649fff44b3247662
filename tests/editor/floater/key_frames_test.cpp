/*
 * Checks key-frame data from the bottom up: lists of keys, the rows that wrap them, the preset
 * files that store a block of rows, and last the parameter page, driven through its exported
 * calls. BlockOf turns rows into the bytes that both presets and the page take. The preset tests
 * work on real files in the scratch folder, where the module's path with its extension changed to
 * .pst names the preset file. The page test plays the host: it supplies a control, receives
 * changed blocks through a callback and frees the last one.
 */
#include <gtest/gtest.h>

#include "callback/include/effect_parameters.h"
#include "callback/include/parameter_form.h"
#include "callback/texts/common.h"
#include "editor/floater/keyframes/presets.h"
#include "libs/media/preset_file.h"
#include "libs/win/gdi.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"

namespace {

using namespace media;
using namespace ParamFlags;

Bytes BlockOf(const ParameterRows& rows, const std::string& name = "") {
    ParameterBlock block{.name = name};
    StoreRows(rows, block);
    return WriteParameterBlock(block);
}

TEST(KeyLists, InsertingShortensHandlesAndASharedTimeMakesAStep) {
    // A key is time, value, left handle, right handle, the handles being lengths of time. The new
    // key at 300 cuts the first key's right handle from 400 to 300 and the last key's left handle
    // from 800 to 1000 - 300 = 700, so no handle reaches past a neighbour.
    KeyList keys{{0, 10, 0, 400}, {1000, 20, 800, 0}};
    SetKeyNode(keys, 300, 12);
    EXPECT_EQ(keys, (KeyList{{0, 10, 0, 300}, {300, 12}, {1000, 20, 700, 0}}));
    // A second key at 300 goes in front of the first instead of replacing it, so the curve arrives
    // at 18 and leaves from 12. That makes four keys, which is why index 3 below is an end that
    // can't be removed.
    SetKeyNode(keys, 300, 18);
    EXPECT_NEAR(KeyFrameValueAt(keys, 299), 18, 1);
    EXPECT_NEAR(KeyFrameValueAt(keys, 301), 12, 1);
    EXPECT_FALSE(RemoveKeyNode(keys, 0));
    EXPECT_FALSE(RemoveKeyNode(keys, 3));
    EXPECT_TRUE(RemoveKeyNode(keys, 1));
}

TEST(KeyLists, SlidingKeepsAKeyAtEachEnd) {
    // Case 1 moves the later keys by 400, so the cut at 1000 falls halfway from 10 at 600 to 30 at
    // 1400 and gives 20. Case 2 halves the later times, and the end key missing at 1000 is added
    // with the last value. Case 3 starts from time 0, which has no ratio to scale by, so the keys
    // move by 600; the cut gives 10 + 20 * 200 / 800 = 15.
    const struct {
        size_t first;
        int to;
        bool scale;
        KeyList expected;
    } cases[] = {
        {1, 600, false, {{0, 0}, {600, 10}, {1000, 20}}},
        {1, 100, true, {{0, 0}, {100, 10}, {500, 30}, {500, 0}, {1000, 0}}},
        {0, 600, true, {{0, 0}, {600, 0}, {800, 10}, {1000, 15}}},
    };
    for (const auto& test : cases) {
        KeyList keys{{0, 0}, {200, 10}, {1000, 30}, {1000, 0}};
        SlideKeys(keys, test.first, keys[test.first].time, test.to, test.scale);
        RepairKeyList(keys);
        EXPECT_EQ(keys, test.expected);
    }
}

TEST(Rows, CutAndClampWhatIsTypedAndShowPositionsInPixels) {
    ParameterRow whole{.min = -5, .max = 20};
    // Fractions are cut towards zero, so -0.5 becomes 0 although the row goes down to -5. Text
    // that isn't a number counts as 0.
    for (const auto& [typed, shown] : {std::pair{"12.7", "12"}, {"99", "20"}, {"-0.5", "0"}, {"x", "0"}}) {
        whole.EnterText(typed);
        EXPECT_EQ(whole.Text(), shown);
    }
    ParameterRow x{.flags = kHorizontal, .max = 100};
    x.FitTo({100, 100}, {720, 576});
    // The row keeps its value on its own scale up to 100, where a pixel is only about 0.139. Each
    // pixel must survive the way there and back unchanged.
    for (int pixel = 0; pixel <= 720; ++pixel) {
        x.Enter(static_cast<float>(pixel));
        ASSERT_EQ(x.Text(), std::to_string(pixel));
    }
    x.EnterText("360");
    EXPECT_EQ(x.ValueAt(0), 50);
    // A row with equal ends has a span of zero, which must not be divided by.
    EXPECT_EQ((ParameterRow{.min = 3, .max = 3}.ShareOf(3)), 0);
}

TEST(Rows, FindTheirRadioAndColourGroups) {
    // Row 0 is a group by itself, because row 1 starts the next one. Clicking row 2 therefore
    // switches off row 1 but leaves row 0 on.
    ParameterRows radios{{.flags = kRadioItem}, {.flags = kRadioItem | kGroupStart}, {.flags = kRadioItem}};
    for (const int clicked : {0, 1, 2}) ClickSwitch(radios, clicked);
    EXPECT_EQ(radios[0].Text() + radios[1].Text() + radios[2].Text(), "101");

    ParameterRows colours;
    for (const uint32_t flags : {kRed, kGreen, kBlue, kRed | kGroupStart, kGreen, kBlue})
        colours.push_back({.flags = flags, .min = -100, .max = 100});
    EXPECT_EQ(ColorGroupOf(colours, 2), (ColorGroup{0, 1, 2}));
    // The row clicked may be any of its group. A part of 0 to 255 is spread over -100 to 100 and
    // rounded: 100 gives -100 + 200 * 100 / 255 = -21.6, shown as -22.
    SetColor(colours, ColorGroupOf(colours, 4), {255, 100, 0});
    EXPECT_EQ(colours[3].Text() + colours[4].Text() + colours[5].Text(), "100-22-100");
}

TEST(Presets, ABlockIsSavedReplacedAndLoadedAgain) {
    const Bytes block = BlockOf({{.max = 20, .keys = {{0, 10}, {1000, 20}}, .animated = true}}, "a");
    // Comparing whole bytes catches a change of layout that the reader and writer would both
    // follow without noticing.
    EXPECT_EQ(block, (Bytes{0,  0, 0, 0, 1,    0, 0, 0, 2,  0, 0, 0, 0,   0, 0, 0,
                            10, 0, 0, 0, 0xE8, 3, 0, 0, 20, 0, 0, 0, 'a', 0, 0}));

    const std::string module = test::Scratch("blur.vfx");
    // The size is above 65535, so a 16-bit length would lose part of it. Names that differ only in
    // case are separate presets, and replacing the one must leave the other whole.
    const Bytes large(70000, 7);
    for (const char* name : {"a", "A"}) ASSERT_TRUE(corvel::SavePreset(module, name, large));
    ASSERT_TRUE(corvel::SavePreset(module, "a", block));
    EXPECT_EQ(corvel::ListPresets(module), (std::vector<std::string>{"a", "A"}));
    EXPECT_EQ(corvel::LoadPreset(module, "A"), large);

    ParameterRows rows(1);
    const ParameterBlock loaded = ParseParameterBlock(corvel::LoadPreset(module, "a").value()).value();
    ASSERT_TRUE(LoadRows(rows, loaded));
    EXPECT_EQ(rows[0].ValueAt(500), 15);
    // The number of rows must match the number of records in the block; two rows for one record
    // are refused.
    ParameterRows more(2);
    EXPECT_FALSE(LoadRows(more, loaded));

    for (const char* name : {"a", "A"}) corvel::DeletePreset(module, name);
    // Deleting the last preset leaves an empty RIFF file whose size of 4 covers just the form
    // type. The length 12 is given because the literal has zero bytes inside, which would
    // otherwise end it.
    EXPECT_EQ(AsText(test::ReadBytes(test::Scratch("blur.pst"))), std::string_view("RIFF\4\0\0\0RPST", 12));
}

TEST(Presets, ADamagedFileIsSetAsideWhenTheUserAgrees) {
    const std::string module = test::Scratch("glow.vfx"), path = test::Scratch("glow.pst");
    const Bytes whole = WritePresetFile({{"one", Bytes(30, 1)}, {"two", Bytes(30, 2)}});
    // Losing five bytes damages only the second preset. After No nothing is saved; after Yes the
    // damaged file is kept under .bad and the new file holds the readable preset "one" beside the
    // new one.
    const Bytes damaged(whole.begin(), whole.end() - 5);
    for (const int answer : {IDNO, IDYES}) {
        test::WriteBytes(path, damaged);
        const test::Messages messages(answer);
        EXPECT_EQ(corvel::SavePreset(module, "new", Bytes(4, 9)), answer == IDYES);
        ASSERT_EQ(messages.Texts().size(), 1u);
        EXPECT_EQ(messages.Count(Text::PresetFileDamaged), 1);
        EXPECT_NE(messages.Texts()[0].find(path), std::string::npos);
    }
    EXPECT_EQ(test::ReadBytes(path + ".bad"), damaged);
    EXPECT_EQ(corvel::ListPresets(module), (std::vector<std::string>{"new", "one"}));
}

TEST(Presets, EveryTruncationIsNoticed) {
    const Bytes file = WritePresetFile({{"one", Bytes(30, 1)}, {"two", Bytes(30, 2)}});
    for (size_t size = 0; size < file.size(); ++size) {
        const PresetFile cut = ParsePresetFile(ByteSpan(file).first(size));
        EXPECT_FALSE(cut.intact) << size;
        // Even the longest cut lacks a byte of the last preset, so at most the first can be read.
        EXPECT_LE(cut.presets.size(), 1u) << size;
    }
}

// A module's own control, whose record is one point.
int32_t controlRecord[3];

// For load and store, lParam is the address of the record, and the three numbers are copied whole.
// The third is the key's value, which the page test reads and changes.
LRESULT CALLBACK OwnControl(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    void* const record = reinterpret_cast<void*>(lParam);
    if (message == kCustomControlLoad) std::memcpy(controlRecord, record, sizeof controlRecord);
    if (message == kCustomControlStore) std::memcpy(record, controlRecord, sizeof controlRecord);
    return message == kCustomControlGetCount ? 1 : DefWindowProcA(window, message, wParam, lParam);
}

TEST(ParameterPage, HostsAModulesControlAndServesItsTools) {
    // These are static because the lambdas below become plain function pointers and so can't
    // capture locals.
    static ParamChangeRecord host;
    static HWND control;
    const Bytes block =
        BlockOf({{.flags = kCustomControl, .custom = ParameterRecord::FromKeys(KeyList{{5, 6}}, 0)},
                 {.keys = {{0, 10}, {1000, 20}}}});
    const uint32_t flags[] = {kCustomControl, 0};
    const HWND parent =
        CreateWindowA("Static", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    win::Register({.name = "OwnControl", .procedure = OwnControl});
    SetupParamsTABStruct request{
        .Params = std::memcpy(std::malloc(block.size()), block.data(), block.size()),
        .ParamsSize = static_cast<int>(block.size()),
        .Parent = parent,
        .Count = 9,
        .Flags = flags,
        .FrameCount = 10,
        .RefreshPreview = [](ParamChangeRecord* change) { return host = *change, 1; },
        .CreateControl = [](HWND pane,
                            int id) { return control = win::CreateChild(pane, "OwnControl", id); }};
    ASSERT_EQ(AVEff_SetupParamsTAB(&request), kSetupPageOpen);
    EXPECT_EQ(controlRecord[2], 6);
    controlRecord[2] = 7;
    // The control's parent is the pane and the pane's parent is the page. The page answers the
    // command by fetching the control's record, which is how the 7 gets into the block sent later.
    win::SendCommand(GetParent(GetParent(control)), kCustomControlChanged, 1);

    float values[3];
    // Frame 5 of 10 is time 500, halfway from 10 to 20. Setting a value at that frame adds a key
    // there.
    ASSERT_TRUE(AVEff_GetParamsNow(3, 5, 10, values));
    EXPECT_EQ(values[1], 15);
    values[1] = 40;
    AVEff_SetParamsNow(3, 5, values);
    const ParameterBlock sent = ParseParameterBlock(host.Params, host.ParamsSize).value();
    EXPECT_EQ(sent.records[0].Keys(), (KeyList{{5, 7}}));
    EXPECT_EQ(sent.records[1].Keys(), (KeyList{{0, 10}, {500, 40}, {1000, 20}}));

    // Destroying the parent takes the page with it, after which the calls find no page. The block
    // in the host's record outlives the page and is freed separately.
    DestroyWindow(parent);
    EXPECT_FALSE(AVEff_GetParamsNow(3, 5, 10, values));
    AVEff_FreeParams(host.Params);
}

}  // namespace
