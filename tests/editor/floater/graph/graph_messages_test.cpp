// What a key-frame graph answers to its messages, and what it tells its parent.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "tests/editor/floater/key_dialog_windows.h"

namespace {

using namespace corvel;
using namespace ParamFlags;
using media::KeyList;
using media::ParameterRow;

// A message to send. The defaults let a case write only the id, as in {kGraphReset}, and send zero
// for both parameters.
struct Sent {
    UINT id;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// A notice as the pane receives it: wParam carries the control id of the graph, lParam the bits of
// a float. Values are compared exactly, so a case has to expect the very float that the graph
// sends.
struct Told {
    UINT id;
    WPARAM graph;
    float value;
    bool operator==(const Told&) const = default;
};

// The pattern of the float travels, not its number: a plain cast would turn 30.5 into 30. Going
// through uint32_t leaves the upper half of a 64-bit LPARAM zero, and Listen undoes the same
// steps.
LPARAM Bits(float value) {
    return static_cast<LPARAM>(std::bit_cast<uint32_t>(value));
}

// A record as a block holds it: the count, then {time, value} with whole values as i32.
std::vector<uint32_t> Record(std::initializer_list<std::pair<uint32_t, uint32_t>> points) {
    // One point {500, 60} becomes the three words 1, 500, 60.
    std::vector<uint32_t> words{static_cast<uint32_t>(points.size())};
    for (const auto& [time, value] : points) words.insert(words.end(), {time, value});
    return words;
}

// Kept for the window procedure that listens in on the pane.
std::vector<Told>* told = nullptr;
// The procedure that the pane had before SetUp put Listen in its place; Listen needs it to pass
// messages on.
WNDPROC paneProcedure = nullptr;

// Notes the two notices and hands every message on, those included, so the pane works as it did
// before. Listen stays installed after TearDown, which is why a null told has to be allowed here.
LRESULT CALLBACK Listen(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    if (told && (id == kGraphValueChanged || id == kGraphTimeChanged))
        told->push_back({id, wParam, std::bit_cast<float>(static_cast<uint32_t>(lParam))});
    return CallWindowProcA(paneProcedure, window, id, wParam, lParam);
}

// Lies outside the row indices, so Window can tell the strip from a graph.
constexpr int kStrip = -1;

// As a mouse message carries it.
LPARAM Press(int time, int value) {
    const POINT point = KeyGraphPoint(time, value);
    return MAKELPARAM(point.x, point.y);
}

struct Case {
    const char* name;
    int row;  // or kStrip
    // Sent first to bring the graph into a state; what the parent hears from these is dropped.
    std::vector<Sent> before;
    Sent message;
    LRESULT answer;
    KeyList keys;  // of the row afterwards; empty for the time strip
    // The graph member stays 0 in the table, since the test fills in the control id of the row. An
    // empty list is checked too: it demands that the message tells the parent nothing.
    std::vector<Told> toldParent;
    bool locked = false;
    // The row's current time afterwards. The drag cases expect 500 because the press on the key at
    // 500 has already moved the time there.
    int time = 0;
};

// googletest finds this overload by the argument's type and prints the name instead of the raw
// bytes of the case.
void PrintTo(const Case& test, std::ostream* out) {
    *out << test.name;
}

// Row 0 is animated from 0 to 100; row 1 is a locked x from -50 % to 50 % of a 200 pixel picture, at -20 %;
// row 2 is animated with handles. The frame is a quarter into the item.
class GraphMessages : public testing::TestWithParam<Case>, protected KeyDialogWindows {
protected:
    // Must not call GetParam: the TEST_F tests below use this fixture as well and have no
    // parameter.
    void SetUp() override {
        Open({{.max = 100, .keys = {{0, 10}, {500, 40}, {1000, 20}}, .animated = true},
              {.flags = kHorizontal, .min = -50, .max = 50, .keys = media::NewKeyList(-20)},
              {.flags = kBezier, .max = 100, .keys = media::NewKeyList(0), .animated = true}});
        bench.frame = 250;
        paneProcedure = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(pane, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Listen)));
        // Set last, so nothing that opening the windows sends is recorded.
        told = &heard;
    }

    // Some cases press a button and never let go, so the capture must not reach the next test.
    // told is cleared first because the list it points to ends with the fixture, and what the
    // release sets off is of no interest.
    void TearDown() override {
        told = nullptr;
        ReleaseCapture();
    }

    HWND Window(int row) const { return row == kStrip ? strip : Graph(row); }

    std::vector<Told> heard;
};

TEST_P(GraphMessages, AnswerAndKeys) {
    const Case& test = GetParam();
    const HWND graph = Window(test.row);
    for (const Sent& sent : test.before) SendMessageA(graph, sent.id, sent.wParam, sent.lParam);
    // Only the message under test may count, not the notices of the preparation.
    heard.clear();
    EXPECT_EQ(SendMessageA(graph, test.message.id, test.message.wParam, test.message.lParam), test.answer);
    // The strip has no entry in bench.rows, and kStrip would index before its start.
    if (test.row == kStrip) return;
    const ParameterRow& row = bench.rows[test.row];
    EXPECT_EQ(row.keys, test.keys);
    EXPECT_EQ(!row.animated, test.locked);
    EXPECT_EQ(row.time, test.time);
    // Control ids of the graphs follow one another by row, starting at kGraph.
    const auto id = static_cast<WPARAM>(RowControl::kGraph + test.row);
    std::vector<Told> expected = test.toldParent;
    for (Told& each : expected) each.graph = id;
    EXPECT_EQ(heard, expected);
}

// Straight lines join these keys: at 250 the value is halfway from 10 to 40, so 25, and at 333 it
// is 29.98, which is answered as 29.
const KeyList kRow0{{0, 10}, {500, 40}, {1000, 20}};
// The same value at 0 and at 1000. In pixels it is -20 % of 200, so -40.
const KeyList kRow1 = media::NewKeyList(-20);
// The cases keep bare pointers to the words of these records, so the records must be defined
// before kCases and must not be resized.
const std::vector<uint32_t> kLoaded = Record({{0, 5}, {400, 7}, {1000, 9}});
// Gives row 0 a second key at 500. Setting a key at 505 then changes the value of the first but
// leaves it at 500, as it would otherwise pass its twin.
const std::vector<uint32_t> kStep = Record({{500, 60}});
// A key and its right handle, then a left handle and its key.
const std::vector<uint32_t> kLoadedWithHandles = Record({{0, 0}, {100, 0}, {800, 50}, {1000, 50}});

// A few numbers behind the table: 30 pixels of 200 are 15 %, and a locked row takes them at both
// ends whatever the time. 0xFFF6 is -10 as a signed short, so -20 is raised to -10. Handles are
// distances from their key: points at 100 and 800 between keys at 0 and 1000 give 100 and 200.
// Three keys with handles make 3 + 2 * 2 = 7 points.
const Case kCases[] = {
    {"LockingKeepsTheValueAtTheStart",
     0,
     {},
     {kGraphLock, 1},
     1,
     media::NewKeyList(10),
     {{kGraphValueChanged, 0, 10}},
     true},
    {"UnlockingKeepsTheKeys", 1, {}, {kGraphLock, 0}, 1, kRow1},
    {"LockingALockedGraphOnlyKeepsItLocked", 1, {}, {kGraphLock, 1}, 1, kRow1, {}, true},
    {"AKeyNearTheTimeTakesTimeAndValue",
     0,
     {},
     {kGraphSetKey, 505, Bits(60)},
     1,
     {{0, 10}, {505, 60}, {1000, 20}},
     {{kGraphValueChanged, 0, 60}}},
    {"ElsewhereAKeyIsAdded",
     0,
     {},
     {kGraphSetKey, 250, Bits(30)},
     1,
     {{0, 10}, {250, 30}, {500, 40}, {1000, 20}},
     {{kGraphValueChanged, 0, 30}}},
    {"TheFirstKeyStaysAtTheStart",
     0,
     {},
     {kGraphSetKey, 6, Bits(70)},
     1,
     {{0, 70}, {500, 40}, {1000, 20}},
     {{kGraphValueChanged, 0, 70}}},
    {"AStepKeepsItsOrder",
     0,
     {{kGraphLoadPoints, 0, reinterpret_cast<LPARAM>(kStep.data())}},
     {kGraphSetKey, 505, Bits(50)},
     1,
     {{0, 10}, {500, 50}, {500, 40}, {1000, 20}},
     {{kGraphValueChanged, 0, 50}}},
    {"AValueIsKeptInRangeAndWhole",
     0,
     {},
     {kGraphSetKey, 250, Bits(150.7f)},
     1,
     {{0, 10}, {250, 100}, {500, 40}, {1000, 20}},
     {{kGraphValueChanged, 0, 100}}},
    {"ALockedPositionTakesPixels",
     1,
     {},
     {kGraphSetKey, 300, Bits(30)},
     1,
     media::NewKeyList(15),
     {{kGraphValueChanged, 0, 30}},
     true},
    {"TheValueAtTheCurrentTimeGoesToItsKey",
     0,
     {{kGraphSetTime, 0, 497}},
     {kGraphSetValue, 0, Bits(55)},
     1,
     {{0, 10}, {500, 55}, {1000, 20}},
     {},
     false,
     497},
    {"OrToANewKey",
     0,
     {{kGraphSetTime, 0, 250}},
     {kGraphSetValue, 0, Bits(55)},
     1,
     {{0, 10}, {250, 55}, {500, 40}, {1000, 20}},
     {},
     false,
     250},
    {"TheSameValueAddsNoKey",
     0,
     {{kGraphSetTime, 0, 250}},
     {kGraphSetValue, 0, Bits(25)},
     1,
     kRow0,
     {},
     false,
     250},
    {"PointsAreAddedToTheKeys",
     0,
     {},
     {kGraphLoadPoints, 0, reinterpret_cast<LPARAM>(kLoaded.data())},
     1,
     {{0, 5}, {400, 7}, {500, 40}, {1000, 9}}},
    {"AfterAResetPointsReplaceTheKeys",
     0,
     {{kGraphReset}},
     {kGraphLoadPoints, 0, reinterpret_cast<LPARAM>(kLoaded.data())},
     1,
     {{0, 5}, {400, 7}, {1000, 9}}},
    {"HandlePointsSetTheHandles",
     2,
     {},
     {kGraphLoadPoints, 0, reinterpret_cast<LPARAM>(kLoadedWithHandles.data())},
     1,
     {{0, 0, 0, 100}, {1000, 50, 200, 0}}},
    {"NoRecordIsRefused", 0, {}, {kGraphLoadPoints}, 0, kRow0},
    {"EachKeyIsAPoint", 0, {}, {kGraphPointCount}, 3, kRow0},
    {"WithHandlesThereAreTwoMorePerGap",
     2,
     {{kGraphSetKey, 500, Bits(40)}},
     {kGraphPointCount},
     7,
     {{0, 0}, {500, 40}, {1000, 0}}},
    {"SettingTheTimeTellsTheValueThere",
     0,
     {},
     {kGraphSetTime, 0, 250},
     1,
     kRow0,
     {{kGraphTimeChanged, 0, 25}},
     false,
     250},
    {"ATimeIsKeptInTheItem",
     0,
     {},
     {kGraphSetTime, 0, 5000},
     1,
     kRow0,
     {{kGraphTimeChanged, 0, 20}},
     false,
     1000},
    {"ARangeClampsTheKeys", 0, {}, {kGraphSetRange, 15, 30}, 1, {{0, 15}, {500, 30}, {1000, 20}}},
    {"ARangeStartsWithASignedShort",
     1,
     {},
     {kGraphSetRange, 0xFFF6, 40},
     1,
     media::NewKeyList(-10),
     {},
     true},
    {"TheValueAtATimeIsWhole", 0, {}, {kGraphValueAt, 0, 333}, 29, kRow0},
    {"APositionsValueIsInPixels", 1, {}, {kGraphValueAt, 0, 333}, -40, kRow1, {}, true},
    {"TheMinimumOfAPositionIsInPixels", 1, {}, {kGraphMinimum}, -100, kRow1, {}, true},
    {"TheMaximumOfAPositionIsInPixels",
     1,
     {{kGraphSetRange, 0, 33}},
     {kGraphMaximum},
     66,
     media::NewKeyList(0),
     {},
     true},
    {"TheMaximum", 0, {}, {kGraphMaximum}, 100, kRow0},
    {"TheTime", 0, {{kGraphSetTime, 0, 640}}, {kGraphTime}, 640, kRow0, {}, false, 640},
    {"Locked", 1, {}, {kGraphLocked}, 1, kRow1, {}, true},
    {"Animated", 0, {}, {kGraphLocked}, 0, kRow0},
    {"AResetKeepsTheStart", 0, {}, {kGraphReset}, 1, media::NewKeyList(10)},
    {"FlagsOfAHeightMakeAPixelAPercent",
     1,
     {{kGraphSetFlags, 0, kVertical}},
     {kGraphMaximum},
     50,
     kRow1,
     {},
     true},
    {"FlagsDecideHowValuesAreCut",
     0,
     {{kGraphSetFlags, 0, kFractional}},
     {kGraphSetKey, 250, Bits(30.5f)},
     1,
     {{0, 10}, {250, 30.5f}, {500, 40}, {1000, 20}},
     {{kGraphValueChanged, 0, 30.5f}}},

    // A drag holds its key: loading, setting the time and setting a key wait for it to end.
    {"NoValueDuringALeftDrag",
     0,
     {{WM_LBUTTONDOWN, 0, Press(500, 40)}},
     {kGraphSetValue, 0, Bits(55)},
     1,
     kRow0,
     {},
     false,
     500},
    {"NoValueDuringARightDrag",
     0,
     {{WM_RBUTTONDOWN, 0, Press(500, 40)}},
     {kGraphSetValue, 0, Bits(55)},
     0,
     kRow0,
     {},
     false,
     500},
    {"NoLoadDuringADrag",
     0,
     {{WM_LBUTTONDOWN, 0, Press(500, 40)}},
     {kGraphLoadPoints, 0, reinterpret_cast<LPARAM>(kLoaded.data())},
     0,
     kRow0,
     {},
     false,
     500},
    {"NoTimeDuringADrag",
     0,
     {{WM_LBUTTONDOWN, 0, Press(500, 40)}},
     {kGraphSetTime, 0, 250},
     0,
     kRow0,
     {},
     false,
     500},
    {"NoKeyDuringADrag",
     0,
     {{WM_LBUTTONDOWN, 0, Press(500, 40)}},
     {kGraphSetKey, 250, Bits(30)},
     0,
     kRow0,
     {},
     false,
     500},

    {"TheTimeStripTellsTheFramesTime", kStrip, {}, {kGraphTime}, 250, {}},
    {"TheTimeStripHasNoValue", kStrip, {}, {kGraphValueAt, 0, 500}, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Each, GraphMessages, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             // Becomes the end of the test's name, so each case name has to be
                             // unique and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// The record that a graph writes is the one that a block stores: per cent, whole numbers cut.
TEST_F(GraphMessages, StoredPointsAreTheBlocksRecord) {
    // While locked, the row would take the new value as a whole; unlocked, it gets a third key at
    // 500.
    SendMessageA(Graph(1), kGraphLock, 0, 0);
    SendMessageA(Graph(1), kGraphSetKey, 500, Bits(33));
    const auto count = SendMessageA(Graph(1), kGraphPointCount, 0, 0);
    // Stops the test here on a mismatch, because the count sizes the buffer that the graph writes
    // into.
    ASSERT_EQ(count, 3);
    std::vector<uint32_t> words(1 + 2 * count, 0xDEADBEEF);
    // One word beyond the record: it must still hold the marker afterwards, which shows that the
    // graph stops at its last point.
    words.push_back(0xDEADBEEF);
    EXPECT_EQ(SendMessageA(Graph(1), kGraphStorePoints, 0, reinterpret_cast<LPARAM>(words.data())), 1);
    const auto minus20 = static_cast<uint32_t>(-20);
    // 33 pixels of 200 are 16.5 %, stored as 16.
    EXPECT_EQ(words, (std::vector<uint32_t>{3, 0, minus20, 500, 16, 1000, minus20, 0xDEADBEEF}));

    // Loading and storing again must give back the same words, handle points included.
    SendMessageA(Graph(2), kGraphLoadPoints, 0, reinterpret_cast<LPARAM>(kLoadedWithHandles.data()));
    std::vector<uint32_t> handles(kLoadedWithHandles.size());
    SendMessageA(Graph(2), kGraphStorePoints, 0, reinterpret_cast<LPARAM>(handles.data()));
    EXPECT_EQ(handles, kLoadedWithHandles);
}

// The parent hears of every edit that the mouse makes, with the value at the new current time.
TEST_F(GraphMessages, MouseEditsTellTheParent) {
    // With Ctrl held, a press away from the keys adds one there, which accounts for the first
    // notice.
    SendMessageA(Graph(0), WM_LBUTTONDOWN, MK_CONTROL, Press(250, 60));
    // Without Ctrl, the press takes hold of the key at 500, and the move carries it to 600 and 70.
    SendMessageA(Graph(0), WM_LBUTTONDOWN, 0, Press(500, 40));
    SendMessageA(Graph(0), WM_MOUSEMOVE, 0, Press(600, 70));
    SendMessageA(Graph(0), WM_LBUTTONUP, 0, Press(600, 70));
    const auto id = static_cast<WPARAM>(RowControl::kGraph);
    // The whole list is compared: taking hold of the key and letting it go add no notice, and no
    // kGraphTimeChanged arrives.
    EXPECT_EQ(heard, (std::vector<Told>{{kGraphValueChanged, id, 60}, {kGraphValueChanged, id, 70}}));
}

}  // namespace
