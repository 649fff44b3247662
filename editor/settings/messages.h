// Message boxes and the editor's three small question dialogs.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>

#include "callback/include/texts.h"

namespace corvel {

inline constexpr UINT kMessageBase = kTaskBox;
inline constexpr UINT kMessageNotice = kWarningBox;

// How many messages have been shown, so that a caller can tell whether a failure has been explained.
inline std::atomic<int> ShownMessageCount = 0;

// Shows a text of the string table and answers the button pressed. `subject` names the item or file that
// the message is about. Any thread.
int AppMessageBox(TextId text, const std::string& subject, const std::string& extra, UINT flags);

// The usual error or notice, with OK alone.
inline void ShowMessage(TextId text, const std::string& subject = {}) {
    AppMessageBox(text, subject, {}, kWarningBox);
}

// `style` is a button set and an icon, such as MB_YESNO | MB_ICONQUESTION.
inline int AskMessage(TextId text, UINT style, const std::string& subject = {}) {
    return AppMessageBox(text, subject, {}, kTaskBox | style);
}

inline constexpr int kYesToAll = 1000;

// Modal over the main window, on its thread.
int AskYesToAll(const std::string& question);  // IDYES, kYesToAll, IDNO or IDCANCEL
bool AskYesNo(const std::string& question);
void ShowOkDialog(const std::string& message);

}  // namespace corvel
