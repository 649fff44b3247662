// Editing the key frames of one parameter. A list is in time order, starts with a key at time 0 and ends
// with one at kLastKeyTime. Two keys may share a time, which makes a step.
#pragma once

#include "libs/media/parameter_block.h"

namespace media {

using KeyList = std::vector<KeyFrame>;

enum class KeyPart { Key, LeftHandle, RightHandle };

// What a drag holds.
struct KeyGrip {
    size_t index = 0;
    KeyPart part = KeyPart::Key;
};

// How far a pointer may miss, in key time and in value.
struct KeyReach {
    int time = 0;
    float value = 0;
};

struct KeyBounds {
    int low = 0;
    int high = kLastKeyTime;
};

KeyList NewKeyList(float value);

// The first and the last key take a value for their own time; anywhere else a key is inserted.
void SetKeyNode(KeyList& keys, int time, float value);
// Refuses the first and the last key.
bool RemoveKeyNode(KeyList& keys, size_t index);
void MoveKeyNode(KeyList& keys, KeyGrip grip, int time, float value);
// A range given upside down holds only `low`.
void ClampKeyValues(KeyList& keys, float low, float high);
KeyBounds KeyDragBounds(const KeyList& keys, KeyGrip grip);

// The nearest key within reach.
std::optional<size_t> FindKeyAtTime(const KeyList& keys, int time, int reach);
std::optional<KeyGrip> HitTestKey(const KeyList& keys, int time, float value, KeyReach reach);
std::optional<KeyGrip> HitTestKeyHandle(const KeyList& keys, int time, float value, KeyReach reach);

// Moves the keys from `first` on, so that time `from` comes to lie at `to`: all by that distance or, with
// `scale`, in proportion to their times. The list may then end anywhere, until it is repaired.
void SlideKeys(KeyList& keys, size_t first, int from, int to, bool scale);
// Makes keys in time order span the item exactly, keeping the curve within it.
void RepairKeyList(KeyList& keys);

}  // namespace media
