#pragma once

#include "editor/settings/app_dialog.h"
#include "editor/ui/time_field.h"

namespace corvel {

// A dialog whose time fields follow its Frames and Time buttons.
class TimeDialog : public AppDialog {
protected:
    TimeField PositionField(int id) const { return Field(id, TimeFormat::Position()); }
    TimeField LengthField(int id) const { return Field(id, TimeFormat::Length()); }

    virtual void OnFormChanged() = 0;
    INT_PTR OnMessage(const win::Message& message) override;

private:
    TimeField Field(int id, TimeFormat format) const;
};

}  // namespace corvel
