#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace corvel {

// The program that opens files with this extension (".htm"), as the registry names it.
std::optional<std::string> GetBrowserCommand(const char* extension);

// The main window's WM_DDE_ACK and WM_DDE_DATA: the browser's part of the Online Support conversation.
void OnBrowserAnswer(UINT message, HWND browser);

// Closes the documentation, if it was ever opened.
void CloseHelp();

}  // namespace corvel
