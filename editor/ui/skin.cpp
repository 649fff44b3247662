/*
 * Paints backgrounds with the scheme's tile or its solid colour, and mixes colours.
 * FillWindowBackground chooses between the two and leaves the picture to TileSkinBitmap.
 */
#include "editor/ui/skin.h"

#include <algorithm>

#include "editor/settings/scheme.h"
#include "editor/ui/drawing.h"
#include "libs/win/gdi.h"

namespace corvel {
namespace {

// A C++ remainder takes the sign of the dividend, so the size is added back: -3 with size 64 gives
// 61.
int Wrap(int value, int size) {
    return (value % size + size) % size;
}

}  // namespace

void TileSkinBitmap(HDC dc, const RECT& rect, POINT origin) {
    const BackgroundTile& tile = BackgroundPicture;
    if (!tile.dc || tile.width <= 0 || tile.height <= 0) return;
    for (int y = rect.top; y < rect.bottom;) {
        // The first row may start inside the tile: with height 64 and origin.y + y = 50 it is 14
        // pixels high, and the next begins at tile row 0.
        const int tileY = Wrap(origin.y + y, tile.height);
        const int height = std::min<int>(tile.height - tileY, rect.bottom - y);
        for (int x = rect.left; x < rect.right;) {
            const int tileX = Wrap(origin.x + x, tile.width);
            const int width = std::min<int>(tile.width - tileX, rect.right - x);
            BitBlt(dc, x, y, width, height, tile.dc, tileX, tileY, SRCCOPY);
            x += width;
        }
        y += height;
    }
}

void FillWindowBackground(HDC dc, const RECT& rect, POINT origin) {
    if (SolidColorBackground || !BackgroundPicture.dc) {
        win::FillSolid(dc, rect, MainWindowsRGB);
    } else {
        TileSkinBitmap(dc, rect, origin);
    }
}

COLORREF BlendColor(COLORREF first, COLORREF second, int weight) {
    // For channels 200 and 100 at weight 51: (10200 + 20400) / 255 = 120.
    const auto blend = [&](int a, int b) { return (a * weight + b * (255 - weight)) / 255; };
    return RGB(blend(GetRValue(first), GetRValue(second)), blend(GetGValue(first), GetGValue(second)),
               blend(GetBValue(first), GetBValue(second)));
}

}  // namespace corvel
