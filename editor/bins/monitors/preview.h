// Showing a position without playing. The pictures and the scrub sound are made on worker threads, each
// of which keeps only the newest request. Call these from the interface thread only.
#pragma once

namespace corvel {

struct ItemStruct;

// Starts the five workers; false when one could not be started.
bool StartPreviewWorkers();
// Ends them and waits for them, before the playlists and the plug-ins go.
void StopPreviewWorkers();

// `flags` below are kScrubAudio and kScrubVideo, as in the ScrubA_V setting.

// Shows the composition at a time and plays the sound around it. Ctrl chooses the second scrub size.
bool PreviewAtPosition(int timeMs, unsigned flags, bool controlHeld);

// Shows one item by itself at a time within its source, and its trim frames in the source monitors. The
// item and its partner stay placed in the playlists, after the composition, where they can be played.
bool PreviewItemAlone(ItemStruct* item, int sourceMs, unsigned flags);

// The two selected items around an edit point, when `item` is a clip and one of exactly two selected
// items of its section, and the earlier one ends where the later one starts.
bool GetSelectedEditPair(const ItemStruct* item, ItemStruct** earlier, ItemStruct** later);

// Shows the first frame of one clip, the last frame of another and, in the playback monitor, a third at
// a time within its source (-1 for none). Items that are no clips are skipped; a clip without pictures
// empties its source monitor, which still names it.
void RequestTrimFrames(ItemStruct* trimInItem, unsigned trimInMonitor, ItemStruct* trimOutItem,
                       unsigned trimOutMonitor, ItemStruct* playbackItem, int playbackMs);

// Discards the waiting requests and aborts the running ones. True when no worker uses an item or a source
// any longer; after false, nothing may be freed.
bool CancelPreviewRequests();
// The same, except that the trim frames are still made.
bool CancelScrubRequests();

// For the shuttle: starts the averaging of the scrub speed afresh from this sample rate.
void SetScrubSampleRate(int samplesPerSecond);

}  // namespace corvel
