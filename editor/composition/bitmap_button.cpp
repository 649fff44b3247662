#include "editor/composition/bitmap_button.h"

#include "editor/base/program.h"
#include "editor/composition/resource.h"
#include "editor/composition/status_help.h"
#include "editor/resources/commands.h"
#include "libs/win/gdi.h"

namespace corvel {
namespace {

int PictureOf(UINT control) {
    switch (control) {
        case IDM_CUT_TOOL: return IDB_CUT_TOOL;
        case IDM_PICK_INPUT: return IDB_PICK_INPUT;
        case IDM_PICK_OUTPUT: return IDB_PICK_OUTPUT;
        case IDM_PICK_SWAP: return IDB_PICK_SWAP;
        case IDM_PICK_SOURCE: return IDB_PICK_SOURCE;
        case IDM_PICK_SOURCE1: return IDB_PICK_SOURCE1;
        case IDM_PICK_SOURCE2: return IDB_PICK_SOURCE2;
        case IDM_MAXIMIZE_VIDEO_HEIGHT:
        case IDM_MAXIMIZE_AUDIO_HEIGHT: return IDB_MAXIMIZE;
        default: return 0;
    }
}

}  // namespace

void DrawBitmapButton(const DRAWITEMSTRUCT& draw) {
    const int picture = PictureOf(draw.CtlID);
    if (draw.CtlType != ODT_BUTTON || picture == 0 || !(draw.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)))
        return;
    const int look = (draw.itemState & ODS_DISABLED) ? 2 : (draw.itemState & ODS_SELECTED) ? 1 : 0;
    if (look != 0) ShowStatusHelp(static_cast<int>(draw.CtlID));

    const win::Bitmap bitmap(LoadBitmapA(AppInstance, MAKEINTRESOURCEA(picture + look)));
    BITMAP size{};
    if (!bitmap || !GetObjectA(bitmap.Get(), sizeof size, &size)) return;
    const RECT& rect = draw.rcItem;
    StretchBlt(draw.hDC, rect.left, rect.top, win::Width(rect), win::Height(rect),
               win::BitmapDc(bitmap.Get()), 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
}

}  // namespace corvel
