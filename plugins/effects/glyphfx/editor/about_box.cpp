/*
 * Runs the about dialog modally over its owner, then returns 1 regardless.
 */
#include "plugins/effects/glyphfx/editor/about_box.h"

#include "plugins/effects/glyphfx/editor/editor_ids.h"

namespace glyphfx {

int CAboutBoxDlg::Show(HWND owner) {
    DoModal(IDD_ABOUT_BOX, owner);
    return 1;
}

}  // namespace glyphfx
