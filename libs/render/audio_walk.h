// Renders a block of samples of a PlaylistNode tree, for the editor and for the playback devices alike.
#pragma once

#include <optional>
#include <span>

#include "libs/render/media_blocks.h"
#include "pluginhost/include/effects.h"
#include "pluginhost/include/files.h"
#include "pluginhost/include/playlist_node.h"

namespace render {

// An open file with sound. Beyond its end it reads as silence.
struct AudioReader {
    void* handle = nullptr;
    decltype(AVFILE_ReadAudioSamples)* read = nullptr;
    decltype(AVFILE_ReleaseFormatFromReadAudioSamples)* release = nullptr;
    std::span<const AudioFormatStruct> formats;
    int sampleCount = 0;
};

// The plug-ins behind the nodes of a tree. Called on every thread that renders, but never for a silent leaf.
class AudioProducers {
public:
    // The file of a leaf; nothing for an effect node.
    virtual std::optional<AudioReader> Reader(const PlaylistNode& node) const = 0;

    // The formats that an effect lists. With none it takes 16-bit PCM.
    virtual std::span<const AudioFormatStruct> EffectFormats(const PlaylistNode& node) const = 0;

    // Completes the record with what only the host knows, runs the effect and releases what it allocated.
    virtual bool Execute(const PlaylistNode& node, AudioEffectStruct& record) const = 0;

protected:
    ~AudioProducers() = default;
};

// Whether the node stands for silence: the background's leaf, or the leaf without any plug-in.
bool IsSilentLeaf(const PlaylistNode& node);

// Exactly `count` sample frames of `node`, which belongs to the segment's tree, from a position of the
// playlist on, with the sample format, rate and channels of `wanted`; else nothing.
AudioBlock RenderAudioNode(const AudioProducers& producers, const AddSegmentToPlaylistStruct& segment,
                           const PlaylistNode& node, int position, int count,
                           const AudioFormatStruct& wanted);

}  // namespace render
