#include "libs/win/kit/rect_tracker.h"

#include <algorithm>
#include <cstdlib>

namespace kit {
namespace {

// The size cursors of the handles, in handle order, and the mover of the middle.
const LPCSTR kCursors[] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS,
                           IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZEALL};

RECT Normalized(RECT rect) {
    if (rect.left > rect.right) std::swap(rect.left, rect.right);
    if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
    return rect;
}

HBRUSH HalftoneBrush() {
    static const WORD pattern[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    static const HBRUSH brush = [] {
        HBITMAP bits = CreateBitmap(8, 8, 1, 1, pattern);
        HBRUSH made = CreatePatternBrush(bits);
        DeleteObject(bits);
        return made;
    }();
    return brush;
}

}  // namespace

void DrawDragFrame(HDC dc, const RECT& rect, SIZE thickness) {
    const RECT r = Normalized(rect);
    const HGDIOBJ old = SelectObject(dc, HalftoneBrush());
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    PatBlt(dc, r.left, r.top, w, thickness.cy, PATINVERT);
    PatBlt(dc, r.left, r.bottom - thickness.cy, w, thickness.cy, PATINVERT);
    PatBlt(dc, r.left, r.top + thickness.cy, thickness.cx, h - 2 * thickness.cy, PATINVERT);
    PatBlt(dc, r.right - thickness.cx, r.top + thickness.cy, thickness.cx, h - 2 * thickness.cy, PATINVERT);
    SelectObject(dc, old);
}

RectTracker::Moves RectTracker::MovesOf(int handle) {
    switch (handle) {
        case kTopLeft: return {0, 0};
        case kTopRight: return {1, 0};
        case kBottomRight: return {1, 1};
        case kBottomLeft: return {0, 1};
        case kTop: return {-1, 0};
        case kRight: return {1, -1};
        case kBottom: return {-1, 1};
        case kLeft: return {0, -1};
        case kMiddle: return {2, 2};
        default: return {-1, -1};
    }
}

RECT RectTracker::TrueRect() const {
    RECT rect = Normalized(rect_);
    if (style_ & (kResizeOutside | kHatchedBorder)) InflateRect(&rect, handleSize_ - 1, handleSize_ - 1);
    return rect;
}

RECT RectTracker::HandleRect(int handle) const {
    const RECT r = Normalized(rect_);
    const int s = handleSize_;
    // Outside handles sit just beyond the rectangle; inside ones just within it.
    const int in = (style_ & kResizeOutside) ? -(s - 1) : 0;
    auto place = [&](int edge, int low, int high) {  // edge: 0 low, 1 high, 2 centre
        if (edge == 0) return low + in;
        if (edge == 1) return high - s - in;
        return low + (high - low - s) / 2;
    };
    const Moves m = MovesOf(handle);
    const int x = place(m.x < 0 ? 2 : m.x, r.left, r.right);
    const int y = place(m.y < 0 ? 2 : m.y, r.top, r.bottom);
    return {x, y, x + s, y + s};
}

UINT RectTracker::GetHandleMask() const {
    if (!(style_ & (kResizeInside | kResizeOutside))) return 0;
    UINT mask = 0x0F;  // the corners always
    const RECT r = Normalized(rect_);
    const int room = handleSize_ * 3;
    if (r.right - r.left >= room) mask |= 0x50;  // top and bottom
    if (r.bottom - r.top >= room) mask |= 0xA0;  // left and right
    return mask;
}

int RectTracker::HitTest(POINT point) const {
    const UINT mask = GetHandleMask();
    for (int handle = 0; handle < 8; ++handle) {
        if (!(mask & (1u << handle))) continue;
        const RECT handleRect = HandleRect(handle);
        if (PtInRect(&handleRect, point)) return handle;
    }
    const RECT inside = Normalized(rect_);
    if (PtInRect(&inside, point)) return kMiddle;
    // A hatched border belongs to the middle too: it is where the rectangle is grabbed.
    const RECT border = TrueRect();
    if ((style_ & kHatchedBorder) && PtInRect(&border, point)) return kMiddle;
    return kNothing;
}

bool RectTracker::SetCursor(HWND window, UINT hitTestCode) const {
    if (hitTestCode != HTCLIENT) return false;
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(window, &point);
    const int hit = HitTest(point);
    if (hit == kNothing) return false;
    ::SetCursor(LoadCursorA(nullptr, kCursors[hit]));
    return true;
}

RECT RectTracker::Moved(int handle, const RECT& start, POINT from, POINT to) const {
    RECT rect = start;
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    const Moves m = MovesOf(handle);
    if (m.x == 0 || m.x == 2) rect.left += dx;
    if (m.x == 1 || m.x == 2) rect.right += dx;
    if (m.y == 0 || m.y == 2) rect.top += dy;
    if (m.y == 1 || m.y == 2) rect.bottom += dy;
    return rect;
}

bool RectTracker::Track(HWND window, POINT point) {
    const int handle = HitTest(point);
    cancelled_ = false;
    if (handle == kNothing || !window) return false;

    const RECT start = rect_;
    RECT rect = start;
    bool moved = false;
    bool ended = false;
    bool cancelled = false;
    drawn_ = false;
    SetCapture(window);
    UpdateWindow(window);
    HDC dc = GetDC(window);
    ::SetCursor(LoadCursorA(nullptr, kCursors[handle]));
    while (!ended) {
        MSG message;
        if (GetCapture() != window || !GetMessageA(&message, nullptr, 0, 0)) {
            cancelled = true;
            break;
        }
        switch (message.message) {
            case WM_MOUSEMOVE:
            case WM_LBUTTONUP: {
                const POINT to{static_cast<short>(LOWORD(message.lParam)),
                               static_cast<short>(HIWORD(message.lParam))};
                if (message.hwnd != window) {
                    // Capture routes the mouse to the window, but a point in another one is not ours.
                    break;
                }
                if (!moved && std::abs(to.x - point.x) < minimumTrack_.cx &&
                    std::abs(to.y - point.y) < minimumTrack_.cy) {
                    if (message.message == WM_LBUTTONUP) ended = true;
                    break;
                }
                moved = true;
                rect = Moved(handle, start, point, to);
                AdjustRect(handle, rect);
                DrawTrackerRect(&rect, window, dc);
                if (message.message == WM_LBUTTONUP) ended = true;
                break;
            }
            case WM_KEYDOWN:
                if (message.wParam == VK_ESCAPE) cancelled = ended = true;
                break;
            case WM_RBUTTONDOWN: cancelled = ended = true; break;
            default: DispatchMessageA(&message);
        }
    }
    if (drawn_) DrawTrackerRect(nullptr, window, dc);
    ReleaseDC(window, dc);
    if (GetCapture() == window) ReleaseCapture();
    cancelled_ = cancelled;
    if (cancelled || !moved) {
        rect_ = start;
        return false;
    }
    rect_ = rect;
    return !EqualRect(&rect, &start);
}

void RectTracker::AdjustRect(int, RECT&) {}

void RectTracker::DrawTrackerRect(const RECT* rect, HWND, HDC dc) {
    if (drawn_) DrawDragFrame(dc, lastDrawn_, {1, 1});
    drawn_ = rect != nullptr;
    if (rect) {
        lastDrawn_ = *rect;
        DrawDragFrame(dc, lastDrawn_, {1, 1});
    }
}

void RectTracker::Draw(HDC dc) const {
    const int saved = SaveDC(dc);
    const RECT r = Normalized(rect_);
    SetBkMode(dc, TRANSPARENT);
    if (style_ & (kSolidLine | kDottedLine)) {
        const win::Pen pen(CreatePen((style_ & kDottedLine) ? PS_DOT : PS_SOLID, 0, RGB(0, 0, 0)));
        const win::Selection penSelection(dc, pen.Get());
        const win::Selection brushSelection(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, r.left, r.top, r.right, r.bottom);
    }
    if (style_ & kHatchedBorder) {
        const RECT t = TrueRect();
        const win::Brush hatch(CreateHatchBrush(HS_BDIAGONAL, RGB(0, 0, 0)));
        const RECT bands[] = {{t.left, t.top, t.right, r.top},
                              {t.left, r.bottom, t.right, t.bottom},
                              {t.left, r.top, r.left, r.bottom},
                              {r.right, r.top, t.right, r.bottom}};
        for (const RECT& band : bands) FillRect(dc, &band, hatch.Get());
    }
    const UINT mask = GetHandleMask();
    for (int handle = 0; handle < 8; ++handle) {
        if (!(mask & (1u << handle))) continue;
        const RECT h = HandleRect(handle);
        PatBlt(dc, h.left, h.top, h.right - h.left, h.bottom - h.top, DSTINVERT);
    }
    RestoreDC(dc, saved);
}

}  // namespace kit
