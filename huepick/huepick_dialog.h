// The picker's dialog: the object behind IHuepick.
#pragma once

#include "huepick/color_controls.h"
#include "huepick/include/huepick.h"
#include "huepick/picker_plane.h"
#include "huepick/swatches.h"
#include "libs/win/kit/dialog.h"

namespace huepick {

// Holds the controls and stands between them and the owner: they report through IPickerListener,
// the owner calls through IHuepick. The plane and the eyedropper keep a pointer to this object as
// their listener, so it has to stay in place while they are in use.
class CHuepickDlg final : public kit::Dialog, public IHuepick, public IPickerListener {
public:
    CHuepickDlg();

    // IHuepick
    int DoModal(IHuepickCallback* callback) override;
    // Needs an object made with new, as CreateHuepick does.
    void Release() override { delete this; }
    // Only stores the value; OnInit hands it to the controls at the next DoModal.
    void SetColor(uint32_t color) override { color_ = color; }
    uint32_t GetColor() override { return color_; }
    void GetState(void* destination, int* size) override;
    void SetState(const void* source, int size) override;

    // IPickerListener
    void ColorChangedBy(const ColorHolder& holder, const void* source) override;
    void ApplyColor(const ColorHolder& holder, bool fullRepaint) override;
    void StoreInSaved(const ColorHolder& holder) override;
    const ColorHolder& CurrentHolder() const override { return preview_.holder; }

protected:
    void OnInit() override;
    void OnCommand(const win::Command& command) override;
    void OnOk() override;
    void OnCancel() override;

private:
    void Gather();
    void TakeColor(const ColorHolder& holder);

    StateBytes record_;
    uint32_t color_ = 0;
    // Not owned: it has to outlive the DoModal call that set it.
    IHuepickCallback* callback_ = nullptr;
    EyedropperButton eyedropper_;
    PickerPlane plane_;
    BasicColorGroup basic_;
    SavedColorGroup saved_;
    ColorPreview preview_;
    ColorControlsGroup controls_;
};

}  // namespace huepick
