/*
 * Answers modal dialogs from within their own thread: a timer ticks inside the dialog's message
 * loop, and a tick hands the newest open dialog to the next scripted step. The script, its
 * position and the message count live in a Conversation on the stack of Converse. The timer
 * procedure and the Dismiss steps reach it through `current`, so they work only while Converse
 * runs.
 */
#include "tests/settings/settings_fixture.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "callback/include/controls.h"
#include "callback/include/ini.h"
#include "editor/base/program.h"
#include "editor/settings/devices.h"
#include "editor/settings/preferences.h"
#include "libs/media/scope_exit.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"

namespace corvel {
namespace {

struct Conversation {
    std::vector<Step> steps;
    size_t next = 0;
    test::Messages messages{};
    size_t dismissed = 0;
    std::vector<HWND> dialogs{};  // oldest first
};
Conversation* current = nullptr;

// Windows already listed are skipped, so the list keeps the order of discovery, whatever order the
// enumeration has.
BOOL CALLBACK NoteDialog(HWND window, LPARAM) {
    if (win::IsDialog(window) && std::ranges::count(current->dialogs, window) == 0) {
        current->dialogs.push_back(window);
    }
    return TRUE;
}

void CALLBACK TakeNextStep(HWND, UINT, UINT_PTR, DWORD) {
    // Closed dialogs leave first, so that the back of the list is a live window.
    std::erase_if(current->dialogs, [](HWND dialog) { return !IsWindow(dialog); });
    EnumThreadWindows(GetCurrentThreadId(), NoteDialog, 0);
    // A dialog that is not visible yet uses up no step; a later tick tries again.
    if (current->dialogs.empty() || !IsWindowVisible(current->dialogs.back())) return;
    HWND front = current->dialogs.back();
    // The position moves on before the step runs: a step that opens a nested dialog is still
    // running when the next tick arrives, and that tick must take the following step.
    if (current->next < current->steps.size()) return current->steps[current->next++](Form(front));
    ADD_FAILURE() << '"' << win::WindowText(front) << "\" is still open";
    // Ends the dialog so that its modal call returns and the test can go on; of nested dialogs,
    // the newest ends first.
    EndDialog(front, -1);
}

}  // namespace

void Form::Click(int id) const {
    if (!Item(id)) return test::Press(*this, id);
    ASSERT_TRUE(IsWindowEnabled(Item(id))) << GetText(id);
    Send(id, BM_CLICK);
}

void Form::Pick(int list, int position) const {
    Choose(list, position);
    // A combo box does not send this notification for a selection set by CB_SETCURSEL, so it is
    // sent by hand.
    SendMessageA(Hwnd(), WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE), reinterpret_cast<LPARAM>(Item(list)));
}

Step Press(int id) {
    return [id](Form form) { form.Click(id); };
}

Step Submit(int field, std::string text) {
    return [=](Form form) {
        form.SetText(field, text);
        form.Click(IDOK);
    };
}

Step Dismiss(TextId message) {
    return [message](Form) {
        const std::vector<std::string> shown = current->messages.Texts();
        // The second Dismiss, for example, needs exactly two messages so far, so a message that no
        // step dismissed shows here.
        ASSERT_EQ(shown.size(), ++current->dismissed) << MyLoadString(message);
        EXPECT_TRUE(shown.back().starts_with(MyLoadString(message))) << shown.back();
    };
}

void Converse(const std::function<void()>& open, std::vector<Step> steps) {
    Conversation conversation{std::move(steps)};
    const media::ScopedValue scope(current, &conversation);
    const UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, TakeNextStep);
    open();
    // Must come before the return: a later tick would find no conversation behind `current`.
    KillTimer(nullptr, timer);
    EXPECT_EQ(conversation.next, conversation.steps.size());
    // Catches messages that came after the last Dismiss.
    EXPECT_EQ(conversation.messages.Texts().size(), conversation.dismissed);
}

int RunDialog(const char* templateName, DLGPROC procedure, std::vector<Step> steps, LPARAM parameter) {
    int result = 0;
    Converse([&] { result = AppDialogBoxParam(AppInstance, templateName, nullptr, procedure, parameter); },
             std::move(steps));
    return result;
}

SettingsTest::SettingsTest() {
    InitCommonControls();
    // The test framework constructs the fixture anew for each test, so no test inherits the
    // settings of another.
    RegisterCallbackControls();
    DeleteFileA(UserSettingsPath().c_str());
    DeleteFileA(UserInterfacePath().c_str());
    ResetDeviceFormats();
    ResetPreferences();
}

void SettingsTest::ResetPreferences() {
    LoadPreferences(*OpenIni(test::Scratch("empty.ini").c_str()));
}

void SettingsTest::WriteSettings(const std::string& text) {
    test::WriteBytes(UserSettingsPath(), media::Bytes(text.begin(), text.end()));
}

std::string SettingsTest::Folder() {
    return test::Scratch();
}

}  // namespace corvel
