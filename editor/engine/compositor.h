// Computes frames and sample blocks of node trees inside the editor, on any thread. Results own their
// memory and release it, through their producer, when they go; an empty result is a failure.
#pragma once

#include <string>

#include "editor/engine/node_tree.h"
#include "libs/render/media_blocks.h"
#include "pluginhost/include/files.h"

namespace corvel {

using render::AudioBlock;
using render::VideoFrame;

// Set on the preview workers: effects' inputs and results then go to the source and result monitors, and
// slow effects show the "needs rendering" picture.
extern thread_local bool PreviewRendering;

// One frame of the segment's tree, or of one `node` of it, in a format that MatchVideoFormat has accepted.
// With kReadDraft readers may cut corners, and fields are not rebuilt.
VideoFrame RenderNodeTreeVideo(const AddSegmentToPlaylistStruct& segment, int frame,
                               const ImageFormatStruct& wanted, unsigned readFlags,
                               const PlaylistNode* node = nullptr);

// What shows where there is no tree: the transparent background, in RGBA only.
VideoFrame BlankFrame(const ImageFormatStruct& wanted);

// `count` samples from `position` on, in a format that MatchAudioFormat has accepted.
AudioBlock RenderNodeTreeAudio(const AddSegmentToPlaylistStruct& segment, int position, int count,
                               const AudioFormatStruct& wanted, const PlaylistNode* node = nullptr);

// The picture of a clip at a frame of its source, counted at the rate of `wanted` with the item's speed
// applied. It comes in the wanted pixel format, at the source's own size unless the reader can reduce it.
VideoFrame ReadSourceFrame(const ItemStruct* item, int frame, const ImageFormatStruct& wanted,
                           unsigned readFlags);

// The first source whose file a segment must read although it is closed, as when final files are not
// opened and there is no thumbnail; null when every file that it reads is open.
const SourceStruct* FindClosedSource(const AddSegmentToPlaylistStruct& segment, bool video);

// The name of the file that such a source would be read from.
std::string ClosedFileName(const SourceStruct& source, bool video);

// Returns the idle frame buffers to the system.
void FreeFrameBufferPool();

}  // namespace corvel
