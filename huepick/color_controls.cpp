#include "huepick/color_controls.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "huepick/huepick_ids.h"
#include "libs/win/dialog.h"
#include "libs/win/gdi.h"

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
        values_[k].onCommand = [this, k](int code) {
            if (code == EN_CHANGE) OnEdit(k);
        };
    }
    FitValueFont();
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

// The fields are narrow. In some fonts the widest numbers and the caret after them do not fit, and the field
// would scroll "-128" to "128": then the fields take the largest smaller size of their font that fits.
void ColorControlsGroup::FitValueFont() {
    // The default margins take room that "-128" needs. A new font sets them again.
    const auto setMargins = [this] {
        for (const kit::Relay& value : values_)
            SendMessageA(value.Hwnd(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
    };
    setMargins();
    const HWND field = values_[0].Hwnd();
    RECT room{};
    SendMessageA(field, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
    // Room for the caret, and a pixel each side.
    const int roomWidth = room.right - room.left - 3 * GetSystemMetrics(SM_CXBORDER);
    auto shown = reinterpret_cast<HFONT>(SendMessageA(field, WM_GETFONT, 0, 0));
    if (!shown) shown = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    LOGFONTA font{};
    if (roomWidth <= 0 || !GetObjectA(shown, sizeof font, &font)) return;
    const auto widest = [](HFONT candidate) {
        const win::MeasuringDc dc;
        const win::Selection selection(dc, candidate);
        int width = 0;
        for (const char* text : {"-128", "360", "255"})
            width = std::max<int>(width, win::TextSize(dc, text).cx);
        return width;
    };
    if (widest(shown) <= roomWidth) return;
    constexpr int kSmallestHeight = 6;
    const int sign = font.lfHeight < 0 ? -1 : 1;
    for (int height = std::abs(font.lfHeight) - 1; height >= kSmallestHeight; --height) {
        font.lfHeight = sign * height;
        font.lfWidth = 0;
        win::Font smaller(CreateFontIndirectA(&font));
        if (!smaller || widest(smaller.Get()) > roomWidth) continue;
        valueFont_ = std::move(smaller);
        for (const kit::Relay& value : values_) win::SetFont(value.Hwnd(), valueFont_.Get());
        setMargins();
        return;
    }
}

// The scroll bar's top is the channel's maximum.
void ColorControlsGroup::Rewrite(int channel) {
    const ColorModel& model = holder_.Model();
    const HWND field = values_[channel].Hwnd();
    const std::string text = std::to_string(model[channel]);
    updating_ = true;
    win::ReplaceEditText(field, text);
    // Typing goes on after the number.
    if (GetFocus() == field) SendMessageA(field, EM_SETSEL, text.size(), static_cast<LPARAM>(text.size()));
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
