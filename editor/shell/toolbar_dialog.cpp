/*
 * Lets the user change the shortcut and button of each command, working directly on CommandTable.
 * The controls show one record at a time, and StoreShown writes them back before another record is
 * shown, before an export and before OK. OK saves the table to the user's file and rebuilds it
 * from there, while Cancel rebuilds it from the file in use when the dialog opened. List rows and
 * table indexes must stay the same throughout.
 */
#include "editor/shell/toolbar_dialog.h"

#include "callback/include/texts.h"
#include "callback/texts/bins.h"
#include "callback/texts/commands.h"
#include "editor/base/program.h"
#include "editor/resources/toolbar_dialog_ids.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/messages.h"
#include "editor/ui/command_table.h"
#include "editor/ui/common_dialogs.h"

namespace corvel {
namespace {

// The position of a name is the bit it stands for: value 4 is 1 << 2 and gives the third name,
// ToolbarOfTrim. Only a single bit matches, so a combination gives an empty string unless it
// equals kNoToolButton.
const char* ParentWindowName(int value) {
    constexpr TextId kNames[] = {
        Text::ToolbarOfComposition,   Text::ToolbarOfBin,          Text::ToolbarOfVideoEffect,
        Text::ToolbarOfTrim,          Text::ItemInformation,       Text::ToolbarOfAudioEffect,
        Text::MonitorPlayback,        Text::ToolbarOfEffectResult, Text::ToolbarOfEffectSource1,
        Text::ToolbarOfEffectSource2,
    };
    for (size_t bit = 0; bit < std::size(kNames); ++bit) {
        if (value == 1 << bit) return MyLoadString(kNames[bit]);
    }
    return value == kNoToolButton ? MyLoadString(Text::NoToolButton) : "";
}

std::string CommandListText(const CommandRecord& record) {
    const TextId kind = record.textOrIcon == ButtonKind::Text   ? Text::ButtonTextOnly
                        : record.textOrIcon == ButtonKind::Icon ? Text::ButtonIconOnly
                                                                : Text::ButtonNone;
    // A record without a key gets a blank column in place of the shortcut, so that the later
    // columns still line up. StoreShown also compares this text to detect a change.
    return record.Caption() + (record.key ? ShortcutText(record) : "\t  ") + "\t" + MyLoadString(kind) +
           "\t" + ParentWindowName(record.parentWindows);
}

struct Modifier {
    int control;
    UINT flag;
};
// ShowSelected and ReadControls both walk this table, so a modifier added here is shown and stored
// alike.
constexpr Modifier kModifiers[] = {
    {IDC_TOOLBAR_ALT, FALT}, {IDC_TOOLBAR_CTRL, FCONTROL}, {IDC_TOOLBAR_SHIFT, FSHIFT}};

class ToolbarDialog : public AppDialog {
    void OnInit() override {
        SetCaptions(Text::ToolbarTitle, {{IDC_TOOLBAR_COMMANDS_GROUP, Text::ToolbarAllCommands},
                                         {IDC_TOOLBAR_KEY_GROUP, Text::ToolbarShortcutKey},
                                         {IDC_TOOLBAR_BUTTON_GROUP, Text::ToolbarButton},
                                         {IDC_TOOLBAR_ALT, Text::KeyAlt},
                                         {IDC_TOOLBAR_CTRL, Text::KeyCtrl},
                                         {IDC_TOOLBAR_SHIFT, Text::KeyShift},
                                         {IDC_TOOLBAR_NO_BUTTON, Text::ToolbarNoButton},
                                         {IDC_TOOLBAR_TEXT, Text::ToolbarText},
                                         {IDC_TOOLBAR_SAVE, Text::ToolbarSave},
                                         {IDC_TOOLBAR_LOAD, Text::ToolbarLoad}});
        constexpr int kTabStops[] = {140, 200, 260, 300};
        Send(IDC_TOOLBAR_COMMANDS, LB_SETTABSTOPS, std::size(kTabStops), reinterpret_cast<LPARAM>(kTabStops));
        FillCommandList();
        // Virtual key codes without a name are left out. The code is kept as the entry's data,
        // since its position in the list says nothing about it.
        for (UINT key = 1; key <= 0xFF; ++key) {
            const std::string name = KeyName(key, FVIRTKEY);
            if (!name.empty()) AddChoice(IDC_TOOLBAR_KEY, name, key);
        }
        // The empty entry must come last: entries up to this index are permanent, and the one
        // after it is the temporary entry of ShowKey.
        noKeyChoice_ = AddChoice(IDC_TOOLBAR_KEY, "", 0);
    }

    void OnCommand(const win::Command& command) override {
        if (command.id == IDC_TOOLBAR_COMMANDS && command.code == LBN_SELCHANGE) ShowSelected();
        if (command.id == IDC_TOOLBAR_LOAD) Load();
        if (command.id == IDC_TOOLBAR_SAVE) Export();
    }

    void OnOk() override {
        StoreShown();
        // A failed save keeps the dialog open with the edits still in the table.
        if (!Save(UserInterfacePath())) return;
        BuildCommandTable(UserInterfacePath());
        End(IDOK);
    }

    void OnCancel() override {
        if (changed_ && Ask(Text::LoseCommandChanges, MB_YESNO) != IDYES) return;
        // Edits and loaded files are already in CommandTable, so leaving without them means
        // building it again.
        BuildCommandTable(originalPath_);
        End(IDOK);
    }

    static int Ask(TextId question, UINT buttons) {
        return AskMessage(question, buttons | MB_ICONWARNING, MyLoadString(Text::ToolbarSetup));
    }

    void InsertLine(int index) const {
        const std::string line = CommandListText(CommandTable[index]);
        Send(IDC_TOOLBAR_COMMANDS, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(line.c_str()));
    }

    void FillCommandList() {
        Send(IDC_TOOLBAR_COMMANDS, LB_RESETCONTENT);
        for (int index = 0; index < std::ssize(CommandTable); ++index) InsertLine(index);
        // The controls still show a record of the former table; -1 keeps StoreShown from writing
        // it into the new one.
        shown_ = -1;
        changed_ = false;
    }

    // A shortcut that the list lacks, such as a typed character, gets the entry after the empty one.
    void ShowKey(const CommandRecord& record) {
        // Removes the temporary entry of the command shown before. If there is none, the message
        // fails without effect.
        Send(IDC_TOOLBAR_KEY, CB_DELETESTRING, noKeyChoice_ + 1);
        for (int choice = 0; choice <= noKeyChoice_; ++choice) {
            const bool same =
                Send(IDC_TOOLBAR_KEY, CB_GETITEMDATA, choice) == static_cast<LRESULT>(record.key);
            // Equal numbers are not enough: 112 is F1 as a virtual key but the letter p as a
            // character. Only key 0 matches whatever its flags are.
            if (same && (record.key == 0 || record.keyFlags & FVIRTKEY))
                return Choose(IDC_TOOLBAR_KEY, choice);
        }
        Choose(IDC_TOOLBAR_KEY, AddChoice(IDC_TOOLBAR_KEY, KeyName(record.key, record.keyFlags)));
    }

    void ShowSelected() {
        const int selected = static_cast<int>(Send(IDC_TOOLBAR_COMMANDS, LB_GETCURSEL));
        if (selected < 0) return;
        // Must run while shown_ still names the old record, or the controls would be written into
        // the newly selected one.
        StoreShown();
        shown_ = selected;
        const CommandRecord& record = CommandTable[shown_];
        ShowKey(record);
        for (const Modifier& modifier : kModifiers) Check(modifier.control, record.keyFlags & modifier.flag);
        // An icon button ticks neither of these, so ReadControls leaves its kind and place alone.
        Check(IDC_TOOLBAR_TEXT, record.textOrIcon == ButtonKind::Text);
        Check(IDC_TOOLBAR_NO_BUTTON, record.textOrIcon == ButtonKind::None);
    }

    void ReadControls(CommandRecord& record) const {
        // A choice past the empty entry is the temporary one, which stands for the key the record
        // already has, so its code and its lack of FVIRTKEY are kept.
        if (Choice(IDC_TOOLBAR_KEY) <= noKeyChoice_) {
            record.key = static_cast<UINT>(ChoiceData(IDC_TOOLBAR_KEY));
            record.keyFlags |= FVIRTKEY;
        }
        for (const Modifier& modifier : kModifiers) {
            // Only the modifier bits are replaced; FVIRTKEY stays as it is.
            record.keyFlags &= ~modifier.flag;
            if (IsChecked(modifier.control)) record.keyFlags |= modifier.flag;
        }
        // Without a key, ticked modifiers mean nothing, and the FVIRTKEY set above goes too.
        if (record.key == 0) record.keyFlags = 0;
        if (IsChecked(IDC_TOOLBAR_NO_BUTTON)) record.textOrIcon = ButtonKind::None;
        if (IsChecked(IDC_TOOLBAR_TEXT)) {
            record.textOrIcon = ButtonKind::Text;
            record.parentWindows = kCompositionToolbar;
            record.location = {};  // the toolbar places text buttons itself
        }
    }

    void StoreShown() {
        if (shown_ < 0) return;
        const std::string before = CommandListText(CommandTable[shown_]);
        ReadControls(CommandTable[shown_]);
        // An unchanged row leaves the list and changed_ untouched.
        if (CommandListText(CommandTable[shown_]) == before) return;
        changed_ = true;
        // The user may already have clicked another row, so this can differ from shown_. A list
        // box cannot change a row's text in place, so the row is deleted and inserted again at the
        // same index, and the selection is then restored. Setting it by message sends no
        // LBN_SELCHANGE, so ShowSelected does not run again.
        const LRESULT selected = Send(IDC_TOOLBAR_COMMANDS, LB_GETCURSEL);
        Send(IDC_TOOLBAR_COMMANDS, LB_DELETESTRING, shown_);
        InsertLine(shown_);
        Send(IDC_TOOLBAR_COMMANDS, LB_SETCURSEL, selected);
    }

    static FileDialog SettingsFileDialog(TextId title) {
        return {MyLoadString(title), FilterEntry("toolbar settings", "*.dat"), 1, ProgramDirectory(),
                "*.dat"};
    }

    void Load() {
        if (changed_ && Ask(Text::LoadLosesToolbarChanges, MB_OKCANCEL) != IDOK) return;
        const std::string path = SettingsFileDialog(Text::OpenToolbarTitle).Open(Hwnd());
        if (path.empty()) return;
        BuildCommandTable(path);
        // Also clears shown_ and changed_. The loaded table becomes the user's own only with OK.
        FillCommandList();
    }

    static bool Save(const std::string& path) {
        const bool saved = SaveToolbarSettings(path);
        if (!saved) ShowMessage(Text::ToolbarNotSaved, path);
        return saved;
    }

    void Export() {
        const std::string path = SettingsFileDialog(Text::SaveToolbarTitle).Save(Hwnd());
        if (path.empty()) return;
        // Comes after the file choice, so a cancelled export stores nothing.
        StoreShown();
        // The edits now exist in a file, so Cancel and Load need not warn about losing them.
        if (Save(path)) changed_ = false;
    }

    // On a first start this is the shipped file, since the user's own does not exist yet.
    const std::string originalPath_ = CommandTablePath();
    // Index of the record that the controls show, or -1 before the first selection.
    int shown_ = -1;
    int noKeyChoice_ = 0;
    // True once StoreShown has altered a record, until an export succeeds or the list is filled
    // anew.
    bool changed_ = false;
};

}  // namespace

void RunToolbarDialog(HWND owner) {
    ToolbarDialog().Run("TOOLBAR_PREF", owner);
}

}  // namespace corvel
