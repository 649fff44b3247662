/*
 * Holds a title's objects in one vector whose order is the z order: DrawAll walks it from index 0,
 * so later objects are drawn after earlier ones. Selection is no state of the tree; each object
 * carries its own flag and the queries scan for it. Moves and z-order changes become commands:
 * MoveSelected hands one back to the caller, while SendToBack and BringToFront execute theirs at
 * once and do nothing for an object without a controller.
 */
#include "plugins/effects/glyphfx/glyph_tree.h"

#include <algorithm>

#include "plugins/effects/glyphfx/commands.h"
#include "plugins/effects/glyphfx/title_fx.h"

namespace glyphfx {

void CGlyphTree::Insert(int index, std::unique_ptr<CGlyph> glyph) {
    // The upper limit is Count(), not the last index, so that appending stays possible: with 3
    // objects, index 7 becomes 3 and index -2 becomes 0.
    index = std::clamp(index, 0, Count());
    glyphs_.insert(glyphs_.begin() + index, std::move(glyph));
}

std::unique_ptr<CGlyph> CGlyphTree::Remove(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    // The pointer is moved out first, so erase destroys only an empty slot and the caller becomes
    // the owner.
    std::unique_ptr<CGlyph> removed = std::move(glyphs_[static_cast<size_t>(index)]);
    glyphs_.erase(glyphs_.begin() + index);
    return removed;
}

int CGlyphTree::IndexOf(const CGlyph* glyph) const {
    const auto found =
        std::find_if(glyphs_.begin(), glyphs_.end(), [&](const auto& kept) { return kept.get() == glyph; });
    return static_cast<int>(found - glyphs_.begin());
}

void CGlyphTree::Flow(FlowControl& flow) {
    flow.FlowVersion(1);
    int32_t count = Count();
    if (!flow.FlowCount(count)) return;
    if (flow.IsReading()) glyphs_.resize(static_cast<size_t>(count));
    for (auto& glyph : glyphs_) flow.FlowObject(glyph, {ClassId::kTextGlyph, ClassId::kGraphicGlyph});
    // Slots still null after reading are dropped, because the loops over the tree dereference
    // without a test. The tree may thus end up shorter than the stored count.
    if (flow.IsReading()) std::erase(glyphs_, nullptr);
}

void CGlyphTree::Attach(CTitleFx& controller) {
    for (const auto& glyph : glyphs_) glyph->Attach(controller);
}

// Only clears flags: `selected` is not set here, and null deselects everything.
void CGlyphTree::SelectOnly(CGlyph* selected) {
    for (const auto& glyph : glyphs_) {
        if (glyph.get() != selected) glyph->SetSelected(false);
    }
}

int CGlyphTree::SelectedCount() const {
    return static_cast<int>(
        std::count_if(glyphs_.begin(), glyphs_.end(), [](const auto& glyph) { return glyph->IsSelected(); }));
}

CGlyph* CGlyphTree::FirstSelected() const {
    for (const auto& glyph : glyphs_) {
        if (glyph->IsSelected()) return glyph.get();
    }
    return nullptr;
}

bool CGlyphTree::AnyAnimated() const {
    return std::any_of(glyphs_.begin(), glyphs_.end(), [](const auto& glyph) { return glyph->IsAnimated(); });
}

void CGlyphTree::RefreshAll(bool interpolate) {
    for (const auto& glyph : glyphs_) glyph->Refresh(interpolate);
}

void CGlyphTree::MarkAllNeedsRender() {
    for (const auto& glyph : glyphs_) glyph->MarkNeedsRender();
}

void CGlyphTree::DrawAll(CAlphaAgent& agent, bool subpixel) {
    for (const auto& glyph : glyphs_) glyph->Draw(agent, subpixel);
}

std::unique_ptr<ICommand> CGlyphTree::MoveSelected(int dx, int dy) const {
    auto move = std::make_unique<CMultiCommand>();
    for (const auto& glyph : glyphs_) {
        if (!glyph->IsSelected()) continue;
        const FloatPair at = glyph->GetLocation();
        move->Add(std::make_unique<CMoveGlyphCommand>(glyph.get(), RoundHalfAway(at.first) + dx,
                                                      RoundHalfAway(at.second) + dy));
    }
    // Null tells the caller that nothing was selected, so no empty step is made.
    if (move->Empty()) return nullptr;
    return move;
}

void CGlyphTree::SendToBack(CGlyph& glyph) {
    const int index = IndexOf(&glyph);
    // IndexOf gives Count() for an object that is not in this tree.
    if (index >= Count() || !glyph.Controller()) return;
    glyph.Controller()->GetCommandStack().Execute(
        std::make_unique<CChangeZOrderCommand>(&glyph, *this, index, 0));
}

void CGlyphTree::BringToFront(CGlyph& glyph) {
    const int index = IndexOf(&glyph);
    if (index >= Count() || !glyph.Controller()) return;
    glyph.Controller()->GetCommandStack().Execute(
        std::make_unique<CChangeZOrderCommand>(&glyph, *this, index, Count() - 1));
}

}  // namespace glyphfx
