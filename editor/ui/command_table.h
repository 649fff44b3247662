// The commands that a user may give a shortcut key or a toolbar button. Main thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace corvel {

enum class ButtonKind { Text = -1, Icon = 0, None = 1 };

// Values of CommandRecord::parentWindows. Settings files may name other windows, but only this one shows
// buttons.
inline constexpr int kNoToolButton = 0;
inline constexpr int kCompositionToolbar = 1;

struct CommandRecord {
    UINT id = 0;
    int parentWindows = kNoToolButton;
    RECT location{0, 0, 16, 16};  // in the parent's client coordinates
    std::string iconFile;         // absolute, or relative to the program's directory
    std::string name;
    int iconFileOffset = 0;  // only carried from file to file
    UINT key = 0;            // 0: no shortcut
    UINT keyFlags = 0;       // FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT
    ButtonKind textOrIcon = ButtonKind::Icon;
    std::string newText;  // the user's replacement for the name
    HWND button = nullptr;

    const std::string& Caption() const { return newText.empty() ? name : newText; }
};

// Sorted by name.
inline std::vector<CommandRecord> CommandTable;

// The main window's accelerators, as of the last BuildCommandTable.
HACCEL AcceleratorTable();

// Rebuilds the table, the menu's shortcut texts and the accelerators from a toolbar settings file. What the
// file lacks or garbles takes its default.
void BuildCommandTable(const std::string& path);
// False when the file could not be written.
bool SaveToolbarSettings(const std::string& path);

// The file that the table was last built from.
const std::string& CommandTablePath();

// The ripple and cut-tool commands are named for their state; at rest, for the state they start in.
std::string GetCommandName(UINT id);
std::string RestingCommandName(UINT id);

// The menu's own text after the tab, starting with it: a key, or a gesture such as "Shift+Drag". Empty when
// there is none.
std::string MenuHint(UINT id);

// A text as a menu item or button must hold it to show its ampersands.
std::string MenuLiteral(const std::string& text);

// The record's main-menu text: the menu's own, mnemonic and all, unless the user or a mode renamed it.
std::string MenuCaption(const CommandRecord& record);

// The name of a key, or an empty text when it has none.
std::string KeyName(UINT key, UINT keyFlags);

// A tab and the record's shortcut ("\tCtrl+S"), or an empty text when it has none.
std::string ShortcutText(const CommandRecord& record);

// Makes the record's toolbar button at its location, in place of the one it had. IDM_SHUTTLE_BAR becomes
// ShuttleBar, a scroll bar at rest; IDM_POSITION_DISPLAY only sets PositionDisplayRect.
void CreateCommandButton(HWND parent, CommandRecord& record);

// After RippleMode or CutToolOn changed: renames the command's button and shows it pressed or not.
void ShowCommandState(UINT id);

inline HWND ShuttleBar;
inline RECT PositionDisplayRect;  // the record's location, 25 pixels wider

}  // namespace corvel
