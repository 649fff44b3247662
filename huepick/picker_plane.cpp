/*
 * Lets the user choose a colour on a plane with a slider beside it, or pick one from the screen
 * with the eyedropper. The plane keeps its own holder in its own model: a drag or scroll changes
 * channels there and reports to the listener, while a colour from elsewhere comes in through
 * CopyColor and is painted later. The eyedropper captures the mouse between Start and End,
 * averages a square of screen pixels and draws it enlarged in the plane's window. That is why
 * ending it asks for a full repaint of the plane.
 */
#include "huepick/picker_plane.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "huepick/huepick_ids.h"
#include "libs/win/dialog.h"
#include "libs/win/module.h"

namespace huepick {
namespace {

constexpr int kStripWidth = 16;
constexpr int kStripGap = 8;
// The crosshair's arms start 2 pixels from the centre and stop 8 from it, which leaves the chosen
// colour itself in view.
constexpr int kArmStart = 2;
constexpr int kArmEnd = 8;

// For values from 0 up, halves round up: 127.5 gives 128.
int HalfUp(double x) {
    return static_cast<int>(std::trunc(x + 0.5));
}

HCURSOR EyedropCursor() {
    return LoadCursorA(win::ThisModule(), MAKEINTRESOURCEA(IDC_EYEDROP_CURSOR));
}

void SetArrow() {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}

std::string AxisLabel(int model, int axis) {
    char text[64] = {};
    // The labels lie three to a model, in the order of the model types: model 2 with axis 1 takes
    // IDS_AXIS_FIRST + 7.
    LoadStringA(win::ThisModule(), IDS_AXIS_FIRST + 3 * model + axis, text, sizeof text);
    return text;
}

}  // namespace

// ClickSlider

void ClickSlider::Setup(HWND dialog, int id) {
    Attach(dialog, id);
    // With a page of 0, the trackbar's own answer to a click beside the thumb does not move it
    // away from where JumpTo put it.
    SendMessageA(Hwnd(), TBM_SETPAGESIZE, 0, 0);
}

int ClickSlider::Position() const {
    return static_cast<int>(SendMessageA(Hwnd(), TBM_GETPOS, 0, 0));
}

void ClickSlider::SetPosition(int position) const {
    // TBM_SETPOS sends no scroll notification, so a position set from code does not come back
    // through onScroll as a change by the user.
    SendMessageA(Hwnd(), TBM_SETPOS, TRUE, position);
}

void ClickSlider::SetRange(int low, int high) const {
    // Only the second message redraws, once both ends are in place.
    SendMessageA(Hwnd(), TBM_SETRANGEMIN, FALSE, low);
    SendMessageA(Hwnd(), TBM_SETRANGEMAX, TRUE, high);
}

void ClickSlider::JumpTo(POINT point) const {
    RECT channel{};
    SendMessageA(Hwnd(), TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    // A vertical trackbar reports its channel as if it lay flat: the longer side is its length.
    const int length = std::max(win::Width(channel), win::Height(channel));
    // Keeps the divisor below above 0.
    if (length <= 8) return;
    const int low = static_cast<int>(SendMessageA(Hwnd(), TBM_GETRANGEMIN, 0, 0));
    const int high = static_cast<int>(SendMessageA(Hwnd(), TBM_GETRANGEMAX, 0, 0));
    // Maps the click to a share of the travel, then to a position. With a length of 108 and a
    // range of 0 to 255, y = 60 gives f = 0.5 and position 128; y = 110 gives 256, which the clamp
    // brings back to 255.
    const double f = (point.y - 10) / static_cast<double>(length - 8);
    SetPosition(std::clamp(low + static_cast<int>(std::trunc((high - low + 1) * f + 0.5)), low, high));
}

LRESULT ClickSlider::OnMessage(const win::Message& message) {
    // The thumb moves first, so that the trackbar then handles the press with the thumb already at
    // the pointer.
    if (message.id == WM_LBUTTONDOWN) JumpTo(message.Point());
    return Default(message);
}

// PickerPlane

void PickerPlane::Setup(HWND dialog, IPickerListener& listener, const HuepickState& state) {
    dialog_ = dialog;
    listener_ = &listener;
    model_ = static_cast<int>(state.pickerModel);
    axis_ = static_cast<int>(state.pickerAxis);
    useCurrent_ = state.pickerUpdate != 0;
    cursor_ = EyedropCursor();
    Attach(dialog, IDC_PLANE);
    update_.Attach(dialog, IDC_PLANE_UPDATE);
    modelList_.Attach(dialog, IDC_PICKER_MODEL);
    axisList_.Attach(dialog, IDC_PICKER_AXIS);
    slider_.Setup(dialog, IDC_PLANE_SLIDER);

    const RECT client = win::ClientRect(Hwnd());
    // The strip takes the right edge and the plane what is left of the gap: a client width of 288
    // gives a plane of 264 and a strip at 272. At least 2 pixels each way keep the divisors in
    // TakePoint above 0.
    planeWidth_ = std::max(win::Width(client) - kStripWidth - kStripGap, 2);
    planeHeight_ = std::max<int>(win::Height(client), 2);
    stripLeft_ = win::Width(client) - kStripWidth;
    strip_ = win::DibSection(kStripWidth, planeHeight_);
    plane_ = win::DibSection(planeWidth_, planeHeight_);

    const win::Controls controls(dialog);
    controls.ClearChoices(IDC_PICKER_MODEL);
    // Added in the order of the types, so a choice's index is also its model type.
    for (int type = 0; type < kModelCount; ++type)
        controls.AddChoice(IDC_PICKER_MODEL, ColorModel::NameOf(type));
    controls.Choose(IDC_PICKER_MODEL, model_);
    FillAxisList();
    SetRoles();
    controls.Check(IDC_PLANE_UPDATE, useCurrent_);
    // The holder starts empty and SetSlider reads its model, so this comes first.
    holder_.SetModel(model_);
    SetSlider();

    modelList_.onCommand = [this, controls](int code) {
        if (code != CBN_SELCHANGE) return;
        model_ = controls.Choice(IDC_PICKER_MODEL);
        holder_.SetModel(model_);
        // The old axis belonged to the old model. The new one must be set before the list, the
        // roles, the pictures and the slider, which all depend on it.
        axis_ = model_ == kHsbModel ? 2 : 0;
        FillAxisList();
        SetRoles();
        RefillStrip();
        RefillPlane();
        SetSlider();
        listener_->ColorChangedBy(holder_, this);
        Invalidate(false);
    };
    // A new axis only changes which channel the slider carries. The colour stays, so the listener
    // is not told.
    axisList_.onCommand = [this, controls](int code) {
        if (code != CBN_SELCHANGE) return;
        axis_ = controls.Choice(IDC_PICKER_AXIS);
        SetRoles();
        RefillStrip();
        RefillPlane();
        SetSlider();
        Invalidate(false);
    };
    update_.onCommand = [this, controls](int code) {
        if (code != BN_CLICKED) return;
        useCurrent_ = controls.IsChecked(IDC_PLANE_UPDATE);
        RefillStrip();
        RefillPlane();
        Invalidate(false);
    };
    slider_.onScroll = [this](int, int) { OnSliderScroll(); };
}

void PickerPlane::Gather(HuepickState& state) const {
    state.pickerModel = static_cast<uint32_t>(model_);
    state.pickerAxis = static_cast<uint32_t>(axis_);
    state.pickerUpdate = useCurrent_;
}

void PickerPlane::FillAxisList() {
    const win::Controls controls(dialog_);
    controls.ClearChoices(IDC_PICKER_AXIS);
    for (int axis = 0; axis < 3; ++axis) controls.AddChoice(IDC_PICKER_AXIS, AxisLabel(model_, axis));
    controls.Choose(IDC_PICKER_AXIS, axis_);
}

void PickerPlane::SetRoles() {
    sliderChannel_ = axis_;
    const AxisChannels axes = PlaneAxes(axis_);
    xChannel_ = axes.x;
    yChannel_ = axes.y;
}

void PickerPlane::RefillStrip() {
    holder_.Model().FillStrip({strip_.Pixels(), kStripWidth, planeHeight_}, sliderChannel_, useCurrent_);
}

void PickerPlane::RefillPlane() {
    holder_.Model().FillPlane({plane_.Pixels(), planeWidth_, planeHeight_}, sliderChannel_, useCurrent_);
}

// The slider's top is the channel's maximum.
void PickerPlane::SetSlider() {
    const ColorModel& model = holder_.Model();
    const int low = model.GetMin(sliderChannel_);
    const int high = model.GetMax(sliderChannel_);
    slider_.SetRange(low, high);
    // A vertical trackbar has its minimum at the top, so the value is mirrored: for a range of
    // -128 to 127, the value 100 sits at -101, 27 steps below the top.
    slider_.SetPosition(low + high - model[sliderChannel_]);
}

void PickerPlane::OnSliderScroll() {
    ColorModel& model = holder_.Model();
    model[sliderChannel_] = model.GetMin(sliderChannel_) + model.GetMax(sliderChannel_) - slider_.Position();
    listener_->ColorChangedBy(holder_, this);
    // The strip is a ramp over the slider's own channel and does not change with it; the plane
    // does, but only when it is painted with the current values.
    if (useCurrent_) RefillPlane();
    Repaint();
}

// Does not report to the listener, so a colour handed round by the dialog cannot start another
// round. The pictures are refilled in Paint, so several copies before one paint cost a single
// refill.
void PickerPlane::CopyColor(const ColorHolder& other) {
    holder_.CopyFrom(other);
    const ColorModel& model = holder_.Model();
    slider_.SetPosition(model.GetMin(sliderChannel_) + model.GetMax(sliderChannel_) - model[sliderChannel_]);
    redrawBitmaps_ = true;
    Invalidate(false);
}

void PickerPlane::RepaintAll(const ColorHolder& other) {
    // The flag must stay set until UpdateWindow has made the window erase and paint. The erase
    // also clears the gap between plane and strip, which Paint does not cover. This first pass may
    // still show the old colour; CopyColor then asks for another.
    forcedErase_ = true;
    Invalidate(true);
    UpdateWindow(Hwnd());
    forcedErase_ = false;
    CopyColor(other);
}

// The point must lie inside the plane, since SetNormalized does not clamp; OnMessage sees to that.
// Dividing by the size less 1 lets the last column reach exactly 1, and the flipped y puts the
// maximum at the top.
void PickerPlane::TakePoint(POINT point) {
    ColorModel& model = holder_.Model();
    model.SetNormalized(xChannel_, point.x / static_cast<double>(planeWidth_ - 1));
    model.SetNormalized(yChannel_, 1 - point.y / static_cast<double>(planeHeight_ - 1));
    listener_->ColorChangedBy(holder_, this);
    // Only the plane's two channels moved, and the plane already shows them in full as ramps, so
    // the strip alone can be out of date.
    if (useCurrent_) RefillStrip();
}

void PickerPlane::Paint(HDC dc) {
    if (redrawBitmaps_) {
        RefillStrip();
        RefillPlane();
        redrawBitmaps_ = false;
    }
    {
        const win::BitmapDc strip(strip_.Get());
        BitBlt(dc, stripLeft_, 0, kStripWidth, planeHeight_, strip, 0, 0, SRCCOPY);
        const win::BitmapDc plane(plane_.Get());
        BitBlt(dc, 0, 0, planeWidth_, planeHeight_, plane, 0, 0, SRCCOPY);
    }
    const ColorModel& model = holder_.Model();
    const int w = planeWidth_;
    const int h = planeHeight_;
    // The reverse of TakePoint: in a plane 256 wide, a normalized 0.5 falls at 127.5 and is drawn
    // at column 128.
    const int cx = HalfUp((w - 1) * model.GetNormalized(xChannel_));
    const int cy = HalfUp((h - 1) - (h - 1) * model.GetNormalized(yChannel_));
    const win::Pen pen(CreatePen(PS_DOT, 1, RGB(0, 0, 0)));
    const win::Selection selection(dc, pen.Get());
    // An opaque white background fills the gaps of the dotted black pen, so the crosshair shows on
    // dark and light colours alike.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 255));
    auto inside = [&](int x, int y) { return x >= 0 && x < w && y >= 0 && y < h; };
    // An arm that would start outside the plane is dropped, and a longer one is cut at the edge so
    // that it does not run into the gap. The limits lie one past the plane because a GDI line
    // leaves out its end point: with h = 200 and cy = 195 the lower arm covers rows 197 to 199.
    auto arm = [&](POINT from, POINT to) {
        if (inside(from.x, from.y)) win::DrawLine(dc, from, to);
    };
    arm({cx, cy + kArmStart}, {cx, std::min(cy + kArmEnd, h)});
    arm({cx, cy - kArmStart}, {cx, std::max(cy - kArmEnd, -1)});
    arm({cx + kArmStart, cy}, {std::min(cx + kArmEnd, w), cy});
    arm({cx - kArmStart, cy}, {std::max(cx - kArmEnd, -1), cy});
}

LRESULT PickerPlane::OnMessage(const win::Message& message) {
    switch (message.id) {
        case WM_PAINT: {
            const win::PaintDc dc(Hwnd());
            Paint(dc);
            return 0;
        }
        case WM_ERASEBKGND:
            if (forcedErase_) {
                const RECT client = win::ClientRect(Hwnd());
                FillRect(reinterpret_cast<HDC>(message.wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
            }
            // Reports the background as erased even when nothing was done, which avoids a flicker
            // before Paint covers the pictures.
            return 1;
        case WM_LBUTTONDOWN: {
            const POINT point = message.Point();
            // A press on the gap or the strip starts no drag.
            if (point.x < 0 || point.x >= planeWidth_ || point.y < 0 || point.y >= planeHeight_) return 0;
            SetCapture(Hwnd());
            dragging_ = true;
            SetCursor(cursor_);
            TakePoint(point);
            Invalidate(false);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (!dragging_) return Default(message);
            {
                POINT point = message.Point();
                // The capture brings moves from outside the plane too; clamping them lets a drag
                // run along the edge.
                point.x = std::clamp<LONG>(point.x, 0, planeWidth_ - 1);
                point.y = std::clamp<LONG>(point.y, 0, planeHeight_ - 1);
                SetCursor(cursor_);
                TakePoint(point);
                Repaint();
            }
            return 0;
        case WM_LBUTTONUP:
            if (dragging_) {
                dragging_ = false;
                ReleaseCapture();
            }
            return 0;
        // Losing the capture to another window ends the drag, even though no button release
        // arrives here.
        case WM_CAPTURECHANGED: dragging_ = false; return 0;
        default: return Default(message);
    }
}

// EyedropperButton

void EyedropperButton::Setup(HWND dialog, IPickerListener& listener, int eyedropSize, HWND zoomWindow) {
    listener_ = &listener;
    zoomWindow_ = zoomWindow;
    size_ = eyedropSize;
    cursor_ = EyedropCursor();
    Attach(dialog, IDC_EYEDROP);
    const HANDLE icon = LoadImageA(win::ThisModule(), MAKEINTRESOURCEA(IDI_EYEDROP), IMAGE_ICON, 16, 16, 0);
    SendMessageA(Hwnd(), BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
    ownRect_ = win::ClientRect(Hwnd());
    slider_.Setup(dialog, IDC_EYEDROP_SIZE);
    slider_.SetRange(kSmallestEyedrop, 100);
    // A stored size of 0 asks for 103, which the trackbar limits to 100; ReadSize in Start then
    // turns that into the smallest size, 3.
    slider_.SetPosition(103 - size_);
    slider_.onScroll = [this](int, int) { ReadSize(); };
    // Kept in client coordinates; SliderHit maps it to the screen each time, so moving the dialog
    // does no harm.
    sliderRect_ = win::ClientRect(slider_.Hwnd());
}

// Odd sizes only: 99 at the top, 3 at the bottom.
void EyedropperButton::ReadSize() {
    const int position = slider_.Position();
    // Two neighbouring positions share a size: 3 and 4 both give 99, 5 and 6 give 97, 99 and 100
    // give 3.
    size_ = position % 2 ? 102 - position : 103 - position;
}

void EyedropperButton::Start() {
    active_ = true;
    // From here on the mouse messages come to this button even over the size slider, which is why
    // SliderHit has to work the slider in its place.
    SetCapture(Hwnd());
    SendMessageA(Hwnd(), BM_SETCHECK, BST_CHECKED, 0);
    // Keeps the model along with the colour, so that StopRestoring can bring back both.
    saved_.AdoptFrom(listener_->CurrentHolder());
    SetCursor(cursor_);
    ReadSize();
}

void EyedropperButton::End() {
    active_ = false;
    sliderDrag_ = false;
    // Leaves the capture alone if another window has taken it meanwhile.
    if (GetCapture() == Hwnd()) ReleaseCapture();
    SendMessageA(Hwnd(), BM_SETCHECK, BST_UNCHECKED, 0);
}

void EyedropperButton::StopRestoring() {
    End();
    listener_->ApplyColor(saved_, true);
}

bool EyedropperButton::OnCommandCode(int code) {
    if (code != BN_CLICKED) return true;
    // A second click on the button gives up the picking and restores the earlier colour.
    if (active_) {
        StopRestoring();
    } else {
        Start();
    }
    return true;
}

// Returns whether the point belongs to the slider, so that the caller does not sample there. Once
// a press has begun a drag, points off the slider count as well, until the button is released.
bool EyedropperButton::SliderHit(POINT screenPoint, bool start) {
    RECT slider = sliderRect_;
    MapWindowPoints(slider_.Hwnd(), nullptr, reinterpret_cast<POINT*>(&slider), 2);
    if (!PtInRect(&slider, screenPoint) && !sliderDrag_) return false;
    SetArrow();
    if (start) sliderDrag_ = true;
    if (sliderDrag_) {
        POINT point = screenPoint;
        ScreenToClient(slider_.Hwnd(), &point);
        slider_.JumpTo(point);
        ReadSize();
    }
    return true;
}

LRESULT EyedropperButton::OnMessage(const win::Message& message) {
    if (!active_) return Default(message);
    const POINT point = message.Point();
    POINT screen = point;
    ClientToScreen(Hwnd(), &screen);
    switch (message.id) {
        case WM_LBUTTONDOWN:
            if (SliderHit(screen, true)) return 0;
            return Default(message);
        case WM_MOUSEMOVE:
            // Over its own button the eyedropper does not sample, so the pointer can come back
            // there to cancel without picking the button's colour.
            if (PtInRect(&ownRect_, point)) {
                SetArrow();
                return Default(message);
            }
            if (SliderHit(screen, false)) return 0;
            SetCursor(cursor_);
            // picked_ has to hold an RGB model: another model would ignore the COLORREF.
            picked_.Model().SetColorRef(Sample(screen));
            listener_->ApplyColor(picked_, false);
            return 0;
        case WM_LBUTTONUP:
            if (sliderDrag_) {
                // Releasing the slider ends only its drag; the eyedropper stays active.
                sliderDrag_ = false;
                return 0;
            }
            if (PtInRect(&ownRect_, point)) return Default(message);
            End();
            picked_.Model().SetColorRef(Sample(screen));
            // The full repaint comes after Sample, which has just drawn its enlarged square over
            // the plane once more.
            listener_->ApplyColor(picked_, true);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP: return 0;
        default: return Default(message);
    }
}

// Averages the n by n pixels around the point, shows them enlarged in the zoom window and returns
// the mean as a COLORREF.
uint32_t EyedropperButton::Sample(POINT screenPoint) const {
    const int n = std::max(size_, 1);
    const win::ClientDc zoom(zoomWindow_);
    const win::MemoryDc memory(CreateCompatibleDC(zoom));
    const win::Bitmap bitmap(CreateCompatibleBitmap(zoom, n, n));
    const int half = n / 2;
    const int x =
        std::clamp<int>(screenPoint.x, half, std::max(half, GetSystemMetrics(SM_CXSCREEN) - half - 1));
    const int y =
        std::clamp<int>(screenPoint.y, half, std::max(half, GetSystemMetrics(SM_CYSCREEN) - half - 1));
    {
        // The selection ends with this block because GetDIBits needs a bitmap that is not selected
        // into a device context; the later block selects it again for the stretch.
        const win::Selection selection(memory.Get(), bitmap.Get());
        const win::ClientDc screen(nullptr);
        BitBlt(memory.Get(), 0, 0, n, n, screen, x - half, y - half, SRCCOPY);
    }
    // Rows of 32-bit pixels need no padding, so n * n words hold the picture.
    std::vector<uint32_t> pixels(static_cast<size_t>(n) * n);
    BITMAPINFO info = win::DibInfo(n, n, 32);
    GetDIBits(memory.Get(), bitmap.Get(), 0, n, pixels.data(), &info, DIB_RGB_COLORS);
    double blue = 0, green = 0, red = 0;
    for (uint32_t pixel : pixels) {
        blue += pixel & 0xFF;
        green += pixel >> 8 & 0xFF;
        red += pixel >> 16 & 0xFF;
    }
    const double count = static_cast<double>(n) * n;
    // The pixels have blue in the low byte and a COLORREF has red there, so the two change places.
    // A mean is at most 255, so rounding cannot spill into the next byte.
    const uint32_t color = static_cast<uint32_t>(HalfUp(red / count)) |
                           static_cast<uint32_t>(HalfUp(green / count)) << 8 |
                           static_cast<uint32_t>(HalfUp(blue / count)) << 16;
    {
        const win::Selection selection(memory.Get(), bitmap.Get());
        const RECT client = win::ClientRect(zoomWindow_);
        // Stretches without blending, so each sampled pixel stays a plain block.
        SetStretchBltMode(zoom, COLORONCOLOR);
        StretchBlt(zoom, 0, 0, win::Width(client), win::Height(client), memory.Get(), 0, 0, n, n, SRCCOPY);
    }
    return color;
}

}  // namespace huepick
