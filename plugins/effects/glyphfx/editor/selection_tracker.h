// The frame and handles of a selected object in the editor's windows, and the sizing that keeps a text's
// aspect.
#pragma once

#include "libs/win/handle.h"
#include "libs/win/kit/rect_tracker.h"

namespace glyphfx {

// Draws the outlines of every object of a group that is being dragged, moved by `offset`.
class ITrackerCallback {
public:
    virtual void DrawDragFeedback(HDC dc, POINT offset) = 0;

protected:
    ~ITrackerCallback() = default;
};

class CSelectionTracker : public kit::RectTracker {
public:
    static constexpr int kHandleSize = 6;

    explicit CSelectionTracker(bool showBorder, int handleSize = kHandleSize);

    // `rect` is the object's; the tracker stands one pixel outside it.
    void SetRect(const RECT& rect);
    RECT GetRect() const;
    void SetCallback(ITrackerCallback* callback);
    void SetHandleMask(UINT mask) { handleMask_ = mask; }
    UINT GetHandleMask() const override { return handleMask_; }

    bool allowShiftForAspect_ = false;
    bool keepAspect_ = false;
    // Width over height; 0 until the first rectangle tells it.
    float aspectRatio_ = 0;
    int gutter_ = 0;

    void Draw(HDC dc) const override;

    // Public for the editor's tests: the constraint applied to a rectangle being sized by `handle`.
    void AdjustRect(int handle, RECT& rect) override;

protected:
    void DrawTrackerRect(const RECT* rect, HWND window, HDC dc) override;

private:
    bool showBorder_;
    RECT start_{};
    ITrackerCallback* callback_ = nullptr;
    POINT startCorner_{};
    POINT lastOffset_{};
    bool feedbackDrawn_ = false;
    UINT handleMask_ = 0xFF;
    COLORREF highlight_;
    mutable win::Brush hatch_;
    mutable win::Pen pen_;
};

}  // namespace glyphfx
