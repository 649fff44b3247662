/*
 * Implements the editor's small controls: number fields, the strip of key frame marks and a colour
 * button. The number fields pair a value with the last text accepted for it; GetValue parses only
 * text that differs from it and puts it back when the new text is no number. SetValue replaces
 * both and the shown text.
 */
#include "plugins/effects/glyphfx/editor/editor_controls.h"

#include <cstdio>
#include <cstdlib>

#include "libs/win/gdi.h"

namespace glyphfx {

std::string CEditFloat::Format(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string formatted = text;
    // Trailing zeros go first, then a bare point: 2.50 becomes 2.5 and 3.00 becomes 3.
    if (formatted.find('.') != std::string::npos) {
        while (formatted.size() > 1 && formatted.back() == '0') formatted.pop_back();
        if (formatted.size() > 1 && formatted.back() == '.') formatted.pop_back();
    }
    return formatted;
}

float CEditFloat::GetValue() {
    const std::string text = win::WindowText(Hwnd());
    // Unchanged text returns the stored value, not the rounded one on show: 1.234 appears as 1.23
    // but still reads as 1.234.
    if (text == lastValid_) return value_;
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // Anything left after the number, as in 12a, rejects the whole text.
    if (*end != '\0') {
        SetWindowTextA(Hwnd(), lastValid_.c_str());
        return value_;
    }
    value_ = static_cast<float>(parsed);
    lastValid_ = text;
    return value_;
}

void CEditFloat::SetValue(float value) {
    value_ = value;
    lastValid_ = Format(value);
    win::ReplaceEditText(Hwnd(), lastValid_);
}

int CEditInteger::GetValue() {
    const std::string text = win::WindowText(Hwnd());
    if (text == lastValid_) return value_;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // Parsing stops at a decimal point, so 1.5 is rejected here and the previous text returns.
    if (*end != '\0') {
        SetWindowTextA(Hwnd(), lastValid_.c_str());
        return value_;
    }
    value_ = static_cast<int>(parsed);
    lastValid_ = text;
    return value_;
}

void CEditInteger::SetValue(int value) {
    value_ = value;
    lastValid_ = std::to_string(value);
    win::ReplaceEditText(Hwnd(), lastValid_);
}

void CKeyFrameMarker::SetRange(int low, int high) {
    low_ = low;
    high_ = high;
}

int CKeyFrameMarker::MarkX(int mark, int low, int high, int width) {
    // A range of no length would divide by zero below.
    if (high == low) return 2;
    return static_cast<int>(static_cast<double>(mark) * (width - 4) / (high - low) + 2.5);
}

LRESULT CKeyFrameMarker::OnMessage(const win::Message& message) {
    if (message.id != WM_PAINT) return Default(message);
    const win::PaintDc dc(Hwnd());
    const RECT client = win::ClientRect(Hwnd());
    win::FillSolid(dc, client, GetSysColor(COLOR_BTNFACE));
    // A COLORREF holds blue in its high byte, so the marks are blue.
    const win::Pen pen(CreatePen(PS_SOLID, 1, 0xFF0000));
    const win::Selection selection(dc, pen.Get());
    for (const int mark : marks_) {
        const int x = MarkX(mark, low_, high_, win::Width(client));
        win::DrawLine(dc, {x, 0}, {x, win::Height(client)});
    }
    return 0;
}

bool CShowButton::Attach(HWND parent, int id) {
    if (!kit::Control::Attach(parent, id)) return false;
    SetWindowLongPtrA(Hwnd(), GWL_STYLE, GetWindowLongPtrA(Hwnd(), GWL_STYLE) | WS_CLIPSIBLINGS);
    return true;
}

void CShowButton::SetColor(COLORREF color) {
    color_ = color;
    Invalidate();
}

bool CShowButton::OnDrawItem(const DRAWITEMSTRUCT& item) {
    RECT rect = item.rcItem;
    DrawFrameControl(item.hDC, &rect, DFC_BUTTON,
                     DFCS_BUTTONPUSH | (item.itemState & ODS_SELECTED ? DFCS_PUSHED : 0));
    // Leaves the two-pixel button edge visible around the colour.
    InflateRect(&rect, -2, -2);
    // Disabling changes only what is painted; color_ is kept for when the button is enabled again.
    win::FillSolid(item.hDC, rect, item.itemState & ODS_DISABLED ? kDisabledColor : color_);
    return true;
}

}  // namespace glyphfx
