/*
 * Subclasses a button by swapping its window procedure and keeping the previous one in a window
 * property. While the button is disabled, WM_PAINT is answered here alone; other messages go to
 * the previous procedure first, and where that one may have drawn, the switch is painted over its
 * result. An enabled button is left to the previous procedure. WM_NCDESTROY undoes the swap.
 */
#include "libs/win/plain_switch.h"

#include <string>

#include "libs/win/gdi.h"
#include "libs/win/window.h"

namespace win {
namespace {

constexpr char kSystemProcedure[] = "win.PlainSwitch";
constexpr int kBoxPixels = 13;  // at 96 dots an inch, as the system's own
constexpr int kCaptionGap = 4;

COLORREF Halfway(COLORREF from, COLORREF to) {
    // Averages each channel, rounding down: black text on a background of 240 gives 120.
    return RGB((GetRValue(from) + GetRValue(to)) / 2, (GetGValue(from) + GetGValue(to)) / 2,
               (GetBValue(from) + GetBValue(to)) / 2);
}

void PaintDisabled(HWND button, HDC dc) {
    const SavedDc saved(dc);
    const RECT client = ClientRect(button);
    // The parent sets its colours into the context as it answers.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageA(GetParent(button), WM_CTLCOLORSTATIC,
                                                       reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(button)));
    if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &client, brush);
    // Read only after WM_CTLCOLORSTATIC has been answered, or the context would still hold its
    // earlier colours.
    const COLORREF caption = Halfway(GetTextColor(dc), GetBkColor(dc));

    // The type bits hold one number, not flags, so they are masked out and compared whole.
    const LONG type = GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK;
    const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    const LRESULT state = SendMessageA(button, BM_GETCHECK, 0, 0);
    UINT look = DFCS_INACTIVE | (state == BST_UNCHECKED ? 0 : DFCS_CHECKED);
    look |= radio ? DFCS_BUTTONRADIO : state == BST_INDETERMINATE ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK;
    // MulDiv rounds to the nearest pixel: at 144 dots an inch 13 becomes 19.5, hence 20.
    const int box = MulDiv(kBoxPixels, GetDeviceCaps(dc, LOGPIXELSY), 96);
    RECT boxRect = MakeRect(client.left, (client.top + client.bottom - box) / 2, box, box);
    DrawFrameControl(dc, &boxRect, DFC_BUTTON, look);

    std::string text(static_cast<size_t>(GetWindowTextLengthA(button)) + 1, '\0');
    text.resize(static_cast<size_t>(GetWindowTextA(button, text.data(), static_cast<int>(text.size()))));
    const Selection font(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(button, WM_GETFONT, 0, 0)));
    RECT captionRect = client;
    captionRect.left = boxRect.right + kCaptionGap;
    DrawLabel(dc, text, captionRect, caption, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

// The system's button also draws outside WM_PAINT, as its state or caption changes.
bool DrawsAtOnce(UINT message) {
    return message == WM_ENABLE || message == BM_SETCHECK || message == BM_SETSTATE ||
           message == WM_SETTEXT || message == WM_SETFOCUS || message == WM_KILLFOCUS ||
           message == WM_UPDATEUISTATE;
}

LRESULT CALLBACK SwitchProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    // Fetched before WM_NCDESTROY removes the property, as the call below still needs it.
    const auto system = reinterpret_cast<WNDPROC>(GetPropA(button, kSystemProcedure));
    if (message == WM_PAINT && !IsWindowEnabled(button)) {
        const PaintDc dc(button);
        PaintDisabled(button, dc);
        return 0;
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(system));
        RemovePropA(button, kSystemProcedure);
    }
    const LRESULT result = CallWindowProcA(system, button, message, wParam, lParam);
    if (DrawsAtOnce(message) && !IsWindowEnabled(button) && IsWindowVisible(button))
        PaintDisabled(button, ClientDc(button));
    return result;
}

}  // namespace

void DrawPlainlyWhenDisabled(HWND button) {
    // The property also marks a button as done. A second swap would store SwitchProcedure as its
    // own predecessor, and it would then call itself without end.
    if (!button || GetPropA(button, kSystemProcedure)) return;
    const LONG_PTR system = GetWindowLongPtrA(button, GWLP_WNDPROC);
    // Stored before the swap, so that SwitchProcedure finds it from its first message on.
    SetPropA(button, kSystemProcedure, reinterpret_cast<HANDLE>(system));
    SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SwitchProcedure));
}

}  // namespace win
