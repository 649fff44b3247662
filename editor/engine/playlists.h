// The two playlists that the playback devices hold of the composition, and how they are kept current.
// Main thread, unless noted. Video segments count frames of the project rate, audio segments samples of
// the audio playlist's format; everything else is in milliseconds.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <vector>

#include "editor/engine/node_tree.h"
#include "pluginhost/include/format_catalogue.h"

namespace corvel {

enum class SegmentKind {
    RealTime,     // the device plays the composition's own tree
    NeedsRender,  // the device refused it and plays a placeholder
    Rendered,     // played from a pre-rendered file
};

struct SegmentEntry {
    SegmentPtr segment;
    SegmentKind kind = SegmentKind::RealTime;
};

// One playlist and the segments it was sent. The device keeps pointers into them, so a segment is freed
// only after the device has dropped it. Workers read `segments` under PlaylistSendMutex and use `module`
// and `handle` under PlaylistDeviceMutex.
struct Playlist {
    const Medium medium;
    HMODULE module = nullptr;  // null while the playlist is closed
    void* handle = nullptr;
    bool isSink = false;
    PlaylistInfoStruct info{};             // the device's flags; its format arrays are not kept
    std::vector<SegmentEntry> segments{};  // in start order, never overlapping

    bool IsOpen() const { return module != nullptr; }

    // Enters a segment that the device has accepted.
    void AddEntry(SegmentPtr segment, SegmentKind kind);

    // Has the device drop the segments that lie wholly inside [start, end), and frees them.
    void ClearRange(int start, int end);

    // The segments that overlap [start, end).
    std::vector<AddSegmentToPlaylistStruct*> FindSegmentsInRange(int start, int end) const;

    // RealTime where no segment lies.
    SegmentKind KindAt(int position) const;

    // Closes the playlist when it is open and frees its segments. Takes both playlist mutexes.
    void Close();
};

inline Playlist VideoPlaylist{Medium::Video};
inline Playlist AudioPlaylist{Medium::Audio};

inline Playlist& PlaylistOf(Medium medium) {
    return medium == Medium::Video ? VideoPlaylist : AudioPlaylist;
}

// Set while the playlists hold the composition; clear when they are closed or hold something else.
inline bool PlaylistsCurrent;

// The items that were placed alone after the composition, from kPreviewAreaStartMs on.
inline ItemStruct* AloneVideoItem;
inline ItemStruct* AloneAudioItem;

// Takes the item out of the preview area when it lies there. Call it before the item is freed.
void ForgetAloneItem(const ItemStruct* item);

// What ReopenPlaylists took from the playback devices, by quality. The first image format is the project's
// display format; a list is empty while no format is known.
inline std::vector<OwnedImageFormat> PlaylistImageFormats[2];
inline std::vector<OwnedAudioFormat> PlaylistAudioFormats[2];
inline unsigned VideoPlaylistFlags[2];  // the video device's capabilities
inline bool AudioPlaylistFlag;          // the audio device scrubs from its own playlist
inline std::array<float, 256> VuMeterTable;

// Whether the output is interlaced, and its field order: the playback device's, and during an export the
// writer's. Any thread.
inline std::atomic<bool> Fielded;
inline std::atomic<bool> FieldOrder;
inline std::atomic<bool> FieldedChanged;  // scale blocks at their defaults are to follow Fielded

// The two above as FieldFlag bits.
inline uint32_t OutputFieldFlags() {
    return !Fielded ? 0 : FieldOrder ? FieldFlag::kMask : FieldFlag::kFielded;
}

// What a rebuild does with a range that the device cannot play in real time.
enum class RefusedRanges { Prerender, Placeholder };

struct RebuildOptions {
    RefusedRanges refused = RefusedRanges::Placeholder;
    const ItemList* items = nullptr;  // null: the composition's items of that medium
    bool tapeOpen = false;            // open the playlist for a real-time print to tape
    bool keepRange = false;           // a playlist that has to be opened gets only the range asked for
};

// Brings a playlist up to date over a range, opening it when needed. A failure has been reported to the
// user and leaves the playlist closed, except that an empty range changes nothing.
bool RebuildVideoPlaylist(int startMs, int endMs, const RebuildOptions& options = {});
bool RebuildAudioPlaylist(int startMs, int endMs, const RebuildOptions& options = {});

// The two above, for the media that are switched on.
bool RebuildEnabledPlaylists(int startMs, int endMs, const RebuildOptions& options = {});

// Rebuilds the playlist over a range when it is open on the composition, after undo or redo.
bool RebuildOpenPlaylist(Medium medium, int startMs, int endMs);

// Opens both playlists anew with these bin items one after another, each with its partner. `endMs` gets
// the total length.
bool RebuildPlaylists(const std::vector<ItemStruct*>& binItems, int* endMs);

// Stops playback and closes both playlists.
void ClosePlaylists();

// When the playlists do not hold the composition: closes them, opens them on it and sets PlaylistsCurrent.
bool EnsurePlaylistsCurrent();

// After an edit of [startMs, endMs): stops playback, drops the rendered files of the range and rebuilds
// the segments that it touches.
bool RefreshPlayback(int startMs, int endMs, bool video);

// Refreshes the ranges whose real-time verdict the video device has changed.
void ValidateVideoPlaylist();

// Draws the needs-render and rendered bars into the time ruler.
void DrawSegmentMarks(HDC dc);

// Gives the item a new parameter block, and private file unless `dataFile` is empty, and hands them to the
// queued segments; where the device cannot take them, the item's span is refreshed. The old block is left to
// the caller. False when nothing of the item was queued.
bool UpdatePlayingItem(ItemStruct* item, void* block, int size, const char* dataFile);

// The same after a change of the item's graphs or crop.
bool UpdatePlayingGraphs(ItemStruct* item);

}  // namespace corvel
