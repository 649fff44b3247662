// The drawing objects that the editor's windows share. Main thread, unless noted.
#pragma once

#include <windows.h>

namespace corvel {

// A brush or a one-pixel pen of a scheme colour, e.g. InterfaceBrush(MainWindowsRGB). Each is made on first
// use and lives until the editor closes, so callers never delete one and may keep it across a scheme change.
// Colours that vary freely (a slider's preview, a gradient) need objects of their own.
HBRUSH InterfaceBrush(COLORREF color);
HPEN InterfacePen(COLORREF color);
HPEN InterfaceDottedPen(COLORREF color);

// The scheme's background tile, selected into a memory context.
struct BackgroundTile {
    HDC dc = nullptr;  // null while the background is a solid colour
    int width = 0;
    int height = 0;
};
inline BackgroundTile BackgroundPicture;

// Follows a change of scheme: loads BackgroundPicture, or sets SolidColorBackground when it cannot.
void CreateInterfaceBrushes();
void DeleteInterfaceBrushes();

// The one DrawDib context (an HDRAWDIB). Any thread, holding DrawDibMutex.
inline HANDLE DrawDibContext;

enum class Cursor {
    CutTool,
    ChooseInput,
    ChooseOutput,
    ChooseSource,
    ChooseSource1,
    ChooseSource2,
    MoveLeft,
    MoveRight,
    DragMedia,
    DragTransition,
    DragEffect,
};

// One of the editor's own cursors; the system owns it.
HCURSOR AppCursor(Cursor cursor);

}  // namespace corvel
