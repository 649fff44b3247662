/*
 * Shows a glyph's shape as one of four radio buttons and applies the one the user picks.
 */
#include "plugins/effects/glyphfx/editor/editor_ids.h"
#include "plugins/effects/glyphfx/editor/pages.h"

namespace glyphfx {

void CGraphicPage::OnInit() {
    CBasePage::OnInit();
    SetCaptions({{IDC_SHAPE_GROUP, 1698},
                 {IDC_SHAPE_FIRST, 1699},
                 {IDC_SHAPE_FIRST + 1, 1700},
                 {IDC_SHAPE_FIRST + 2, 1701},
                 {IDC_SHAPE_FIRST + 3, 1702}});
}

void CGraphicPage::Load(const IGlyphInfo& glyph) {
    shape_ = std::clamp(glyph.GetShape(), 0, 3);
    CheckRadioButton(Hwnd(), IDC_SHAPE_FIRST, IDC_SHAPE_FIRST + 3, IDC_SHAPE_FIRST + shape_);
}

void CGraphicPage::OnCommand(const win::Command& command) {
    const int shape = command.id - IDC_SHAPE_FIRST;
    // The ids are consecutive, so other controls fall outside 0 to 3. A click on the button
    // already set applies nothing.
    if (command.code != BN_CLICKED || shape < 0 || shape > 3 || shape == shape_) return;
    shape_ = shape;
    Apply(PropertyKind::kShape);
}

}  // namespace glyphfx
