// The title generator's about box.
#pragma once

#include "libs/win/kit/dialog.h"

namespace glyphfx {

class CAboutBoxDlg : public kit::Dialog {
public:
    int Show(HWND owner);
};

}  // namespace glyphfx
