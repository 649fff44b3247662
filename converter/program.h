// What a playlist has to show: its segments, and the picture of any frame of them. Any thread.
#pragma once

#include <string>

#include "libs/render/device_trees.h"
#include "libs/render/segment_map.h"
#include "libs/win/shared_lock.h"

namespace converter {

// Always RGBA. Null stands for a render that was given up.
using Picture = std::shared_ptr<const render::VideoFrame>;

struct RenderRequest {
    SIZE size;  // anything less than the program's is rendered as a draft
    uint32_t fieldFlags = 0;
    IsAbortedFunction* isAborted = nullptr;
};

class Program : win::Pinned {
public:
    // `playlist` is the handle that effects are told.
    Program(const ImageFormatStruct& format, void* playlist);

    const ImageFormatStruct& Format() const { return format_; }

    // These three wait for the renders under way, so the caller may free what it has taken back.
    // Add is false for a segment that can't be played live.
    bool Add(AddSegmentToPlaylistStruct& segment);
    void Clear(const ClearSegmentFromPlaylistStruct& range);
    bool Update(const UpdateItemInPlaylistStruct& update);

    // Black between segments, and where a file or an effect fails.
    Picture Render(int frame, const RenderRequest& request) const;
    // Of a segment that is not in the playlist; null when it can't be played live.
    Picture Render(const AddSegmentToPlaylistStruct& segment, int frame, const RenderRequest& request) const;

private:
    Picture RenderTree(const render::VideoTree* tree, int frame, const RenderRequest& request) const;

    const ImageFormatStruct format_;
    void* const playlist_;
    const std::string folder_;

    mutable win::SharedLock lock_;
    render::SegmentMap<render::VideoTree> segments_;
    int compositionLength_ = 0;
};

// Whether the tree does more than read one file and scale it.
bool HasEffects(const PlaylistNode* tree);

// A copy of a frame in any uncompressed format; null for any other.
Picture CopyAsPicture(const ImageFormatStruct& format, const void* pixels);

}  // namespace converter
