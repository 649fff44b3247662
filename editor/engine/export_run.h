// One pass of an export. Workers render frames, each with its samples, a little ahead; one thread hands them
// to the writer in time order, so the writer gets both media interleaved and is never called twice at once.
// A pass of one frame runs on the caller's thread.
#pragma once

#include <vector>

#include "editor/engine/node_tree.h"
#include "pluginhost/include/files.h"
#include "pluginhost/include/format_catalogue.h"

namespace corvel {

// A segment, and the writer's format in which its tree is rendered.
template <typename Format>
struct ExportStretch {
    FrameRange frames;
    SegmentPtr segment;
    Format format;
};

struct ExportPlan {
    HMODULE writerModule = nullptr;
    void* writer = nullptr;
    FrameRange frames;
    OwnedImageFormat videoFormat;  // of the file; the time base even without video
    OwnedAudioFormat audioFormat;
    std::vector<ExportStretch<OwnedImageFormat>> video;  // each covers `frames`, or is empty
    std::vector<ExportStretch<OwnedAudioFormat>> audio;
    bool moveCursor = false;

    int SampleAt(int frame) const;
};

struct PassOutcome {
    int framesWritten = 0;
    bool complete = false;
    bool unrendered = false;  // it ended at a frame or a block that could not be made, not at the writer
};

// Returns when the pass is over, serving paint messages and Escape meanwhile.
PassOutcome RunExportWriters(const ExportPlan& plan, int pass);

}  // namespace corvel
