/*
 * Takes over the host's preview windows by replacing their window procedure, and routes their
 * messages and the host's paint notifications to the editor. Notify hooks a window when it first
 * appears and paints it on later calls as well as that one. The window itself stores the pointer
 * to the editor, and the Hooked record stores the previous procedure, to which messages the editor
 * does not use are passed. Unhook undoes both, at the latest when the window is destroyed.
 * monitor_ stands for the program window and edit_ for the other.
 */
#include "plugins/effects/glyphfx/editor/title_editor.h"

#include "plugins/effects/glyphfx/editor/editor_ids.h"
#include "plugins/effects/glyphfx/text_glyph.h"

namespace glyphfx {

int TitleEditor::Notify(const PreviewToolsNotifyStruct& notification) {
    if (!open_ || !notification.Window) return 0;
    const HWND window = notification.Window;
    if (window != monitor_.window && window != edit_.window) Hook(notification);
    if (window == edit_.window) TakePicturePlace(edit_, notification);
    if (notification.Message != kPreviewToolsPaint) return 0;
    // With a program window hooked, the frame number is taken from its notifications alone; the
    // edit window then paints on its own WM_PAINT. The result 1 is kept for notifications that
    // were painted here.
    if (window == edit_.window && monitor_.window) return 0;
    const int frame = Clamped(notification.Frame, notification.FrameCount);
    {
        // The lock covers just the change of frame: the keeper is told after its release, and the
        // painting functions take it again.
        const TitleLock lock(title_);
        title_.SetFrame(frame, notification.FrameCount);
    }
    if (keeper_) keeper_->NotifyFrame(frame, notification.FrameCount);
    if (window == monitor_.window) {
        TakePicturePlace(monitor_, notification);
        PaintProgram(notification);
        PostMessageA(window, kPlaceCaretMessage, 0, 0);
    } else {
        const win::ClientDc dc(window);
        PaintEdit(window, dc);
    }
    return 1;
}

void TitleEditor::Hook(const PreviewToolsNotifyStruct& notification) {
    const HWND window = notification.Window;
    const bool program = GetWindowLongPtrA(window, PreviewLong::kNumber) == 1;
    Hooked& hooked = program ? monitor_ : edit_;
    // There is one place for each kind of window, so a second window of the same kind is left
    // unhooked.
    if (hooked.window) return;
    hooked.window = window;
    hooked.agent = program ? &monitorAgent_ : &title_.PreviewAgent();
    if (program) {
        monitorAgent_.SetWindow(window);
    } else {
        editWindow_ = window;
        const TitleLock lock(title_);
        title_.PreviewAgent().SetWindow(window);
        title_.SetFrameSize(title_.GetWidth(), title_.GetHeight());
        TakePicturePlace(hooked, notification);
        InvalidateRect(window, nullptr, FALSE);
    }
    // The pointer goes in ahead of the procedure, because HookedProcedure finds the editor through
    // it and would hand messages to DefWindowProcA without it.
    SetWindowLongPtrA(window, PreviewLong::kToolData, reinterpret_cast<LONG_PTR>(this));
    hooked.previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HookedProcedure)));
}

// Where the host shows the frame in the window: the agent draws there, and the mouse is read from there.
void TitleEditor::TakePicturePlace(Hooked& hooked, const PreviewToolsNotifyStruct& notification) {
    hooked.origin = {notification.PictureLeft, notification.PictureTop};
    hooked.view = {notification.PictureRight - notification.PictureLeft,
                   notification.PictureBottom - notification.PictureTop};
    if (!hooked.agent) return;
    if (hooked.agent == &monitorAgent_) monitorAgent_.SetSize(title_.GetWidth(), title_.GetHeight());
    hooked.agent->SetViewSize(hooked.view.cx, hooked.view.cy);
    hooked.agent->SetViewOrigin(hooked.origin);
}

void TitleEditor::Unhook(Hooked& hooked) {
    if (!hooked.window) return;
    // The window may already be gone, and then there is nothing to put back. The record is cleared
    // last, since the steps before it still compare its window and agent.
    if (IsWindow(hooked.window)) {
        SetWindowLongPtrA(hooked.window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hooked.previous));
        SetWindowLongPtrA(hooked.window, PreviewLong::kToolData, 0);
    }
    if (hooked.window == editWindow_) editWindow_ = nullptr;
    if (hooked.agent == editingAgent_) editingAgent_ = nullptr;
    if (hooked.agent == &monitorAgent_) monitorAgent_.SetWindow(nullptr);
    hooked = {};
}

TitleEditor::Hooked* TitleEditor::HookOf(HWND window) {
    // An empty record holds a null window, so without the first test a null argument would match
    // it.
    if (window && window == monitor_.window) return &monitor_;
    if (window && window == edit_.window) return &edit_;
    return nullptr;
}

LRESULT CALLBACK TitleEditor::HookedProcedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TitleEditor*>(GetWindowLongPtrA(window, PreviewLong::kToolData));
    Hooked* hooked = self ? self->HookOf(window) : nullptr;
    if (!hooked) return DefWindowProcA(window, id, wParam, lParam);
    return self->OnHooked(*hooked, id, wParam, lParam);
}

LRESULT TitleEditor::OnHooked(Hooked& hooked, UINT id, WPARAM wParam, LPARAM lParam) {
    const HWND window = hooked.window;
    // Copied because WM_DESTROY clears the record through Unhook, and the message must still reach
    // the previous procedure afterwards.
    const WNDPROC previous = hooked.previous;
    const auto pass = [&] { return CallWindowProcA(previous, window, id, wParam, lParam); };
    const bool isEdit = &hooked == &edit_;
    if (id == WM_DESTROY) {
        Unhook(hooked);
        return CallWindowProcA(previous, window, id, wParam, lParam);
    }
    // While input is off, messages other than painting are swallowed. WM_DESTROY is dealt with
    // above this line, so the window is unhooked even then.
    if (!inputEnabled_ && id != WM_PAINT && id != WM_NCPAINT) return 0;
    // The casts through short keep the sign: 0xFFFF is -1, a point just left of or above the
    // client area. The value has meaning only for mouse messages.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (id) {
        case WM_SIZE: {
            const LRESULT result = pass();
            title_.TitleChanged(false);
            return result;
        }
        case kPlaceCaretMessage: {
            const TitleLock lock(title_);
            if (CTextGlyph* text = EditedText(); text && editingAgent_ == hooked.agent) {
                text->UpdateCaret(*editingAgent_);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            // PaintEdit covers the whole client area, so erasing first would only make the window
            // flicker.
            if (isEdit) return 1;
            return pass();
        case WM_PAINT:
            if (!isEdit) return pass();
            {
                const win::PaintDc dc(window);
                PaintEdit(window, dc);
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            lastInput_ = window;
            SetFocus(window);
            Press(window, point, static_cast<UINT>(wParam));
            return 0;
        // Press follows a drag by itself; these are used up so that the host does not react to the
        // same mouse.
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_RBUTTONDOWN: return 0;
        case WM_RBUTTONUP:
            lastInput_ = window;
            ShowMenu(window, point);
            return 0;
        case WM_COMMAND:
            // A nonzero lParam marks a notification from a control rather than a menu choice, and
            // that is passed on.
            if (lParam != 0 || LOWORD(wParam) == IDM_SHORTCUT_KEYS) return pass();
            if (LOWORD(wParam) == IDM_ZOOM)
                return CallWindowProcA(previous, window, WM_RBUTTONUP, wParam, lParam);
            RunCommand(LOWORD(wParam), window);
            return 0;
        case WM_INITMENUPOPUP: EnableMenuItems(reinterpret_cast<HMENU>(wParam)); return 0;
        case WM_SETCURSOR:
            if (OnSetCursor(window, LOWORD(lParam))) return TRUE;
            return pass();
        case WM_KEYDOWN:
            lastInput_ = window;
            if (OnKeyDown(window, static_cast<int>(wParam))) return 0;
            return pass();
        case WM_CHAR:
            if (OnChar(window, static_cast<int>(wParam))) return 0;
            return pass();
        case WM_SYSKEYDOWN:
            lastInput_ = window;
            if (OnAltKey(window, static_cast<int>(wParam), lParam)) {
                // Windows makes a WM_SYSCHAR out of the same key press. The flag swallows that one
                // and is cleared as it is read, so a later Alt character gets through.
                swallowSysChar_ = true;
                return 0;
            }
            return pass();
        case WM_SYSCHAR:
            if (std::exchange(swallowSysChar_, false)) return 0;
            return pass();
        default: return pass();
    }
}

}  // namespace glyphfx
