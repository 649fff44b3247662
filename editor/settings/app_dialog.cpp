#include "editor/settings/app_dialog.h"

#include "callback/texts/dialog_words.h"
#include "editor/base/program.h"
#include "editor/ui/app_windows.h"
#include "libs/win/mnemonics.h"

namespace corvel {
namespace {

void EnableWindowSet(bool enabled) {
    std::vector<HWND> windows(MonitorWindows, MonitorWindows + MonitorCount);
    const std::vector<HWND> bins = BinWindowHandles();
    windows.insert(windows.end(), bins.begin(), bins.end());
    windows.insert(windows.end(),
                   {CompositionWindow, InfoPageWindow, FloaterWindow, VuMeterWindow, MainWindow});
    for (HWND window : windows) {
        if (window) EnableWindow(window, enabled);
    }
}

}  // namespace

void DisableAppWindows() {
    EnableWindowSet(false);
    ++ModalNestingCount;
}

void EnableAppWindows() {
    if (--ModalNestingCount != 0) return;
    EnableWindowSet(true);
    // Nothing could be activated when the dialog went away, which would leave the keyboard dead.
    if (MainWindow && !GetActiveWindow()) SetActiveWindow(MainWindow);
}

int AppDialogBoxParam(HINSTANCE instance, const char* templateName, HWND parent, DLGPROC procedure,
                      LPARAM parameter) {
    DisableAppWindows();
    const INT_PTR result = DialogBoxParamA(instance, templateName, parent, procedure, parameter);
    EnableAppWindows();
    return static_cast<int>(result);
}

int AppDialog::Run(const char* templateName, HWND parent) {
    ready_ = false;
    return AppDialogBoxParam(AppInstance, templateName, parent, Procedure,
                             reinterpret_cast<LPARAM>(static_cast<win::Dialog*>(this)));
}

void AppDialog::SetCaptions(std::initializer_list<Caption> captions) const {
    for (const auto& [control, text] : captions) SetText(control, MyLoadString(text));
}

void AppDialog::SetCaptions(TextId title, std::initializer_list<Caption> captions) const {
    SetTitle(MyLoadString(title));
    SetCaptions(captions);
}

INT_PTR AppDialog::OnMessage(const win::Message& message) {
    if (message.id != WM_INITDIALOG) return ready_ ? Dialog::OnMessage(message) : FALSE;

    SetCaptions({{IDOK, Text::Ok}, {IDCANCEL, Text::Cancel}});
    OnInit();
    win::GiveMnemonics(Hwnd());
    win::CenterOnScreen(Hwnd());
    ready_ = true;
    return TRUE;
}

}  // namespace corvel
