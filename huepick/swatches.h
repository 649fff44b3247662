// The basic and saved colour swatches and the preview of the current colour.
#pragma once

#include <array>

#include "huepick/core/huepick_state.h"
#include "huepick/picker_listener.h"
#include "libs/win/kit/control.h"

namespace huepick {

class ColorSwatch : public kit::Control {
public:
    ColorHolder holder{kRgbModel};
    // Saved swatches are sticky: a click leaves them drawn pressed while selected.
    bool sticky = false;
    bool selected = false;
    std::function<void()> onClick;

    uint32_t Color() const { return holder.GetColorRef(); }
    void SetColor(uint32_t color) { holder.Model().SetColorRef(color); }

protected:
    LRESULT OnMessage(const win::Message& message) override;
    bool OnDrawItem(const DRAWITEMSTRUCT& item) override;
    bool OnCommandCode(int code) override;

private:
    bool skipNextDraw_ = false;
};

class BasicColorGroup {
public:
    static constexpr int kCount = 32;
    static const std::array<uint32_t, kCount> kColors;

    void Setup(HWND dialog, IPickerListener& listener);

private:
    std::array<ColorSwatch, kCount> swatches_;
};

class SavedColorGroup {
public:
    void Setup(HWND dialog, IPickerListener& listener, const HuepickState& state);
    void Gather(HuepickState& state) const;

    void Select(int index);
    // Selects the first swatch that holds `color`; false when none does.
    bool SelectEqual(uint32_t color);
    // Stores in the selected swatch, unless a swatch holds the colour already: then that one is selected.
    void Store(uint32_t color);
    int Selection() const { return selection_; }

private:
    std::array<ColorSwatch, kSavedColorCount> swatches_;
    int selection_ = 0;
};

class ColorPreview : public kit::Control {
public:
    ColorHolder holder{kRgbModel};

    void Setup(HWND dialog, IPickerListener& listener);
    void Adopt(const ColorHolder& other);

protected:
    LRESULT OnMessage(const win::Message& message) override;

private:
    IPickerListener* listener_ = nullptr;
    bool framed_ = true;
};

}  // namespace huepick
