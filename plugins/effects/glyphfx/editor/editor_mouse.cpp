/*
 * Handles a press of the left button in a hooked window: finds the glyph under it, changes the
 * selection, lets a tracker follow the drag and turns the outcome into commands. The selection is
 * settled under the title's lock, the lock is released while the tracker runs, and a second lock
 * covers what follows. The tracker works in client pixels, so its result is converted to image
 * coordinates before it enters a command. During the drag tracking_ names the window, which
 * DrawDragFeedback needs to place its frames.
 */
#include "plugins/effects/glyphfx/editor/title_editor.h"

#include "libs/win/gdi.h"
#include "plugins/effects/glyphfx/text_glyph.h"

namespace glyphfx {

CGlyph* TitleEditor::HitTest(const Hooked& hooked, POINT point, CSelectionTracker& tracker) {
    CGlyphTree& tree = title_.Tree();
    const CGlyph* primary = title_.GetPrimarySelection();
    // Selected glyphs are tried before the others, so a selected glyph that lies under an
    // unselected one can still be caught. On success the tracker is left set up for the glyph that
    // is returned.
    for (const bool selected : {true, false}) {
        for (int index = tree.Count() - 1; index >= 0; --index) {
            CGlyph* glyph = tree.At(index);
            if (glyph->IsSelected() != selected) continue;
            PrepareTracker(tracker, hooked, *glyph, glyph == primary);
            if (tracker.HitTest(point) != kit::RectTracker::kNothing) return glyph;
        }
    }
    return nullptr;
}

void TitleEditor::Press(HWND window, POINT point, UINT keys) {
    Hooked* hookedWindow = HookOf(window);
    if (!hookedWindow) return;
    const Hooked& hooked = *hookedWindow;
    CAlphaAgent& agent = *hooked.agent;
    const bool shift = keys & MK_SHIFT;
    const bool control = keys & MK_CONTROL;
    CSelectionTracker tracker(title_.ShowSelectionBorder());
    CGlyph* hit = nullptr;
    bool wasSelected = false;
    bool groupMove = false;
    {
        const TitleLock lock(title_);
        hit = HitTest(hooked, point, tracker);
        if (!hit) {
            if (CTextGlyph* text = EditedText()) text->SetEditing(false);
            title_.DeselectAll();
        } else {
            CGlyph* primary = title_.GetPrimarySelection();
            if (!shift && !control) {
                if (!hit->IsSelected()) {
                    title_.Select(hit);
                } else {
                    // A plain press on a selected glyph leaves the selection alone, so that a
                    // whole group can be dragged by one of its members. What a mere click means is
                    // decided after tracking.
                    wasSelected = true;
                }
            } else if (hit->IsSelected() && shift) {
                wasSelected = true;
            } else {
                // Adding to a selection drops the primary, so a group shows no handles. If the
                // glyph turns out to be the only one selected, it goes through Select as after a
                // plain press.
                if (primary) primary->SetPrimary(false);
                title_.SetPrimarySelection(nullptr);
                hit->SetSelected(true);
                if (title_.Tree().SelectedCount() == 1) title_.Select(hit);
            }
            primary = title_.GetPrimarySelection();
            // HitTest set the tracker up against the old primary; the selection may have changed
            // since, and with it the handles.
            PrepareTracker(tracker, hooked, *hit, hit == primary);
            float ratio = 0;
            int gutter = 0;
            if (primary && primary->GetAspect(ratio, gutter)) {
                tracker.keepAspect_ = true;
                tracker.aspectRatio_ = ratio;
                tracker.gutter_ = gutter;
            }
            tracker.allowShiftForAspect_ = true;
            const int selected = title_.Tree().SelectedCount();
            // Two or more selected glyphs move together, wherever the press fell. A single one
            // moves when pressed in its middle and is otherwise sized by the handle that was
            // caught.
            groupMove =
                selected >= 2 || (selected == 1 && tracker.HitTest(point) == kit::RectTracker::kMiddle);
            if (groupMove) {
                tracker.SetHandleMask(0);
                tracker.SetCallback(this);
            }
        }
    }
    if (!hit) {
        TellKeeper();
        title_.TitleChanged(false);
        return;
    }
    InvalidateRect(window, nullptr, FALSE);
    // Tracking changes rect_, so the starting place is kept to measure the move from.
    const RECT start = tracker.rect_;
    tracking_ = &hooked;
    const bool dragged = tracker.Track(window, point);
    tracking_ = nullptr;
    {
        const TitleLock lock(title_);
        CGlyphTree& tree = title_.Tree();
        // The title was unlocked during the drag and the glyph may have left the tree. An index at
        // or past the count means that it is gone, and hit must not be touched.
        if (tree.IndexOf(hit) >= tree.Count()) return;
        CGlyph* primary = title_.GetPrimarySelection();
        if (!dragged) {
            if (tracker.WasCancelled() || !wasSelected) {
                // Nothing more than the selection.
            } else if (shift && hit->IsSelected()) {
                hit->SetSelected(false);
                // When the primary is taken out of the selection, the first glyph still selected
                // takes over, if there is one.
                if (hit->IsPrimary()) {
                    hit->SetPrimary(false);
                    if (CGlyph* first = tree.FirstSelected()) first->SetPrimary(true);
                }
            } else if (hit != primary) {
                // A plain click on a member of a group narrows the selection to that glyph.
                title_.Select(hit);
            } else if (auto* text = dynamic_cast<CTextGlyph*>(hit); groupMove && text) {
                if (editingAgent_ && editingAgent_ != &agent) text->SetEditing(false);
                // The text expects the point relative to the picture's corner: a click at 130 with
                // the origin at 20 is passed as 110.
                const POINT view{point.x - hooked.origin.x, point.y - hooked.origin.y};
                text->BeginEditAt(agent, view);
                editingAgent_ = &agent;
                text->UpdateCaret(agent);
            } else {
                return;
            }
        } else {
            if (CTextGlyph* text = EditedText()) text->SetEditing(false);
            auto commands = std::make_unique<CMultiCommand>();
            if (groupMove) {
                // One offset serves the whole group, so its glyphs keep their places relative to
                // each other. They share one command and therefore one push.
                const POINT offset = ClientToImageOffset(
                    hooked, {tracker.rect_.left - start.left, tracker.rect_.top - start.top});
                for (int index = 0; index < tree.Count(); ++index) {
                    CGlyph* glyph = tree.At(index);
                    if (!glyph->IsSelected()) continue;
                    const FloatPair location = glyph->GetLocation();
                    commands->Add(
                        std::make_unique<CMoveGlyphCommand>(glyph, RoundHalfAway(location.first) + offset.x,
                                                            RoundHalfAway(location.second) + offset.y));
                }
            } else {
                const RECT image = ClientToImage(hooked, tracker.GetRect());
                commands->Add(
                    std::make_unique<CSizeGlyphCommand>(hit, win::Width(image), win::Height(image)));
                const FloatPair location = hit->GetLocation();
                // Dragging the right or bottom edge leaves the top-left corner where it was, and
                // then the size command stands alone.
                if (image.left != RoundHalfAway(location.first) ||
                    image.top != RoundHalfAway(location.second)) {
                    commands->Add(std::make_unique<CMoveGlyphCommand>(hit, image.left, image.top));
                }
            }
            if (!commands->Empty()) Push(std::move(commands));
        }
    }
    TellKeeper();
    title_.TitleChanged(true);
}

}  // namespace glyphfx
