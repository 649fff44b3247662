// The numeric "Color Controls": a model list, and for each channel a letter, a scroll bar and an edit.
#pragma once

#include "huepick/picker_listener.h"
#include "libs/win/handle.h"
#include "libs/win/kit/control.h"

namespace huepick {

class ColorControlsGroup {
public:
    void Setup(HWND dialog, IPickerListener& listener, int model);
    int Model() const { return model_; }
    // Takes another control's colour into its own model.
    void CopyColor(const ColorHolder& other);

private:
    void FitValueFont();
    void SetModel(bool tellListener);
    void Rewrite(int channel);
    void OnScroll(int channel, int code, int position);
    void OnEdit(int channel);

    HWND dialog_ = nullptr;
    IPickerListener* listener_ = nullptr;
    kit::Relay modelList_;
    kit::Relay scrollBars_[3];
    kit::Relay values_[3];
    win::Font valueFont_;  // when the dialog's is too wide for them
    ColorHolder holder_;
    int model_ = kRgbModel;
    bool updating_ = false;
};

}  // namespace huepick
