// The views that Zoom Undo and Zoom Redo step through.
#pragma once

#include <optional>
#include <vector>

namespace corvel {

struct TimelineView {
    int zoomLevel = 0;
    int timeOrigin = 0;
    int videoRowHeight = 0;
    int firstVideoRow = 0;
    int audioRowHeight = 0;
    int firstAudioRow = 0;

    bool operator==(const TimelineView&) const = default;
};

class ZoomHistory {
public:
    static constexpr int kCapacity = 100;

    // Appends a view and makes it the current one; the oldest is forgotten when the history is full.
    void Push(const TimelineView& view) {
        if (std::ssize(views_) == kCapacity) views_.erase(views_.begin());
        views_.push_back(view);
        current_ = static_cast<int>(views_.size()) - 1;
    }

    // The view to go back to. A present view that is not on record is kept first, for Redo.
    std::optional<TimelineView> Undo(const TimelineView& present) {
        if (views_.empty()) return std::nullopt;
        if (present != views_[current_]) Push(present);
        if (current_ > 0) --current_;
        return views_[current_];
    }

    std::optional<TimelineView> Redo() {
        if (!CanRedo()) return std::nullopt;
        return views_[++current_];
    }

    bool IsAtOldest() const { return current_ <= 0; }
    bool CanRedo() const { return current_ + 1 < std::ssize(views_); }

private:
    std::vector<TimelineView> views_;
    int current_ = -1;
};

}  // namespace corvel
