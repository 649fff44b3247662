// Texts and message boxes. Both work in any thread, and while a module is being loaded.
#pragma once

#include <windows.h>

#include "callback/include/api.h"
#include "callback/include/text_table.h"

inline constexpr char kProductName[] = "Corvel";

// Message-box flags: add buttons and an icon to kTaskBox, or take one of the usual sets.
inline constexpr UINT kTaskBox = MB_TASKMODAL | MB_SETFOREGROUND;
inline constexpr UINT kWarningBox = kTaskBox | MB_ICONEXCLAMATION;
inline constexpr UINT kInformationBox = kTaskBox | MB_ICONINFORMATION;  // what went well
inline constexpr UINT kErrorBox = kTaskBox | MB_ICONSTOP;
inline constexpr UINT kYesNoBox = kWarningBox | MB_YESNO;

// Valid for the life of the process; empty when the table has no such entry.
CALLBACK_API const char* MyLoadString(TextId id);

// Shows the text, then `extra`, and answers the pressed button. `subject` is what the message is about: it
// follows a text that ends in a blank or colon, stands on its own line if it is a path, and else is the
// caption. Either may be null.
CALLBACK_API int MyMessageBox(TextId id, const char* subject, const char* extra, UINT flags);
