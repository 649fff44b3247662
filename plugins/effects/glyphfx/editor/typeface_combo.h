// The list of TrueType families, each drawn in its own typeface.
#pragma once

#include <string>

#include "libs/win/kit/control.h"

namespace glyphfx {

class CTypeFaceComboBox : public kit::Control {
public:
    // Every TrueType family once, symbol fonts left out.
    void FillWithFonts();
    std::string GetSelectedFace() const;
    // The installed face that GDI draws when asked for `face`.
    std::string FaceDrawnFor(const std::string& face) const;

protected:
    bool OnDrawItem(const DRAWITEMSTRUCT& item) override;
};

}  // namespace glyphfx
