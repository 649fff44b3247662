/*
 * Turns the cursor, key, character and Alt-key messages of a hooked window into editor commands or
 * edits of the primary glyph. A handler returns true when it has used the message up; on false the
 * window procedure hands the message to the previous one. Edits are made as command objects and
 * pushed while the title is locked, and TitleChanged follows once the lock's scope has ended.
 * RunCommand is likewise called outside the lock.
 */
#include "plugins/effects/glyphfx/editor/title_editor.h"

#include "plugins/effects/glyphfx/editor/editor_ids.h"
#include "plugins/effects/glyphfx/text_glyph.h"

namespace glyphfx {
namespace {

// The control characters that stand for commands.
int CommandOfChar(int code) {
    // Ctrl with a letter arrives in WM_CHAR as the letter's place in the alphabet: Ctrl+D is 4,
    // Ctrl+Z is 26. Zero means no command, and the character goes on as typing.
    switch (code) {
        case 4: return IDM_DELETE_OBJECT;
        case 15: return IDM_OPEN_TEMPLATE;
        case 19: return IDM_SAVE_TEMPLATE;
        case 26: return IDM_UNDO;
        case 25: return IDM_REDO;
        case 22: return IDM_PASTE;
        case 14: return IDM_NEXT_OBJECT;
        case 16: return IDM_PREVIOUS_OBJECT;
        default: return 0;
    }
}

// Alt with a letter. Alt+U and Alt+Y are the host's, whatever the menu shows.
int CommandOfAltKey(int key) {
    // The virtual-key code of a letter is its capital, so the labels match with or without Shift.
    switch (key) {
        case 'B': return IDM_SEND_TO_BACK;
        case 'D': return IDM_DELETE_OBJECT;
        case 'F': return IDM_BRING_TO_FRONT;
        case 'G': return IDM_CREATE_GRAPHIC;
        case 'H': return IDM_PREVIOUS_OBJECT;
        case 'N': return IDM_NEXT_OBJECT;
        case 'O': return IDM_OPEN_TEMPLATE;
        case 'P': return IDM_PREVIOUS_OBJECT;
        case 'R': return IDM_REDO;
        case 'S': return IDM_SAVE_TEMPLATE;
        case 'T': return IDM_CREATE_TEXT;
        case 'V': return IDM_PASTE;
        case 'W': return IDM_ZOOM;
        case 'Z': return IDM_UNDO;
        default: return 0;
    }
}

}  // namespace

bool TitleEditor::OnSetCursor(HWND window, UINT hitTest) {
    const Hooked* hooked = HookOf(window);
    if (!hooked) return false;
    const TitleLock lock(title_);
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(window, &point);
    CGlyphTree& tree = title_.Tree();
    const CGlyph* primary = title_.GetPrimarySelection();
    // Runs from the end of the tree, the reverse of DrawTrackers, so where frames overlap the one
    // drawn last sets the cursor.
    for (int index = tree.Count() - 1; index >= 0; --index) {
        const CGlyph& glyph = *tree.At(index);
        if (!glyph.IsSelected()) continue;
        CSelectionTracker tracker(title_.ShowSelectionBorder());
        PrepareTracker(tracker, *hooked, glyph, &glyph == primary);
        if (tracker.HitTest(point) != kit::RectTracker::kNothing) return tracker.SetCursor(window, hitTest);
    }
    return false;
}

// Keys

CTextGlyph* TitleEditor::EditedText() const {
    // With nothing selected the cast gets null and yields null, so callers need just this one
    // test.
    auto* text = dynamic_cast<CTextGlyph*>(title_.GetPrimarySelection());
    return text && text->IsEditing() ? text : nullptr;
}

bool TitleEditor::OnKeyDown(HWND window, int key) {
    if (key == VK_F1) {
        RunCommand(IDM_HELP, window);
        return true;
    }
    if (key == VK_CONTROL) return true;
    bool changed = false;
    {
        const TitleLock lock(title_);
        CGlyph* primary = title_.GetPrimarySelection();
        if (!primary) return false;
        // While a text is being edited, keys are worked out in the view where the editing began,
        // even if the message came to the other window.
        CAlphaAgent& view = editingAgent_ ? *editingAgent_ : *HookOf(window)->agent;
        if (auto* text = dynamic_cast<CTextGlyph*>(primary); text && text->HandleKey(key, view)) {
            text->UpdateCaret(view);
            InvalidateRect(window, nullptr, FALSE);
            return true;
        }
        // The glyph may have a deletion of its own for this key, so it is asked first. Delete
        // removes the whole object only when no such command comes back.
        if (auto command = primary->CreateDeleteCommand(key)) {
            Push(std::move(command));
            changed = true;
        }
    }
    if (changed) {
        title_.TitleChanged(true);
        return true;
    }
    if (key == VK_DELETE) {
        RunCommand(IDM_DELETE_OBJECT, window);
        return true;
    }
    return false;
}

bool TitleEditor::OnChar(HWND window, int code) {
    if (const int command = CommandOfChar(code)) {
        RunCommand(command, window);
        return true;
    }
    {
        const TitleLock lock(title_);
        CGlyph* primary = title_.GetPrimarySelection();
        auto command = primary ? primary->CreateTypeCommand(code) : nullptr;
        if (!command) return false;
        Push(std::move(command));
    }
    title_.TitleChanged(true);
    return true;
}

bool TitleEditor::OnAltKey(HWND window, int key, LPARAM lParam) {
    const int command = CommandOfAltKey(key);
    if (!command) return false;
    // The zoom belongs to the previous procedure, which is sent a right-button release. Sent to
    // the hooked window itself, that message would open the editor's menu instead.
    if (command == IDM_ZOOM) {
        CallWindowProcA(HookOf(window)->previous, window, WM_RBUTTONUP, static_cast<WPARAM>(key), lParam);
        return true;
    }
    RunCommand(command, window);
    return true;
}

}  // namespace glyphfx
