// Device contexts for a scope, and the drawing steps that every window needs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "libs/win/handle.h"

namespace win {

constexpr int Width(const RECT& rect) {
    return rect.right - rect.left;
}
constexpr int Height(const RECT& rect) {
    return rect.bottom - rect.top;
}
constexpr RECT MakeRect(int x, int y, int width, int height) {
    return {x, y, x + width, y + height};
}

// A window's client area outside WM_PAINT; the screen for a null window.
class ClientDc : Pinned {
public:
    explicit ClientDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    // With GetDCEx's DCX_ flags.
    ClientDc(HWND window, DWORD flags) : window_(window), dc_(GetDCEx(window, nullptr, flags)) {}
    ~ClientDc() { ReleaseDC(window_, dc_); }
    operator HDC() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// A context for measuring text in, with the screen's resolution. Unlike a window's or the screen's own, it
// costs no round trip to the window system, which under Wine is a dozen to the Wine server. Bitmaps made for
// it would be monochrome: make those for a window's context.
class MeasuringDc : Pinned {
public:
    MeasuringDc() : dc_(CreateCompatibleDC(nullptr)) {}
    ~MeasuringDc() { DeleteDC(dc_); }
    operator HDC() const { return dc_; }

private:
    HDC dc_;
};

class PaintDc : Pinned {
public:
    explicit PaintDc(HWND window) : window_(window) { BeginPaint(window, &paint_); }
    ~PaintDc() { EndPaint(window_, &paint_); }
    operator HDC() const { return paint_.hdc; }
    const RECT& Dirty() const { return paint_.rcPaint; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
};

// Selects a pen, brush, font or bitmap for a scope.
class [[nodiscard]] Selection : Pinned {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~Selection() { SelectObject(dc_, previous_); }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Restores all of a device context's state at the end of a scope.
class [[nodiscard]] SavedDc : Pinned {
public:
    explicit SavedDc(HDC dc) : dc_(dc), state_(SaveDC(dc)) {}
    ~SavedDc() { RestoreDC(dc_, state_); }

private:
    HDC dc_;
    int state_;
};

// A device context that draws on, or from, a bitmap that it does not own.
class BitmapDc : Pinned {
public:
    explicit BitmapDc(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)), selection_(dc_.Get(), bitmap) {}
    operator HDC() const { return dc_.Get(); }

private:
    MemoryDc dc_;
    Selection selection_;
};

// Flicker-free drawing: what is drawn, in the target's coordinates, reaches `area` of it at scope's end.
class BufferedDc : Pinned {
public:
    BufferedDc(HDC target, const RECT& area);
    ~BufferedDc();
    operator HDC() const { return dc_; }

private:
    HDC target_;
    RECT area_;
    Bitmap bitmap_;
    BitmapDc dc_;
};

// An uncompressed bottom-up DIB's header; a negative height makes it top-down.
BITMAPINFO DibInfo(int width, int height, int bitsPerPixel);

// A 32-bit bottom-up bitmap that both GDI and our own code can draw on.
class DibSection {
public:
    DibSection() = default;
    DibSection(int width, int height);

    explicit operator bool() const { return static_cast<bool>(bitmap_); }
    HBITMAP Get() const { return bitmap_.Get(); }
    // Waits for GDI's pending drawing.
    std::span<uint32_t> Pixels() const;

private:
    Bitmap bitmap_;
    std::span<uint32_t> pixels_;
};

void FillSolid(HDC dc, const RECT& rect, COLORREF color);
void FrameSolid(HDC dc, const RECT& rect, COLORREF color);
// With the selected pen; the end point is left out.
void DrawLine(HDC dc, POINT from, POINT to);
// On a transparent background, with the selected font and DrawText's DT_ flags.
void DrawLabel(HDC dc, std::string_view text, RECT rect, COLORREF color, UINT format);
SIZE TextSize(HDC dc, std::string_view text);

// The text with a line break in each run without blanks that would be wider than `widest` pixels in the
// font chosen into `dc`: after its last backslash that leaves the line narrow enough, else where the line
// fills. Lines that break at blanks are left to the one who draws them.
std::string BreakLongRuns(HDC dc, std::string_view text, int widest);

}  // namespace win
