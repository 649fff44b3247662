/*
 * Checks how directory lists are loaded, saved, switched to another project and edited in their
 * dialog, and which project and login names are accepted. Entries of the project lists end in a
 * folder named after the project, so a switch rewrites that last part and creates the folders. The
 * lists are globals shared by the settings code and the dialogs. The fixture therefore fills them
 * anew for each test, below its own folder.
 */
#include "editor/settings/directories.h"

#include "callback/texts/settings.h"
#include "editor/base/program.h"
#include "editor/dialogs/project_dialogs_ids.h"
#include "editor/dialogs/settings_dialogs.h"
#include "editor/model/project.h"
#include "libs/win/file.h"
#include "tests/settings/settings_fixture.h"
#include "tests/support/messages.h"

namespace corvel {
namespace {

class DirectoriesTest : public SettingsTest {
protected:
    // Gives the project lists one entry each that can be created. The list member refers to the
    // global list, which is why it can be assigned through a const element. The file "Taken"
    // occupies a name that a project folder would need.
    DirectoriesTest() {
        ProjectName = "DEFAULT";
        for (const auto& each : ProjectDirectoryLists()) each.list = {Folder() + "DEFAULT\\"};
        EXPECT_TRUE(win::WriteWholeFile(Folder() + "Taken", {}));
    }

    // An entry that cannot be created, since no folder may have such a name.
    std::string Blocked() const { return Folder() + "a|b\\DEFAULT\\"; }
};

// The last folder goes whether or not a backslash follows it. A root stays as it is, and a lone
// name has no parent, so it merely gains its backslash.
TEST(ToParentDirectory, StopsAtTheRoot) {
    DirectoryList list = {"E:\\Work\\Proj\\", "E:\\Work\\Proj", "E:\\", "Work"};
    ToParentDirectories(list);
    EXPECT_EQ(list, (DirectoryList{"E:\\Work\\", "E:\\Work\\", "E:\\", "Work\\"}));
}

TEST_F(DirectoriesTest, DefaultsCanBeWrittenTo) {
    LoadDirectorySettings();
    EXPECT_EQ(EffectsDirectories, DirectoryList{ProgramDirectory() + "EFFECTS\\"});
    EXPECT_EQ(GraphicsDirectories, DirectoryList{ProgramDirectory() + "PROJECTS\\DEFAULT\\"});
    EXPECT_EQ(PercentDrivesAllowedToBeFull, 90);
    ASSERT_TRUE(SwitchProjectDirectories("DEFAULT"));
    for (const auto& each : ProjectDirectoryLists())
        EXPECT_TRUE(win::FolderExists(FirstDirectory(each.list)));
}

// Loading stops at kMaxDirectories, although the file offers 120 entries. After the list is cut to
// two, saving must also get rid of the old keys behind them, or they would come back with the next
// load.
TEST_F(DirectoriesTest, AListThatShrankLosesItsStaleEntries) {
    std::string text = "[TRANS_DIRECTORIES]\n";
    for (int i = 0; i < 120; ++i) text += "VName" + std::to_string(i) + "=T:\\" + std::to_string(i) + "\n";
    WriteSettings(text);
    LoadDirectorySettings();
    ASSERT_EQ(TransDirectories.size(), kMaxDirectories);

    TransDirectories.resize(2);
    PercentDrivesAllowedToBeFull = 75;
    SaveDirectorySettings();
    // Empties the lists in memory, so that what is compared below comes from the file.
    FreeDirectoryLists();
    LoadDirectorySettings();
    EXPECT_EQ(TransDirectories, (DirectoryList{"T:\\0\\", "T:\\1\\"}));
    EXPECT_EQ(PercentDrivesAllowedToBeFull, 75);
}

TEST_F(DirectoriesTest, SwitchingProjectsChangesAllListsOrNone) {
    ASSERT_TRUE(SwitchProjectDirectories("Film"));
    const DirectoryList film = {Folder() + "Film\\"};
    EXPECT_EQ(VideoDirectories[0], film);
    EXPECT_TRUE(win::FolderExists(film[0]));

    const test::Messages messages;
    EXPECT_FALSE(SwitchProjectDirectories(".."));
    EXPECT_EQ(messages.Count(Text::ProjectNameInvalid), 1);
    // One entry that cannot be created makes the whole switch fail. The video list must then still
    // name Film, even though its own new folder would have been possible.
    AudioDirectories[1] = {Blocked()};
    EXPECT_FALSE(SwitchProjectDirectories("Other"));
    EXPECT_EQ(messages.Count(Text::CannotCreateDirectory), 1);
    EXPECT_EQ(VideoDirectories[0], film);
    EXPECT_EQ(AudioDirectories[1], DirectoryList{Blocked()});
}

// Up does nothing for the first entry, and Down gives b, a, c, d, e with a still selected.
// Selecting index 3 adds d, so the Delete key removes both and leaves b, c, e. Cancel closes the
// dialog but does not take these edits back.
TEST_F(DirectoriesTest, TheDialogReordersAndDeletesBaseDirectories) {
    const auto entry = [this](const char* name) { return Folder() + name + "\\DEFAULT\\"; };
    VideoDirectories[0] = {entry("a"), entry("b"), entry("c"), entry("d"), entry("e")};
    RunDialog("DIRECTORIES", DirectoriesDlgProc, {[](Form form) {
                  form.Click(IDC_DIRECTORIES_UP);
                  form.Click(IDC_DIRECTORIES_DOWN);
                  form.Send(IDC_DIRECTORIES_LIST, LB_SETSEL, TRUE, 3);
                  form.Send(IDC_DIRECTORIES_LIST, WM_KEYDOWN, VK_DELETE);
                  form.Pick(IDC_DIRECTORIES_CHOOSER, 2);
                  // The second Delete and the buttons after it meet an empty list and must do
                  // nothing.
                  for (const int button : {IDC_DIRECTORIES_DELETE, IDC_DIRECTORIES_DELETE,
                                           IDC_DIRECTORIES_DOWN, IDC_DIRECTORIES_CHANGE})
                      form.Click(button);
                  form.Click(IDCANCEL);
              }});
    EXPECT_EQ(VideoDirectories[0], (DirectoryList{entry("b"), entry("c"), entry("e")}));
    EXPECT_TRUE(AudioDirectories[0].empty());
}

TEST_F(DirectoriesTest, AFailedCloseShowsTheListAndExtendsNothingTwice) {
    GraphicsDirectories.insert(GraphicsDirectories.begin(), Blocked());
    RunDialog("DIRECTORIES", DirectoriesDlgProc,
              {Press(IDOK), Dismiss(Text::CannotCreateDirectory), [](Form form) {
                   EXPECT_EQ(form.GetText(IDC_DIRECTORIES_CHOOSER), "Graphics (media)");
                   form.Click(IDC_DIRECTORIES_DELETE);
                   form.Click(IDOK);
               }});
    for (const auto& each : ProjectDirectoryLists())
        EXPECT_EQ(each.list, DirectoryList{Folder() + "DEFAULT\\"});
}

TEST_F(DirectoriesTest, NewProjectRefusesNamesThatAreNoPlainFolder) {
    const auto name = [](const char* text) { return Submit(IDC_NEW_PROJECT_NAME, text); };
    // Its project file, <name>\<name>_v000.vxx in the version directory, would pass MAX_PATH.
    const std::string tooLong(150, 'a');
    // Or would pass it only with the ".~new" that the file beside it adds: a path of 255 or 256 characters.
    const std::string justTooLong((255 - Folder().size() - 10 + 1) / 2, 'c');
    ASSERT_GE(Folder().size() + 2 * justTooLong.size() + 10, 255u);
    ASSERT_LE(Folder().size() + 2 * justTooLong.size() + 10, 256u);
    EXPECT_EQ(RunDialog("GETNEWPROJECTNAME", NewProjectNameDlgProc,
                        {name(""), Dismiss(Text::ProjectNameMissing), name("My Film"),
                         Dismiss(Text::ProjectNameInvalid), name(".."), Dismiss(Text::ProjectNameInvalid),
                         name("Taken"), Dismiss(Text::ProjectNameIsAFile), name(tooLong.c_str()),
                         Dismiss(Text::ProjectNameTooLong), name(justTooLong.c_str()),
                         Dismiss(Text::ProjectNameTooLong), name("MyFilm")}),
              IDOK);
    EXPECT_EQ(ProjectName, "MyFilm");
}

// The refused name keeps the dialog open for a second try, and the accepted one is stored in
// capitals. Cancelling later clears the name that was set before.
TEST_F(DirectoriesTest, LoginRefusesANameThatLeadsOutOfTheFolder) {
    RunDialog("LOGINNAME", LoginNameDlgProc,
              {Submit(IDC_LOGIN_NAME, "x\\..\\..\\y"), Dismiss(Text::LoginNameInvalid),
               Submit(IDC_LOGIN_NAME, "ann")});
    EXPECT_EQ(LoginName, "ANN");
    RunDialog("LOGINNAME", LoginNameDlgProc, {Press(IDCANCEL)});
    EXPECT_EQ(LoginName, "");
}

}  // namespace
}  // namespace corvel
