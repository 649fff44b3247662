/*
 * Serves the rest of the program with what concerns the application's windows as a whole, working
 * on shared handles such as MainWindow and MainMenu. Menu items are ticked and enabled by command
 * id, and commands reach the main window as WM_COMMAND, sent or posted. For dragging, it finds the
 * window under a point, supplies the registered messages and passes a message on to the
 * Composition window and the bins.
 */
#include "editor/ui/app_windows.h"

namespace corvel {

bool RaiseBusyWindow() {
    // A window destroyed in the meantime leaves a stale handle, which would otherwise report the
    // program as busy for good.
    if (BusyWindow && !IsWindow(BusyWindow)) BusyWindow = nullptr;
    if (BusyWindow) SetForegroundWindow(BusyWindow);
    return BusyWindow != nullptr;
}

void CheckCommand(UINT id, bool checked) {
    CheckMenuItem(MainMenu, id, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void EnableCommand(UINT id, bool enabled) {
    EnableMenuItem(MainMenu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

bool IsCommandChecked(UINT id) {
    const UINT state = GetMenuState(MainMenu, id, MF_BYCOMMAND);
    // A missing item gives -1, which has every bit set and would pass for checked without the
    // first test.
    return state != UINT(-1) && (state & MF_CHECKED);
}

void CheckOneCommand(UINT first, UINT last, UINT chosen) {
    // Both ends are included, so the ids between them must all belong to the group. A choice
    // outside it unticks them all.
    for (UINT id = first; id <= last; ++id) CheckCommand(id, id == chosen);
}

LRESULT SendCommand(UINT id, LPARAM lParam) {
    return SendMessageA(MainWindow, WM_COMMAND, id, lParam);
}

void PostCommand(UINT id, LPARAM lParam) {
    PostMessageA(MainWindow, WM_COMMAND, id, lParam);
}

void ShowFloatingWindow(HWND window, int showCommand) {
    if (!ShowWithoutActivating) {
        ShowWindow(window, showCommand);
    } else if (showCommand == SW_SHOWMINIMIZED) {
        ShowWindow(window, SW_SHOWMINNOACTIVE);
    } else {
        // What ShowWindow does, but for erasing: it erases the window and every child at once, each with a
        // device context for its frame and one for its background, and they take a third to paint. Here
        // each child erases as it paints.
        SendMessageA(window, WM_SHOWWINDOW, TRUE, 0);
        // The zeros are ignored because of the no-move and no-size flags.
        SetWindowPos(window, HWND_TOP, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_DEFERERASE);
    }
}

void Invalidate(HWND window, bool erase) {
    if (window) InvalidateRect(window, nullptr, erase);
}

HWND AppWindowAt(POINT point) {
    HWND found = WindowFromPoint(point);
    if (!found || found != MainWindow) return found;
    // Reached only when the point hit the main window itself: goes down the z-order to the first
    // visible window that it owns and that contains the point.
    for (HWND below = found; found == MainWindow && (below = GetWindow(below, GW_HWNDNEXT));) {
        RECT rect;
        GetWindowRect(below, &rect);
        if (GetWindow(below, GW_OWNER) == MainWindow && IsWindowVisible(below) && PtInRect(&rect, point))
            found = below;
    }
    for (;;) {
        POINT inside = point;
        ScreenToClient(found, &inside);
        // Wants coordinates relative to the window searched, hence the conversion at every level.
        // It returns that window itself when no child is hit, which ends the descent.
        const HWND child = ChildWindowFromPointEx(found, inside, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
        if (!child || child == found) return found;
        found = child;
    }
}

UINT DragBeginMessage() {
    // The text is the key: whoever registers the same one gets the same number, so changing a
    // letter makes a different message.
    static const UINT message = RegisterWindowMessageA("WM_DRAGGING_TO_DROP_BEGIN");
    return message;
}

UINT DragMoveMessage() {
    static const UINT message = RegisterWindowMessageA("WM_DRAGGING_TO_DROP");
    return message;
}

UINT DragDroppedMessage() {
    static const UINT message = RegisterWindowMessageA("WM_DRAGGING_DROPPPED");
    return message;
}

void NotifyCompositionAndBins(bool post, UINT message, WPARAM wParam, LPARAM lParam) {
    // A list of its own, so a window that opens or closes while handling the message does not
    // upset the loop. When posting, anything the parameters point to must outlive this call.
    std::vector<HWND> windows = BinWindowHandles();
    if (CompositionWindow) windows.insert(windows.begin(), CompositionWindow);
    for (HWND window : windows) {
        if (post) {
            PostMessageA(window, message, wParam, lParam);
        } else {
            SendMessageA(window, message, wParam, lParam);
        }
    }
}

}  // namespace corvel
