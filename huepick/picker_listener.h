// How the picker's controls tell the dialog that the colour changed.
#pragma once

#include "huepick/core/color_models.h"

namespace huepick {

class IPickerListener {
public:
    // `source` is the control that changed the colour (the views it names are not told), or null.
    virtual void ColorChangedBy(const ColorHolder& holder, const void* source) = 0;
    // For the eyedropper: no saved-swatch search; the plane repaints only for a full repaint.
    virtual void ApplyColor(const ColorHolder& holder, bool fullRepaint) = 0;
    virtual void StoreInSaved(const ColorHolder& holder) = 0;
    // The current colour, in the model of the control that set it last.
    virtual const ColorHolder& CurrentHolder() const = 0;

protected:
    ~IPickerListener() = default;
};

}  // namespace huepick
