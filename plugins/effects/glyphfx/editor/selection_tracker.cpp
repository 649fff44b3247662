#include "plugins/effects/glyphfx/editor/selection_tracker.h"

#include <algorithm>
#include <cmath>

#include "libs/win/gdi.h"
#include "libs/win/window.h"

namespace glyphfx {
namespace {

int Rounded(double value) {
    return static_cast<int>(value + 0.5);
}

constexpr int kSmallestSide = 6;

}  // namespace

CSelectionTracker::CSelectionTracker(bool showBorder, int handleSize)
    : showBorder_(showBorder), highlight_(GetSysColor(COLOR_HIGHLIGHT)) {
    style_ = kHatchedBorder | kResizeOutside;
    handleSize_ = handleSize;
}

void CSelectionTracker::SetRect(const RECT& rect) {
    rect_ = rect;
    InflateRect(&rect_, 1, 1);
    start_ = rect_;
    if (aspectRatio_ == 0 || std::isnan(aspectRatio_)) {
        const int height = win::Height(rect_);
        aspectRatio_ = height ? static_cast<float>(win::Width(rect_)) / static_cast<float>(height) : 0;
    }
}

RECT CSelectionTracker::GetRect() const {
    RECT rect = rect_;
    InflateRect(&rect, -1, -1);
    return rect;
}

void CSelectionTracker::SetCallback(ITrackerCallback* callback) {
    callback_ = callback;
    startCorner_ = {rect_.left, rect_.top};
}

void CSelectionTracker::AdjustRect(int handle, RECT& r) {
    const bool keep = keepAspect_ || (allowShiftForAspect_ && GetKeyState(VK_SHIFT) < 0);
    const RECT& s = start_;
    const double a = aspectRatio_ > 0 ? aspectRatio_ : 1.0;
    const int g = gutter_;
    const int width = win::Width(r);
    const int height = win::Height(r);
    auto widthFromHeight = [&] { return std::max(Rounded(height * a + g), g + kSmallestSide); };
    auto heightFromWidth = [&] { return std::max(Rounded((width - g) / a), kSmallestSide); };
    if (!keep) {
        if (handle == kTop || handle == kBottom) r.right = s.right;
        if (handle == kLeft || handle == kRight) r.bottom = s.bottom;
        return;
    }
    switch (handle) {
        case kTop:
        case kBottom: r.right = r.left + widthFromHeight(); break;
        case kLeft:
        case kRight: r.bottom = r.top + heightFromWidth(); break;
        case kTopLeft:
        case kTopRight:
        case kBottomRight:
        case kBottomLeft: {
            const bool bottom = handle == kBottomRight || handle == kBottomLeft;
            const bool right = handle == kTopRight || handle == kBottomRight;
            if (width - win::Width(s) > height - win::Height(s)) {
                const int h = heightFromWidth();
                if (bottom) {
                    r.bottom = r.top + h;
                } else {
                    r.top = r.bottom - h;
                }
            } else {
                const int w = widthFromHeight();
                if (right) {
                    r.right = r.left + w;
                } else {
                    r.left = r.right - w;
                }
            }
            break;
        }
        default: break;  // moving keeps the size
    }
}

void CSelectionTracker::DrawTrackerRect(const RECT* rect, HWND window, HDC dc) {
    if (!callback_) {
        kit::RectTracker::DrawTrackerRect(rect, window, dc);
        return;
    }
    if (feedbackDrawn_) callback_->DrawDragFeedback(dc, lastOffset_);
    feedbackDrawn_ = rect != nullptr;
    drawn_ = feedbackDrawn_;
    if (!rect) return;
    lastOffset_ = {rect->left - startCorner_.x, rect->top - startCorner_.y};
    callback_->DrawDragFeedback(dc, lastOffset_);
}

void CSelectionTracker::Draw(HDC dc) const {
    const win::SavedDc saved(dc);
    SetMapMode(dc, MM_TEXT);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    const int s = handleSize_;
    if (showBorder_) {
        if (!hatch_) {
            static const WORD kPattern[8] = {0x1111, 0x0000, 0x4444, 0x0000, 0x1111, 0x0000, 0x4444, 0x0000};
            const win::Bitmap bits(CreateBitmap(8, 8, 1, 1, kPattern));
            hatch_.Reset(CreatePatternBrush(bits.Get()));
        }
        SetTextColor(dc, GetSysColor(COLOR_WINDOW));
        SetBkColor(dc, highlight_);
        SetBkMode(dc, OPAQUE);
        const RECT t = TrueRect();
        RECT r = rect_;
        --r.right;
        --r.bottom;
        const win::Selection brush(dc, hatch_.Get());
        PatBlt(dc, t.left, t.top, win::Width(t), s, PATCOPY);
        PatBlt(dc, t.left, r.bottom, win::Width(t), s, PATCOPY);
        PatBlt(dc, t.left, r.top, s, r.bottom - r.top, PATCOPY);
        PatBlt(dc, r.right, r.top, s, r.bottom - r.top, PATCOPY);
    }
    if (!pen_) pen_.Reset(CreatePen(PS_SOLID, 1, highlight_));
    const win::Selection pen(dc, pen_.Get());
    const win::Selection brush(dc, GetSysColorBrush(COLOR_WINDOW));
    for (int handle = 0; handle < 8; ++handle) {
        const RECT h = HandleRect(handle);
        if (handleMask_ & (1u << handle)) {
            win::FillSolid(dc, h, highlight_);
        } else {
            Rectangle(dc, h.left, h.top, h.right, h.bottom);
        }
    }
}

}  // namespace glyphfx
