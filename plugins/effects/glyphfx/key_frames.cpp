/*
 * Keeps the key frames of a location or size and interpolates between them. SetValueAt turns
 * pixels into shares of the frame and stores them at the current position; GetValue finds the key
 * frame at or before that position, follows its slope and turns the result back into pixels. Each
 * key frame holds the slope toward its successor, so whatever inserts, removes or changes one must
 * also relink the one before it. The frame counter is shared with the outside: inserting, removing
 * and stepping move it.
 */
#include "plugins/effects/glyphfx/key_frames.h"

#include <cmath>

namespace glyphfx {

double NormalizedTime(double frame, int count) {
    // The last frame is count - 1, so in 101 frames frame 50 is 0.5 and frame 100 is 1.0. A count
    // of one or less has no span to divide by and gives 0.
    return count > 1 ? frame / (count - 1) : 0.0;
}

int RescaledFrame(FramePosition position, int count) {
    // An unchanged length returns the frame without any rounding. A position from a length of one
    // or less has no usable share, so its frame is kept.
    if (position.count == count || position.count <= 1) return position.frame;
    // Adding 0.5 before the cut rounds to the nearest frame: frame 10 of 21 is 0.5, and in 100
    // frames 0.5 * 99 + 0.5 gives frame 50.
    return static_cast<int>(NormalizedTime(position.frame, position.count) * (count - 1) + 0.5);
}

void CLinearPairKeyFrame::Flow(FlowControl& flow) {
    // One version for each class level, then the fields. This sequence is the stored form and
    // serves reading and writing alike, so its order must not change. Slopes are stored too, not
    // worked out again after reading.
    flow.FlowVersion(1);  // the linear pair
    flow.FlowVersion(1);  // the pair
    flow.FlowVersion(1);  // the key frame
    flow.FlowInt(position_.frame);
    flow.FlowInt(position_.count);
    flow.FlowFloat(value_.first);
    flow.FlowFloat(value_.second);
    flow.FlowFloat(slope_.first);
    flow.FlowFloat(slope_.second);
}

double CLinearPairKeyFrame::NormalizedTime() const {
    return glyphfx::NormalizedTime(position_.frame, position_.count);
}

void CLinearPairKeyFrame::SetNext(const CLinearPairKeyFrame* next) {
    // Cleared first, so the last key frame, or one at the same time as its successor, holds its
    // value constant.
    slope_ = {};
    if (!next) return;
    const double dt = next->NormalizedTime() - NormalizedTime();
    if (dt == 0) return;
    // Slopes are per whole effect length, not per frame: from 0.2 at time 0.25 to 0.6 at time 0.75
    // is 0.4 / 0.5 = 0.8. Evaluate at time 0.5 then gives 0.25 * 0.8 + 0.2 = 0.4.
    slope_ = {static_cast<float>((next->value_.first - value_.first) / dt),
              static_cast<float>((next->value_.second - value_.second) / dt)};
}

FloatPair CLinearPairKeyFrame::Evaluate(FramePosition at, bool secondField) const {
    // The second field lies half a frame later: frame 10 of 101 becomes 0.105 instead of 0.1.
    const double t =
        glyphfx::NormalizedTime(at.frame + (secondField ? 0.5 : 0.0), at.count) - NormalizedTime();
    return {static_cast<float>(t * slope_.first + value_.first),
            static_cast<float>(t * slope_.second + value_.second)};
}

void CLocSizeKeyFrameManager::Flow(FlowControl& flow) {
    flow.FlowVersion(1);  // the location and size manager
    flow.FlowVersion(1);  // the manager
    flow.FlowBool(animated_);
    int32_t count = static_cast<int32_t>(keys_.size());
    if (!flow.FlowCount(count)) return;
    if (flow.IsReading()) keys_.resize(static_cast<size_t>(count));
    for (auto& key : keys_) flow.FlowObject(key, {ClassId::kLinearPairKeyFrame});
    // Objects that could not be read leave null entries, which the searches would dereference.
    if (flow.IsReading()) std::erase(keys_, nullptr);
}

FramePosition CLocSizeKeyFrameManager::CurrentPosition() const {
    if (!counter_) return {};
    // Without animation, values are read and written at frame 0 wherever the counter stands.
    return {animated_ ? counter_->GetFrame() : 0, counter_->GetFrameCount()};
}

// A frame one pixel wide or high has no room for shares: such a frame draws nothing.
FloatPair CLocSizeKeyFrameManager::Normalized(FloatPair pixels) const {
    const int width = counter_ ? counter_->GetWidth() : 0;
    const int height = counter_ ? counter_->GetHeight() : 0;
    return {width > 1 ? pixels.first / (width - 1) : 0.0f, height > 1 ? pixels.second / (height - 1) : 0.0f};
}

FloatPair CLocSizeKeyFrameManager::InPixels(FloatPair shares) const {
    const int width = counter_ ? counter_->GetWidth() : 0;
    const int height = counter_ ? counter_->GetHeight() : 0;
    // The inverse of Normalized: pixel 360 at width 721 is share 0.5, which at width 1441 becomes
    // pixel 720.
    return {width > 1 ? shares.first * (width - 1) : 0.0f, height > 1 ? shares.second * (height - 1) : 0.0f};
}

int CLocSizeKeyFrameManager::FindAtOrBefore(bool* exact) const {
    const FramePosition at = CurrentPosition();
    if (exact) *exact = false;
    // Searching from the end relies on the keys being in time order. Where several fall on one
    // frame, the last of them is found.
    for (int index = static_cast<int>(keys_.size()) - 1; index >= 0; --index) {
        const int difference = keys_[index]->RescaledFrame(at.count) - at.frame;
        if (difference < 1) {
            if (exact) *exact = difference == 0;
            return index;
        }
    }
    return -1;
}

bool CLocSizeKeyFrameManager::HasKeyFrameAtCurrent() const {
    bool exact = false;
    FindAtOrBefore(&exact);
    return exact;
}

CLinearPairKeyFrame* CLocSizeKeyFrameManager::GetKeyFrameAtOrBefore() const {
    const int index = FindAtOrBefore();
    return index >= 0 ? keys_[index].get() : nullptr;
}

bool CLocSizeKeyFrameManager::GetValue(FloatPair& pixels, bool secondField) const {
    if (keys_.empty()) return false;
    const int index = FindAtOrBefore();
    // Before the first key frame the value is the first key frame's.
    const FramePosition at = CurrentPosition();
    const FloatPair shares = index >= 0 ? keys_[index]->Evaluate(at, secondField) : keys_.front()->Value();
    const FloatPair value = InPixels(shares);
    // A damaged stream may hold values that no frame can show.
    if (!std::isfinite(value.first) || !std::isfinite(value.second)) return false;
    // Written only on success, so the caller's value survives every false return.
    pixels = value;
    return true;
}

void CLocSizeKeyFrameManager::SetValueAt(FloatPair pixels) {
    const FloatPair shares = Normalized(pixels);
    bool exact = false;
    const int index = FindAtOrBefore(&exact);
    if (exact) {
        keys_[index]->SetValue(shares);
        // The new value changes two slopes: the one leaving this key frame and the one arriving
        // from its predecessor.
        Relink(index);
        if (index > 0) Relink(index - 1);
        return;
    }
    InsertKeyFrame(std::make_unique<CLinearPairKeyFrame>(CurrentPosition(), shares));
}

void CLocSizeKeyFrameManager::InsertKeyFrame(std::unique_ptr<CLinearPairKeyFrame> key) {
    const double time = key->NormalizedTime();
    // The place is before the first key frame that is not earlier, so one with an equal time ends
    // up behind the new one.
    auto place = keys_.begin();
    while (place != keys_.end() && (*place)->NormalizedTime() < time) ++place;
    // Copied now because `key` is null once it has been moved into the vector.
    const FramePosition position = key->Position();
    const int index = static_cast<int>(place - keys_.begin());
    keys_.insert(place, std::move(key));
    Relink(index);
    if (index > 0) Relink(index - 1);
    if (counter_) counter_->SetFramePosition(position);
}

std::unique_ptr<CLinearPairKeyFrame> CLocSizeKeyFrameManager::RemoveKeyFrame(const CLinearPairKeyFrame* key) {
    const auto found =
        std::find_if(keys_.begin(), keys_.end(), [&](const auto& kept) { return kept.get() == key; });
    if (found == keys_.end()) return nullptr;
    if (counter_) counter_->SetFramePosition(key->Position());
    const int index = static_cast<int>(found - keys_.begin());
    std::unique_ptr<CLinearPairKeyFrame> removed = std::move(*found);
    keys_.erase(found);
    // The predecessor's slope still led to the removed key frame; it now leads to the next one, or
    // is cleared if none follows. The removed key frame keeps its old slope, which InsertKeyFrame
    // works out anew if it comes back.
    if (index > 0) Relink(index - 1);
    return removed;
}

void CLocSizeKeyFrameManager::Relink(int index) {
    if (index < 0 || index >= static_cast<int>(keys_.size())) return;
    keys_[index]->SetNext(index + 1 < static_cast<int>(keys_.size()) ? keys_[index + 1].get() : nullptr);
}

std::vector<int> CLocSizeKeyFrameManager::GetKeyFrameFrames() const {
    std::vector<int> frames;
    const int count = counter_ ? counter_->GetFrameCount() : 0;
    for (const auto& key : keys_) frames.push_back(key->RescaledFrame(count));
    return frames;
}

void CLocSizeKeyFrameManager::GoToNextKeyFrame() {
    if (keys_.empty() || !counter_) return;
    const FramePosition at = CurrentPosition();
    for (size_t index = static_cast<size_t>(FindAtOrBefore() + 1); index < keys_.size(); ++index) {
        if (keys_[index]->RescaledFrame(at.count) != at.frame)
            return counter_->SetFramePosition(keys_[index]->Position());
    }
    // With no later key frame left, the step wraps around to the first.
    counter_->SetFramePosition(keys_.front()->Position());
}

void CLocSizeKeyFrameManager::GoToPreviousKeyFrame() {
    if (keys_.empty() || !counter_) return;
    const FramePosition at = CurrentPosition();
    for (int index = FindAtOrBefore() - 1; index >= 0; --index) {
        // Key frames that rescale onto the current frame are passed over, since going to them
        // would not change the frame.
        if (keys_[index]->RescaledFrame(at.count) != at.frame)
            return counter_->SetFramePosition(keys_[index]->Position());
    }
    counter_->SetFramePosition(keys_.back()->Position());
}

}  // namespace glyphfx
