// The editor's long-lived windows and menus. A handle is null while its window does not exist; the code that
// creates and destroys a window keeps its handle current. Main thread, unless noted.
#pragma once

#include <windows.h>

#include <vector>

namespace corvel {

inline HWND MainWindow;
inline HWND CompositionWindow;
inline HWND VuMeterWindow;

// The item floater and its pages.
inline HWND FloaterWindow;
inline HWND TrimPageWindow;
inline HWND VideoPageWindow;
inline HWND AudioPageWindow;
inline HWND InfoPageWindow;

// The open preview monitors, in opening order.
inline constexpr int kMaxMonitors = 4;
inline HWND MonitorWindows[kMaxMonitors];
inline int MonitorCount;

// The open bin windows, in opening order. Defined by the bins.
std::vector<HWND> BinWindowHandles();

// The tape window, or the capture, thumbnail or effect parameter dialog, while one runs beside the main
// message flow. Autosave waits meanwhile.
inline HWND BusyWindow;
// For a window being activated: brings BusyWindow to the front instead. False when there is none.
bool RaiseBusyWindow();

inline HMENU MainMenu;
inline HMENU AddPopupMenu;      // the add and import choices that the bins offer
inline HMENU ChangeSourceMenu;  // Media > Change Source File

// State of the main menu's item with this command id.
void CheckCommand(UINT id, bool checked);
void EnableCommand(UINT id, bool enabled);
bool IsCommandChecked(UINT id);

// Checks `chosen` and unchecks the other items from `first` to `last`.
void CheckOneCommand(UINT first, UINT last, UINT chosen);

// Gives the main window a command.
LRESULT SendCommand(UINT id, LPARAM lParam = 0);
void PostCommand(UINT id, LPARAM lParam = 0);  // any thread

// While set, floating windows appear without taking the activation, and whoever set it activates the one
// that it leaves in front. Start-up shows half a dozen of them, and under Wine each change of the active
// window repaints both windows' captions at once, dozens of round trips to the Wine server each.
inline bool ShowWithoutActivating;

// Shows a floating window that was made hidden: SW_SHOW or SW_SHOWMINIMIZED, or their forms that leave
// the activation where it is while ShowWithoutActivating holds.
void ShowFloatingWindow(HWND window, int showCommand = SW_SHOW);

// Invalidates a window that may not exist; a null handle would invalidate the whole desktop.
void Invalidate(HWND window, bool erase = false);

// The window under a point of the screen. Use it in place of WindowFromPoint, which under Wine can answer the
// main window where one of the floating windows covers it.
HWND AppWindowAt(POINT point);

// The registered messages of drag and drop out of a bin.
UINT DragBeginMessage();    // "WM_DRAGGING_TO_DROP_BEGIN"
UINT DragMoveMessage();     // "WM_DRAGGING_TO_DROP"
UINT DragDroppedMessage();  // "WM_DRAGGING_DROPPPED"

// Sends, or posts, a message to the Composition window and then to every bin window.
void NotifyCompositionAndBins(bool post, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace corvel
