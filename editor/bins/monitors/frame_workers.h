// The requests that the preview controllers make of the workers. Interface thread; each request carries
// everything its worker needs to know, and is dropped when playback runs by the time it is taken.
#pragma once

#include "editor/engine/node_tree.h"

namespace corvel {

// 32-bit frames of the display format's size, reduced by the scrub size factor.
ImageFormatStruct MonitorRequestFormat(bool controlHeld);

// The playback device draws a frame of its own playlist.
void RequestPlaylistFrame(int frame, unsigned previewFlags);
void DiscardPlaylistFrameRequest();

struct SegmentFrameRequest {
    std::shared_ptr<AddSegmentToPlaylistStruct> segment;
    int frame = 0;
    ImageFormatStruct format;
    unsigned previewFlags = 0;
    bool offerTreeToDevice = false;  // it may draw the frame without the editor rendering it
    bool showInMonitor = false;
    bool showOnDevice = false;
};
void RequestSegmentFrame(SegmentFrameRequest request);

struct AudioScrubRequest {
    std::shared_ptr<AddSegmentToPlaylistStruct> segment;  // null: the device plays from its own playlist
    int firstSample = 0;
    int sampleCount = 0;
    AudioFormatStruct renderFormat;
    AudioFormatStruct playFormat;
    unsigned previewFlags = 0;
};
void RequestAudioScrub(AudioScrubRequest request);

}  // namespace corvel
