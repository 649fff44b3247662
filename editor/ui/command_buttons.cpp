// The toolbar's windows, made from the command table.
#include <shlwapi.h>

#include "editor/base/program.h"
#include "editor/model/edit_state.h"
#include "editor/resources/commands.h"
#include "editor/settings/od_button.h"
#include "editor/settings/scheme.h"
#include "editor/ui/command_table.h"
#include "editor/ui/edit_modes.h"
#include "libs/win/file.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

// Only these two modes can look pressed; for any other command the answer is false.
bool IsSwitchedOn(UINT id) {
    return (id == IDM_RIPPLE_MODE && RippleMode) || (id == IDM_CUT_TOOL && CutToolOn);
}

HWND CreateShuttleBar(HWND parent, const RECT& location) {
    ShuttleBar = win::CreateChild(parent, "scrollbar", IDM_SHUTTLE_BAR, SBS_HORZ, location);
    // The range runs to twice kShuttleStopped, which puts the stopped position exactly in the
    // middle.
    SetScrollRange(ShuttleBar, SB_CTL, 0, 2 * kShuttleStopped, FALSE);
    SetScrollPos(ShuttleBar, SB_CTL, ShuttleLevel, TRUE);
    return ShuttleBar;
}

HWND CreateButton(HWND parent, const CommandRecord& record) {
    const bool hasText = record.textOrIcon == ButtonKind::Text;
    const HWND button = win::CreateChild(parent, kODButtonClass, record.id, BS_OWNERDRAW, record.location,
                                         hasText ? record.Caption().c_str() : nullptr);
    SetODButtonState(button, IsSwitchedOn(record.id), kODButtonSkinned);
    SendMessageA(button, WM_SETFONT, reinterpret_cast<WPARAM>(InterfaceFont), FALSE);

    // Buttons are made at every layout, which is no time for a message about a missing picture.
    const std::string icon =
        (PathIsRelativeA(record.iconFile.c_str()) ? ProgramDirectory() : "") + record.iconFile;
    // An icon button whose picture is missing is still made, without caption or picture.
    if (!hasText && win::FileExists(icon)) SetODButtonIcon(button, icon);
    return button;
}

}  // namespace

void CreateCommandButton(HWND parent, CommandRecord& record) {
    // The record's handle is cleared before DestroyWindow runs, so code that runs during the
    // destruction finds no button in the record. Calling this again for the same record thus
    // replaces its window instead of adding a second.
    if (record.button) DestroyWindow(std::exchange(record.button, nullptr));
    if (record.textOrIcon == ButtonKind::None) return;
    if (record.id == IDM_POSITION_DISPLAY) {
        // No window is made here, so record.button stays null and ShowCommandState changes only
        // the name.
        PositionDisplayRect = record.location;
        PositionDisplayRect.right += 25;
    } else if (record.id == IDM_SHUTTLE_BAR) {
        record.button = CreateShuttleBar(parent, record.location);
    } else {
        record.button = CreateButton(parent, record);
    }
}

void ShowCommandState(UINT id) {
    for (CommandRecord& record : CommandTable) {
        if (record.id != id) continue;
        // The name is refreshed even without a button, so that one made later gets the right
        // caption. A user's newText still wins in Caption(), and then only the pressed look tells
        // the state.
        record.name = GetCommandName(id);
        if (!record.button) continue;
        SetWindowTextA(record.button, record.Caption().c_str());
        SetODButtonState(record.button, IsSwitchedOn(id));
        win::Invalidate(record.button);
    }
}

}  // namespace corvel
