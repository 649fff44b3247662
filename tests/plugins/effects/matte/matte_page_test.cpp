// The matte's page, tool window and monitor tools through the installed module and interface.dll, with the
// host's callbacks answered here. The monitor shows the picture at 400 x 300 pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "callback/include/effect_parameters.h"
#include "libs/win/window.h"
#include "plugins/effects/mattecut/matte_ids.h"
#include "tests/plugins/effects/matte/matte_shapes.h"
#include "tests/plugins/effects/support/effect_host.h"

namespace plugin::matte {
namespace {

// Plays the editor to the matte module: opens its setup page, feeds it monitor messages and tool
// window commands, and checks the blocks it hands back. Open builds the windows and passes in the
// host callbacks; the registration they receive gives Notify its way into the module. Hand-overs
// pass through Take into `told`, from which LastHanded parses the newest. The callbacks are plain
// functions, so `told` is global and Open has to reset it before anything else happens. TearDown
// closes the page while its windows and block still exist.
constexpr char kModule[] = "EFFECTS\\mattecut.vfx";

// What the host was told. Like the editor, it points at the block it was given; interface.dll frees the last.
struct Told {
    // Copies in the order of the hand-overs, so a test can count them as well as read the last
    // one.
    std::vector<media::Bytes> blocks;
    int refreshes = 0;
    // Stays -1 until the first refresh, so it cannot be mistaken for a frame.
    int lastFrame = -1;
    PreviewToolsRegistration tools;
    // Begins as the copy that Open allocates; Take then points it at the newest block, and
    // TearDown frees whatever it holds at the end.
    void* held = nullptr;
    std::function<void()> whileTaking;  // runs inside the hand-over, with the module's lock held
} told;

// A record without the flag leaves `blocks` and `held` as they are. That is how a test tells a
// mere refresh from a change of the matte.
void Take(const ParamChangeRecord* change) {
    if (!(change->Flags & ParamChangeFlag::kParamsChanged)) return;
    told.blocks.push_back(media::Bytes(static_cast<const uint8_t*>(change->Params),
                                       static_cast<const uint8_t*>(change->Params) + change->ParamsSize));
    told.held = change->Params;
}

int HostRegisters(void*, int, PreviewToolsRegistration* tools) {
    told.tools = *tools;
    return 1;
}
// Counts the call and notes its frame even when no parameters changed; the key frame buttons are
// checked through `lastFrame`.
int HostRefreshes(void*, int, ParamChangeRecord* change) {
    ++told.refreshes;
    told.lastFrame = change->Frame;
    Take(change);
    return 1;
}
int HostTakes(void*, int, ParamChangeRecord* change) {
    Take(change);
    // The exchange empties the hook before running it, so it runs once and a hand-over made from
    // inside it would not start it again.
    if (told.whileTaking) std::exchange(told.whileTaking, nullptr)();
    return 1;
}

// Returning TRUE carries the enumeration on and FALSE ends it at the first window of the class.
// The handle comes back through the LPARAM.
BOOL CALLBACK FindTool(HWND window, LPARAM found) {
    if (win::ClassName(window) != "MATTETOOL") return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

class MattePage : public testing::Test {
protected:
    void Open(MatteDocument matte, int frame = 0) {
        // Clears what an earlier test or loop pass left. It must come before the setup call, which
        // fills `told.tools`.
        told = {};
        const media::Bytes block = BlockOf(std::move(matte));
        // Allocated with malloc because TearDown releases `held` with std::free, whether or not a
        // hand-over has replaced it.
        told.held = std::memcpy(std::malloc(block.size()), block.data(), block.size());
        parent_.Reset(CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr,
                                    nullptr, nullptr));
        monitor_.Reset(CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 0, 420, 400, 300, nullptr, nullptr,
                                     nullptr, nullptr));
        effect_.emplace(kModule);

        VideoEffectStruct call;
        call.Params = told.held;
        call.ParamsSize = static_cast<int32_t>(block.size());
        call.Parent = parent_.Get();
        call.Position = frame;
        // The item is ten frames long, so its frames are 0 to 9.
        call.Length = 10;
        call.InputFormats = &picture_.format;
        call.InputCount = 1;
        call.OutputFormat = picture_.format;
        call.Host = {.RegisterPreviewTools = HostRegisters,
                     .RefreshPreview = HostRefreshes,
                     .ParamsChanged = HostTakes};
        // The page stays open after this call returns. The registration has arrived by then, as
        // the check of the flags below needs.
        ASSERT_EQ(CALL_PLUGIN(effect_->Module(), AVFILE_SetupEffectParamsVideo, effect_->Handle(), 1, &call),
                  kSetupPageOpen);
        EnumChildWindows(parent_.Get(), FindTool, reinterpret_cast<LPARAM>(&tool_));
        ASSERT_TRUE(tool_);
        ASSERT_EQ(told.tools.Flags,
                  MonitorFlag::kSource | MonitorFlag::kResult | MonitorFlag::kToolDrawsFrame);
        memory_.Reset(CreateCompatibleDC(nullptr));
        // The bitmap is made from the window's DC, since one made from the fresh memory DC would
        // be monochrome. Its 400 x 300 pixels match the picture size that Notify reports.
        surface_.Reset(CreateCompatibleBitmap(monitorDc_ = GetDC(monitor_.Get()), 400, 300));
        SelectObject(memory_.Get(), surface_.Get());
    }

    // Can run twice: tests that open several pages call it themselves and the framework calls it
    // again. Each step leaves its member empty or null, so the second run finds nothing to close,
    // release or free.
    void TearDown() override {
        if (effect_) CALL_PLUGIN(effect_->Module(), AVFILE_CloseSetupEffectParams, effect_->Handle(), 1);
        if (monitorDc_) ReleaseDC(monitor_.Get(), std::exchange(monitorDc_, nullptr));
        std::free(std::exchange(told.held, nullptr));
        effect_.reset();
    }

    // Sends one monitor message and returns the module's answer. The picture fills the monitor, so
    // 1 % of it is 4 pixels across and 3 down: (300, 225) is the point (75, 75) of the matte.
    // `keys` holds the MK_ flags of a mouse message, but the virtual key of a WM_KEYDOWN.
    int Notify(UINT message, int x = 0, int y = 0, int frame = 0, uint32_t keys = 0) {
        PreviewToolsNotifyStruct notification;
        notification.Format = picture_.format;
        notification.PictureWidth = 400;
        notification.PictureHeight = 300;
        notification.PictureRight = 400;
        notification.PictureBottom = 300;
        notification.MonitorFlags = MonitorFlag::kSource;
        notification.Window = monitor_.Get();
        notification.WindowDc = monitorDc_;
        notification.MemoryDc = memory_.Get();
        notification.Pixels = const_cast<uint32_t*>(picture_.Pixels().data());
        notification.Message = message;
        notification.KeyState = keys;
        notification.Mouse = {static_cast<SHORT>(x), static_cast<SHORT>(y)};
        notification.Frame = frame;
        notification.FrameCount = 10;
        return told.tools.Notify(effect_->Handle(), 1, &notification);
    }
    // Press and release at one place with no move between them, so nothing is dragged. The release
    // carries no button flag, as Windows reports it.
    void Click(int x, int y, int frame = 0) {
        Notify(WM_LBUTTONDOWN, x, y, frame, MK_LBUTTON);
        Notify(WM_LBUTTONUP, x, y, frame);
    }
    // SendMessage returns after the window has handled the command, so a hand-over that it causes
    // can be checked on the next line.
    void Command(int id) const { SendMessageA(tool_, WM_COMMAND, id, 0); }
    bool Enabled(int id) const { return IsWindowEnabled(GetDlgItem(tool_, id)); }

    // Without a hand-over the test fails here, but gets an empty matte instead of reading the back
    // of an empty vector.
    static MatteDocument LastHanded() {
        EXPECT_FALSE(told.blocks.empty());
        return told.blocks.empty() ? MatteDocument() : ParseMatteBlock(told.blocks.back()).value();
    }

    // Changes this thread's key table, which GetKeyState reads; 0x80 is the bit for a key held
    // down. The table outlasts the call, so a test has to let the key go again.
    static void HoldCtrl(bool held) {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = held ? 0x80 : 0;
        SetKeyboardState(keys);
    }

    test::EffectPicture picture_{64, 64, 0xFF336699};
    win::OwnedWindow parent_, monitor_;
    std::optional<test::OpenedEffect> effect_;
    HWND tool_ = nullptr;
    HDC monitorDc_ = nullptr;
    win::MemoryDc memory_;
    win::Bitmap surface_;
};

TEST_F(MattePage, DrawsAPolygonClickByClick) {
    Open(MatteDocument());
    Command(IDC_MATTE_POLYGON);
    EXPECT_FALSE(Enabled(IDC_MATTE_POLYGON));
    EXPECT_TRUE(Enabled(IDC_MATTE_SELECT) && Enabled(IDC_MATTE_FREEHAND));
    // The fifth click is one pixel off the first corner in both directions. It closes the polygon
    // instead of adding a node, so four nodes remain.
    for (const auto& [x, y] : {std::pair{100, 75}, {300, 75}, {300, 225}, {100, 225}, {101, 76}}) Click(x, y);

    ASSERT_EQ(told.blocks.back().size(), 4u + 786u);
    const MatteDocument matte = LastHanded();
    ASSERT_EQ(matte.keys.size(), 1u);
    const ShapeSet& key = matte.keys.begin()->second;
    ASSERT_EQ(key.shapes.size(), 1u);
    EXPECT_TRUE(key.shapes[0].closed);
    EXPECT_EQ(key.shapes[0].nodes.size(), 4u);
    EXPECT_EQ(key.shapes[0].nodes[2].anchor, (Vec2{75, 75}));
    EXPECT_EQ(matte.header.tool, Tool::kPolygon);
}

// Each key frame is drawn in a matte of its own and then moved over. The square therefore has the
// same id in all of them, as the paste test checks.
MatteDocument SquareAt(std::initializer_list<int> frames, uint8_t level = 0) {
    MatteDocument matte;
    for (const int frame : frames) {
        MatteDocument one = MatteWith(frame, Square(25, 75), level);
        matte.keys.insert(*one.keys.begin());
    }
    matte.header.tool = Tool::kSelect;
    return matte;
}

TEST_F(MattePage, DeletesANodeInEveryKeyFrame) {
    Open(SquareAt({0, 10}));
    EXPECT_FALSE(Enabled(IDC_MATTE_SELECT));  // the block's tool
    EXPECT_TRUE(Enabled(IDC_MATTE_POLYGON) && Enabled(IDC_MATTE_FREEHAND));
    // (100, 75) is the corner at 25, 25. The click selects it for the Delete key.
    Click(100, 75);
    Notify(WM_KEYDOWN, 0, 0, 0, VK_DELETE);
    const MatteDocument matte = LastHanded();
    for (const auto& [frame, key] : matte.keys) EXPECT_EQ(key.shapes.at(0).nodes.size(), 3u);
    // Between key frames whose node counts differ the key test finds no shape. Had the node gone
    // from frame 0 alone, frame 5 would have none.
    EXPECT_EQ(matte.ShapesAt(5, kMonitor)->shapes.size(), 1u);
}

TEST_F(MattePage, PastesIntoEveryKeyFrameWithIdsOfItsOwn) {
    Open(SquareAt({0, 5, 10}));
    Click(200, 75);  // on the top edge
    HoldCtrl(true);
    Notify(WM_KEYDOWN, 0, 0, 0, 'C');
    Notify(WM_KEYDOWN, 0, 0, 0, 'V');
    Notify(WM_KEYDOWN, 0, 0, 0, 'V');
    HoldCtrl(false);
    const MatteDocument matte = LastHanded();
    ASSERT_EQ(matte.keys.size(), 3u);
    for (const auto& [frame, key] : matte.keys) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(key.shapes.size(), 3u);
        EXPECT_EQ(key.shapes[0].id, 1);
        EXPECT_EQ(key.shapes[1].id, 2);
        EXPECT_EQ(key.shapes[2].id, 3);
        // The first copy lies 2 % right of and below its original, from 25 to 27.
        EXPECT_EQ(key.shapes[1].nodes[0].anchor, (Vec2{27, 27}));
    }
}

TEST_F(MattePage, SetsTheLevelOfTheSelectedShapeFromTheSlider) {
    Open(SquareAt({0}, 128));
    Click(200, 75);
    const HWND slider = GetDlgItem(tool_, IDC_MATTE_LEVEL);
    ASSERT_TRUE(IsWindowEnabled(slider));
    // The slider counts in percent: 128 of 255 is 50.2, shown as 50. One step right makes 51 %,
    // which is 130.05 and is stored as 130.
    EXPECT_EQ(GetScrollPos(slider, SB_CTL), 50);
    EXPECT_EQ(SendMessageA(tool_, WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(slider)), 0);
    EXPECT_EQ(LastHanded().keys.at(0).shapes.back().level, 130);
    EXPECT_EQ(SendMessageA(tool_, WM_HSCROLL, SB_RIGHT, reinterpret_cast<LPARAM>(slider)), 0);
    // The slider is at its end already, so this step moves nothing and answers -1. The end of
    // scrolling answers -2, and the level stays at 255.
    EXPECT_EQ(SendMessageA(tool_, WM_HSCROLL, SB_LINERIGHT, reinterpret_cast<LPARAM>(slider)), -1);
    EXPECT_EQ(SendMessageA(tool_, WM_HSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(slider)), -2);
    EXPECT_EQ(LastHanded().keys.at(0).shapes.back().level, 255);
}

TEST_F(MattePage, CommandsThatChangeNothingOnlyRefresh) {
    Open(SquareAt({0, 10}), 5);
    const size_t handed = told.blocks.size();
    const int refreshes = told.refreshes;
    Command(IDC_MATTE_DELETE);  // no key frame at 5
    // The button leaves a request behind and asks for a refresh; no block is handed over before
    // the paint below.
    Command(IDC_MATTE_MAKE_KEY);
    EXPECT_EQ(told.blocks.size(), handed);
    EXPECT_EQ(told.refreshes, refreshes + 2);

    EXPECT_EQ(Notify(kPreviewToolsPaint, 0, 0, 5), 1);  // the paint makes the key frame
    const MatteDocument matte = LastHanded();
    ASSERT_EQ(matte.keys.size(), 3u);
    EXPECT_EQ(matte.keys.at(5).shapes.at(0).nodes[0].anchor, (Vec2{25, 25}));
}

TEST_F(MattePage, FitsAFreehandStrokeThatEndsWhereItBegan) {
    Open(MatteDocument());
    Command(IDC_MATTE_FREEHAND);
    Notify(WM_LBUTTONDOWN, 300, 150, 0, MK_LBUTTON);
    // The last step is at 59 * 0.105 = 6.195 radians, just short of the full turn of 6.283, so the
    // release has to close the gap.
    for (int step = 1; step < 60; ++step) {
        const double angle = step * 0.105;
        Notify(WM_MOUSEMOVE, 200 + static_cast<int>(100 * std::cos(angle)),
               150 + static_cast<int>(100 * std::sin(angle)), 0, MK_LBUTTON);
    }
    Notify(WM_LBUTTONUP, 301, 151);
    const MatteDocument matte = LastHanded();
    ASSERT_EQ(matte.keys.size(), 1u);
    const MatteShape& shape = matte.keys.begin()->second.shapes.at(0);
    EXPECT_TRUE(shape.closed);
    EXPECT_GE(shape.nodes.size(), 3u);
    // The first node is where the press was, 300 / 4 = 75. The release at 301 would give 75.25,
    // which the tolerance rules out.
    EXPECT_NEAR(shape.nodes[0].anchor.x, 75, 0.01);
}

TEST_F(MattePage, InsertsANodeOnTheOutlineOfEveryKeyFrame) {
    Open(SquareAt({0, 10}));
    Command(IDC_MATTE_INSERT_POINT);
    // One pixel below the top edge, at 50, 25.33: near enough to count as on it. The new node goes
    // between the first two corners, which moves the old second corner to place 2.
    Click(200, 76);
    const MatteDocument matte = LastHanded();
    for (const auto& [frame, key] : matte.keys) {
        SCOPED_TRACE(frame);
        const MatteShape& shape = key.shapes.at(0);
        ASSERT_EQ(shape.nodes.size(), 5u);
        EXPECT_EQ(shape.nodes[1].index, 1);
        EXPECT_NEAR(shape.nodes[1].anchor.x, 50, 0.01);
        EXPECT_EQ(shape.nodes[2].anchor, (Vec2{75, 25}));
    }
    // The command is good for one point; the request is gone from the block once the node is in.
    EXPECT_EQ(matte.header.pending & Pending::kInsertPoint, 0u);
}

TEST_F(MattePage, SelectsNodesWithARubberBand) {
    Open(SquareAt({0, 10}));
    // The band runs from 10, 10 to 82.5, 40. It holds the corners at 25, 25 and 75, 25 but not the
    // two at height 75.
    Notify(WM_LBUTTONDOWN, 40, 30, 0, MK_LBUTTON);
    Notify(WM_MOUSEMOVE, 330, 120, 0, MK_LBUTTON);
    Notify(WM_LBUTTONUP, 330, 120);
    Notify(WM_KEYDOWN, 0, 0, 0, VK_DELETE);
    const MatteDocument matte = LastHanded();
    for (const auto& [frame, key] : matte.keys) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(key.shapes.at(0).nodes.size(), 2u);  // the two top corners went
        EXPECT_EQ(key.shapes[0].nodes[0].anchor, (Vec2{75, 75}));
    }
}

TEST_F(MattePage, MovesANodeAtItsKeyFrameAlone) {
    Open(SquareAt({0, 10}));
    Notify(WM_LBUTTONDOWN, 300, 225, 10, MK_LBUTTON);  // the corner at 75, 75
    // 40 pixels across and 30 down are 10 % each way. The corner goes to 85, 85 at frame 10 and
    // stays at 75, 75 at frame 0, so frame 5 lies halfway at 80, 80.
    Notify(WM_MOUSEMOVE, 340, 255, 10, MK_LBUTTON);
    Notify(WM_LBUTTONUP, 340, 255, 10);
    const MatteDocument matte = LastHanded();
    EXPECT_EQ(matte.keys.at(10).shapes[0].nodes[2].anchor, (Vec2{85, 85}));
    EXPECT_EQ(matte.keys.at(0).shapes[0].nodes[2].anchor, (Vec2{75, 75}));
    EXPECT_EQ(matte.ShapesAt(5, kMonitor)->shapes[0].nodes[2].anchor, (Vec2{80, 80}));

    // With Shift the press takes a handle before the anchor; the handle pulled out of the corner mirrors.
    Notify(WM_LBUTTONDOWN, 340, 255, 10, MK_LBUTTON | MK_SHIFT);
    Notify(WM_MOUSEMOVE, 360, 255, 10, MK_LBUTTON);
    Notify(WM_LBUTTONUP, 360, 255, 10);
    const MatteNode pulled = LastHanded().keys.at(10).shapes[0].nodes[2];
    EXPECT_EQ(pulled.anchor, (Vec2{85, 85}));
    // Mirrored handles have the anchor as their midpoint, so their x add up to twice 85 whichever
    // of them was pulled.
    EXPECT_EQ(pulled.handleA.x + pulled.handleB.x, 2 * 85.0);
}

// With Alt a press on an anchor makes corners of that node and of the selected ones; beside every anchor it
// leaves them all as they were, and the click hands nothing over.
TEST_F(MattePage, AltClickMakesCornersOnlyOnAnAnchor) {
    struct Case {
        POINT press;
        // Both the answer to the press and the number of blocks that the click hands over.
        int result;
        bool corners;
    };
    // (300, 75) is the second corner, at 75, 25; (200, 150) is the middle of the square, far from
    // any anchor.
    for (const Case& c : {Case{{300, 75}, 1, true}, Case{{200, 150}, 0, false}}) {
        SCOPED_TRACE(c.press.x);
        MatteDocument matte = SquareAt({0});
        std::vector<MatteNode>& nodes = matte.keys.at(0).shapes[0].nodes;
        // A handle away from its anchor makes a node a curve. Node 1 is the one pressed; node 2 is
        // merely marked as selected, so it shows whether the selection follows.
        nodes[1].handleA = {70, 20};
        nodes[2].handleB = {80, 70};
        nodes[2].anchorMask = NodeMask::kClicked;
        Open(std::move(matte));
        const size_t handed = told.blocks.size();
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_MENU] = 0x80;
        SetKeyboardState(keys);
        EXPECT_EQ(Notify(WM_LBUTTONDOWN, c.press.x, c.press.y, 0, MK_LBUTTON), c.result);
        Notify(WM_LBUTTONUP, c.press.x, c.press.y);
        keys[VK_MENU] = 0;
        SetKeyboardState(keys);
        EXPECT_EQ(told.blocks.size(), handed + c.result);
        // In the second case the click hands nothing over, so the copy is what gives LastHanded a
        // block to read.
        HoldCtrl(true);
        Notify(WM_KEYDOWN, 0, 0, 0, 'C');  // hands the matte over as it is
        HoldCtrl(false);
        const std::vector<MatteNode> after = LastHanded().keys.at(0).shapes[0].nodes;
        EXPECT_EQ(after[1].IsCorner(), c.corners);
        EXPECT_EQ(after[2].IsCorner(), c.corners);
        TearDown();
    }
}

// A render that cannot have the module's lock within 10 s gives up and leaves the frame.
TEST_F(MattePage, ARenderWaitsForAHandOverOnlySoLong) {
    Open(SquareAt({0}));
    test::OpenedEffect render(kModule, 1, 0, BlockOf(SquareAt({0})));
    const test::EffectPicture input(64, 64, 0xFF336699);
    // Starts as true, so that false can come from the render alone.
    bool rendered = true;
    test::EffectPicture output(64, 64, test::kUnwritten);
    // Runs inside HostTakes. The join keeps the hand-over, and with it the lock, waiting until the
    // render has returned. The render needs a thread of its own, since a lock that its owner may
    // take again would let it straight in.
    told.whileTaking = [&] {
        std::thread([&] {
            std::vector inputs{input};
            rendered = render.ExecuteInto(inputs, output);
        }).join();
    };
    Command(IDC_MATTE_DELETE_KEY);
    EXPECT_FALSE(rendered);
    EXPECT_EQ(output.At(0, 0), test::kUnwritten);
    EXPECT_EQ(render.Execute({input}).At(0, 0) >> 24, 0u);  // the lock was given back
}

TEST_F(MattePage, FollowsTheHostsFrameAndMovesItBetweenKeyFrames) {
    Open(SquareAt({0, 4, 10}), 5);
    Command(IDC_MATTE_NEXT_KEY);
    EXPECT_EQ(told.lastFrame, 10);
    Command(IDC_MATTE_PREVIOUS_KEY);
    EXPECT_EQ(told.lastFrame, 4);
    Command(IDC_MATTE_PREVIOUS_KEY);
    EXPECT_EQ(told.lastFrame, 0);
    Command(IDC_MATTE_PREVIOUS_KEY);  // the first key frame stays where it is
    EXPECT_EQ(told.lastFrame, 0);

    // The host shows frame 4 of 10. The page stood at frame 0 after the buttons above, so deleting
    // the key frame at 4 proves that it followed this message.
    SendMessageA(GetDlgItem(parent_.Get(), kParameterPageId), kParameterPageShowFrame, 4, 10);
    Command(IDC_MATTE_DELETE_KEY);
    const MatteDocument matte = LastHanded();
    EXPECT_EQ(matte.keys.size(), 2u);
    EXPECT_FALSE(matte.FindKey(4));
}

// The buttons act on the frame that the monitors show: beyond the item's end, its last one.
TEST_F(MattePage, KeyFrameButtonsBeyondTheItemActOnItsLastFrame) {
    const struct {
        int opened, shown;  // shown -1: the host moves to no other frame
        int deleted;
    } cases[] = {{10, -1, 9}, {25, -1, 9}, {0, 10, 9}, {0, 25, 9}, {0, 4, 4}};
    // For {0, 25, 9} the page opens at frame 0, is told to show frame 25 of 10, and must delete
    // the key frame at 9. In {0, 4, 4} the frame lies within the item and is taken as it is.
    for (const auto& [opened, shown, deleted] : cases) {
        SCOPED_TRACE(testing::Message() << opened << ", " << shown);
        Open(SquareAt({0, 4, 9}), opened);
        if (shown != -1)
            SendMessageA(GetDlgItem(parent_.Get(), kParameterPageId), kParameterPageShowFrame, shown, 10);
        Command(IDC_MATTE_DELETE_KEY);
        const MatteDocument matte = LastHanded();
        EXPECT_EQ(matte.keys.size(), 2u);
        EXPECT_FALSE(matte.FindKey(deleted));
        TearDown();
    }
}

}  // namespace
}  // namespace plugin::matte
