// The base of the timeline's dialogs.
#pragma once

#include <initializer_list>

#include "callback/include/text_table.h"
#include "editor/ui/time_field.h"
#include "libs/win/dialog.h"

namespace corvel {

// Centres itself, fills in the usual texts and keeps the Frames and Time buttons. Commands and scroll codes
// reach a subclass only once OnInit has returned.
class TimeDialog : public win::Dialog {
public:
    // True when it ended with OK.
    bool Run(const char* templateName, HWND owner);

protected:
    struct Caption {
        int id;
        TextId text;
    };
    void SetTexts(TextId title, std::initializer_list<Caption> captions) const;

    // Fields in the form that the Frames and Time buttons choose.
    TimeField PositionField(int id) const;
    TimeField LengthField(int id) const;

    virtual void OnFormChanged() {}
    INT_PTR OnMessage(const win::Message& message) override;

private:
    TimeField Field(int id, TimeFormat format) const;

    bool ready_ = false;
};

}  // namespace corvel
