// The trees that tell a device what a stretch of the composition is made of.
#pragma once

#include <windows.h>

#include <span>

#include "pluginhost/include/record.h"

namespace NodeFlag {
inline constexpr uint32_t kZoneSource = 0x1;  // a still or background; as an audio leaf, silence
inline constexpr uint32_t kOpaque = 0x2;      // nothing beneath it needs to be read
inline constexpr uint32_t kNeedsRender = 0x10;
}  // namespace NodeFlag

// A leaf reads from a media file; any other node runs an effect on its children. Times are frames or
// sample frames. The editor keeps more behind the record; devices see only this.
struct PlaylistNode {
    uint32_t Size = sizeof(*this);
    uint32_t Flags = 0;
    HMODULE Module = nullptr;  // the reader or effect module; null in a leaf of silence
    void* Instance = nullptr;  // its open file or effect instance
    int32_t SourceOffset = 0;  // where the segment starts, in the node's own time
    int32_t EffectNumber = 0;
    const char* DeviceID = nullptr;
    const char* DeviceIID = nullptr;
    void* Data = nullptr;  // a parameter block or graph buffer
    uint32_t DataSize = 0;
    char Name[kPathLength] = {};  // the effect's private data file
    PlaylistNode** Children = nullptr;
    int32_t ChildCount = 0;
    int32_t Length = 0;  // of the node's whole source
    uint32_t Reserved[2] = {};
    int32_t End = 0;          // where the segment ends, in the node's own time
    uint32_t Background = 0;  // 0xAABBGGRR, in background leaves
    int32_t Row = 0;          // of audio nodes

    std::span<PlaylistNode* const> Inputs() const { return {Children, static_cast<size_t>(ChildCount)}; }
};
CORVEL_RECORD_SIZE(PlaylistNode, 1072);
CORVEL_FIELD_AT(PlaylistNode, Children, 1040);
CORVEL_FIELD_AT(PlaylistNode, End, 1060);

// A segment. The device keeps the caller's record and tree until the range is cleared or the playlist closed.
struct AddSegmentToPlaylistStruct {
    uint32_t Size = sizeof(*this);
    PlaylistNode* Tree = nullptr;
    int32_t Start = 0;
    int32_t Length = 0;
};
CORVEL_RECORD_SIZE(AddSegmentToPlaylistStruct, 16);
