// What commands and keys are called in menus, on buttons and in toolbar settings files.
#include "callback/include/texts.h"
#include "callback/texts/commands.h"
#include "editor/base/program.h"
#include "editor/resources/commands.h"
#include "editor/ui/command_table.h"
#include "editor/ui/edit_modes.h"
#include "libs/media/text.h"
#include "libs/win/handle.h"

namespace corvel {
namespace {

// Pairs a command id, a key code or a modifier flag with its text.
struct Named {
    UINT value;
    TextId name;
};

// RestingCommandName looks here before it reads the menu, so an entry overrides the menu's
// wording. The two modes are listed with their resting names; GetCommandName swaps in the others
// while a mode is on.
constexpr Named kFixedCommandNames[] = {
    {IDM_EXIT, Text::CommandExit},
    {IDM_UNDO_LIST, Text::CommandUndo},
    {IDM_CHANGE_MEDIA, Text::CommandChangeMedia},
    {IDM_PICTURE_FLAG, Text::CommandEnableMask},
    {IDM_RIPPLE_MODE, Text::CommandRippleOff},
    {IDM_CUT_TOOL, Text::CommandCutTool},
    {IDM_UNDO_LAST, Text::CommandUndoLast},
    {IDM_NARROW_IMAGE, Text::CommandNarrowImage},
    {IDM_SHUTTLE_BAR, Text::CommandShuttle},
    {IDM_FOCUS_RESULT_OUT, Text::CommandFocusResultOut},
    {IDM_FOCUS_RESULT_IN, Text::CommandFocusResultIn},
    {IDM_FOCUS_SOURCE_IN, Text::CommandFocusSourceIn},
    {IDM_FOCUS_SOURCE_OUT, Text::CommandFocusSourceOut},
    {IDM_FOCUS_SOURCE_LENGTH, Text::CommandFocusLength},
    {IDM_POSITION_DISPLAY, Text::CommandPosition},
    {IDM_ZOOM_IN, Text::CommandZoomIn},
    {IDM_ZOOM_OUT, Text::CommandZoomOut},
};

constexpr Named kKeyNames[] = {
    {VK_BACK, Text::KeyBackspace}, {VK_TAB, Text::KeyTab},       {VK_CLEAR, Text::KeyClear},
    {VK_RETURN, Text::KeyEnter},   {VK_PAUSE, Text::KeyPause},   {VK_SPACE, Text::KeySpacebar},
    {VK_PRIOR, Text::KeyPageUp},   {VK_NEXT, Text::KeyPageDown}, {VK_END, Text::KeyEnd},
    {VK_HOME, Text::KeyHome},      {VK_LEFT, Text::KeyLeft},     {VK_UP, Text::KeyUp},
    {VK_RIGHT, Text::KeyRight},    {VK_DOWN, Text::KeyDown},     {VK_INSERT, Text::KeyInsert},
    {VK_DELETE, Text::KeyDelete},  {VK_ADD, Text::KeyPlus},      {VK_SUBTRACT, Text::KeyMinus},
};

// Null, not an empty text, tells the callers that the value is not listed and that they must look
// elsewhere.
const char* NameOf(UINT value, std::span<const Named> names) {
    for (const Named& entry : names) {
        if (entry.value == value) return MyLoadString(entry.name);
    }
    return nullptr;
}

// A menu item's text without its shortcut and mnemonic.
std::string CleanMenuText(std::string_view text) {
    // Without a tab rfind gives npos, and substr then keeps the whole text.
    text = media::Trim(text.substr(0, text.rfind('\t')));
    std::string name;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips the ampersand and takes the next character as it is, so "&&" leaves one ampersand:
        // "Cut && &Paste" becomes "Cut & Paste". A lone ampersand at the end is dropped.
        if (text[i] == '&' && ++i == text.size()) break;
        name += text[i];
    }
    return name;
}

// The main menu's own items may hold the user's texts by now, so the resource is read.
std::string OriginalMenuText(UINT id) {
    // Loaded at the first call and kept, so AppInstance must be set before any command is named.
    static const win::Menu original(LoadMenuA(AppInstance, "ENGLISH"));
    char text[256];
    // Zero means that the item is absent or has no text; the buffer is not read then. Longer texts
    // are cut to 255 characters.
    return GetMenuStringA(original.Get(), id, text, sizeof text, MF_BYCOMMAND) > 0 ? text : "";
}

// This test and the next take every id between the two ends, so an unrelated command must not be
// numbered inside either range.
bool IsUndoLevel(UINT id) {
    return id >= IDM_UNDO_LEVEL_FIRST && id <= IDM_UNDO_LEVEL_LAST;
}
bool IsZoomLevel(UINT id) {
    return id >= IDM_ZOOM_SINGLE_FRAME_WIDE && id <= IDM_ZOOM_3_SECONDS;
}

// Out of their submenu the levels' own texts, "1" or "1 Seconds", say nothing of what they do.
std::string NameInContext(UINT id, const std::string& name) {
    if (IsUndoLevel(id)) return MyLoadString(Text::UndoLevelCommandPrefix) + name;
    if (!IsZoomLevel(id)) return name;
    const std::string prefix = MyLoadString(Text::ZoomCommandPrefix);
    // One second has a text of its own because the menu's wording is plural.
    return prefix + (id == IDM_ZOOM_1_SECOND ? MyLoadString(Text::ZoomOneSecondCommand) : name);
}

}  // namespace

// Leaves out the mode and the undo and zoom prefixes. SettingsKey builds the keys of settings
// files from this result, so a change to these names changes which entries of existing files are
// found.
std::string RestingCommandName(UINT id) {
    if (const char* name = NameOf(id, kFixedCommandNames)) return name;
    const std::string text = OriginalMenuText(id);
    return text.empty() ? MyLoadString(Text::UnknownCommand) : CleanMenuText(text);
}

std::string MenuCaption(const CommandRecord& record) {
    const std::string text = OriginalMenuText(record.id);
    const std::string_view own = media::Trim(std::string_view(text).substr(0, text.rfind('\t')));
    const std::string ownName = CleanMenuText(own);
    // The menu's text is kept only if it still means the same as the record's name. With
    // "&Save\tCtrl+S" and the name "Save" the result is "&Save"; a user's "Cut & Go" gives "Cut &&
    // Go" and has no mnemonic.
    if (record.newText.empty() && !own.empty() && NameInContext(record.id, ownName) == record.name)
        return std::string(own);
    return MenuLiteral(record.Caption());
}

// Splits at the last tab, as CleanMenuText does, so that name and hint together cover the item's
// text without overlap.
std::string MenuHint(UINT id) {
    const std::string text = OriginalMenuText(id);
    const size_t tab = text.rfind('\t');
    return tab == std::string::npos ? std::string() : text.substr(tab);
}

std::string GetCommandName(UINT id) {
    if (id == IDM_RIPPLE_MODE && RippleMode) return MyLoadString(Text::CommandRippleOn);
    if (id == IDM_CUT_TOOL && CutToolOn) return MyLoadString(Text::CommandCutToolOff);
    return NameInContext(id, RestingCommandName(id));
}

std::string MenuLiteral(const std::string& text) {
    std::string literal;
    // Doubles each ampersand, which CleanMenuText undoes: "A & B" becomes "A && B".
    for (const char c : text) literal.append(c == '&' ? 2 : 1, c);
    return literal;
}

std::string KeyName(UINT key, UINT keyFlags) {
    // Without FVIRTKEY an accelerator's key is a character code, not a virtual key.
    if (!(keyFlags & FVIRTKEY)) return std::string(1, static_cast<char>(key));
    // Must come before the character lookup at the end, where Tab, Enter and Backspace map to
    // control characters and Space to a blank, all of which give an empty text.
    if (const char* name = NameOf(key, kKeyNames)) return name;
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return media::Format("NumPad %u", key - VK_NUMPAD0);
    if (key >= VK_F1 && key <= VK_F24) return media::Format("F%u", key - VK_F1 + 1);
    if (key == VK_MULTIPLY) return "*";
    if (key == VK_DECIMAL) return ".";
    if (key == VK_DIVIDE) return "/";
    // A dead key is flagged in the top bit of the result, which the cast drops. Being unsigned,
    // characters above 127 also pass the comparison; a key without a character gives 0 and so an
    // empty text.
    const auto character = static_cast<unsigned char>(MapVirtualKeyA(key, MAPVK_VK_TO_CHAR));
    return character > ' ' ? std::string(1, character) : "";
}

std::string ShortcutText(const CommandRecord& record) {
    if (record.key == 0) return {};
    constexpr Named kModifiers[] = {
        {FCONTROL, Text::KeyCtrl}, {FALT, Text::KeyAlt}, {FSHIFT, Text::KeyShift}};
    std::string text = "\t";
    // The order of the table fixes the order in the text: the S key with FSHIFT and FCONTROL reads
    // "Ctrl+Shift+S" whatever the order of the flags.
    for (const Named& modifier : kModifiers) {
        if (record.keyFlags & modifier.value) text += std::string(MyLoadString(modifier.name)) + "+";
    }
    return text + KeyName(record.key, record.keyFlags);
}

}  // namespace corvel
