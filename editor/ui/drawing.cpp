/*
 * Caches GDI brushes and pens by colour and keeps the scheme's background tile selected in a
 * memory context. CreateInterfaceBrushes drops the old tile, loads a new one unless the background
 * is solid, and then renews the window classes' own brushes. Cached brushes and pens stay until
 * DeleteInterfaceBrushes, so a handle given out earlier outlives a change of scheme.
 */
#include "editor/ui/drawing.h"

#include <map>
#include <optional>

#include "editor/base/program.h"
#include "editor/settings/scheme.h"
#include "editor/ui/bitmaps.h"
#include "editor/ui/window_class.h"

namespace corvel {
namespace {

std::map<COLORREF, win::Brush> Brushes;
std::map<std::pair<int, COLORREF>, win::Pen> Pens;

win::Bitmap TileBitmap;
std::optional<win::BitmapDc> TileDc;

HPEN Pen(int style, COLORREF color) {
    win::Pen& pen = Pens[{style, color}];
    if (!pen) pen.Reset(CreatePen(style, 1, color));
    return pen.Get();
}

void FreeBackgroundPicture() {
    // The shared handle is cleared before its context goes, and the context goes before the
    // bitmap, since GDI does not delete a bitmap that is still selected.
    BackgroundPicture = {};
    TileDc.reset();
    TileBitmap.Reset();
}

void LoadBackgroundPicture() {
    TileBitmap = LoadDibFile(win::ClientDc(nullptr), BackgroundBMPFile);
    BITMAP info;
    if (!TileBitmap || !GetObjectA(TileBitmap.Get(), sizeof info, &info)) {
        SolidColorBackground = 1;
        return;
    }
    BackgroundPicture = {TileDc.emplace(TileBitmap.Get()), info.bmWidth, info.bmHeight};
}

}  // namespace

HBRUSH InterfaceBrush(COLORREF color) {
    win::Brush& brush = Brushes[color];
    if (!brush) brush.Reset(CreateSolidBrush(color));
    return brush.Get();
}

HPEN InterfacePen(COLORREF color) {
    return Pen(PS_SOLID, color);
}

HPEN InterfaceDottedPen(COLORREF color) {
    return Pen(PS_DOT, color);
}

void CreateInterfaceBrushes() {
    FreeBackgroundPicture();
    if (!SolidColorBackground) LoadBackgroundPicture();
    UpdateClassBackgrounds();
}

void DeleteInterfaceBrushes() {
    FreeBackgroundPicture();
    Brushes.clear();
    Pens.clear();
}

HCURSOR AppCursor(Cursor cursor) {
    // In the order of the Cursor enum, whose value is the index here.
    constexpr const char* kNames[] = {"VEXILCURSOR", "CHOOSE_I",      "CHOOSE_O", "CHOOSE_S",
                                      "CHOOSE_1",    "CHOOSE_2",      "MOVELEFT", "MOVERIGHT",
                                      "MediaCur",    "TransitionCur", "EffectCur"};
    return LoadCursorA(AppInstance, kNames[static_cast<int>(cursor)]);
}

}  // namespace corvel
