/*
 * Carries out the title editor's menu commands. ShowMenu puts the menu up, EnableMenuItems greys
 * what the selection and the command stack do not allow, and RunCommand acts on the chosen id.
 * Pasting and reordering go through Push, which makes them undoable. Most commands end in
 * TellKeeper, which passes the resulting primary selection to the keeper.
 */
#include "plugins/effects/glyphfx/editor/title_editor.h"

#include "libs/win/module.h"
#include "plugins/effects/glyphfx/editor/editor_ids.h"
#include "plugins/effects/glyphfx/text_glyph.h"

namespace glyphfx {

void TitleEditor::ShowMenu(HWND window, POINT point) {
    const win::Menu menu(LoadMenuA(win::ThisModule(), MAKEINTRESOURCEA(IDM_CONTEXT_MENU)));
    if (!menu) return;
    // The point comes in client coordinates, while TrackPopupMenu expects screen ones. Without
    // TPM_RETURNCMD the choice reaches the window as a WM_COMMAND message.
    ClientToScreen(window, &point);
    TrackPopupMenu(GetSubMenu(menu.Get(), 0), TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, 0, window,
                   nullptr);
}

void TitleEditor::EnableMenuItems(HMENU menu) {
    const TitleLock lock(title_);
    const bool primary = title_.GetPrimarySelection() != nullptr;
    const bool any = title_.Tree().Count() > 0;
    const CCommandStack& stack = title_.GetCommandStack();
    const auto enable = [&](int id, bool enabled) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    enable(IDM_DELETE_OBJECT, primary);
    enable(IDM_SEND_TO_BACK, primary);
    enable(IDM_BRING_TO_FRONT, primary);
    enable(IDM_UNDO, stack.CanUndo());
    enable(IDM_REDO, stack.CanRedo());
    enable(IDM_PASTE, EditedText() != nullptr);
    enable(IDM_NEXT_OBJECT, any);
    enable(IDM_PREVIOUS_OBJECT, any);
}

// Takes no lock itself: callers must already hold a TitleLock. Execute also does the command, so
// callers must not run it beforehand.
void TitleEditor::Push(std::unique_ptr<ICommand> command) {
    title_.GetCommandStack().Execute(std::move(command));
}

// Checks the selection under the lock, but notifies the keeper only after the lock's scope has
// ended. With no selection the keeper is still told, with null.
void TitleEditor::TellKeeper() {
    if (!keeper_) return;
    CGlyph* primary = nullptr;
    {
        const TitleLock lock(title_);
        primary = title_.GetPrimarySelection();
        // An object that a command took out of the title is no selection any more.
        if (primary && title_.Tree().IndexOf(primary) >= title_.Tree().Count()) {
            title_.SetPrimarySelection(nullptr);
            primary = nullptr;
        }
    }
    keeper_->NotifySelect(primary);
    keeper_->NotifyGlyphChanged(primary);
}

void TitleEditor::RunCommand(int id, HWND window) {
    switch (id) {
        case IDM_CREATE_TEXT:
        case IDM_CREATE_GRAPHIC: {
            const TitleLock lock(title_);
            if (CTextGlyph* text = EditedText()) text->SetEditing(false);
            if (id == IDM_CREATE_TEXT) {
                title_.CreateText();
            } else {
                title_.CreateGraphic();
            }
            break;
        }
        case IDM_SEND_TO_BACK: ChangeZOrder(false); break;
        case IDM_BRING_TO_FRONT: ChangeZOrder(true); break;
        case IDM_DELETE_OBJECT: {
            const TitleLock lock(title_);
            title_.DeleteSelection();
            break;
        }
        case IDM_OPEN_TEMPLATE: OpenTemplate(window); break;
        case IDM_SAVE_TEMPLATE: SaveTemplate(window); break;
        case IDM_UNDO:
        case IDM_REDO: {
            const TitleLock lock(title_);
            if (id == IDM_UNDO) {
                title_.Undo();
            } else {
                title_.Redo();
            }
            break;
        }
        case IDM_PASTE: {
            bool pasted = false;
            {
                const TitleLock lock(title_);
                if (CTextGlyph* text = EditedText()) {
                    if (auto command = text->Paste()) {
                        Push(std::move(command));
                        pasted = true;
                    }
                }
            }
            // Reported once the lock's scope is left, and only if the paste produced a command.
            if (pasted) title_.TitleChanged(true);
            break;
        }
        // Returns instead of breaking, because SelectNeighbour calls TellKeeper itself.
        case IDM_NEXT_OBJECT: SelectNeighbour(1); return;
        case IDM_PREVIOUS_OBJECT: SelectNeighbour(-1); return;
        case IDM_HELP: {
            // The directory is joined as it stands, so it has to end with a separator.
            const std::string path = title_.GetProgramDir() + "vlcg\\vlcg.hlp";
            WinHelpA(window, path.c_str(), HELP_CONTENTS, 0);
            return;
        }
        default: return;
    }
    TellKeeper();
}

void TitleEditor::ChangeZOrder(bool toFront) {
    {
        const TitleLock lock(title_);
        CGlyph* primary = title_.GetPrimarySelection();
        CGlyphTree& tree = title_.Tree();
        // A missing selection gets the index Count(), so the test below turns away both no
        // selection and an object outside the tree.
        const int index = primary ? tree.IndexOf(primary) : tree.Count();
        if (index >= tree.Count()) return;
        // The top is the last index: taken out, the object leaves count - 1 in the title.
        const int target = toFront ? tree.Count() - 1 : 0;
        // With four objects, bringing index 1 to the front moves 1 to 3, and undoing it moves 3
        // back to 1.
        Push(std::make_unique<CChangeZOrderCommand>(primary, tree, index, target));
    }
    title_.TitleChanged(true);
}

void TitleEditor::SelectNeighbour(int step) {
    {
        const TitleLock lock(title_);
        CGlyphTree& tree = title_.Tree();
        const int count = tree.Count();
        CGlyph* primary = title_.GetPrimarySelection();
        CGlyph* next = nullptr;
        // With nothing selected, stepping forward starts at the first object and stepping back at
        // the last.
        if (count > 0 && !primary) {
            next = tree.At(step > 0 ? 0 : count - 1);
        } else if (count > 0 && tree.IndexOf(primary) < count) {
            // Adding count keeps the remainder from going negative: of three objects, stepping
            // back from index 0 gives (0 - 1 + 3) % 3 = 2, the last.
            next = tree.At((tree.IndexOf(primary) + step + count) % count);
        }
        if (CTextGlyph* text = EditedText()) text->SetEditing(false);
        if (next) {
            title_.Select(next);
        } else {
            title_.DeselectAll();
        }
    }
    TellKeeper();
    title_.TitleChanged(false);
}

}  // namespace glyphfx
