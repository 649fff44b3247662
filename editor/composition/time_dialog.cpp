/*
 * Ticks the Frames or Time button from VideoInSMPTE when the dialog opens, reports later clicks
 * through OnFormChanged, and gives each requested field the form ticked at that moment.
 */
#include "editor/composition/time_dialog.h"

#include "callback/texts/dialog_words.h"
#include "editor/composition/resource.h"
#include "editor/settings/preferences.h"

namespace corvel {

TimeField TimeDialog::Field(int id, TimeFormat format) const {
    format.timecode = IsChecked(IDC_FORM_TIME);
    return {Item(id), format};
}

INT_PTR TimeDialog::OnMessage(const win::Message& message) {
    const win::Command command(message);
    if (message.id == WM_INITDIALOG) {
        SetCaptions({{IDC_FORM_FRAMES, Text::Frames}, {IDC_FORM_TIME, Text::Time}});
        Check(VideoInSMPTE ? IDC_FORM_TIME : IDC_FORM_FRAMES, true);
    } else if (message.id == WM_COMMAND && (command.id == IDC_FORM_FRAMES || command.id == IDC_FORM_TIME)) {
        // Other notifications of the two buttons are swallowed as well, and AppDialog never sees
        // them.
        if (command.code == BN_CLICKED) OnFormChanged();
        return TRUE;
    }
    return AppDialog::OnMessage(message);
}

}  // namespace corvel
