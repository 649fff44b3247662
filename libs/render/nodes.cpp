/*
 * Matches nodes to plug-ins by device ID and puts a node's data and timing into an effect's
 * record.
 */
#include "libs/render/nodes.h"

#include "libs/media/text.h"

namespace render {

bool HasDeviceId(const PlaylistNode& node, std::string_view deviceId) {
    return media::EqualNoCase(media::TextOrEmpty(node.DeviceID), deviceId);
}

void DescribeNode(EffectCall& call, const PlaylistNode& node, AddSegmentToPlaylistStruct* const* segment,
                  int position) {
    call.Params = node.Data;
    call.ParamsSize = static_cast<int32_t>(node.DataSize);
    media::CopyText(call.DataFile, media::FieldText(node.Name));
    // With position 130, segment start 100 and source offset 20, Position is 50 and Start 80,
    // where node time is zero.
    call.Position = PositionInNode(node, **segment, position);
    call.Length = node.Length;
    call.Start = position - call.Position;
    call.Segments = segment;
    call.SegmentCount = 1;
}

}  // namespace render
