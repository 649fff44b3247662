// Key frames of a location or a size. Times are kept as shares of the effect's length and values as shares of
// the frame size less one, so that they survive changes of either.
#pragma once

#include <memory>
#include <vector>

#include "plugins/effects/glyphfx/controller.h"
#include "plugins/effects/glyphfx/flow.h"

namespace glyphfx {

struct FloatPair {
    float first = 0;
    float second = 0;
    bool operator==(const FloatPair&) const = default;
};

class CLinearPairKeyFrame : public IFlowable {
public:
    CLinearPairKeyFrame() = default;
    CLinearPairKeyFrame(FramePosition position, FloatPair value) : position_(position), value_(value) {}

    uint16_t GetClassId() const override { return ClassId::kLinearPairKeyFrame; }
    void Flow(FlowControl& flow) override;

    FramePosition Position() const { return position_; }
    double NormalizedTime() const;
    int RescaledFrame(int count) const { return glyphfx::RescaledFrame(position_, count); }
    FloatPair Value() const { return value_; }
    void SetValue(FloatPair value) { value_ = value; }
    FloatPair Slope() const { return slope_; }

    // The slopes toward `next`, or none for the last key frame.
    void SetNext(const CLinearPairKeyFrame* next);
    FloatPair Evaluate(FramePosition at, bool secondField) const;

private:
    FramePosition position_;
    FloatPair value_;
    FloatPair slope_;
};

class CLocSizeKeyFrameManager : public IFlowable {
public:
    uint16_t GetClassId() const override { return ClassId::kLocSizeKeyFrameManager; }
    void Flow(FlowControl& flow) override;
    void SetFrameCounter(IFrameCounter* counter) { counter_ = counter; }

    bool IsAnimated() const { return animated_; }
    void SetAnimated(bool animated) { animated_ = animated; }
    const std::vector<std::unique_ptr<CLinearPairKeyFrame>>& KeyFrames() const { return keys_; }

    // In pixels, at the current position.
    void SetValueAt(FloatPair pixels);
    // False, leaving `pixels`, when no key frame lies at or before the position and there is none at all.
    bool GetValue(FloatPair& pixels, bool secondField) const;

    // The last key frame at or before the current frame, or -1; `exact` when it lies on it.
    int FindAtOrBefore(bool* exact = nullptr) const;
    bool HasKeyFrameAtCurrent() const;
    CLinearPairKeyFrame* GetKeyFrameAtOrBefore() const;
    std::vector<int> GetKeyFrameFrames() const;
    void GoToNextKeyFrame();
    void GoToPreviousKeyFrame();

    // Moves the frame counter to the key frame.
    void InsertKeyFrame(std::unique_ptr<CLinearPairKeyFrame> key);
    std::unique_ptr<CLinearPairKeyFrame> RemoveKeyFrame(const CLinearPairKeyFrame* key);

private:
    FramePosition CurrentPosition() const;
    void Relink(int index);
    FloatPair Normalized(FloatPair pixels) const;
    FloatPair InPixels(FloatPair shares) const;

    bool animated_ = false;
    IFrameCounter* counter_ = nullptr;
    std::vector<std::unique_ptr<CLinearPairKeyFrame>> keys_;
};

}  // namespace glyphfx
