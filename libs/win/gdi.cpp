/*
 * Draws through a buffer, makes bitmaps whose pixels code can reach, and paints and measures text.
 * BufferedDc collects drawing in a bitmap and copies it out in its destructor, so the target
 * context must outlive it. The fill and frame helpers leave the context's DC brush colour changed,
 * while DrawLabel puts back the text colour and background mode.
 */
#include "libs/win/gdi.h"

#include <algorithm>

namespace win {

BufferedDc::BufferedDc(HDC target, const RECT& area)
    : target_(target),
      area_(area),
      bitmap_(CreateCompatibleBitmap(target, std::max(Width(area), 1), std::max(Height(area), 1))),
      dc_(bitmap_.Get()) {
    // Maps the area's corner to the bitmap's first pixel: for an area at (50, 20), drawing at (50,
    // 20) lands on (0, 0).
    SetWindowOrgEx(dc_, area.left, area.top, nullptr);
}

BufferedDc::~BufferedDc() {
    BitBlt(target_, area_.left, area_.top, Width(area_), Height(area_), dc_, area_.left, area_.top, SRCCOPY);
}

BITMAPINFO DibInfo(int width, int height, int bitsPerPixel) {
    return {.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                          .biWidth = width,
                          .biHeight = height,
                          .biPlanes = 1,
                          .biBitCount = static_cast<WORD>(bitsPerPixel),
                          .biCompression = BI_RGB}};
}

DibSection::DibSection(int width, int height) {
    if (width <= 0 || height <= 0) return;
    const BITMAPINFO info = DibInfo(width, height, 32);
    void* bits = nullptr;
    bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // Rows of 32-bit pixels need no padding, so width * height covers the bitmap exactly. The cast
    // comes first to multiply in size_t.
    if (bitmap_) pixels_ = {static_cast<uint32_t*>(bits), static_cast<size_t>(width) * height};
}

std::span<uint32_t> DibSection::Pixels() const {
    // GDI may batch its calls, so a span kept from earlier can miss drawing done since; call this
    // again after drawing with GDI.
    GdiFlush();
    return pixels_;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
    SetDCBrushColor(dc, color);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color) {
    SetDCBrushColor(dc, color);
    FrameRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void DrawLine(HDC dc, POINT from, POINT to) {
    MoveToEx(dc, from.x, from.y, nullptr);
    LineTo(dc, to.x, to.y);
}

void DrawLabel(HDC dc, std::string_view text, RECT rect, COLORREF color, UINT format) {
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previous = SetTextColor(dc, color);
    DrawTextA(dc, text.data(), static_cast<int>(text.size()), &rect, format);
    SetTextColor(dc, previous);
    SetBkMode(dc, mode);
}

SIZE TextSize(HDC dc, std::string_view text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

std::string BreakLongRuns(HDC dc, std::string_view text, int widest) {
    std::string lines;
    size_t runStart = 0;  // in `lines`
    for (const char letter : text) {
        lines += letter;
        if (letter == ' ' || letter == '\t' || letter == '\n') {
            runStart = lines.size();
            continue;
        }
        const std::string_view run = std::string_view(lines).substr(runStart);
        // A single letter wider than the limit stays whole, since a break before it would gain
        // nothing.
        if (run.size() < 2 || TextSize(dc, run).cx <= widest) continue;
        // The search skips the newest letter, so a backslash that itself overflows is not the
        // break. If "ab\cde" overflows at e, the backslash at 2 gives "ab\" and "cde"; "abcd"
        // overflowing at d gives "abc" and "d".
        const size_t backslash = run.rfind('\\', run.size() - 2);
        const size_t cut = runStart + (backslash != std::string_view::npos ? backslash + 1 : run.size() - 1);
        lines.insert(cut, 1, '\n');
        runStart = cut + 1;
    }
    return lines;
}

}  // namespace win
