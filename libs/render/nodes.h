// What the video and the audio side of a PlaylistNode tree have in common.
#pragma once

#include <string_view>

#include "pluginhost/include/effects.h"
#include "pluginhost/include/playlist_node.h"

namespace render {

// Of the audio leaf that has no plug-in.
inline constexpr char kSilenceDeviceId[] = "FEB33401-E8BB-11d0-AA3C-000094753D70";
inline constexpr char kSilenceDeviceIid[] = "FEB33402-E8BB-11d0-AA3C-000094753D70";

bool HasDeviceId(const PlaylistNode& node, std::string_view deviceId);

// A position of the playlist in the node's own time.
inline int PositionInNode(const PlaylistNode& node, const AddSegmentToPlaylistStruct& segment, int position) {
    return position - segment.Start + node.SourceOffset;
}

// Fills the head of an effect's record from its node. `segment` must outlive the record.
void DescribeNode(EffectCall& call, const PlaylistNode& node, AddSegmentToPlaylistStruct* const* segment,
                  int position);

}  // namespace render
