#include "huepick/color_controls.h"

#include <cstdlib>
#include <string>

#include "huepick/huepick_ids.h"
#include "libs/win/dialog.h"

namespace huepick {

void ColorControlsGroup::Setup(HWND dialog, IPickerListener& listener, int model) {
    dialog_ = dialog;
    listener_ = &listener;
    const win::Controls controls(dialog);
    modelList_.Attach(dialog, IDC_CONTROLS_MODEL);
    controls.ClearChoices(IDC_CONTROLS_MODEL);
    for (int type = 0; type < kModelCount; ++type)
        controls.AddChoice(IDC_CONTROLS_MODEL, ColorModel::NameOf(type));
    modelList_.onCommand = [this, controls](int code) {
        if (code != CBN_SELCHANGE) return;
        model_ = controls.Choice(IDC_CONTROLS_MODEL);
        SetModel(true);
    };
    for (int k = 0; k < 3; ++k) {
        scrollBars_[k].Attach(dialog, IDC_CONTROL_FIRST_SCROLL + k);
        scrollBars_[k].onScroll = [this, k](int code, int position) { OnScroll(k, code, position); };
        values_[k].Attach(dialog, IDC_CONTROL_FIRST_VALUE + k);
        // The fields are narrow: "-128" fits only without the default margins.
        SendMessageA(values_[k].Hwnd(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
        values_[k].onCommand = [this, k](int code) {
            if (code == EN_CHANGE) OnEdit(k);
        };
    }
    model_ = model;
    controls.Choose(IDC_CONTROLS_MODEL, model_);
    SetModel(false);
}

void ColorControlsGroup::SetModel(bool tellListener) {
    const win::Controls controls(dialog_);
    const std::string name = ColorModel::NameOf(model_);
    const char letters[3] = {name[0], name[1], name[2]};
    for (int k = 0; k < 3; ++k) controls.SetText(IDC_CONTROL_FIRST_LETTER - k, std::string(1, letters[k]));
    holder_.SetModel(model_);
    for (int k = 0; k < 3; ++k) {
        SetScrollRange(scrollBars_[k].Hwnd(), SB_CTL, holder_.Model().GetMin(k), holder_.Model().GetMax(k),
                       FALSE);
        Rewrite(k);
    }
    if (tellListener) listener_->ColorChangedBy(holder_, this);
}

void ColorControlsGroup::CopyColor(const ColorHolder& other) {
    holder_.CopyFrom(other);
    for (int k = 0; k < 3; ++k) Rewrite(k);
}

// The scroll bar's top is the channel's maximum.
void ColorControlsGroup::Rewrite(int channel) {
    const ColorModel& model = holder_.Model();
    updating_ = true;
    SendMessageA(values_[channel].Hwnd(), EM_SETSEL, 0, -1);
    SendMessageA(values_[channel].Hwnd(), EM_REPLACESEL, FALSE,
                 reinterpret_cast<LPARAM>(std::to_string(model[channel]).c_str()));
    updating_ = false;
    SetScrollPos(scrollBars_[channel].Hwnd(), SB_CTL,
                 model.GetMin(channel) + model.GetMax(channel) - model[channel], TRUE);
}

void ColorControlsGroup::OnScroll(int channel, int code, int position) {
    ColorModel& model = holder_.Model();
    int value = model[channel];
    switch (code) {
        case SB_LINEUP: value += 1; break;
        case SB_LINEDOWN: value -= 1; break;
        case SB_PAGEUP: value += 25; break;
        case SB_PAGEDOWN: value -= 25; break;
        case SB_THUMBTRACK: value = model.GetMin(channel) + model.GetMax(channel) - position; break;
        default: return;
    }
    model[channel] = model.Clamped(channel, value);
    Rewrite(channel);
    listener_->ColorChangedBy(holder_, this);
}

void ColorControlsGroup::OnEdit(int channel) {
    if (updating_) return;
    char text[5] = {};
    GetWindowTextA(values_[channel].Hwnd(), text, sizeof text);
    const std::string_view typed(text);
    if (typed.empty() || typed == "-") return;
    ColorModel& model = holder_.Model();
    model[channel] = model.Clamped(channel, std::atoi(text));
    Rewrite(channel);
    listener_->ColorChangedBy(holder_, this);
}

}  // namespace huepick
