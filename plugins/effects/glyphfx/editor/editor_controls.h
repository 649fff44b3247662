// The small controls of the title editor's pages: number fields, the key-frame strip under the frame
// slider and the colour swatches.
#pragma once

#include <string>
#include <vector>

#include "libs/win/kit/control.h"

namespace glyphfx {

// A field that keeps its last valid text: typing that is no number is taken back.
class CEditFloat : public kit::Control {
public:
    float GetValue();
    // Shown with at most two decimals and no trailing zeros; the field's change notification fires.
    void SetValue(float value);
    static std::string Format(float value);

private:
    float value_ = 0;
    std::string lastValid_;
};

class CEditInteger : public kit::Control {
public:
    int GetValue();
    void SetValue(int value);

private:
    int value_ = 0;
    std::string lastValid_;
};

// Marks the key frames of the effect's range as thin blue lines.
class CKeyFrameMarker : public kit::Control {
public:
    void SetRange(int low, int high);
    void AddMark(int frame) { marks_.push_back(frame); }
    void ClearMarks() { marks_.clear(); }
    int FirstMark() const { return marks_.empty() ? 0 : marks_.front(); }
    const std::vector<int>& Marks() const { return marks_; }
    // Where a mark stands in a strip of `width` pixels; every mark of a one-frame range at 2.
    static int MarkX(int mark, int low, int high, int width);

protected:
    LRESULT OnMessage(const win::Message& message) override;

private:
    int low_ = 0;
    int high_ = 100;
    std::vector<int> marks_;
};

// A colour swatch; grey while disabled.
class CShowButton : public kit::Control {
public:
    static constexpr COLORREF kDisabledColor = 0xC0C0C0;

    bool Attach(HWND parent, int id);
    void SetColor(COLORREF color);
    COLORREF Color() const { return color_; }

protected:
    bool OnDrawItem(const DRAWITEMSTRUCT& item) override;

private:
    COLORREF color_ = 0x808080;
};

}  // namespace glyphfx
