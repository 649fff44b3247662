// The colour plane with its slider strip, and the eyedropper that samples the screen into it.
#pragma once

#include "huepick/core/huepick_state.h"
#include "huepick/picker_listener.h"
#include "libs/win/gdi.h"
#include "libs/win/kit/control.h"

namespace huepick {

// A trackbar whose thumb jumps to where it is clicked; the channel never pages.
class ClickSlider : public kit::Relay {
public:
    void Setup(HWND dialog, int id);
    // To a point in the slider's client coordinates.
    void JumpTo(POINT point) const;
    int Position() const;
    void SetPosition(int position) const;
    void SetRange(int low, int high) const;

protected:
    LRESULT OnMessage(const win::Message& message) override;
};

class PickerPlane : public kit::Control {
public:
    void Setup(HWND dialog, IPickerListener& listener, const HuepickState& state);
    void Gather(HuepickState& state) const;
    void CopyColor(const ColorHolder& other);
    // Erases what the eyedropper magnified, then takes the colour.
    void RepaintAll(const ColorHolder& other);

protected:
    LRESULT OnMessage(const win::Message& message) override;

private:
    void SetRoles();
    void FillAxisList();
    void RefillStrip();
    void RefillPlane();
    void SetSlider();
    void TakePoint(POINT point);
    void Paint(HDC dc);
    void OnSliderScroll();

    IPickerListener* listener_ = nullptr;
    HWND dialog_ = nullptr;
    ColorHolder holder_;
    ClickSlider slider_;
    kit::Relay update_;
    kit::Relay axisList_;
    kit::Relay modelList_;
    int planeWidth_ = 0;
    int planeHeight_ = 0;
    int stripLeft_ = 0;
    int model_ = kHsbModel;
    int axis_ = 2;
    bool useCurrent_ = true;
    HCURSOR cursor_ = nullptr;
    win::DibSection strip_;
    win::DibSection plane_;
    int xChannel_ = 0;
    int yChannel_ = 1;
    int sliderChannel_ = 2;
    bool forcedErase_ = false;
    bool dragging_ = false;
    bool redrawBitmaps_ = true;
};

class EyedropperButton : public kit::Control {
public:
    void Setup(HWND dialog, IPickerListener& listener, int eyedropSize, HWND zoomWindow);
    void Gather(HuepickState& state) const { state.eyedropSize = static_cast<uint32_t>(size_); }
    bool Active() const { return active_; }
    // Ends a run and brings back the colour from before it.
    void StopRestoring();

    // The average of the size x size pixels around a screen point, magnified into the zoom window.
    uint32_t Sample(POINT screenPoint) const;

protected:
    LRESULT OnMessage(const win::Message& message) override;
    bool OnCommandCode(int code) override;

private:
    void Start();
    void End();
    void ReadSize();
    bool SliderHit(POINT screenPoint, bool start);

    IPickerListener* listener_ = nullptr;
    ClickSlider slider_;
    int size_ = kSmallestEyedrop;
    bool active_ = false;
    bool sliderDrag_ = false;
    RECT ownRect_{};
    RECT sliderRect_{};
    ColorHolder picked_{kRgbModel};
    ColorHolder saved_;
    HCURSOR cursor_ = nullptr;
    HWND zoomWindow_ = nullptr;
};

}  // namespace huepick
