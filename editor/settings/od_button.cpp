#include "editor/settings/od_button.h"

#include <algorithm>
#include <array>
#include <utility>

#include "callback/texts/common.h"
#include "editor/resources/commands.h"
#include "editor/settings/hooks.h"
#include "editor/settings/messages.h"
#include "editor/settings/scheme.h"
#include "editor/ui/drawing.h"
#include "editor/ui/skin.h"
#include "libs/media/bmp.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/gdi.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

constexpr int kHandleWidth = 10;
constexpr size_t kMaxCaption = 99;
// The caption of the plain look lies between these margins, inside the bevel.
constexpr int kCaptionLeft = 4;
constexpr int kCaptionRight = 6;

enum class DrawState { Normal, Pushed, Disabled };
enum Picture { kNormalPicture, kHotPicture, kPushedPicture, kPictureCount };

// The last point is not drawn.
struct Segment {
    int x0, y0, x1, y1;
};

void DrawSegments(HDC dc, COLORREF color, std::initializer_list<Segment> segments) {
    const win::Selection pen(dc, InterfacePen(color));
    for (const auto [x0, y0, x1, y1] : segments) win::DrawLine(dc, {x0, y0}, {x1, y1});
}

COLORREF LightShadow() {
    return ShadeColor(ButtonShadowRGB, 0.5f);
}

// The active tab is open toward the page below it.
void DrawTab(HDC dc, int w, int h, bool active) {
    DrawSegments(dc, active ? ButtonShadowRGB : LightShadow(),
                 {{6, 0, w - 6, 0}, {5, 1, 0, h}, {w - 6, 1, w - 1, h}});
    DrawSegments(dc, ButtonShadowRGB, {{7, 1, w - 7, 1}, {6, 1, 1, h}, {w - 7, 1, w - 2, h}});
    DrawSegments(dc, active ? ButtonBackRGB : ButtonShadowRGB,
                 {{3, h - 2, w - 3, h - 2}, {2, h - 1, w - 2, h - 1}});
}

void DrawOuterRing(HDC dc, int w, int h, COLORREF topLeft, COLORREF bottomRight) {
    DrawSegments(dc, topLeft, {{0, 0, w, 0}, {0, 0, 0, h}});
    DrawSegments(dc, bottomRight, {{0, h - 1, w, h - 1}, {w - 1, 0, w - 1, h}});
}

void DrawInnerBevel(HDC dc, int w, int h, COLORREF topLeft, COLORREF bottomRight) {
    DrawSegments(
        dc, topLeft,
        {{2, h - 4, 4, h - 4}, {2, 3, 4, 3}, {w - 4, 3, w - 3, 3}, {2, 3, 2, h - 4}, {3, 2, w - 3, 2}});
    DrawSegments(dc, bottomRight,
                 {{w - 4, h - 4, w - 2, h - 4}, {3, h - 3, w - 3, h - 3}, {w - 3, 3, w - 3, h - 3}});
}

COLORREF Mean(COLORREF a, COLORREF b) {
    return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
               (GetBValue(a) + GetBValue(b)) / 2);
}

// Lays one square of an icon strip over a bitmap of the same size, first stored row at the top.
void BlendSquare(const media::BmpPicture& strip, int square, std::span<uint32_t> target) {
    const size_t side = strip.header.height;
    for (size_t row = 0; row < side; ++row) {
        const size_t sourceRow = strip.header.topDown ? row : side - 1 - row;
        const uint8_t* source = &strip.pixels[(sourceRow * strip.header.width + square * side) * 4];
        auto* pixel = reinterpret_cast<uint8_t*>(&target[row * side]);
        for (size_t x = 0; x < side; ++x, source += 4, pixel += 4) {
            const int alpha = source[3];
            for (int c = 0; c < 3; ++c) {
                pixel[c] = static_cast<uint8_t>((pixel[c] * (255 - alpha) + source[c] * alpha) / 255);
            }
        }
    }
}

class ODButton final : public win::Window {
public:
    explicit ODButton(const CREATESTRUCTA& creation) : noText_(!creation.lpszName) {
        SetCaption(creation.lpszName);
    }

private:
    LRESULT OnMessage(const win::Message& message) override {
        switch (message.id) {
            case WM_ERASEBKGND: return 0;
            case WM_ENABLE: Show(message.wParam ? DrawState::Normal : DrawState::Disabled); return 0;
            case WM_MOUSELEAVE: EndHover(); return 0;
            case WM_SETTEXT:
                SetCaption(message.Pointer<const char>());
                if (!noText_) Redraw();
                return Default(message);
            case kODButtonSetState:
                active_ = message.wParam != 0;
                style_ |= static_cast<unsigned>(message.lParam);
                if (!noText_) Redraw();
                return 0;
            default: return Window::OnMessage(message);
        }
    }

    bool OnCreate(const CREATESTRUCTA& creation) override {
        if (creation.style & WS_DISABLED) state_ = DrawState::Disabled;
        return true;
    }

    void OnCommand(const win::Command& command) override {
        const auto* path = reinterpret_cast<const char*>(command.lParam);
        if (command.id == kODButtonLoadIcon && path && *path) PrepareButtonImages(path);
    }

    void OnPaint(HDC dc, const RECT&) override { PaintODButton(dc); }
    void OnLeftButtonDown(POINT point, UINT) override { Press(point); }
    void OnRightButtonDown(POINT point, UINT) override { Press(point); }
    void OnLeftButtonUp(POINT point, UINT) override { Release(point); }
    void OnRightButtonUp(POINT point, UINT) override { Release(point); }
    void OnMouseMove(POINT point, UINT) override { Track(point); }

    void OnCaptureLost() override {
        if (!pressed_ && !sizing_) return;
        pressed_ = sizing_ = hover_ = false;
        Show(IsWindowEnabled(Hwnd()) ? DrawState::Normal : DrawState::Disabled);
    }

    int Id() const { return GetDlgCtrlID(Hwnd()); }
    int Width() const { return win::ClientRect(Hwnd()).right; }
    bool IsOnHandle(POINT point) const {
        return (style_ & kODButtonHeader) && point.x > Width() - kHandleWidth;
    }
    bool Contains(POINT point) const {
        const RECT client = win::ClientRect(Hwnd());
        return PtInRect(&client, point);
    }

    void SetCaption(const char* text) { caption_ = media::TextOrEmpty(text).substr(0, kMaxCaption); }

    // The parent may destroy the button in answer.
    void Notify(WORD code, LPARAM value) const {
        SendMessageA(GetParent(Hwnd()), WM_COMMAND, MAKEWPARAM(Id(), code), value);
    }

    void Press(POINT point) {
        if (!pressed_ && state_ != DrawState::Disabled) {
            if (IsOnHandle(point)) {
                SetCapture(Hwnd());
                sizing_ = true;
            } else if (Id() == IDM_UNDO_LIST || Id() == kSortByButton) {
                // These two open a menu, which takes the mouse while the button is still down.
                Show(DrawState::Pushed);
                Notify(0, 1);
                if (state_ == DrawState::Pushed) Show(DrawState::Normal);
                return;
            } else {
                SetCapture(Hwnd());
                pressed_ = true;
            }
        }
        Track(point);
    }

    void Track(POINT point) {
        if (pressed_) {
            const DrawState state = Contains(point) ? DrawState::Pushed : DrawState::Normal;
            if (state != state_) Show(state);
        } else if (sizing_ || (IsOnHandle(point) && point.x <= Width())) {
            SetCursor(LoadCursorA(nullptr, IDC_SIZEWE));
            if (sizing_ && point.x != Width()) Notify(kODButtonResized, point.x);
        } else if (!hover_) {
            BeginHover();
        } else if (!Contains(point)) {
            EndHover();
        }
    }

    void Release(POINT point) {
        if (!pressed_ && !sizing_) return;
        const bool clicked = pressed_ && Contains(point);
        OnCaptureLost();
        ReleaseCapture();
        if (clicked) Notify(0, 1);
    }

    void BeginHover() {
        TRACKMOUSEEVENT request{sizeof request, TME_LEAVE, Hwnd(), 0};
        if (!TrackMouseEvent(&request)) return;
        hover_ = true;
        Redraw();
        ShowControlHelp(Id());
    }

    void EndHover() {
        hover_ = false;
        Redraw();
        ShowControlHelp(kNoControl);
    }

    void Show(DrawState state) {
        state_ = state;
        Redraw();
    }

    // A hidden button is painted when it is shown.
    void Redraw() const {
        if (Hwnd() && IsWindowVisible(Hwnd())) PaintODButton(win::ClientDc(Hwnd()));
    }

    void PaintODButton(HDC target) const {
        const bool hot = hover_ || pressed_ || (style_ & kODButtonHeader);
        const RECT client = win::ClientRect(Hwnd());
        const win::BufferedDc dc(target, client);
        PaintBackground(dc, client);
        if (side_) {
            const Picture picture = state_ == DrawState::Pushed ? kPushedPicture
                                    : hot                       ? kHotPicture
                                                                : kNormalPicture;
            BitBlt(dc, 0, 0, side_, side_, win::BitmapDc(pictures_[picture].Get()), 0, 0, SRCCOPY);
        } else if (!noText_) {
            const RECT captionRect = PaintBevel(dc, client.right, client.bottom, hot);
            const win::Selection font(dc, InterfaceFont);
            // Centred, a caption wider than its room would lose its first letters as well as its last.
            const bool fits = win::TextSize(dc, caption_).cx <= captionRect.right - captionRect.left;
            win::DrawLabel(dc, caption_, captionRect, CaptionColor(),
                           (fits ? DT_CENTER : DT_LEFT) | DT_VCENTER | DT_SINGLELINE);
        }
    }

    void PaintBackground(HDC dc, const RECT& rect) const {
        if (!SolidColorBackground && (style_ & kODButtonSkinned)) {
            const RECT place = win::RectInParent(Hwnd());
            FillWindowBackground(dc, rect, {place.left, place.top});
        } else {
            win::FillSolid(dc, rect, ButtonBackRGB);
        }
    }

    // Answers the rectangle left for the caption.
    RECT PaintBevel(HDC dc, int w, int h, bool hot) const {
        if (style_ & kODButtonTab) {
            DrawTab(dc, w, h, active_);
            return {0, 0, w, h};
        }
        if (state_ == DrawState::Pushed) {
            if (hot) DrawOuterRing(dc, w, h, LightShadow(), ButtonHighlightRGB);
            DrawInnerBevel(dc, w, h, HighlightedButtonTextRGB, HighlightedButtonTextRGB);
            SetPixelV(dc, 2, 2, HighlightedButtonTextRGB);
            return {2, 2, w, h};
        }
        if (hot) DrawOuterRing(dc, w, h, ButtonHighlightRGB, LightShadow());
        DrawInnerBevel(dc, w, h, ButtonHighlightRGB, LightShadow());
        // Every row inside the bevel, so that a button eight pixels taller than its text keeps the
        // descenders that a centred caption puts on the last of them.
        return {kCaptionLeft, 3, w - kCaptionRight, h - 3};
    }

    COLORREF CaptionColor() const {
        if (state_ == DrawState::Disabled) return Mean(ButtonBackRGB, ButtonTextRGB);
        return active_ ? HighlightedButtonTextRGB : ButtonTextRGB;
    }

    // The background is baked in, so that a paint is one copy.
    void PrepareButtonImages(const std::string& path) {
        const auto file = win::ReadWholeFile(path);
        if (!file) return ShowMessage(Text::TroubleReadingFile, path);
        const auto strip = media::DecodeBmp(*file);
        if (!strip || strip->header.width / kPictureCount < strip->header.height) return;

        const int side = strip->header.height;
        std::array<win::DibSection, kPictureCount> pictures;
        for (int square = 0; square < kPictureCount; ++square) {
            const win::DibSection& picture = pictures[square] = win::DibSection(side, side);
            if (!picture) return;
            PaintBackground(win::BitmapDc(picture.Get()), {0, 0, side, side});
            BlendSquare(*strip, square, picture.Pixels());
        }
        pictures_ = std::move(pictures);
        side_ = side;
    }

    const bool noText_;
    std::string caption_;
    unsigned style_ = 0;
    DrawState state_ = DrawState::Normal;
    bool active_ = false;
    bool hover_ = false;
    bool pressed_ = false;  // this and sizing_ hold the mouse capture
    bool sizing_ = false;
    std::array<win::DibSection, kPictureCount> pictures_;
    int side_ = 0;  // of the pictures; 0 without an icon
};

}  // namespace

int ODButtonWidthFor(std::string_view caption) {
    return InterfaceTextSize(caption.substr(0, kMaxCaption)).cx + kCaptionLeft + kCaptionRight;
}

LRESULT CALLBACK ODButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return win::Window::Procedure<ODButton>(window, message, wParam, lParam);
}

}  // namespace corvel
