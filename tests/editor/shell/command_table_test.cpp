/*
 * Each test builds the command table from a settings file, or from none, and then checks what the
 * build produced: the records in CommandTable, the texts and states in MainMenu, and the
 * accelerator table. These are globals, so the fixture gives MainMenu a newly loaded menu for each
 * test before anything is built. Two tests drive the toolbar dialog by script, and the last ones
 * compare commands, menu, keys, handlers and the help page with one another.
 */
#include "editor/ui/command_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "callback/include/texts.h"
#include "callback/texts/commands.h"
#include "editor/base/program.h"
#include "editor/model/quality.h"
#include "editor/resources/toolbar_dialog_ids.h"
#include "editor/shell/command_dispatch.h"
#include "editor/shell/toolbar_dialog.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/edit_modes.h"
#include "libs/media/scope_exit.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"

namespace corvel {
namespace {

// The flags of an unmodified virtual key. CommandOfKey compares flags exactly, so tests add
// FCONTROL, FSHIFT or FALT to this value instead of passing the modifier alone.
constexpr BYTE kKey = FVIRTKEY | FNOINVERT;

// MainMenu only borrows the handle that menu_ holds. Members are initialised before the
// constructor body, so the handle is ready there, and the destructor clears the global before
// menu_ itself is destroyed.
class CommandTableTest : public testing::Test {
protected:
    CommandTableTest() { MainMenu = menu_.Get(); }
    ~CommandTableTest() override {
        MainMenu = nullptr;
        // The dialog test that presses OK leaves its settings at this path, and a file left behind
        // would be there for the next test. Where there is no such file the call just fails, which
        // doesn't matter.
        DeleteFileA(UserInterfacePath().c_str());
    }

    void BuildFrom(const std::string& text) {
        test::WriteBytes(path_, media::AsBytes(text));
        BuildCommandTable(path_);
    }

    // The id has to be in the table, because the search result is dereferenced directly.
    static CommandRecord& Record(UINT id) { return *std::ranges::find(CommandTable, id, &CommandRecord::id); }

    // Returns the raw text, with its ampersands and the tab before the shortcut. The buffer starts
    // empty, so an id that the menu lacks gives an empty string, which the scan over all ids
    // relies on.
    static std::string MenuText(UINT id) {
        char text[300] = "";
        GetMenuStringA(MainMenu, id, text, sizeof text, MF_BYCOMMAND);
        return text;
    }

    // The first call has no buffer and returns the number of entries, and the second copies them.
    static std::vector<ACCEL> Accelerators() {
        std::vector<ACCEL> entries(CopyAcceleratorTableA(AcceleratorTable(), nullptr, 0));
        CopyAcceleratorTableA(AcceleratorTable(), entries.data(), entries.size());
        return entries;
    }

    // Flags must match in full: 'C' with kKey | FCONTROL finds Ctrl+C, but not an entry that also
    // has FSHIFT. The result is 0 when no entry has the key.
    static UINT CommandOfKey(WORD key, BYTE flags) {
        for (const ACCEL& entry : Accelerators()) {
            if (entry.key == key && entry.fVirt == flags) return entry.cmd;
        }
        return 0;
    }

    // The row number is the record's position in CommandTable, so the list has to show the
    // commands in table order. LB_SETCURSEL sends no notification, so LBN_SELCHANGE is sent by
    // hand to make the dialog react as it would to a click.
    static void Select(const win::Controls& dialog, UINT id) {
        dialog.Send(IDC_TOOLBAR_COMMANDS, LB_SETCURSEL, &Record(id) - CommandTable.data());
        SendMessageA(dialog.Hwnd(), WM_COMMAND, MAKEWPARAM(IDC_TOOLBAR_COMMANDS, LBN_SELCHANGE), 0);
    }

    const win::Menu menu_{LoadMenuA(AppInstance, "ENGLISH")};
    const std::string path_ = test::Scratch("toolbar.dat");
    const std::string shipped_ = test::InSourceTree("editor\\resources\\shipped\\InterfaceSettings.dat");
};

TEST_F(CommandTableTest, WithoutAFileEveryCommandHasItsMenuNameAndBuiltInKey) {
    BuildCommandTable(path_);
    // Both totals are exact and change with the set of commands or built-in keys. With 109
    // accelerators for 176 commands, at least 67 commands have no key.
    EXPECT_EQ(CommandTable.size(), 176u);
    EXPECT_EQ(Accelerators().size(), 109u);
    EXPECT_TRUE(std::ranges::is_sorted(CommandTable, {}, &CommandRecord::name));
    EXPECT_EQ(Record(IDM_SEPARATE_AUDIO_VIDEO).name, "Separate Audio & Video");

    // The part after the tab can also be a gesture, such as Shift+Drag, which is no accelerator.
    const std::pair<UINT, const char*> items[] = {
        {IDM_SAVE_PROJECT, "&Save\tCtrl+S"},
        {IDM_CUT_AND_COLLAPSE, "Cut a&nd Collapse\tCtrl+Shift+X"},
        {IDM_PLAY_SELECTION, "Current &Selection\tAlt+Spacebar"},
        {IDM_BACKWARD_8X, "Backward 8x\tAlt+F12"},
        {IDM_ADD_ROW, "Add Ro&w\tAlt++"},
        {IDM_SEPARATE_AUDIO_VIDEO, "&Separate Audio && Video"},
        {IDM_DUPLICATE, "Duplicat&e\tShift+Drag"},
        {IDM_ZOOM_1_SECOND, "&1 Seconds\tCtrl+5"},
        {IDM_UNDO_LEVEL_FIRST + 1, "&1"},
    };
    for (const auto& [id, text] : items) EXPECT_EQ(MenuText(id), text);
    // Out of their submenus the levels are named for what they set.
    EXPECT_EQ(Record(IDM_UNDO_LEVEL_FIRST).name, "Level of undos: No Undo");
    EXPECT_EQ(Record(IDM_UNDO_LEVEL_LAST).name, "Level of undos: 10");
    EXPECT_EQ(Record(IDM_ZOOM_1_SECOND).name, "Zoom: 1 Second");
    EXPECT_EQ(Record(IDM_ZOOM_HALF_SECOND).name, "Zoom: 1/2 Second");
}

TEST_F(CommandTableTest, AFileMovesRemovesAndAddsShortcuts) {
    // Each value is a key code and its flags. 75 is 'K' and 11 is FCONTROL 8 + FNOINVERT 2 +
    // FVIRTKEY 1, hence Ctrl+K. Render All has only 12, FCONTROL 8 + FSHIFT 4, and the build still
    // has to give it the two flags of kKey. A pair of zeros takes the shortcut away.
    BuildFrom("[CommandQuickKey]\nCopy=75 11\nPlay=0 0\nRender All=82 12\nDuplicate=68 11\n");
    EXPECT_EQ(MenuText(IDM_DUPLICATE), "Duplicat&e\tCtrl+D") << "a key takes the place of the gesture";
    EXPECT_EQ(CommandOfKey('K', kKey | FCONTROL), UINT{IDM_COPY});
    EXPECT_EQ(CommandOfKey('C', kKey | FCONTROL), 0u);
    EXPECT_EQ(CommandOfKey(VK_INSERT, kKey | FCONTROL), UINT{IDM_COPY}) << "its second key stays";
    EXPECT_EQ(CommandOfKey(VK_SPACE, kKey), 0u);
    EXPECT_EQ(MenuText(IDM_PLAY), "&Play");
    EXPECT_EQ(CommandOfKey('R', kKey | FCONTROL | FSHIFT), UINT{IDM_RENDER_ALL});

    BuildFrom("");
    EXPECT_EQ(CommandOfKey(VK_SPACE, kKey), UINT{IDM_PLAY}) << "nothing of the last file is left";
}

TEST_F(CommandTableTest, EveryCommandGetsItsOwnSettingsBack) {
    // The table is saved with ripple mode on and read back with it off, so settings must not be
    // stored under anything that changes with the mode.
    const media::ScopedValue savedInRippleMode(RippleMode, true);
    BuildCommandTable(path_);
    // More shortcuts than the table has commands, since some accelerators belong to none of them.
    for (CommandRecord& record : CommandTable) {
        // The result lies between 1 and 250: id 500 gives 1 and id 749 gives 250. It can't be 0,
        // which would mean no shortcut. The icon offset is the id itself, so settings that reach
        // the wrong command show up.
        record.key = 1 + record.id % 250;
        record.keyFlags = kKey;
        record.iconFileOffset = record.id;
        record.location = {1, 2, 30, 40};
    }
    ASSERT_TRUE(SaveToolbarSettings(path_));
    RippleMode = false;
    BuildCommandTable(path_);

    EXPECT_GT(Accelerators().size(), CommandTable.size());
    for (const CommandRecord& record : CommandTable) {
        EXPECT_EQ(record.iconFileOffset, static_cast<int>(record.id)) << record.name;
        EXPECT_EQ(record.key, 1 + record.id % 250) << record.name;
    }
    // The file has top and left before bottom and right, so the rectangle {1, 2, 30, 40} is
    // written as 2 1 40 30.
    EXPECT_STREQ(OpenIni(path_.c_str())->GetString("CommandLocation", "Play"), "2 1 40 30");
}

TEST_F(CommandTableTest, ARebuildKeepsItemStateAndNames) {
    // The states are set before the first build and have to survive two. The second build starts
    // from a menu that already shows the new text, yet the record must keep the original name.
    EnableCommand(IDM_PASTE, false);
    CheckCommand(IDM_LOOP_PLAYBACK, true);
    BuildFrom("[CommandNewText]\nPaste=Drop it\n");
    BuildCommandTable(path_);
    EXPECT_EQ(MenuText(IDM_PASTE), "Drop it\tCtrl+D");
    EXPECT_EQ(Record(IDM_PASTE).name, "Paste");
    EXPECT_TRUE(GetMenuState(MainMenu, IDM_PASTE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(IsCommandChecked(IDM_LOOP_PLAYBACK));
}

TEST_F(CommandTableTest, GarbledValuesTakeTheirDefaults) {
    // The values fail in different ways: one is no number, one is too large for a key code, and
    // the location has a huge bottom and a negative right edge. The location comes out as 16 by 16
    // at the origin.
    BuildFrom("[CommandQuickKey]\nPlay=soon\nCopy=99999999 3\n[CommandLocation]\nPlay=0 0 2000000000 -5\n");
    EXPECT_EQ(CommandOfKey(VK_SPACE, kKey), UINT{IDM_PLAY});
    EXPECT_EQ(CommandOfKey('C', kKey | FCONTROL), UINT{IDM_COPY});
    const RECT expected{0, 0, 16, 16};
    EXPECT_TRUE(EqualRect(&Record(IDM_PLAY).location, &expected));
}

TEST_F(CommandTableTest, TheDialogStoresAKeyAndLeavesTypedCharactersAlone) {
    BuildCommandTable(shipped_);
    // The script is set up first, because RunToolbarDialog returns only once the dialog has
    // closed.
    test::WhenDialogOpens([](const win::Controls& dialog) {
        Select(dialog, IDM_RENDER_ALL);
        // Selecting by message sends the dialog no CBN_SELCHANGE, so the key has to be picked up
        // from the box itself. The start index -1 searches from the top.
        dialog.Send(IDC_TOOLBAR_KEY, CB_SELECTSTRING, -1, reinterpret_cast<LPARAM>("F5"));
        dialog.Check(IDC_TOOLBAR_ALT, true);
        Select(dialog, IDM_ZOOM_OUT);  // "-" has the code of the Insert key
        test::Press(dialog, IDOK);
    });
    RunToolbarDialog(nullptr);
    EXPECT_EQ(CommandTablePath(), UserInterfacePath());
    EXPECT_EQ(CommandOfKey(VK_F5, kKey | FALT), UINT{IDM_RENDER_ALL});
    // Both '-' and VK_INSERT are 45, and only FVIRTKEY tells them apart. The entry must still lack
    // that flag after the dialog has shown and stored it.
    EXPECT_EQ(CommandOfKey('-', FNOINVERT), UINT{IDM_ZOOM_OUT});
}

TEST_F(CommandTableTest, CancelOnAFirstRunKeepsTheShippedToolbar) {
    BuildCommandTable(shipped_);
    // Answers Yes to the question about losing the changes, which has to come exactly once. Play's
    // button must then be as shipped.
    const test::Messages messages(IDYES);
    test::WhenDialogOpens([](const win::Controls& dialog) {
        Select(dialog, IDM_PLAY);
        dialog.Check(IDC_TOOLBAR_NO_BUTTON, true);
        Select(dialog, IDM_COPY);
        test::Press(dialog, IDCANCEL);
    });
    RunToolbarDialog(nullptr);
    EXPECT_EQ(messages.Count(Text::LoseCommandChanges), 1);
    EXPECT_EQ(Record(IDM_PLAY).parentWindows, kCompositionToolbar);
    EXPECT_EQ(Record(IDM_PLAY).textOrIcon, ButtonKind::Icon);
}

// The shipped menu has neither, but a user's layout may.
TEST_F(CommandTableTest, TheQualityInUseIsTicked) {
    for (const UINT id : {IDM_USE_THUMBNAIL_FILES, IDM_USE_FINAL_FILES})
        AppendMenuA(MainMenu, MF_STRING, id, "q");
    // Each pass must tick one item and clear the other, so the second pass also shows that the
    // first tick goes away.
    for (const int quality : {kFinalFiles, kThumbnailFiles}) {
        CurrentQuality = quality;
        RunCommand(quality == kFinalFiles ? IDM_USE_FINAL_FILES : IDM_USE_THUMBNAIL_FILES, 0);
        EXPECT_EQ(IsCommandChecked(IDM_USE_FINAL_FILES), quality == kFinalFiles);
        EXPECT_EQ(IsCommandChecked(IDM_USE_THUMBNAIL_FILES), quality == kThumbnailFiles);
    }
    // The fixture doesn't reset this global.
    CurrentQuality = kFinalFiles;
}

// The toolbar preferences list every command by its name, and a user who reads it there finds the command
// without them too: on a menu, under a key or as a shipped button. The undo list is the Edit menu's first
// submenu, which its button opens elsewhere.
TEST_F(CommandTableTest, EveryCommandHasItsOwnNameAndAWayToGiveIt) {
    BuildCommandTable(shipped_);
    const std::vector<ACCEL> keys = Accelerators();
    const HMENU undoList = GetSubMenu(GetSubMenu(MainMenu, 1), 0);
    for (const CommandRecord& record : CommandTable) {
        const std::string name = GetCommandName(record.id);
        EXPECT_NE(name, MyLoadString(Text::UnknownCommand)) << "command " << record.id;
        EXPECT_FALSE(name.empty()) << "command " << record.id;

        // These two are areas of the toolbar and not actions, so they need no handler, but they
        // still need a name and a way to reach them.
        const bool place = record.id == IDM_SHUTTLE_BAR || record.id == IDM_POSITION_DISPLAY;
        EXPECT_TRUE(place || FindCommand(record.id)) << name << " (" << record.id << ") does nothing";
        // GetMenuState returns -1 for an id that the menu lacks.
        const bool onMenu = GetMenuState(MainMenu, record.id, MF_BYCOMMAND) != UINT(-1) ||
                            (record.id == IDM_UNDO_LIST && undoList);
        const bool hasKey =
            std::ranges::count(keys, record.id, [](const ACCEL& key) { return UINT{key.cmd}; });
        const bool shippedButton =
            record.parentWindows == kCompositionToolbar && record.textOrIcon != ButtonKind::None;
        EXPECT_TRUE(onMenu || hasKey || shippedButton) << name << " (" << record.id << ") cannot be given";
    }
}

TEST_F(CommandTableTest, NoMenuItemIsWithoutAHandler) {
    int items = 0;
    // Command ids in WM_COMMAND have 16 bits, so this covers the whole range. The counter is wider
    // than that, since a WORD would wrap to 0 and the loop would not end.
    for (UINT id = 1; id <= 0xFFFF; ++id) {
        if (MenuText(id).empty()) continue;
        MENUITEMINFOA item{.cbSize = sizeof item, .fMask = MIIM_SUBMENU};
        // An item that opens a submenu runs no command of its own.
        if (GetMenuItemInfoA(MainMenu, id, FALSE, &item) && item.hSubMenu) continue;
        EXPECT_TRUE(FindCommand(id)) << MenuText(id);
        ++items;
    }
    // Without a minimum the test would pass on a menu that failed to load.
    EXPECT_GT(items, 150);
}

// Help > Documentation lists every key as a row of the keys page: the shortcut as the menus show it, then the
// command's name in the menu, without its dots. A command that the menu lacks goes by its name in the toolbar
// preferences, and one without a name there is described freely.
TEST_F(CommandTableTest, TheManualListsEveryKeyAndNoOther) {
    BuildCommandTable(path_);
    // A second copy of the menu, because building the table rewrites the texts in MainMenu.
    const win::Menu original(LoadMenuA(AppInstance, "ENGLISH"));
    // Cuts the text at the tab, then drops the mnemonic mark and trailing dots and spaces: "Add
    // Ro&w\tAlt++" becomes "Add Row".
    const auto nameOf = [&](UINT id) {
        char text[256] = "";
        GetMenuStringA(original.Get(), id, text, sizeof text, MF_BYCOMMAND);
        std::string name = std::string(text).substr(0, std::string(text).find('\t'));
        if (const size_t mnemonic = name.find('&'); mnemonic != std::string::npos) name.erase(mnemonic, 1);
        while (name.ends_with('.') || name.ends_with(' ')) name.pop_back();
        return name.empty() ? GetCommandName(id) : name;
    };
    std::multiset<std::string> keys;
    std::set<std::string> unnamed;
    for (const ACCEL& entry : Accelerators()) {
        const std::string key = ShortcutText({.key = entry.key, .keyFlags = entry.fVirt}).substr(1);
        std::string name = nameOf(entry.cmd);
        if (name == MyLoadString(Text::UnknownCommand)) {
            // Both sides get the same placeholder for such a key, so the page must list it but may
            // word it freely.
            unnamed.insert(key);
            name = "...";
        }
        keys.insert(key + "  " + name);
    }

    // The ampersand comes last, so that "&amp;lt;" ends as "&lt;" and not as "<".
    const auto unescaped = [](std::string text) {
        for (const auto& [entity, character] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
            for (size_t at; (at = text.find(entity)) != std::string::npos;)
                text.replace(at, strlen(entity), character);
        }
        return text;
    };
    const media::Bytes page = test::ReadBytes(test::InSourceTree("docs\\help\\keys.htm"));
    const std::string html(page.begin(), page.end());
    // The dot doesn't match a line break, so a row counts only if it stands on one line with plain
    // cell tags.
    const std::regex row("<tr><td>(.*?)</td><td>(.*?)</td></tr>");
    std::multiset<std::string> listed;
    for (auto match = std::sregex_iterator(html.begin(), html.end(), row); match != std::sregex_iterator();
         ++match) {
        const std::string key = unescaped((*match)[1]);
        listed.insert(key + "  " + (unnamed.contains(key) ? "..." : unescaped((*match)[2])));
    }

    // set_difference needs sorted input, which multisets give. It also counts repeats: a row
    // listed twice for one key leaves one copy in unknown.
    std::vector<std::string> unlisted, unknown;
    std::ranges::set_difference(keys, listed, std::back_inserter(unlisted));
    std::ranges::set_difference(listed, keys, std::back_inserter(unknown));
    const auto lines = [](const std::vector<std::string>& rows) {
        std::string text;
        for (const std::string& line : rows) text += "\n  " + line;
        return text;
    };
    EXPECT_TRUE(unlisted.empty()) << "keys that the manual leaves out:" << lines(unlisted);
    EXPECT_TRUE(unknown.empty()) << "rows of the manual that no key gives:" << lines(unknown);
}

}  // namespace
}  // namespace corvel
