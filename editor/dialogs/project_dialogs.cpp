// The dialogs whose answers become parts of paths: Directories, New Project and Login.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "callback/texts/dialog_words.h"
#include "callback/texts/preference_dialogs.h"
#include "callback/texts/settings.h"
#include "editor/base/program.h"
#include "editor/dialogs/project_dialogs_ids.h"
#include "editor/dialogs/settings_dialogs.h"
#include "editor/model/project.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/devices.h"
#include "editor/settings/directories.h"
#include "editor/settings/messages.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

// Bounds what can be typed; OnOk then applies LongestProjectName(), which may be shorter, since
// the folders in use also take up room.
constexpr int kMaxProjectName = 255;
constexpr int kMaxLoginName = 254;

// What matters is that its address is not null: this gives the version files page a device, so its
// list is tested when left, as those of the video and audio pages are.
const std::string kAnyDevice;

// Each row ties a page to the global list it edits. The row number is also the entry number in the
// chooser and the index into copies_, so one order serves all three.
const struct ListPage {
    TextId name;
    DirectoryList& list;
    const std::string* device = nullptr;  // browses, and tests the list when it is left
} kPages[] = {
    {Text::VideoFinalsList, VideoDirectories[kFinalFiles], &VideoPlayerID[kFinalFiles]},
    {Text::VideoThumbnailsList, VideoDirectories[kThumbnailFiles], &VideoPlayerID[kThumbnailFiles]},
    {Text::AudioFinalsList, AudioDirectories[kFinalFiles], &AudioPlayerID[kFinalFiles]},
    {Text::AudioThumbnailsList, AudioDirectories[kThumbnailFiles], &AudioPlayerID[kThumbnailFiles]},
    {Text::VersionFilesList, VersionDirectories, &kAnyDevice},
    {Text::ImportedMediaList, ImportMediaDirectories},
    {Text::TransitionsList, TransDirectories},
    {Text::EffectsList, EffectsDirectories},
    {Text::GraphicsList, GraphicsDirectories},
};

// Compares addresses, not contents, so it takes the global list itself and never a copy. A list
// without a row gives 9, one past the last page, and callers index with the result unchecked:
// every list in ProjectDirectoryLists() needs a row in kPages.
int PageOf(const DirectoryList& list) {
    return static_cast<int>(
        std::ranges::find(kPages, &list, [](const ListPage& page) { return &page.list; }) - kPages);
}

// Edits copies of the lists, cut back to their base directories; Close stores them all or none.
class DirectoriesDialog final : public AppDialog {
    void OnInit() override {
        SetCaptions(Text::DirectoriesTitle, {{IDC_DIRECTORIES_CHOOSER_LABEL, Text::ShowWhichDirectories},
                                             {IDC_DIRECTORIES_ADD, Text::AddDirectory},
                                             {IDC_DIRECTORIES_CHANGE, Text::ChangeDirectory},
                                             {IDC_DIRECTORIES_DELETE, Text::DeleteDirectory},
                                             {IDC_DIRECTORIES_UP, Text::DirectoryUp},
                                             {IDC_DIRECTORIES_DOWN, Text::DirectoryDown},
                                             {IDC_DIRECTORIES_PERCENT_LABEL, Text::PercentAllowedToFill},
                                             {IDOK, Text::Close}});
        for (const ListPage& page : kPages) {
            AddChoice(IDC_DIRECTORIES_CHOOSER, MyLoadString(page.name));
            copies_.push_back(page.list);
        }
        // Cuts only the copies, after all pages have been copied, so the lists in use keep their
        // full paths while the user edits.
        for (const auto& each : ProjectDirectoryLists()) ToParentDirectories(copies_[PageOf(each.list)]);
        Send(IDC_DIRECTORIES_PERCENT_SPIN, UDM_SETRANGE32, 0, 100);
        SetInt(IDC_DIRECTORIES_PERCENT, PercentDrivesAllowedToBeFull);
        ShowPage(0);
    }

    // Lets the Delete key work in the list box. For WM_VKEYTOITEM the return value is the answer
    // to the list box: -1 asks for its usual handling of the key, -2 says that nothing is left to
    // do.
    INT_PTR OnMessage(const win::Message& message) override {
        if (message.id != WM_VKEYTOITEM) return AppDialog::OnMessage(message);
        constexpr INT_PTR kListBoxHandlesIt = -1, kHandled = -2;
        if (LOWORD(message.wParam) != VK_DELETE) return kListBoxHandlesIt;
        DeleteSelected();
        return kHandled;
    }

    void OnCommand(const win::Command& command) override {
        switch (command.id) {
            case IDC_DIRECTORIES_ADD: return Add();
            case IDC_DIRECTORIES_DELETE: return DeleteSelected();
            case IDC_DIRECTORIES_CHANGE: return ChangeFocused();
            case IDC_DIRECTORIES_UP: return MoveFocused(-1);
            case IDC_DIRECTORIES_DOWN: return MoveFocused(1);
            case IDC_DIRECTORIES_LIST:
                if (command.code == LBN_DBLCLK) ChangeFocused();
                return;
            case IDC_DIRECTORIES_CHOOSER:
                if (command.code == CBN_SELCHANGE) LeavePage();
                return;
        }
    }

    DirectoryList& Shown() { return copies_[page_]; }
    // LB_GETSEL gives a negative result for an entry that does not exist, so testing for more than
    // 0 makes an empty list count as unselected.
    bool IsSelected(int entry) const { return Send(IDC_DIRECTORIES_LIST, LB_GETSEL, entry) > 0; }

    // -1 unless the entry with the focus is also selected.
    int Focused() const {
        const auto entry = static_cast<int>(Send(IDC_DIRECTORIES_LIST, LB_GETCARETINDEX));
        return IsSelected(entry) ? entry : -1;
    }

    // Entry numbers in the list box are used as indexes into Shown(), so the box must keep the
    // order in which entries are added. The entry to select must not be -1, which LB_SETSEL takes
    // as all entries; on an empty list the selection simply fails.
    void FillDirectoryListBox(int selected) {
        Send(IDC_DIRECTORIES_LIST, LB_RESETCONTENT);
        for (const std::string& entry : Shown()) {
            Send(IDC_DIRECTORIES_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        }
        Send(IDC_DIRECTORIES_LIST, LB_SETSEL, TRUE, selected);
        Send(IDC_DIRECTORIES_LIST, LB_SETCARETINDEX, selected);
    }

    // Setting the chooser from code raises no CBN_SELCHANGE, so this does not lead back into
    // LeavePage.
    void ShowPage(int page) {
        page_ = page;
        Choose(IDC_DIRECTORIES_CHOOSER, page);
        FillDirectoryListBox(0);
    }

    // The chooser already shows the wanted page while page_ is still the one being left. If that
    // page's list fails its test, showing page_ again turns the chooser back.
    void LeavePage() {
        const int wanted = Choice(IDC_DIRECTORIES_CHOOSER);
        const std::string* device = kPages[page_].device;
        const bool usable = !device || CreateListedDirectories(*device, Shown(), ProjectName, true);
        ShowPage(usable && wanted >= 0 ? wanted : page_);
    }

    // Empty when the user chooses none.
    std::string Browse(const std::string& start) const {
        // One buffer serves both ways: it carries the starting folder in and the chosen folder
        // out.
        char folder[kMaxPathLength + 1];
        media::CopyText(folder, start);
        GetTempFileDirectoryStruct request;
        request.Owner = Hwnd();
        request.Directory = folder;
        const std::string* device = kPages[page_].device;
        if (!EXAVFILE_GetTempFileDirectory(device ? device->c_str() : "", "", &request)) return {};
        return media::WithBackslash(media::FieldText(folder));
    }

    void Add() {
        // Tested before browsing, so that the user does not pick a folder that cannot be added.
        if (Shown().size() >= kMaxDirectories) return ShowMessage(Text::TooManyDirectories);
        const std::string folder = Browse({});
        const auto isFolder = [&](const std::string& entry) { return media::EqualNoCase(entry, folder); };
        // A folder already in the list, in whatever letter case, is dropped without a message,
        // just like a cancelled choice.
        if (folder.empty() || std::ranges::any_of(Shown(), isFolder)) return;
        Shown().push_back(folder);
        FillDirectoryListBox(0);
    }

    void DeleteSelected() {
        // Goes from the end because erasing shifts the later entries: with 1 and 3 selected, 3
        // goes first and 1 keeps its number. The list box is refilled only afterwards, so its
        // numbers match Shown() for the entries still to be tested.
        for (int entry = static_cast<int>(Shown().size()) - 1; entry >= 0; --entry) {
            if (IsSelected(entry)) Shown().erase(Shown().begin() + entry);
        }
        FillDirectoryListBox(0);
    }

    void ChangeFocused() {
        const int entry = Focused();
        if (entry < 0) return;
        if (const std::string folder = Browse(Shown()[entry]); !folder.empty()) Shown()[entry] = folder;
        FillDirectoryListBox(entry);
    }

    void MoveFocused(int step) {
        const int from = Focused(), to = from + step;
        // The test on from is needed by itself: with nothing focused from is -1, and a step down
        // would make to 0, which looks valid.
        if (from < 0 || to < 0 || to >= std::ssize(Shown())) return;
        std::swap(Shown()[from], Shown()[to]);
        FillDirectoryListBox(to);
    }

    // Kept apart because OnOk holds the dialog open for a folder that was not made, but not for a
    // name that is too long.
    enum class Stored { kYes, kFolderNotMade, kNameTooLong };

    // Makes the project's folders in the edited lists and stores them; otherwise says why not and shows the
    // failing list.
    Stored Store() {
        // Works on a second copy, so a failure leaves copies_ as the user edited it. The entries
        // in edited refer to elements of this vector, and pageOf finds a page from an element's
        // address, so it must not grow or shrink.
        std::vector<DirectoryList> finished = copies_;
        const auto pageOf = [&](const DirectoryList* list) {
            return static_cast<int>(list - finished.data());
        };
        std::vector<ProjectDirectoryList> edited;
        for (const auto& [list, deviceId, holdsVersions] : ProjectDirectoryLists())
            edited.push_back({finished[PageOf(list)], deviceId, holdsVersions});
        // Told before any folder is made, on the page of the folder that leaves the least room.
        if (const ProjectNameRoom room = RoomForProjectName(edited, true);
            ProjectName.size() > room.longest) {
            ShowProjectNameTooLong(room);
            ShowPage(pageOf(room.list));
            return Stored::kNameTooLong;
        }
        for (const auto& [list, deviceId, holdsVersions] : edited) {
            if (!CreateListedDirectories(deviceId, list, ProjectName, false)) {
                ShowPage(pageOf(&list));
                return Stored::kFolderNotMade;
            }
        }
        // Reached only when every folder has been made, which is what makes the storing all or
        // none. PageOf has to look up the global list here; its number then picks the edited one.
        for (const ListPage& page : kPages) page.list = std::move(finished[PageOf(page.list)]);
        PercentDrivesAllowedToBeFull = GetInt(IDC_DIRECTORIES_PERCENT).value_or(0);
        return Stored::kYes;
    }

    // A folder that cannot be made keeps the dialog open on its list, for the user to change it. A project
    // name too long for the folders is told, and the dialog ends with the folders in use as they were, as
    // the message says: no choice of folders may be short enough for it.
    void OnOk() override {
        if (Store() != Stored::kFolderNotMade) End(IDOK);
    }

    // Escape and the caption's button store what Close stores, and when that fails leave the lists as
    // they were: a user whose folders cannot be made is never held in the dialog.
    void OnCancel() override {
        Store();
        End(IDOK);
    }

    std::vector<DirectoryList> copies_;  // by page
    int page_ = 0;
};

class NewProjectDialog final : public AppDialog {
    void OnInit() override {
        SetCaptions(Text::NewProjectTitle, {{IDC_NEW_PROJECT_LABEL, Text::NewProjectName}});
        Send(IDC_NEW_PROJECT_NAME, EM_LIMITTEXT, kMaxProjectName);
    }

    void OnOk() override {
        const std::string name = GetText(IDC_NEW_PROJECT_NAME);
        if (name.empty()) return ShowMessage(Text::ProjectNameMissing);
        // Spaces and semicolons are refused here on top of what IsValidProjectName() rejects.
        if (!IsValidProjectName(name) || name.find_first_of(" ;") != std::string::npos) {
            return ShowMessage(Text::ProjectNameInvalid);
        }
        if (const size_t longest = LongestProjectName(); name.size() > longest)
            return ShowMessage(Text::ProjectNameTooLong, std::to_string(longest));
        if (ProjectExistsInDirectories(name)) return ShowMessage(Text::ProjectNameIsAFile, name);
        // Set only after every test has passed; a failed test shows its message and returns with
        // the dialog open and the old name in place.
        ProjectName = name;
        End(IDOK);
    }

    void OnCancel() override { End(IDCANCEL); }
};

class LoginDialog final : public AppDialog {
    void OnInit() override {
        SetCaptions(Text::LoginTitle, {{IDC_LOGIN_LABEL, Text::UserName}});
        Send(IDC_LOGIN_NAME, EM_LIMITTEXT, kMaxLoginName);
        SetText(IDC_LOGIN_NAME, LoginName);
    }

    void OnOk() override {
        // EM_LIMITTEXT limits typing but not text set by the program, so the length is cut again
        // here.
        const std::string name = GetText(IDC_LOGIN_NAME).substr(0, kMaxLoginName);
        // An empty name is accepted and leaves the user without a login name; only a name with
        // text must be a plain file name.
        if (!name.empty() && !media::IsPlainFileName(name)) return ShowMessage(Text::LoginNameInvalid);
        LoginName = name;
        End(IDOK);
    }

    // Cancel does not keep the earlier name but clears it, with the same result as switching the
    // login question off in MiscDialog.
    void OnCancel() override {
        LoginName.clear();
        End(0);
    }
};

}  // namespace

const DLGPROC DirectoriesDlgProc = AppDialog::ProcedureOf<DirectoriesDialog>;
const DLGPROC NewProjectNameDlgProc = AppDialog::ProcedureOf<NewProjectDialog>;
const DLGPROC LoginNameDlgProc = AppDialog::ProcedureOf<LoginDialog>;

}  // namespace corvel
