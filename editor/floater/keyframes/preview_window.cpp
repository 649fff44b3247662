// A picture of the key-frame dialog, on which points and rectangles are dragged and colours picked.
#include <algorithm>
#include <cmath>

#include "editor/base/program.h"
#include "editor/floater/keyframes/workbench.h"
#include "editor/settings/scheme.h"
#include "libs/win/gdi.h"

namespace corvel {
namespace {

using namespace ParamFlags;

// Inclusive tolerance on either side: a handle drawn at x 100 is hit from 90 to 110.
constexpr int kReachPixels = 10;
constexpr int kCrossReach = 5;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Rows of a point or a rectangle. A point's two corners coincide.
struct Figure {
    // Indices into bench_.rows, not coordinates; PointOf turns a pair of them into a position.
    int left, top, right, bottom;

    // Compares rows, not values, so a rectangle squeezed to no width is still a rectangle.
    bool IsPoint() const { return left == right; }
};

bool IsNear(LONG a, LONG b) {
    return std::abs(a - b) <= kReachPixels;
}

// Takes the ends in either order, since a rectangle's left value may lie beyond its right.
bool IsBetween(LONG at, LONG a, LONG b) {
    return at >= std::min(a, b) - kReachPixels && at <= std::max(a, b) + kReachPixels;
}

// Shows one picture and turns the mouse into edits of the shared rows. A press makes a Drag
// through HitTest, moves go through Follow or Pick, and the release lets UpdatePreviews render.
// The left button's gesture and the right button's pan exclude each other, and both end in
// OnCaptureLost.
class PreviewWindow final : public win::Window {
public:
    // Takes the first picture that has no window yet, so there must be one left: no more windows
    // than pictures may be created.
    explicit PreviewWindow(const CREATESTRUCTA& creation)
        : bench_(WorkbenchOf(creation)),
          picture_(*std::ranges::find(bench_.pictures, nullptr, &PreviewPicture::window)),
          remembered_{creation.cx, creation.cy} {}

private:
    // The time is fixed at the grab: the key's own for a point, which may differ from the dialog's
    // current time, and the current time for a rectangle.
    struct Drag {
        Figure figure;
        int time;
        int xRow = -1;  // the edges that follow the pointer; neither for the whole rectangle
        int yRow = -1;
        float halfWidth = 0;  // as grabbed, so that a rectangle pushed against its limits recovers
        float halfHeight = 0;
    };

    bool IsResult() const { return &picture_ == &bench_.pictures[Workbench::kResult]; }
    // Both source pictures share one flag, so a figure on the source side appears on each of them.
    uint32_t Side() const { return IsResult() ? kOnResult : kOnSource; }

    bool OnCreate(const CREATESTRUCTA&) override {
        // Claims the picture; until this is set, the constructor of another window would find the
        // same one.
        picture_.window = Hwnd();
        return true;
    }

    // The picture's top left corner in the window.
    POINT Origin() const {
        // A picture smaller than the window is centred, a larger one is only shifted by the scroll
        // position. With a client width of 400, a picture 300 wide starts at 50, and one 600 wide
        // scrolled by 100 starts at -100.
        const RECT client = win::ClientRect(Hwnd());
        return {std::max<int>(client.right - picture_.size.width, 0) / 2 - scroll_.x,
                std::max<int>(client.bottom - picture_.size.height, 0) / 2 - scroll_.y};
    }

    float ValueOf(int row, int time) const { return bench_.rows[row].ValueAt(time); }

    // Positions are per cent of the picture, from its centre and upward.
    POINT PointOf(int xRow, int yRow, int time) const {
        // Maps -50 to 0, 0 to the middle and 50 to the full length; 25 on a width of 320 gives
        // 240. The vertical value is negated below, because window coordinates grow downward.
        const auto pixels = [](float percent, int length) {
            return std::lround((50 + percent) * static_cast<float>(length) / 100);
        };
        const POINT origin = Origin();
        return {origin.x + pixels(ValueOf(xRow, time), picture_.size.width),
                origin.y + pixels(-ValueOf(yRow, time), picture_.size.height)};
    }

    // The corners are left in the rows' order, so left may exceed right and top may exceed bottom.
    // Callers have to allow for that.
    RECT RectOf(const Figure& figure) const {
        const POINT first = PointOf(figure.left, figure.top, bench_.GraphTime());
        const POINT second = PointOf(figure.right, figure.bottom, bench_.GraphTime());
        return {first.x, first.y, second.x, second.y};
    }

    // Finds figures by the flags of the rows: a point is a horizontal row directly followed by a
    // vertical one, a rectangle a left row with the nearest top, right and bottom rows after it.
    // Shown state and side are tested on the first row alone.
    std::vector<Figure> Figures() const {
        const media::ParameterRows& rows = bench_.rows;
        const int count = static_cast<int>(rows.size());
        // Answers count when no row has the flag, and an incomplete rectangle is dropped below for
        // that reason.
        const auto next = [&](int at, uint32_t flag) {
            while (at < count && !rows[at].Has(flag)) ++at;
            return at;
        };
        std::vector<Figure> figures;
        for (int at = 0; at + 1 < count; ++at) {
            if (!bench_.positionShown[at] || !rows[at].Has(Side())) continue;
            if (rows[at].Has(kHorizontal) && rows[at + 1].Has(kVertical))
                figures.push_back({at, at + 1, at, at + 1});
            if (!rows[at].Has(kRectLeft)) continue;
            // The right edge is sought from the following row, so it can never be the left row
            // itself, which IsPoint would take for a point.
            const Figure rect{at, next(at, kRectTop), next(at + 1, kRectRight), next(at, kRectBottom)};
            if (std::max({rect.top, rect.right, rect.bottom}) < count) figures.push_back(rect);
        }
        return figures;
    }

    // Merges the key times of both rows, so a key in just one of them still makes a handle. A time
    // keyed in both appears twice, which merely draws the same handle again.
    std::vector<int> PathTimes(const Figure& point) const {
        std::vector<int> times;
        for (const int row : {point.left, point.top}) {
            for (const media::KeyFrame& key : bench_.rows[row].keys) times.push_back(key.time);
        }
        std::ranges::sort(times);
        return times;
    }

    void ScrollTo(POINT wanted) {
        const RECT client = win::ClientRect(Hwnd());
        // The lower limit is applied last: for a picture smaller than the window the upper limit
        // is negative, and the result must still be 0. A picture of 600 in a client of 400 scrolls
        // from 0 to 200.
        scroll_ = {std::max(std::min(wanted.x, picture_.size.width - client.right), 0L),
                   std::max(std::min(wanted.y, picture_.size.height - client.bottom), 0L)};
        win::SetScrollBar(Hwnd(), SB_HORZ, picture_.size.width, client.right, scroll_.x);
        win::SetScrollBar(Hwnd(), SB_VERT, picture_.size.height, client.bottom, scroll_.y);
    }

    void Repaint() const { InvalidateRect(Hwnd(), nullptr, FALSE); }

    void OnSize(int, int) override { Repaint(); }

    void OnPaint(HDC target, const RECT&) override {
        // Limits the old position to the present picture and window, either of which may have
        // changed size, before Origin uses it.
        ScrollTo(scroll_);
        const RECT client = win::ClientRect(Hwnd());
        const win::BufferedDc dc(target, client);
        win::FillSolid(dc, client, GraphBackgroundRGB);
        // No frame has been fetched yet, so there is just the background.
        if (bench_.frame < 0) return;
        const auto [width, height] = picture_.size;
        const BITMAPINFO info = win::DibInfo(width, height, 32);
        const POINT origin = Origin();
        // Copied one to one, without stretching; HitTest and Pick rely on a picture pixel being a
        // window pixel.
        SetDIBitsToDevice(dc, origin.x, origin.y, width, height, 0, 0, 0, height, picture_.pixels.data(),
                          &info, DIB_RGB_COLORS);
        for (const Figure& figure : Figures())
            figure.IsPoint() ? DrawPath(dc, figure) : DrawRectangle(dc, figure);
    }

    void DrawPath(HDC dc, const Figure& point) const {
        std::vector<POINT> path;
        for (const int time : PathTimes(point)) path.push_back(PointOf(point.left, point.top, time));
        DrawShadowed(dc, ParameterGraphsBackgroundRGB, [&](int drop) {
            // Needs at least one key between the two rows.
            MoveToEx(dc, path[0].x, path[0].y + drop, nullptr);
            for (const POINT to : path) LineTo(dc, to.x, to.y + drop);
        });
        for (const POINT key : path) DrawKeySquare(dc, key, ParameterGraphNodesRGB);
        // The last key gets a white middle inside its 5 by 5 square, which tells the end of the
        // path from its start.
        win::FillSolid(dc, win::MakeRect(path.back().x - 1, path.back().y - 1, 3, 3), kWhite);
    }

    void DrawRectangle(HDC dc, const Figure& figure) const {
        const auto [left, top, right, bottom] = RectOf(figure);
        // Begins at the bottom left so that the line from corner n to n + 1 is the left, top,
        // right and bottom edge in turn, in step with `rows` below. The first corner is repeated
        // to close the outline.
        const POINT corners[] = {{left, bottom}, {left, top}, {right, top}, {right, bottom}, {left, bottom}};
        const int rows[] = {figure.left, figure.top, figure.right, figure.bottom};
        for (size_t edge = 0; edge < std::size(rows); ++edge) {
            const POINT from = corners[edge];
            const POINT to = corners[edge + 1];
            // An edge is white while its row has a key at the current time.
            const bool keyed =
                media::FindKeyAtTime(bench_.rows[rows[edge]].keys, bench_.GraphTime(), 0).has_value();
            // The corners may be crossed, hence min and max; the extra pixel each way gives a
            // straight line an area to fill.
            win::FillSolid(dc,
                           {std::min(from.x, to.x) - 1, std::min(from.y, to.y) - 1,
                            std::max(from.x, to.x) + 1, std::max(from.y, to.y) + 1},
                           keyed ? kWhite : ParameterGraphsBackgroundRGB);
        }
        for (const POINT corner : corners) DrawKeySquare(dc, corner, ParameterGraphNodesRGB);
        // The cross marks the spot where HitTest grabs the whole rectangle. The shadow is shifted
        // across each line, down for the horizontal and right for the vertical.
        DrawShadowed(dc, ParameterGraphsBackgroundRGB,
                     [x = (left + right) / 2, y = (top + bottom) / 2, dc](int drop) {
                         win::DrawLine(dc, {x - kCrossReach, y + drop}, {x + kCrossReach + 1, y + drop});
                         win::DrawLine(dc, {x + drop, y - kCrossReach}, {x + drop, y + kCrossReach + 1});
                     });
    }

    std::optional<Drag> HitTest(const Figure& figure, POINT point, bool proportional) const {
        if (figure.IsPoint()) {
            // The earliest key within reach wins where several handles overlap.
            for (const int time : PathTimes(figure)) {
                const POINT key = PointOf(figure.left, figure.top, time);
                if (IsNear(key.x, point.x) && IsNear(key.y, point.y))
                    return Drag{figure, time, figure.left, figure.top};
            }
            return std::nullopt;
        }
        const RECT rect = RectOf(figure);
        // IsNear on one axis alone would accept the endless extension of an edge; this confines
        // the hit to the rectangle and its margin.
        if (!IsBetween(point.x, rect.left, rect.right) || !IsBetween(point.y, rect.top, rect.bottom))
            return std::nullopt;
        Drag drag{figure, bench_.GraphTime()};
        // With left at -20 and right at 30 this is 25. The height is top less bottom, since stored
        // positions grow upward.
        drag.halfWidth = (ValueOf(figure.right, drag.time) - ValueOf(figure.left, drag.time)) / 2;
        drag.halfHeight = (ValueOf(figure.top, drag.time) - ValueOf(figure.bottom, drag.time)) / 2;
        // In a rectangle narrower than the reach, the left edge wins over the right one.
        drag.xRow = IsNear(point.x, rect.left)    ? figure.left
                    : IsNear(point.x, rect.right) ? figure.right
                                                  : -1;
        drag.yRow = IsNear(point.y, rect.top)      ? figure.top
                    : IsNear(point.y, rect.bottom) ? figure.bottom
                                                   : -1;
        // A corner keeps its vertical edge alone, as Follow derives the other dimension from it.
        if (proportional && drag.xRow >= 0) drag.yRow = -1;
        // A press inside that is near neither an edge nor the centre grabs nothing. The centre
        // without an edge leaves both rows at -1, which moves the whole rectangle.
        const bool centre =
            IsNear(point.x, (rect.left + rect.right) / 2) && IsNear(point.y, (rect.top + rect.bottom) / 2);
        return centre || drag.xRow >= 0 || drag.yRow >= 0 ? std::optional(drag) : std::nullopt;
    }

    void OnLeftButtonDown(POINT point, UINT keys) override {
        if (panFrom_ || bench_.frame < 0) return;
        SetCapture(Hwnd());
        pressed_ = true;
        for (const Figure& figure : Figures()) {
            if (!drag_) drag_ = HitTest(figure, point, keys & (MK_SHIFT | MK_CONTROL));
        }
        // The press counts as a move, so a click without any movement already picks a colour or
        // brings the handle to the pointer.
        OnMouseMove(point, keys);
    }

    void OnMouseMove(POINT point, UINT keys) override {
        const media::ColorGroup& group = bench_.picked;
        // The test for negative indices must come first, because group[0] is then used as a row
        // number.
        const bool picks = !drag_ && std::ranges::min(group) >= 0 && bench_.rows[group[0]].Has(Side());
        SetCursor(picks ? LoadCursorA(AppInstance, "EYE_DROPPER") : LoadCursorA(nullptr, IDC_ARROW));
        const POINT origin = Origin();
        const POINT inPicture{point.x - origin.x, point.y - origin.y};
        if (panFrom_) {
            // The picture follows the pointer, so the scroll position goes the other way: from x
            // 100 to 90 it grows by 10.
            const POINT from = std::exchange(*panFrom_, point);
            ScrollTo({scroll_.x + from.x - point.x, scroll_.y + from.y - point.y});
            Repaint();
        } else if (drag_) {
            // The inverse of PointOf: x 240 in a width of 320 gives 25.
            Follow(100.0f * static_cast<float>(inPicture.x) / static_cast<float>(picture_.size.width) - 50,
                   50 - 100.0f * static_cast<float>(inPicture.y) / static_cast<float>(picture_.size.height),
                   keys);
            bench_.ShowEdit(false);
        } else if (picks && pressed_) {
            Pick(inPicture);
        }
    }

    void Pick(POINT at) {
        const auto [width, height] = picture_.size;
        // While the mouse is captured, moves arrive from outside the picture too, and would index
        // beyond the pixels.
        if (at.x < 0 || at.x >= width || at.y < 0 || at.y >= height) return;
        // The bottom row is stored first, so y 0 in a picture 240 high is row 239.
        const uint32_t pixel = picture_.pixels[static_cast<size_t>(height - 1 - at.y) * width + at.x];
        media::SetColor(bench_.rows, bench_.picked,
                        {uint8_t(pixel >> 16), uint8_t(pixel >> 8), uint8_t(pixel)});
        bench_.ShowEdit(false);
    }

    void Follow(float x, float y, UINT keys) {
        const auto value = [&](int row) { return ValueOf(row, drag_->time); };
        const auto set = [&](int index, float percent) {
            media::ParameterRow& row = bench_.rows[index];
            // A key nearby comes to this time, or the figure would lag behind the pointer.
            if (const auto key = media::FindKeyAtTime(row.keys, drag_->time, row.reach)) {
                const media::KeyBounds bounds = media::KeyDragBounds(row.keys, {*key});
                row.keys[*key].time = std::clamp(drag_->time, bounds.low, bounds.high);
            }
            row.SetAt(drag_->time, row.Entered(percent * row.shownPerStored));
        };
        const auto [left, top, right, bottom] = drag_->figure;
        // The pointer becomes the centre, and the edges are set from the halves taken at the grab,
        // not from the present values.
        if (drag_->xRow < 0 && drag_->yRow < 0) {
            set(left, x - drag_->halfWidth);
            set(right, x + drag_->halfWidth);
            set(top, y + drag_->halfHeight);
            set(bottom, y - drag_->halfHeight);
            return;
        }
        if (drag_->xRow >= 0) set(drag_->xRow, x);
        if (drag_->yRow >= 0) set(drag_->yRow, y);
        if (drag_->figure.IsPoint() || !(keys & (MK_SHIFT | MK_CONTROL))) return;

        // In per cent, the picture's own proportions are a square.
        const auto aspect = [](media::PictureSize size) {
            return static_cast<float>(size.width) / static_cast<float>(size.height);
        };
        const PreviewPicture& other = bench_.pictures[IsResult() ? Workbench::kSource1 : Workbench::kResult];
        // Per cent of height for one per cent of width. Control takes the other picture's
        // proportions and wins over Shift: at 400x300 against 300x300 it is 1.33, so 30 per cent
        // of width goes with 40 of height, 120 pixels each.
        const float heightPerWidth = keys & MK_CONTROL ? aspect(picture_.size) / aspect(other.size) : 1;
        // The edge opposite the dragged one stays, and a neighbouring edge gives way. With right
        // at 20, bottom at -10 and ratio 1, dragging left to -10 puts top at -10 + 30 = 20.
        if (drag_->xRow == left) {
            set(top, value(bottom) - (x - value(right)) * heightPerWidth);
        } else if (drag_->xRow == right) {
            set(bottom, value(top) - (x - value(left)) * heightPerWidth);
        } else if (drag_->yRow == top) {
            set(left, value(right) - (y - value(bottom)) / heightPerWidth);
        } else {
            set(right, value(left) - (y - value(top)) / heightPerWidth);
        }
    }

    void OnLeftButtonUp(POINT, UINT) override {
        if (!pressed_) return;
        // Sends WM_CAPTURECHANGED before it returns, so the drag is over by the time the previews
        // are updated.
        ReleaseCapture();
        bench_.UpdatePreviews();
    }

    // The one place where gestures end, also when another window takes the capture away.
    void OnCaptureLost() override {
        pressed_ = false;
        drag_.reset();
        panFrom_.reset();
    }

    void OnRightButtonDown(POINT point, UINT keys) override {
        // Shift is reserved for the size switch that happens on release.
        if (pressed_ || (keys & MK_SHIFT)) return;
        SetCapture(Hwnd());
        panFrom_ = point;
    }

    void OnRightButtonUp(POINT, UINT keys) override {
        if (panFrom_) {
            ReleaseCapture();
        } else if (keys & MK_SHIFT) {
            const RECT now = win::WindowRect(Hwnd());
            SIZE size = FullSize();
            // Compared before remembered_ is overwritten. From 300x200 with a full size of
            // 800x600, the first click gives 800x600 and the next one 300x200 again.
            if (win::Width(now) == size.cx && win::Height(now) == size.cy) size = remembered_;
            remembered_ = {win::Width(now), win::Height(now)};
            SetWindowPos(Hwnd(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        }
    }

    // Of the window, when it shows a whole frame.
    SIZE FullSize() const {
        // The difference between window and client area is the frame, which is added to the
        // unreduced picture.
        const RECT outer = win::WindowRect(Hwnd());
        const RECT client = win::ClientRect(Hwnd());
        return {picture_.full.width + win::Width(outer) - client.right,
                picture_.full.height + win::Height(outer) - client.bottom};
    }

    LRESULT OnMessage(const win::Message& message) override {
        const int code = LOWORD(message.wParam);
        switch (message.id) {
            // Closing is swallowed, so the default handling does not destroy the window. For the
            // background, 1 means erased; OnPaint fills the whole client area itself.
            case WM_CLOSE:
            case WM_ERASEBKGND: return 1;
            case WM_HSCROLL:
                ScrollTo({win::ScrolledPosition(Hwnd(), SB_HORZ, code, 1, win::ClientRect(Hwnd()).right),
                          scroll_.y});
                Repaint();
                return 0;
            case WM_VSCROLL:
                ScrollTo({scroll_.x,
                          win::ScrolledPosition(Hwnd(), SB_VERT, code, 1, win::ClientRect(Hwnd()).bottom)});
                Repaint();
                return 0;
            case WM_SIZING:
                // With Shift the height follows the width, whichever border is dragged: for a full
                // size of 800x600, a width of 400 gives 300.
                if (RECT& rect = *message.Pointer<RECT>(); win::IsKeyDown(VK_SHIFT))
                    rect.bottom = rect.top + MulDiv(win::Width(rect), FullSize().cy, FullSize().cx);
                return TRUE;
            // Adjusts the proposed position in place, then lets the default handling go on with
            // it.
            case WM_WINDOWPOSCHANGING: bench_.SnapToOtherWindows(*message.Pointer<WINDOWPOS>()); break;
        }
        return Window::OnMessage(message);
    }

    Workbench& bench_;
    PreviewPicture& picture_;  // the windows are created in the order of the pictures
    SIZE remembered_;
    POINT scroll_{};
    bool pressed_ = false;
    std::optional<Drag> drag_;
    // Where the pointer was at the last move of a pan; empty when there is none.
    std::optional<POINT> panFrom_;
};

}  // namespace

const WNDPROC PreviewWindowProc = win::Window::Procedure<PreviewWindow>;

}  // namespace corvel
