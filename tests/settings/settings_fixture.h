// A first start's settings, and scripts that answer the modal dialogs of the test's own process.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/settings/app_dialog.h"

namespace corvel {

// An open dialog, worked as a user would.
struct Form : win::Controls {
    using Controls::Controls;

    // Toggles a check box or picks a radio. Without such a button, as with Escape, only the command is sent.
    void Click(int id) const;
    void Pick(int list, int position) const;
};

using Step = std::function<void(Form)>;

Step Press(int id);
// Types into a field and presses OK.
Step Submit(int field, std::string text);
// The step before must have shown this message. Any other message fails the test.
Step Dismiss(TextId message);

// Calls `open` and gives each step, in turn, the dialog that is then in front. A dialog that outlasts
// the steps, or steps that outlast the dialog, fail the test.
void Converse(const std::function<void()>& open, std::vector<Step> steps);
int RunDialog(const char* templateName, DLGPROC procedure, std::vector<Step> steps, LPARAM parameter = 0);

class SettingsTest : public testing::Test {
protected:
    SettingsTest();

    static void ResetPreferences();
    // Becomes the user's settings file.
    static void WriteSettings(const std::string& text);
    static std::string Folder();
};

}  // namespace corvel
