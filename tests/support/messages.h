// Message boxes and dialogs shown inside the test's own process.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "callback/include/text_table.h"
#include "libs/win/dialog.h"

namespace test {

// From now on MyMessageBox shows nothing: it fails the test with the text, unless a Messages is in scope.
void InterceptMessageBoxes();

// Collects the message boxes of all threads, and gives each the same answer.
class Messages : win::Pinned {
public:
    explicit Messages(int answer = IDOK);
    // Each box is answered by a call, which may first change what the program will find.
    explicit Messages(std::function<int(const std::string& text)> answer);
    ~Messages();

    std::vector<std::string> Texts() const;
    std::vector<std::string> Captions() const;
    int Count(TextId id) const;
    // The window that each box belonged to.
    std::vector<HWND> Owners() const;

private:
    friend void InterceptMessageBoxes();
    static int WINAPI Show(HWND owner, const char* text, const char* caption, UINT flags);

    std::function<int(const std::string& text)> answer_;
    Messages* outer_;
    std::vector<std::string> texts_;
    std::vector<std::string> captions_;
    std::vector<HWND> owners_;
};

// Runs `act` on the next modal dialog that this thread shows. `act` must end it, as with Press(IDOK).
void WhenDialogOpens(std::function<void(const win::Controls& dialog)> act);
void Press(const win::Controls& dialog, int id);

// Polls, dispatching this thread's messages, until the condition holds. False after `timeoutMs`.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 60'000);

}  // namespace test
