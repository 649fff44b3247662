// A title's objects in z order, index 0 at the back. The tree owns them.
#pragma once

#include <memory>
#include <vector>

#include "plugins/effects/glyphfx/glyph.h"

namespace glyphfx {

class CGlyphTree {
public:
    int Count() const { return static_cast<int>(glyphs_.size()); }
    CGlyph* At(int index) const { return glyphs_[static_cast<size_t>(index)].get(); }
    // At `index`, limited to the ends.
    void Insert(int index, std::unique_ptr<CGlyph> glyph);
    std::unique_ptr<CGlyph> Remove(int index);
    // The count when absent.
    int IndexOf(const CGlyph* glyph) const;
    void DeleteAll() { glyphs_.clear(); }

    void Flow(FlowControl& flow);
    void Attach(CTitleFx& controller);

    void SelectOnly(CGlyph* glyph);
    int SelectedCount() const;
    CGlyph* FirstSelected() const;
    bool AnyAnimated() const;
    void RefreshAll(bool interpolate);
    void MarkAllNeedsRender();
    void DrawAll(CAlphaAgent& agent, bool subpixel);

    // One step that moves every selected object by the offset from its rounded location.
    std::unique_ptr<ICommand> MoveSelected(int dx, int dy) const;
    // Pushed on the glyph's controller's stack. The front is the last place of the tree.
    void SendToBack(CGlyph& glyph);
    void BringToFront(CGlyph& glyph);

private:
    std::vector<std::unique_ptr<CGlyph>> glyphs_;
};

}  // namespace glyphfx
