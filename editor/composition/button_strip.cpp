#include "editor/composition/button_strip.h"

#include <algorithm>

#include "callback/include/texts.h"
#include "callback/texts/timeline.h"
#include "editor/base/program.h"
#include "editor/composition/composition_window.h"
#include "editor/resources/commands.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/command_table.h"
#include "editor/ui/skin.h"
#include "editor/ui/time_field.h"
#include "editor/ui/title.h"
#include "libs/media/text.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

constexpr int kNarrowestColumn = 42;
constexpr UINT kOneLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

int stripHeight = 0;
RECT statusRect{};
std::string statusText;
std::string timecodeText;

void PlaceButton(HWND frame, CommandRecord& record, bool rebuild) {
    if (rebuild) {
        CreateCommandButton(frame, record);
    } else if (record.button) {
        win::Place(record.button, record.location);
    }
}

void LayoutStatusLine(const RECT& client, const RECT& freeInStrip) {
    FrameSizeRect = {-1, -1, 1, 1};
    if (!ShowStatusBar) {
        statusRect = {};
    } else if (ShowStatusAtTop) {
        const int margin = std::max(0, (win::Height(freeInStrip) - StatusLineHeight()) / 2);
        statusRect = {freeInStrip.left + 6, freeInStrip.top + margin, freeInStrip.right - 4,
                      freeInStrip.bottom - margin};
    } else {
        statusRect = {2, client.bottom - StatusLineHeight() + 1, client.right - 2, client.bottom - 1};
        FrameSizeRect = {freeInStrip.left + 8, freeInStrip.top, freeInStrip.right - 4, freeInStrip.bottom};
    }
}

void PaintWell(HDC dc, const RECT& rect) {
    win::FrameSolid(dc, rect, MainWindowsHighlightRGB);
    win::FillSolid(dc, {rect.left, rect.top, rect.right, rect.top + 1}, MainWindowsShadowRGB);
    win::FillSolid(dc, {rect.left, rect.top, rect.left + 1, rect.bottom}, MainWindowsShadowRGB);
}

// The logo is a grey mask that darkens a light background and lightens a dark one.
void PaintLogo(HDC dc) {
    const win::Bitmap mask(LoadBitmapA(AppInstance, "Background"));
    BITMAP size{};
    if (!mask || !GetObjectA(mask.Get(), sizeof size, &size)) return;
    const int left = (RowColumnWidth() - size.bmWidth) / 2;
    const int top = std::max<int>((stripHeight - size.bmHeight) / 2, 2);
    const win::DibSection shade(size.bmWidth, size.bmHeight);
    const win::DibSection tinted(size.bmWidth, size.bmHeight);
    const win::BitmapDc tintedDc(tinted.Get());
    BitBlt(win::BitmapDc(shade.Get()), 0, 0, size.bmWidth, size.bmHeight, win::BitmapDc(mask.Get()), 0, 0,
           SRCCOPY);
    FillWindowBackground(tintedDc, {0, 0, size.bmWidth, size.bmHeight}, {left, top});
    const COLORREF ink = GetGValue(MainWindowsRGB) < 96 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    const std::span<uint32_t> pixels = tinted.Pixels();
    std::transform(pixels.begin(), pixels.end(), shade.Pixels().begin(), pixels.begin(),
                   [ink](uint32_t pixel, uint32_t grey) { return BlendColor(pixel, ink, GetGValue(grey)); });
    BitBlt(dc, left, top, size.bmWidth, size.bmHeight, tintedDc, 0, 0, SRCCOPY);
}

bool Touches(const RECT& rect, const RECT& dirty) {
    RECT common{};
    return IntersectRect(&common, &rect, &dirty);
}

}  // namespace

int RowColumnWidth() {
    return std::max<int>(InterfaceTextSize("A000").cx + 8, kNarrowestColumn);
}

int StatusLineHeight() {
    return InterfaceTextSize("0").cy + 8;
}

int LayoutButtonStrip(HWND frame, bool rebuild) {
    const RECT client = win::ClientRect(frame);
    const int column = RowColumnWidth();
    int x = column;
    int y = 0;
    int rowHeight = StatusLineHeight();
    if (rebuild) PositionDisplayRect = {};
    for (CommandRecord& record : CommandTable) {
        if (record.parentWindows != kCompositionToolbar || record.textOrIcon != ButtonKind::Icon) continue;
        PlaceButton(frame, record, rebuild);
        const RECT& place = record.id == IDM_POSITION_DISPLAY ? PositionDisplayRect : record.location;
        x = std::max<int>(x, place.right);
        rowHeight = std::max<int>(rowHeight, place.bottom);
    }

    const int usualWidth = InterfaceTextSize(MyLoadString(Text::WidestButtonCaption)).cx + 3;
    for (CommandRecord& record : CommandTable) {
        if (record.parentWindows != kCompositionToolbar || record.textOrIcon != ButtonKind::Text) continue;
        const int width = std::max<int>(InterfaceTextSize(record.Caption()).cx + 12, usualWidth);
        if (x > column && x + width + 5 > client.right) {
            x = column;
            y += rowHeight;
        }
        record.location = win::MakeRect(x, y, width, rowHeight);
        PlaceButton(frame, record, rebuild || record.id == IDM_POSITION_DISPLAY);
        x = record.id == IDM_POSITION_DISPLAY ? PositionDisplayRect.right : record.location.right;
    }

    stripHeight = y + rowHeight;
    LayoutStatusLine(client, {x, y, client.right, stripHeight});
    stripHeight += 2;
    return stripHeight;
}

void PaintFrame(HDC target, const RECT& dirty) {
    const win::BufferedDc dc(target, dirty);
    FillWindowBackground(dc, dirty);
    if (Touches(kLogoRect, dirty)) PaintLogo(dc);
    if (Touches(PositionDisplayRect, dirty)) {
        const win::Selection font(dc, TimecodeFont);
        PaintWell(dc, PositionDisplayRect);
        win::DrawLabel(dc, timecodeText, PositionDisplayRect, MainWindowsTextRGB, kOneLine | DT_CENTER);
    }
    if (IsRectEmpty(&statusRect)) return;
    const win::Selection font(dc, InterfaceFont);
    PaintWell(dc, statusRect);
    RECT text = statusRect;
    InflateRect(&text, -5, 0);
    win::DrawLabel(dc, media::Trim(statusText), text, MainWindowsTextRGB, kOneLine | DT_END_ELLIPSIS);
    if (!ShowStatusAtTop)
        win::DrawLabel(dc, FrameSizeText, FrameSizeRect, MainWindowsTextRGB, kOneLine | DT_END_ELLIPSIS);
}

void ShowStatusLine(const std::string& text) {
    if (text == statusText || !CompositionWindow) return;
    statusText = text;
    RedrawWindow(CompositionWindow, &statusRect, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
}

void DrawPositionTimecode(int ms, bool force) {
    const std::string text(media::Trim(FormatPosition(ms)));
    if ((text == timecodeText && !force) || !CompositionWindow) return;
    timecodeText = text;
    InvalidateRect(CompositionWindow, &PositionDisplayRect, FALSE);
}

}  // namespace corvel
