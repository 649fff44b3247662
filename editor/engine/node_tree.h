// Turns a range of the composition into a segment: a tree of PlaylistNode that says which plug-in makes
// which picture or sound from what. Ranges are [start, end), in frames of the project rate (video) or
// samples of `format` (audio), and contain no item's start or end.
#pragma once

#include <memory>

#include "editor/engine/zones.h"
#include "editor/model/item.h"
#include "pluginhost/include/playing.h"

namespace corvel {

enum class Medium { Audio, Video };

// A tree owns copies of its parameter blocks and graphs, so editing an item leaves it valid.
struct SegmentDeleter {
    void operator()(AddSegmentToPlaylistStruct* segment) const;
};
using SegmentPtr = std::unique_ptr<AddSegmentToPlaylistStruct, SegmentDeleter>;

// Build flags.
inline constexpr unsigned kTreeUnprepared = 0x1;    // not for a playlist: the effects are not told of it
inline constexpr unsigned kTreeAllLayers = 0x2;     // hidden layers too; implies kTreeNoRendered
inline constexpr unsigned kTreeNoRendered = 0x4;    // no pre-rendered file stands in
inline constexpr unsigned kTreeNoMasterGain = 0x8;  // audio without MasterGain
inline constexpr unsigned kTreeForPreview = kTreeUnprepared | kTreeNoRendered;

// Everything in `list` over the range. The background is transparent when `format` has a valid alpha
// channel. Null on failure; a video segment in the reserved zone may have no tree.
SegmentPtr BuildNodeTreeAt(const ItemList& list, const ImageFormatStruct& format, int start, int end,
                           unsigned flags);
SegmentPtr BuildAudioNodeTreeAt(const ItemList& list, const AudioFormatStruct& format, int start, int end,
                                unsigned flags);

// One item with its inputs.
SegmentPtr MakeVideoSegment(ItemStruct* item, const ImageFormatStruct& format, int start, int end,
                            unsigned flags);
SegmentPtr MakeAudioSegment(ItemStruct* item, const AudioFormatStruct& format, int start, int end,
                            unsigned flags);

// These build a segment and send it to the open playlist; null when the device refuses it. The caller
// holds PlaylistSendMutex and enters the result with Playlist::AddEntry.
SegmentPtr AddVideoSegment(ItemStruct* item, const ImageFormatStruct& format, int start, int end);
SegmentPtr AddAudioSegment(ItemStruct* item, const AudioFormatStruct& format, int start, int end);

// The same for the hidden item at Zone::Background or Zone::Placeholder, and for silence. A refusal means
// that the playback and writing devices disagree, and the user is asked whether to align them.
SegmentPtr AddVideoItemSegment(const ImageFormatStruct& format, int start, int end, Zone hiddenItem);
SegmentPtr AddAudioItemSegment(const AudioFormatStruct& format, int start, int end);

// Whether a scale effect's parameter block leaves the picture as it is. A null block does not.
bool IsTransformDefault(void* block, int blockSize, bool fielded, bool still);

// Whether the tree, which may be null, can deliver the format at that time.
bool MatchVideoFormat(const PlaylistNode* node, const ImageFormatStruct& wanted, int timeMs);
bool MatchAudioFormat(const PlaylistNode* node, const AudioFormatStruct& wanted, int timeMs);

}  // namespace corvel
