// The curve of one parameter over the item's length, edited with the mouse.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "callback/texts/key_frames.h"
#include "callback/texts/timeline.h"
#include "editor/floater/keyframes/params_dialog.h"
#include "editor/floater/keyframes/workbench.h"
#include "editor/settings/messages.h"
#include "editor/settings/scheme.h"
#include "libs/win/gdi.h"

namespace corvel {
namespace {

using media::KeyGrip;
using media::KeyPart;
using media::kLastKeyTime;
using media::ParameterRow;

// Draws the keys of one parameter as a curve and changes them by mouse or by message. The same
// window class also serves as the time strip, which has no row of its own and works on the keys of
// the animated rows together; OwnRow tells the two apart. A button press collects the keys in
// holds_, Begin captures the mouse, Follow applies each movement, and losing the capture ends the
// drag. Some messages are refused meanwhile. Rows, time and pictures live in the shared workbench,
// and ShowEdit passes changes on to the rest of the dialog.
constexpr int kReachPixels = 10;
constexpr int kSideInset = 3;
constexpr int kTopInset = 5;
constexpr uint32_t kMostPoints = 1 << 20;

// A float travels in a message as its 32 bits, so 1.0 arrives as 0x3F800000 and not as the number
// 1.
float ValueIn(LPARAM bits) {
    return std::bit_cast<float>(static_cast<uint32_t>(bits));
}

// Goes through an unsigned number, so that the sign bit of a negative value does not spread into
// the upper half of a 64-bit LPARAM.
LPARAM BitsOf(float value) {
    return static_cast<LPARAM>(std::bit_cast<uint32_t>(value));
}

int TimeIn(WPARAM time) {
    return std::clamp(static_cast<int>(time), 0, kLastKeyTime);
}

class GraphControl final : public win::Window {
public:
    explicit GraphControl(const CREATESTRUCTA& creation) : bench_(WorkbenchOf(creation)) {}

private:
    // One row's share of a drag.
    struct Hold {
        // Points into the workbench's rows, which must not move in memory during a drag.
        ParameterRow* row;
        KeyGrip grip;
        // The keys as they were when the button went down; bounds, shifts and scales are worked
        // out from these at each movement.
        media::KeyList original;
    };
    // Line moves the level of a locked parameter, Key one key or handle per row, Shift and Scale a
    // key with the later ones.
    enum class Drag { None, Line, Key, Shift, Scale };

    // Null for the time strip.
    ParameterRow* OwnRow() const {
        const int id = GetDlgCtrlID(Hwnd());
        return id == IDC_KEYS_TIME_STRIP ? nullptr : &bench_.rows[RowControl::RowOf(id)];
    }

    std::vector<ParameterRow*> EditedRows() const {
        if (OwnRow()) return {OwnRow()};
        std::vector<ParameterRow*> rows;
        for (ParameterRow& row : bench_.rows) {
            if (row.animated) rows.push_back(&row);
        }
        return rows;
    }

    int Across() const { return std::max<int>(win::ClientRect(Hwnd()).right - 2 * kSideInset, 1); }
    int Up() const { return std::max<int>(win::ClientRect(Hwnd()).bottom - 2 * kTopInset, 1); }
    int XOf(int time) const { return kSideInset + time * Across() / kLastKeyTime; }
    int YOf(float share) const {
        return kTopInset + static_cast<int>(std::lround((1 - share) * static_cast<float>(Up())));
    }
    // MulDiv rounds and does not overflow in between. A mouse outside the window gives times
    // outside the range, so row->time is clamped wherever it is set from this.
    int TimeAt(POINT point) const { return MulDiv(point.x - kSideInset, kLastKeyTime, Across()); }
    int TimeReach() const { return kReachPixels * kLastKeyTime / Across(); }

    float ValueAt(POINT point, const ParameterRow& row) const {
        return std::lerp(row.max, row.min,
                         static_cast<float>(point.y - kTopInset) / static_cast<float>(Up()));
    }

    float EnteredAt(POINT point, const ParameterRow& row) const {
        return row.Entered(ValueAt(point, row) * row.shownPerStored);
    }

    std::optional<KeyGrip> GripAt(POINT point, const ParameterRow& row, bool handlesToo) const {
        // The time strip has no height to compare, so a key's time alone decides.
        if (!OwnRow()) {
            const auto key = media::FindKeyAtTime(row.keys, TimeAt(point), TimeReach());
            return key ? std::optional(KeyGrip{*key}) : std::nullopt;
        }
        // Both reaches stand for 10 pixels: with a range of 0 to 100 over 200 pixels of height,
        // the value may be 5 off.
        const media::KeyReach reach{TimeReach(),
                                    (row.max - row.min) * kReachPixels / static_cast<float>(Up())};
        const auto key = media::HitTestKey(row.keys, TimeAt(point), ValueAt(point, row), reach);
        // A key goes before a handle, so a handle of length 0, which lies on its key, cannot be
        // picked this way and needs the Alt key.
        return key || !handlesToo
                   ? key
                   : media::HitTestKeyHandle(row.keys, TimeAt(point), ValueAt(point, row), reach);
    }

    static KeyPart HandleToPull(const media::KeyList& keys, size_t index) {
        const media::KeyFrame& key = keys[index];
        // Without handles the left or right Alt key decides; otherwise the shorter handle is
        // taken, and the right one when they are equal. Lengths of 0 and 300 on a middle key pull
        // the left. The first key never gives its left handle, and the last of several gives no
        // right one.
        const bool bare = key.leftHandle == 0 && key.rightHandle == 0;
        const bool left = bare ? win::IsKeyDown(VK_LMENU) : key.leftHandle < key.rightHandle;
        return index > 0 && (left || index + 1 == keys.size()) ? KeyPart::LeftHandle : KeyPart::RightHandle;
    }

    void OnSize(int, int) override {
        if (ParameterRow* row = OwnRow()) row->reach = TimeReach();
    }

    void OnLeftButtonDown(POINT point, UINT keys) override {
        if (drag_ != Drag::None) return;
        bench_.pane->FinishTyping();
        if (keys & MK_CONTROL) return AddKey(point);
        if (keys & MK_SHIFT) return RemoveKey(point);
        if (ParameterRow* row = OwnRow(); row && !row->animated) {
            holds_ = {{row, {}, {}}};
            return Begin(Drag::Line, point);
        }
        Grab(point, true);
        for (auto& [row, grip, original] : holds_) {
            if (OwnRow() && grip.part == KeyPart::Key && row->Has(ParamFlags::kBezier) &&
                win::IsKeyDown(VK_MENU))
                grip.part = HandleToPull(row->keys, grip.index);
        }
        Begin(Drag::Key, point);
    }

    void OnRightButtonDown(POINT point, UINT keys) override {
        if (drag_ != Drag::None || (OwnRow() && !OwnRow()->animated)) return;
        Grab(point, false);
        if (holds_.empty()) return;
        const Hold& picked = holds_.front();
        from_ = picked.original[picked.grip.index].time;
        earliest_ = media::KeyDragBounds(picked.original, picked.grip).low;
        // The last key may go back as far as the key before it; the index from the end relies on
        // at least two keys.
        if (picked.grip.index + 1 == picked.original.size()) earliest_ = picked.original.end()[-2].time;
        // The time strip takes the later keys of every row along, whether it has one here or not.
        for (ParameterRow* row : EditedRows()) {
            if (std::ranges::count(holds_, row, &Hold::row) > 0) continue;
            const auto later = std::ranges::lower_bound(row->keys, from_, {}, &media::KeyFrame::time);
            holds_.push_back({row, {static_cast<size_t>(later - row->keys.begin())}, row->keys});
        }
        Begin(keys & MK_SHIFT ? Drag::Scale : Drag::Shift, point);
    }

    void AddKey(POINT point) {
        if (OwnRow() && !OwnRow()->animated)
            return ShowMessage(Text::GraphIsLocked, MyLoadString(Text::LockedGraphCaption));
        for (ParameterRow* row : EditedRows()) {
            row->time = std::clamp(TimeAt(point), 0, kLastKeyTime);
            // Rows that have a key at exactly this time keep it. In the others the new key takes
            // the value that the curve has there, so their values at this time do not change.
            if (!OwnRow() && media::FindKeyAtTime(row->keys, row->time, 0)) continue;
            media::SetKeyNode(row->keys, row->time,
                              OwnRow() ? EnteredAt(point, *row) : row->ValueAt(row->time));
        }
        bench_.ShowEdit();
        NotifyValue();
    }

    void RemoveKey(POINT point) {
        Grab(point, false);
        for (const auto& [row, grip, original] : holds_) {
            if (media::RemoveKeyNode(row->keys, grip.index))
                row->time = std::clamp(TimeAt(point), 0, kLastKeyTime);
        }
        bench_.ShowEdit();
        NotifyValue();
    }

    void Grab(POINT point, bool handlesToo) {
        holds_.clear();
        earliest_ = 0;
        for (ParameterRow* row : EditedRows()) {
            if (const auto grip = GripAt(point, *row, handlesToo)) holds_.push_back({row, *grip, row->keys});
        }
        if (holds_.empty()) return;
        // On the time strip, only the keys of the one time that is nearest.
        const auto timeOf = [](const Hold& hold) { return hold.original[hold.grip.index].time; };
        // Rows may offer keys of different times within reach: near 100, keys at 98, 103 and 98
        // leave the two at 98. In a graph the one key stays.
        const int nearest = timeOf(*std::ranges::min_element(
            holds_, {}, [&](const Hold& hold) { return std::abs(timeOf(hold) - TimeAt(point)); }));
        std::erase_if(holds_, [&](const Hold& hold) { return timeOf(hold) != nearest; });
    }

    void Begin(Drag drag, POINT point) {
        if (holds_.empty()) return;
        drag_ = drag;
        last_ = point;
        SetCapture(Hwnd());
        // A click on a key makes it the one that the value field edits, and leaves it where it is.
        if (drag == Drag::Line) return Follow(point);
        // After Grab the holds share one time, but a shift or scale on the strip adds rows held at
        // a later key; they too take the time of the first hold.
        for (const Hold& hold : holds_) hold.row->time = holds_[0].original[holds_[0].grip.index].time;
        bench_.ShowEdit(false);
    }

    void OnMouseMove(POINT point, UINT) override {
        // Windows also sends WM_MOUSEMOVE when the mouse has not moved, which must not shift a key
        // that was just clicked.
        if (drag_ != Drag::None && (point.x != last_.x || point.y != last_.y)) Follow(point);
    }

    // Keys that the time strip holds stay together, so the nearest neighbour in any row stops them all.
    int WithinNeighbours(int time) const {
        for (const Hold& hold : holds_) {
            const media::KeyBounds bounds = media::KeyDragBounds(hold.original, hold.grip);
            // Bounds of 100 to 300 in one row and 150 to 400 in another leave 150 to 300: 350
            // becomes 300, and 120 becomes 150.
            time = std::clamp(time, bounds.low, bounds.high);
        }
        return time;
    }

    void Follow(POINT point) {
        last_ = point;
        const int time =
            drag_ == Drag::Key ? WithinNeighbours(TimeAt(point)) : std::max(TimeAt(point), earliest_);
        for (const auto& [row, grip, original] : holds_) {
            if (drag_ == Drag::Line) {
                row->keys = media::NewKeyList(EnteredAt(point, *row));
            } else if (drag_ == Drag::Key) {
                media::MoveKeyNode(row->keys, grip, time,
                                   OwnRow() ? EnteredAt(point, *row) : original[grip.index].value);
            } else {
                // Starts from the original at each movement, or the shifts would add up. Keys that
                // were pushed together come back when the mouse does.
                row->keys = original;
                media::SlideKeys(row->keys, grip.index, from_, time, drag_ == Drag::Scale);
                media::RepairKeyList(row->keys);
            }
            row->time = std::clamp(time, 0, kLastKeyTime);
        }
        bench_.ShowEdit(drag_ == Drag::Line);
        NotifyValue();
    }

    void OnLeftButtonUp(POINT point, UINT keys) override {
        if (drag_ == Drag::None) return;
        // Takes in the place of the release before the drag ends; ReleaseCapture then leads to
        // OnCaptureLost, which does the rest.
        OnMouseMove(point, keys);
        ReleaseCapture();
    }

    void OnRightButtonUp(POINT point, UINT keys) override { OnLeftButtonUp(point, keys); }

    void OnCaptureLost() override {
        // The same path serves a release and a capture taken by another window. drag_ is cleared
        // first, so that messages sent during ShowEdit are accepted again.
        if (std::exchange(drag_, Drag::None) != Drag::None && !bench_.closeCode) bench_.ShowEdit();
    }

    // Messages from the dialog and from modules, each over the row of this graph.
    LRESULT OnMessage(const win::Message& message) override {
        using Handler = LRESULT (GraphControl::*)(ParameterRow&, const win::Message&);
        struct Answer {
            UINT id;
            Handler handler;
        };
        static constexpr Answer kAnswers[] = {
            {kGraphLock, &GraphControl::Lock},
            {kGraphSetKey, &GraphControl::SetKey},
            {kGraphSetValue, &GraphControl::SetValue},
            {kGraphLoadPoints, &GraphControl::LoadPoints},
            {kGraphStorePoints, &GraphControl::StorePoints},
            {kGraphPointCount, &GraphControl::PointCount},
            {kGraphSetTime, &GraphControl::SetTime},
            {kGraphSetRange, &GraphControl::SetRange},
            {kGraphValueAt, &GraphControl::ValueAtTime},
            {kGraphMinimum, &GraphControl::Minimum},
            {kGraphMaximum, &GraphControl::Maximum},
            {kGraphTime, &GraphControl::Time},
            {kGraphLocked, &GraphControl::Locked},
            {kGraphReset, &GraphControl::Reset},
            {kGraphSetFlags, &GraphControl::SetFlags},
        };
        const auto answer = std::ranges::find(kAnswers, message.id, &Answer::id);
        if (answer == std::end(kAnswers)) return win::Window::OnMessage(message);
        // The one message that the time strip answers itself; to the others in the table it
        // returns 0.
        if (message.id == kGraphTime && !OwnRow()) return bench_.GraphTime();
        return OwnRow() ? (this->*answer->handler)(*OwnRow(), message) : 0;
    }

    bool LeftDrag() const { return drag_ == Drag::Line || drag_ == Drag::Key; }

    // What the user sees of a stored value, and of a stored end of the range, rounding half a pixel up.
    static float ShownOf(const ParameterRow& row, float value) { return value * row.shownPerStored; }
    static int PixelsOf(const ParameterRow& row, float value) {
        if (!row.Has(ParamFlags::kPosition)) return static_cast<int>(value);
        // Works in hundredths of the rounded scale: with 3.2 shown per stored, 0.5 gives 320 * 0.5
        // + 50 = 210, and so 2. The floor makes -1.5 at a scale of 1 become -1.
        return static_cast<int>(
            std::floor((std::lround(row.shownPerStored * 100) * double{value} + 50) / 100));
    }

    void Notify(UINT id, const ParameterRow& row, float value) const {
        SendMessageA(GetParent(Hwnd()), id, GetDlgCtrlID(Hwnd()), BitsOf(ShownOf(row, value)));
    }

    void NotifyValue() const {
        if (const ParameterRow* row = OwnRow()) Notify(kGraphValueChanged, *row, row->ValueAt(row->time));
    }

    void Redraw() const {
        if (bench_.pane) return bench_.ShowEdit();
        InvalidateRect(Hwnd(), nullptr, FALSE);
    }

    // Whole numbers are cut, not rounded, as a module expects of them.
    static media::ParameterRecord RecordOf(const ParameterRow& row) {
        // A copy, so the row keeps its fractions: 2.9 is handed over as 2 and -2.9 as -2.
        media::KeyList keys = row.keys;
        if (!row.Has(ParamFlags::kFractional)) {
            for (media::KeyFrame& key : keys) key.value = std::trunc(key.value);
        }
        return media::ParameterRecord::FromKeys(keys, row.flags);
    }

    LRESULT Lock(ParameterRow& row, const win::Message& message) {
        // A wParam other than 0 locks. Only the step from animated to locked calls row.Lock and
        // reports the value; locking again or unlocking just redraws.
        const bool wasAnimated = std::exchange(row.animated, !message.wParam);
        if (message.wParam && wasAnimated) {
            row.Lock();
            Redraw();
            Notify(kGraphValueChanged, row, row.ValueAt(0));
        } else {
            Redraw();
        }
        return 1;
    }

    // Refused during a drag, which holds its keys by their places in the list.
    LRESULT SetKey(ParameterRow& row, const win::Message& message) {
        if (drag_ != Drag::None) return 0;
        const int time = TimeIn(message.wParam);
        const float value = row.Entered(ValueIn(message.lParam));
        if (!row.animated) {
            row.keys = media::NewKeyList(value);
        } else if (const auto key = media::FindKeyAtTime(row.keys, time, row.reach)) {
            // The ends stay at the ends, and no key passes its neighbours.
            const media::KeyBounds bounds = media::KeyDragBounds(row.keys, {*key});
            media::MoveKeyNode(row.keys, {*key}, std::clamp(time, bounds.low, bounds.high), value);
        } else {
            media::SetKeyNode(row.keys, time, value);
        }
        if (win::ClientRect(Hwnd()).right >= 5) {
            Redraw();
            Notify(kGraphValueChanged, row, value);
        }
        return 1;
    }

    LRESULT SetValue(ParameterRow& row, const win::Message& message) {
        // The value is not taken during a drag; the answer is 1 in a left drag and 0 in a right
        // one.
        if (drag_ != Drag::None) return LeftDrag();
        const float value = row.Entered(ValueIn(message.lParam));
        if (row.ValueAt(row.time) == value) return 1;
        row.SetAt(row.time, value);
        Redraw();
        return 1;
    }

    // Adds to the keys there are; kGraphReset first makes a load replace them.
    LRESULT LoadPoints(ParameterRow& row, const win::Message& message) {
        const auto* const bytes = message.Pointer<const uint8_t>();
        if (drag_ != Drag::None || !bytes) return 0;
        uint32_t count = 0;
        std::memcpy(&count, bytes, sizeof count);
        if (count > kMostPoints) return 0;
        // The message carries no length, so it follows from the count at the start of the block,
        // and the sender has to supply that many bytes.
        const auto record = media::ParameterRecord::FromBytes(
            {bytes, media::ParameterRecord::kCountBytes + count * media::ParameterRecord::kPointBytes});
        if (!record) return 0;
        for (const media::KeyFrame& point : record->Keys(row.flags)) {
            media::SetKeyNode(row.keys, point.time, point.value);
            if (!row.Has(ParamFlags::kBezier)) continue;
            // Where SetKeyNode put it: the ends take a value, anything else goes before its time's first key.
            const auto same = std::ranges::lower_bound(row.keys, point.time, {}, &media::KeyFrame::time);
            const size_t at = point.time <= 0              ? 0
                              : point.time >= kLastKeyTime ? row.keys.size() - 1
                                                           : static_cast<size_t>(same - row.keys.begin());
            // Handles are kept as distances and moved to absolute times: a key at 500 with a left
            // handle of 120 has it placed at 380.
            media::MoveKeyNode(row.keys, {at, KeyPart::LeftHandle}, point.time - point.leftHandle,
                               point.value);
            media::MoveKeyNode(row.keys, {at, KeyPart::RightHandle}, point.time + point.rightHandle,
                               point.value);
        }
        Redraw();
        return 1;
    }

    // The receiver's buffer must hold the whole record; kGraphPointCount tells the number of
    // points beforehand.
    LRESULT StorePoints(ParameterRow& row, const win::Message& message) {
        auto* const out = message.Pointer<uint8_t>();
        if (!out) return 0;
        const media::ParameterRecord record = RecordOf(row);
        std::ranges::copy(record.Bytes(), out);
        return 1;
    }

    LRESULT PointCount(ParameterRow& row, const win::Message&) {
        // Counts the record that StorePoints would write, not row.keys, so that the two agree.
        return static_cast<LRESULT>(RecordOf(row).PointCount());
    }

    LRESULT SetTime(ParameterRow& row, const win::Message& message) {
        if (drag_ != Drag::None) return 0;
        // The time is in lParam here, unlike kGraphSetKey, which has it in wParam.
        row.time = TimeIn(message.lParam);
        Notify(kGraphTimeChanged, row, row.ValueAt(row.time));
        Redraw();
        return 1;
    }

    LRESULT SetRange(ParameterRow& row, const win::Message& message) {
        // Only the low 16 bits hold the minimum, and the cast restores their sign: 0xFFFF means
        // -1, not 65535. The maximum is a full int.
        row.min = static_cast<int16_t>(LOWORD(message.wParam));
        row.max = static_cast<float>(static_cast<int>(message.lParam));
        media::ClampKeyValues(row.keys, row.min, row.max);
        Redraw();
        return 1;
    }

    LRESULT ValueAtTime(ParameterRow& row, const win::Message& message) {
        return static_cast<int>(std::trunc(row.ShownAt(TimeIn(message.lParam))));
    }

    LRESULT Minimum(ParameterRow& row, const win::Message&) { return PixelsOf(row, row.min); }
    LRESULT Maximum(ParameterRow& row, const win::Message&) { return PixelsOf(row, row.max); }
    LRESULT Time(ParameterRow& row, const win::Message&) { return row.time; }
    LRESULT Locked(ParameterRow& row, const win::Message&) { return !row.animated; }

    LRESULT Reset(ParameterRow& row, const win::Message&) {
        row.keys = media::NewKeyList(row.ValueAt(0));
        Redraw();
        return 1;
    }

    // The size of a pixel follows the flags, which may move a position to another picture.
    LRESULT SetFlags(ParameterRow& row, const win::Message& message) {
        row.flags = static_cast<uint32_t>(message.lParam);
        // Set back before FitTo, so that the scale of the old flags cannot remain.
        row.shownPerStored = 1;
        row.FitTo(bench_.pictures[Workbench::kSource1].full, bench_.pictures[Workbench::kResult].full);
        Redraw();
        return 1;
    }

    void OnPaint(HDC target, const RECT&) override {
        const RECT client = win::ClientRect(Hwnd());
        // Collects the drawing off screen, and the order counts: the time line goes under the
        // frame, the curve and the keys.
        const win::BufferedDc dc(target, client);
        win::FillSolid(dc, client, GraphBackgroundRGB);
        const ParameterRow* const own = OwnRow();
        win::FillSolid(dc, win::MakeRect(XOf(own ? own->time : bench_.GraphTime()), 0, 1, client.bottom),
                       MainWindowsTextRGB);
        win::FrameSolid(dc, client, MainWindowsHighlightRGB);
        if (own) return DrawKeyList(dc, *own);
        for (const ParameterRow& row : bench_.rows) {
            for (const media::KeyFrame& key : row.keys) {
                DrawKeySquare(dc, {XOf(key.time), client.bottom / 2}, ParameterGraphNodesRGB);
            }
        }
    }

    void DrawKeyList(HDC dc, const ParameterRow& row) const {
        // Each key with its handles before and after it, which is the order that a Bezier path takes.
        std::vector<POINT> points;
        for (const media::KeyFrame& key : row.keys) {
            for (const int time : {key.time - key.leftHandle, key.time, key.time + key.rightHandle}) {
                // A handle has its key's value, so with handles the curve passes a key
                // horizontally; with lengths of 0 on both sides the piece between two keys is a
                // straight line.
                points.push_back({XOf(time), YOf(row.ShareOf(key.value))});
            }
        }
        DrawShadowed(dc, ParameterGraphsBackgroundRGB, [&](int drop) {
            const win::SavedDc saved(dc);
            OffsetViewportOrgEx(dc, 0, drop, nullptr);
            // Skips the first key's left handle and the last key's right one: 3 keys give 9
            // points, of which 7 are passed, one start and three for each of 2 pieces.
            PolyBezier(dc, &points[1], static_cast<DWORD>(points.size() - 2));
            for (size_t at = 0; at < points.size(); at += 3) win::DrawLine(dc, points[at], points[at + 2]);
        });
        for (const POINT point : points) DrawKeySquare(dc, point, ParameterGraphNodesRGB);
        // end()[-2] is the last key, since its right handle is the final point.
        DrawKeySquare(dc, points.end()[-2], RGB(255, 255, 255));
    }

    Workbench& bench_;
    Drag drag_ = Drag::None;
    std::vector<Hold> holds_;
    POINT last_{};
    int from_ = 0;      // of a shift or scale: the picked key's time,
    int earliest_ = 0;  // and how far back it may go
};

}  // namespace

const WNDPROC GraphWindowProc = win::Window::Procedure<GraphControl>;

}  // namespace corvel
