#include "editor/composition/time_dialog.h"

#include "callback/include/texts.h"
#include "callback/texts/dialog_words.h"
#include "editor/base/program.h"
#include "editor/composition/resource.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/preferences.h"

namespace corvel {

bool TimeDialog::Run(const char* templateName, HWND owner) {
    const auto self = reinterpret_cast<LPARAM>(static_cast<win::Dialog*>(this));
    return AppDialogBoxParam(AppInstance, templateName, owner, Procedure, self) == IDOK;
}

void TimeDialog::SetTexts(TextId title, std::initializer_list<Caption> captions) const {
    SetTitle(MyLoadString(title));
    for (const Caption& caption : captions) SetText(caption.id, MyLoadString(caption.text));
}

TimeField TimeDialog::PositionField(int id) const {
    return Field(id, TimeFormat::Position());
}

TimeField TimeDialog::LengthField(int id) const {
    return Field(id, TimeFormat::Length());
}

TimeField TimeDialog::Field(int id, TimeFormat format) const {
    format.timecode = IsChecked(IDC_FORM_TIME);
    return {Item(id), format};
}

INT_PTR TimeDialog::OnMessage(const win::Message& message) {
    if (message.id == WM_INITDIALOG) {
        SetTexts(Text::None, {{IDOK, Text::Ok},
                              {IDCANCEL, Text::Cancel},
                              {IDC_FORM_FRAMES, Text::Frames},
                              {IDC_FORM_TIME, Text::Time}});
        Check(VideoInSMPTE ? IDC_FORM_TIME : IDC_FORM_FRAMES, true);
        win::CenterOnScreen(Hwnd());
        OnInit();
        ready_ = true;
        return TRUE;
    }
    if (!ready_) return FALSE;
    const win::Command command(message);
    if (message.id == WM_COMMAND && (command.id == IDC_FORM_FRAMES || command.id == IDC_FORM_TIME)) {
        if (command.code == BN_CLICKED) OnFormChanged();
        return TRUE;
    }
    return Dialog::OnMessage(message);
}

}  // namespace corvel
