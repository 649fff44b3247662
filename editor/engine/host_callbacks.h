// What effect plug-ins may ask of the editor, and the built-in effects that every tree is made of.
#pragma once

#include "pluginhost/include/effects.h"

namespace corvel {

struct ItemStruct;

// Hands the editor's callbacks to the callback library at start-up, and takes them back at exit.
void RegisterHostCallbacks();
void UnregisterHostCallbacks();

// The hidden items of the six built-in effects; they must exist before any tree is built.
inline ItemStruct* ScaleItem;
inline ItemStruct* VideoOverlayItem;
inline ItemStruct* VideoAttributesItem;
inline ItemStruct* AudioLevelItem;
inline ItemStruct* AudioMixItem;
inline ItemStruct* AudioRateItem;

// False when one of the six is not installed; the editor cannot run then.
bool OpenOverlaySources();
void CloseOverlaySources();

// One 32-bit frame of an input of CurrentEffectItem, or with input -1 of everything beneath it. `frame`
// counts from the item's start. Nonzero on success.
int HostGetCurrentFrame(int frame, int input, void* buffer, int width, int height, int unused);

// Writes the five callbacks into a record.
void SetHostCallbacks(VideoEffectStruct& record);
void SetHostCallbacks(AudioEffectStruct& record);

}  // namespace corvel
