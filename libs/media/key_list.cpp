/*
 * Edits a parameter's key frames and finds what a pointer has hit among them. A drag takes its
 * grip from a hit test and its limits from KeyDragBounds; MoveKeyNode applies times unchecked, so
 * callers must stay within those limits. RepairKeyList restores the ends that SlideKeys may have
 * displaced.
 */
#include "libs/media/key_list.h"

#include <algorithm>
#include <cmath>

namespace media {
namespace {

// An index past the end counts as an end too, so RemoveKeyNode refuses it.
bool IsEnd(const KeyList& keys, size_t index) {
    return index == 0 || index + 1 >= keys.size();
}

bool IsNear(int time, float value, int pointerTime, float pointerValue, KeyReach reach) {
    return std::abs(time - pointerTime) <= reach.time && std::abs(value - pointerValue) <= reach.value;
}

}  // namespace

KeyList NewKeyList(float value) {
    return {{0, value}, {kLastKeyTime, value}};
}

void SetKeyNode(KeyList& keys, int time, float value) {
    if (time <= 0 || time >= kLastKeyTime) {
        (time <= 0 ? keys.front() : keys.back()).value = value;
        return;
    }
    // The keys at both ends guarantee a neighbour on either side. Their handles are cut back to
    // the new key: between keys at 0 and 100, one at 40 limits them to 40 and 60. At a time
    // already taken, the new key goes in front.
    const auto next = std::ranges::lower_bound(keys, time, {}, &KeyFrame::time);
    next[-1].rightHandle = std::min(next[-1].rightHandle, time - next[-1].time);
    next->leftHandle = std::min(next->leftHandle, next->time - time);
    keys.insert(next, {time, value});
}

bool RemoveKeyNode(KeyList& keys, size_t index) {
    if (IsEnd(keys, index)) return false;
    keys.erase(keys.begin() + static_cast<ptrdiff_t>(index));
    return true;
}

void MoveKeyNode(KeyList& keys, KeyGrip grip, int time, float value) {
    KeyFrame& key = keys[grip.index];
    key.value = value;
    switch (grip.part) {
        case KeyPart::Key: key.time = time; break;
        // Handles are lengths, so a pointer on the wrong side of the key gives 0.
        case KeyPart::LeftHandle: key.leftHandle = std::max(key.time - time, 0); break;
        case KeyPart::RightHandle: key.rightHandle = std::max(time - key.time, 0); break;
    }
}

void ClampKeyValues(KeyList& keys, float low, float high) {
    for (KeyFrame& key : keys) key.value = std::clamp(key.value, low, std::max(low, high));
}

KeyBounds KeyDragBounds(const KeyList& keys, KeyGrip grip) {
    const KeyFrame& key = keys[grip.index];
    // An end key is its own neighbour, which leaves its outward handle no room.
    const KeyFrame& previous = keys[grip.index > 0 ? grip.index - 1 : 0];
    const KeyFrame& next = keys[std::min(grip.index + 1, keys.size() - 1)];
    if (grip.part == KeyPart::LeftHandle) return {previous.time, key.time};
    if (grip.part == KeyPart::RightHandle) return {key.time, next.time};
    if (IsEnd(keys, grip.index)) return {key.time, key.time};
    // Leaves room for the longer of the two facing handles, yet always includes the present time.
    // With a previous key at 100 and handles of 30 and 50, a key at 200 may go down to 150.
    return {std::min(previous.time + std::max(previous.rightHandle, key.leftHandle), key.time),
            std::max(next.time - std::max(key.rightHandle, next.leftHandle), key.time)};
}

std::optional<size_t> FindKeyAtTime(const KeyList& keys, int time, int reach) {
    const auto distance = [=](const KeyFrame& key) { return std::abs(key.time - time); };
    // Of equally near keys the first wins.
    const auto nearest = std::ranges::min_element(keys, {}, distance);
    if (nearest == keys.end() || distance(*nearest) > reach) return std::nullopt;
    return nearest - keys.begin();
}

std::optional<KeyGrip> HitTestKey(const KeyList& keys, int time, float value, KeyReach reach) {
    for (size_t at = 0; at < keys.size(); ++at) {
        if (IsNear(keys[at].time, keys[at].value, time, value, reach)) return KeyGrip{at};
    }
    return std::nullopt;
}

// A handle of length 0 lies on its key and is hit there. The first hit in list order wins, left
// before right.
std::optional<KeyGrip> HitTestKeyHandle(const KeyList& keys, int time, float value, KeyReach reach) {
    for (size_t at = 0; at < keys.size(); ++at) {
        const KeyFrame& key = keys[at];
        if (IsNear(key.time - key.leftHandle, key.value, time, value, reach))
            return KeyGrip{at, KeyPart::LeftHandle};
        if (IsNear(key.time + key.rightHandle, key.value, time, value, reach))
            return KeyGrip{at, KeyPart::RightHandle};
    }
    return std::nullopt;
}

void SlideKeys(KeyList& keys, size_t first, int from, int to, bool scale) {
    for (size_t at = first; at < keys.size(); ++at) {
        KeyFrame& key = keys[at];
        if (scale && from > 0) {
            for (int* length : {&key.time, &key.leftHandle, &key.rightHandle}) *length = *length * to / from;
        } else {
            key.time += to - from;
        }
        // Keeps the time order by holding a key at its predecessor, which has already been moved.
        key.time = std::max(key.time, at > 0 ? keys[at - 1].time : 0);
    }
}

void RepairKeyList(KeyList& keys) {
    // Both values are read before keys are erased or added, as those changes could alter the
    // curve.
    const float firstValue = KeyFrameValueAt(keys, 0);
    const float lastValue = KeyFrameValueAt(keys, kLastKeyTime);
    std::erase_if(keys, [](const KeyFrame& key) { return key.time > kLastKeyTime; });
    if (keys.empty() || keys.front().time > 0) keys.insert(keys.begin(), {0, firstValue});
    if (keys.back().time < kLastKeyTime) keys.push_back({kLastKeyTime, lastValue});
    for (KeyFrame& key : keys) {
        key.leftHandle = std::min(key.leftHandle, key.time);
        key.rightHandle = std::min(key.rightHandle, kLastKeyTime - key.time);
    }
}

}  // namespace media
