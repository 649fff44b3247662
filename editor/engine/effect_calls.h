// What the files of the effect host share.
#pragma once

#include <string>

#include "editor/engine/effect_host.h"
#include "pluginhost/include/single_entry.h"

namespace corvel {

// The full path of a registered effect's module; empty when it is not installed.
std::string BuiltInEffectPath(const char* deviceId);

// GraphicsDirectories as plug-ins take it. An open page may keep the pointer: it stays valid for good.
const char* const* GraphicsDirectoryPointers();

// The source's own frame size, or without one the project's.
SIZE SourceFrameSize(const SourceStruct& source);

// The project's frame rate as effects are told it, over kEffectRateScale.
inline constexpr int kEffectRateScale = 1'000'000;
int EffectRate();

// Fills in the item's parameters and its place on the composition, in frames.
void DescribeItem(EffectCall& call, const ItemStruct* item);

// Takes back the block, unless its size contradicts it, and the private file.
void TakeBackParameters(ItemStruct* item, const EffectCall& call);

// Takes an 80 x 60 icon as a bin item's picture.
void TakeEffectIcon(ItemStruct* item, const void* pixels);

// Modules of the older interface, whose one export is ENTRYPOINT. Each does nothing for any other module.
namespace single_entry {

bool IsExportedBy(const SourceStruct& source);
int Query(const SourceStruct& source);
void Open(ItemStruct* item);
void About(ItemStruct* item);
bool GetInfo(ItemStruct* item);
bool Setup(ItemStruct* item);
bool Execute(ItemStruct* item, VideoEffectStruct& call);
void Close(ItemStruct* item);

}  // namespace single_entry
}  // namespace corvel
