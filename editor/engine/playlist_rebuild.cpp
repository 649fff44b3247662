// Opens the playlists and fills them with the composition's segments.
#include <algorithm>

#include "callback/texts/engine.h"
#include "editor/base/program.h"
#include "editor/engine/export.h"
#include "editor/engine/hooks.h"
#include "editor/engine/playlist_steps.h"
#include "editor/engine/rendered.h"
#include "editor/engine/tree_node.h"
#include "editor/model/device_formats.h"
#include "editor/model/edit_state.h"
#include "editor/resources/commands.h"
#include "editor/settings/devices.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "libs/media/scope_exit.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

// The composition ends where the preview area begins, so a full rebuild never reaches into that
// area.
FrameRange WholeComposition() {
    return {0, MsToFrames(kPreviewAreaStartMs)};
}

// Cuts the span to what a playlist can hold. At 25 frames per second, -200 to 1000 ms becomes
// frames 0 to 25.
FrameRange FramesOf(int startMs, int endMs) {
    return {MsToFrames(std::max(startMs, 0)), MsToFrames(std::min(endMs, kPlaylistEndMs))};
}

void CompleteFormat(ImageFormatStruct& format) {
    // The playback format is asked first, and the writing format fills only what is still zero.
    // Rate and scale are replaced as a pair, and so are width and height, so values of two formats
    // never mix within a pair.
    for (const ImageFormatStruct& project :
         {std::cref(VideoPlaylistFormats[CurrentQuality]), std::cref(VideoWritingFormats[CurrentQuality])}) {
        if (format.Rate == 0 || format.Scale == 0) {
            format.Rate = project.Rate;
            format.Scale = project.Scale;
        }
        if (format.Width == 0 || format.Height == 0) {
            format.Width = project.Width;
            format.Height = project.Height;
            // Four bytes per pixel: 720 by 576 gives 1658880.
            format.ImageSize = 4 * project.Width * project.Height;
        }
    }
}

void EnablePrintToTape(bool enabled) {
    for (const UINT id :
         {IDM_PRINT_TO_TAPE_ALL, IDM_PRINT_TO_TAPE_SELECTION, IDM_DV_PRINT_ALL, IDM_DV_PRINT_SELECTION}) {
        EnableCommand(id, enabled);
    }
}

bool OpenPlaylist(Playlist& playlist, bool tapeOpen) {
    const int q = CurrentQuality;
    const bool video = playlist.medium == Medium::Video;
    const Playlist& partner = video ? AudioPlaylist : VideoPlaylist;
    OpenPlaylistStruct request;
    // Both media are reported whichever playlist is being opened, so the device knows whether to
    // expect a partner.
    request.Flags = (VideoOn[q] ? OpenPlaylistFlag::kVideoOn : 0) |
                    (AudioOn[q] ? OpenPlaylistFlag::kAudioOn : 0) |
                    (tapeOpen ? OpenPlaylistFlag::kPrintToTape : 0);
    request.TimelineOffset = MsToFrames(TimelineOffset);
    request.PartnerModule = partner.module;
    request.PartnerHandle = partner.handle;
    request.Window = hooks::PlaybackMonitor();
    if (video) {
        request.ImageFormat = &VideoPlaylistFormats[q];
        request.WritingImageFormat = &VideoWritingFormats[q];
        request.VideoWritingInfo = &LastWritingFileInfo;
    } else {
        request.AudioFormat = &AudioPlaylistFormats[q];
        request.WritingAudioFormat = &AudioWritingFormats[q];
        request.AudioWritingInfo = &LastAudioWritingFileInfo;
    }

    // The results go to local variables first, so a failed opening leaves the playlist closed as
    // it was.
    HMODULE module = nullptr;
    void* handle = nullptr;
    if (!EXAVFILE_OpenPlaylist((video ? VideoPlayerID : AudioPlayerID)[q].c_str(),
                               (video ? VideoPlayerIID : AudioPlayerIID)[q].c_str(), &module, &handle,
                               &request)) {
        ShowMessage(Text::CannotOpenPlayback);
        return false;
    }
    // Module and handle change together under the mutex, so a thread that holds it never sees one
    // without the other. The lock is not held during the opening itself.
    const win::ScopedLock device(PlaylistDeviceMutex);
    playlist.module = module;
    playlist.handle = handle;
    return true;
}

bool SendBackgroundFile(Playlist& playlist, const ItemStruct& background) {
    const DeviceReader reader = ReaderForDevices(*background.Source);
    SetBackgroundFileStruct file{.Module = reader.module,
                                 .Handle = reader.handle,
                                 .DeviceID = reader.deviceId.c_str(),
                                 .DeviceIID = reader.deviceIid.c_str()};
    // Nonzero means accepted. After a refusal the user is offered to align the devices, and
    // Prepare fails in any case.
    if (EXAVFILE_SetBackgroundFile(playlist.module, playlist.handle, &file) != 0) return true;
    OfferToAlignDevices(playlist.medium);
    return false;
}

// Sends segments to one playlist, whose PlaylistSendMutex the caller holds.
class PlaylistFiller {
public:
    explicit PlaylistFiller(Playlist& playlist)
        : playlist_(playlist), video_(playlist.medium == Medium::Video) {}

    // Opens the playlist when it is closed, and makes the hidden items that its segments need.
    bool Prepare(bool tapeOpen) {
        // The background is needed first of all: it is handed to the device below, and it fills
        // the stretch behind the last item. Prepare must succeed before Fill or AddAlone, since
        // for video it also reads displayFormat_, which their segments are built with.
        const ItemStruct* const background = EnsureHiddenItem(Zone::Background, video_);
        if (!background || (!playlist_.IsOpen() && !OpenPlaylist(playlist_, tapeOpen))) return false;
        if (video_ && !ReadDisplayFormat()) return false;
        return SendBackgroundFile(playlist_, *background);
    }

    // Works piece by piece between item edges. Each piece is first offered to the device as it is;
    // a refused one is rendered to a file and offered again, or becomes a placeholder. False means
    // that not even this worked, and the playlist is then incomplete.
    bool Fill(const ItemList& items, FrameRange range, RefusedRanges refused) {
        const int lastItemEnd = MsToFrames(ItemListEnd(items));
        // Compared by address: only the project's own lists have rendered files, so pieces of
        // another list are never rendered and no files are removed for them.
        const bool composition = &items == (video_ ? &VideoItems : &AudioItems);
        bool prerender = composition && refused == RefusedRanges::Prerender;
        for (const FrameRange piece : CutAtItemEdges(items, range)) {
            // No item edge lies beyond the last item's end, so this piece is the final one and
            // returning here skips nothing.
            if (piece.start >= lastItemEnd) return AddHidden(piece, Zone::Background, SegmentKind::RealTime);
            if (AddComposite(items, piece)) continue;

            const int startMs = FramesToMs(piece.start);
            const int endMs = FramesToMs(piece.end);
            // The device has just refused this stretch, so files rendered for it earlier are of no
            // use and must not stand in at the second attempt.
            if (composition) RemoveRenderedItems(startMs, endMs, video_);
            // Once a rendering fails or is cancelled, prerender stays false, and the remaining
            // refused pieces become placeholders without another attempt.
            prerender = prerender && PrerenderSegment(startMs, endMs, video_);
            // The tree is built afresh after rendering, so that the new file can stand in for the
            // piece.
            if (prerender ? !AddComposite(items, piece) : !AddPlaceholder(piece)) return false;
            if (prerender) Invalidate(hooks::TimeRuler());
        }
        return true;
    }

    // One bin item, which may be null, from a frame on; what it leaves of the stretch is empty.
    bool AddAlone(ItemStruct* item, FrameRange stretch) {
        // A missing partner still needs its stretch filled, or this medium would have a gap where
        // the other one plays.
        if (!item) return AddPlaceholder(stretch);
        // The item is moved to the stretch only for building its segment; its own Start comes back
        // when the function returns.
        const media::ScopedValue placed(item->Start, FramesToMs(stretch.start));
        const FrameRange own{stretch.start,
                             std::min(stretch.end, stretch.start + MsToFrames(item->Length()))};
        if (own.start < own.end) {
            SegmentPtr segment =
                video_ ? AddVideoSegment(item, displayFormat_, own.start, own.end)
                       : AddAudioSegment(item, AudioFormat(), Samples(own.start), Samples(own.end));
            // A refused item leaves a placeholder over its own length, so the other medium can
            // still be played.
            if (!Enter(std::move(segment), SegmentKind::RealTime) && !AddPlaceholder(own)) return false;
        }
        return own.end >= stretch.end ||
               AddHidden({own.end, stretch.end}, Zone::Background, SegmentKind::RealTime);
    }

private:
    static const AudioFormatStruct& AudioFormat() { return AudioPlaylistFormats[CurrentQuality]; }
    // Audio segments are placed in samples, while all ranges in this class are in frames; each
    // audio call converts here.
    static int Samples(int frame) { return PositionOf(Medium::Audio, frame); }

    bool ReadDisplayFormat() {
        const std::optional<DeviceFormats> formats = ReadPlaylistInfo(playlist_);
        if (!formats || formats->images.empty()) return false;
        displayFormat_ = formats->images.front();
        // Needs both the tape module and a device that does not rule printing out. It is settled
        // anew each time a video playlist is prepared.
        EnablePrintToTape(TapelogModule && !(playlist_.info.Flags & PlaylistFlag::kNoPrintToTape));
        return true;
    }

    bool Enter(SegmentPtr segment, SegmentKind kind) {
        if (!segment) return false;
        // Whatever the caller asked for, a segment whose picture or sound comes from a rendered
        // file is entered as such; UpdateQueuedItem relies on this to know what it cannot change
        // in place.
        if (AsSegment(*segment).prerendered) kind = SegmentKind::Rendered;
        playlist_.AddEntry(std::move(segment), kind);
        return true;
    }

    bool AddComposite(const ItemList& items, FrameRange piece) {
        SegmentPtr segment =
            video_ ? BuildNodeTreeAt(items, displayFormat_, piece.start, piece.end, 0)
                   : BuildAudioNodeTreeAt(items, AudioFormat(), Samples(piece.start), Samples(piece.end), 0);
        // A segment that the device refuses comes back null, which Enter turns into false. This is
        // how Fill learns that a piece needs rendering.
        return Enter(SendSegment(playlist_, std::move(segment)), SegmentKind::RealTime);
    }

    bool AddHidden(FrameRange piece, Zone hiddenItem, SegmentKind kind) {
        return Enter(video_ ? AddVideoItemSegment(displayFormat_, piece.start, piece.end, hiddenItem)
                            : AddAudioItemSegment(AudioFormat(), Samples(piece.start), Samples(piece.end)),
                     kind);
    }

    bool AddPlaceholder(FrameRange piece) {
        return AddHidden(piece, Zone::Placeholder, SegmentKind::NeedsRender);
    }

    Playlist& playlist_;
    const bool video_;
    // Set by ReadDisplayFormat and used for video only.
    OwnedImageFormat displayFormat_;
};

// An edit there may have changed what the playback monitor should show.
void ShowCursorPictureIfWithin(int startMs, int endMs) {
    const int cursorMs = FramesToMs(CursorFrame);
    if (startMs <= cursorMs && cursorMs < endMs) hooks::ShowCursorPictureSoon();
}

// Replaces the segments of a range, opening the playlist if necessary. The lock is held from
// clearing to the last segment, so no other sender sees the gap.
bool Rebuild(Playlist& playlist, FrameRange range, const RebuildOptions& options) {
    AbortFlag = false;
    const SendLock lock;
    if (!lock) return false;
    // A playlist without segments gets the whole composition even if only a part was asked for, so
    // later plays find it complete. keepRange turns this off.
    if (playlist.segments.empty() && !options.keepRange) range = WholeComposition();
    // The returned range takes the place of the requested one: a segment can only be removed
    // whole, so all that it covered must be filled again.
    range = ClearWholeSegments(playlist, range);
    if (playlist.medium == Medium::Video)
        ShowCursorPictureIfWithin(FramesToMs(range.start), FramesToMs(range.end));

    const ItemList& composition = playlist.medium == Medium::Video ? VideoItems : AudioItems;
    PlaylistFiller filler(playlist);
    const bool filled = filler.Prepare(options.tapeOpen) &&
                        filler.Fill(options.items ? *options.items : composition, range, options.refused);
    // A half-filled playlist is closed rather than kept, so it cannot be played by mistake.
    if (!filled) playlist.Close();
    Invalidate(hooks::TimeRuler());
    return filled;
}

// A span that is empty after cutting is a failure here, whereas RebuildOpenPlaylist treats it as
// nothing to do.
bool RebuildMs(Playlist& playlist, int startMs, int endMs, const RebuildOptions& options) {
    return std::max(startMs, 0) < std::min(endMs, kPlaylistEndMs) &&
           Rebuild(playlist, FramesOf(startMs, endMs), options);
}

// Lays the bin items one after another from frame 0, each with its partner in the other playlist.
// endMs is written only on success.
bool FillWithBinItems(const std::vector<ItemStruct*>& binItems, int* endMs) {
    PlaylistFiller video(VideoPlaylist);
    PlaylistFiller audio(AudioPlaylist);
    const bool videoOn = IsSwitchedOn(Medium::Video);
    const bool audioOn = IsSwitchedOn(Medium::Audio);
    if ((videoOn && !video.Prepare(false)) || (audioOn && !audio.Prepare(false))) return false;

    std::vector<const ItemStruct*> partners;
    int frame = 0;
    for (ItemStruct* item : binItems) {
        // An item that already went in as somebody's partner is passed over. If a video clip of 50
        // frames and its sound are both selected, they share frames 0 to 50, and the next item
        // starts at 50.
        if (!item->Source->IsMedia() || std::ranges::count(partners, item) > 0) continue;
        partners.push_back(item->Partner);
        const FrameRange stretch{frame, frame + MsToFrames(item->Length())};
        // Items without length, or too long for the space left before the preview area, are
        // skipped; a shorter one after them may still fit.
        if (stretch.start >= stretch.end || stretch.end > WholeComposition().end) continue;
        if (videoOn && !video.AddAlone(item->IsVideo() ? item : item->Partner, stretch)) return false;
        if (audioOn && !audio.AddAlone(item->IsAudio() ? item : item->Partner, stretch)) return false;
        frame = stretch.end;
    }
    *endMs = FramesToMs(frame);
    return true;
}

}  // namespace

bool IsSwitchedOn(Medium medium) {
    const bool video = medium == Medium::Video;
    return (video ? VideoOn : AudioOn)[CurrentQuality] &&
           (video ? VideoPlayerID : AudioPlayerID)[CurrentQuality] != kNoDevice;
}

std::optional<DeviceFormats> ReadPlaylistInfo(Playlist& playlist) {
    PlaylistInfoStruct info;
    unsigned isSink = 0;
    // Cleared before the query, so a failed one does not leave the flags of an earlier device
    // behind.
    playlist.info = info;
    if (!EXAVFILE_GetPlaylistInfo(playlist.module, playlist.handle, &info, &isSink)) return std::nullopt;
    const auto images = FormatList(info.ImageFormats, info.ImageFormatCount);
    const auto sounds = FormatList(info.AudioFormats, info.AudioFormatCount);
    DeviceFormats formats{{images.begin(), images.end()}, {sounds.begin(), sounds.end()}};
    playlist.isSink = isSink != 0;
    playlist.info = info;
    // The kept copy must not point at the device's lists, which are released below. The local info
    // still has the pointers and counts that the release needs.
    playlist.info.ImageFormats = nullptr;
    playlist.info.AudioFormats = nullptr;
    playlist.info.ImageFormatCount = playlist.info.AudioFormatCount = 0;
    EXAVFILE_ReleaseFormatsFromGetPlaylistInfo(playlist.module, playlist.handle, &info);

    for (ImageFormatStruct& format : formats.images) CompleteFormat(format);
    for (AudioFormatStruct& format : formats.sounds) {
        if (format.SamplesPerSecond == 0)
            format.SamplesPerSecond = AudioPlaylistFormats[CurrentQuality].SamplesPerSecond;
    }
    if (playlist.medium == Medium::Video) {
        const bool fielded = playlist.info.Flags & FieldFlag::kFielded;
        // The change is only recorded here, never cleared, so a second read with the same result
        // does not lose it.
        if (Fielded.exchange(fielded) != fielded) FieldedChanged = true;
        FieldOrder = (playlist.info.Flags & FieldFlag::kEvenFirst) != 0;
    }
    return formats;
}

bool RebuildVideoPlaylist(int startMs, int endMs, const RebuildOptions& options) {
    return RebuildMs(VideoPlaylist, startMs, endMs, options);
}

bool RebuildAudioPlaylist(int startMs, int endMs, const RebuildOptions& options) {
    return RebuildMs(AudioPlaylist, startMs, endMs, options);
}

bool RebuildEnabledPlaylists(int startMs, int endMs, const RebuildOptions& options) {
    // A medium that is switched off counts as done. If the video fails, the audio is not built.
    return (!IsSwitchedOn(Medium::Video) || RebuildVideoPlaylist(startMs, endMs, options)) &&
           (!IsSwitchedOn(Medium::Audio) || RebuildAudioPlaylist(startMs, endMs, options));
}

bool RebuildOpenPlaylist(Medium medium, int startMs, int endMs) {
    if (IsPlaying) StopPlayback();
    if (medium == Medium::Video) ShowCursorPictureIfWithin(startMs, endMs);
    Playlist& playlist = PlaylistOf(medium);
    // True also when there is nothing to repair: stale or closed playlists are left for
    // EnsurePlaylistsCurrent to build when they are next needed.
    return !PlaylistsCurrent || !playlist.IsOpen() || !IsSwitchedOn(medium) ||
           std::max(startMs, 0) >= std::min(endMs, kPlaylistEndMs) ||
           Rebuild(playlist, FramesOf(startMs, endMs), {});
}

bool RebuildPlaylists(const std::vector<ItemStruct*>& binItems, int* endMs) {
    *endMs = 0;
    AbortFlag = false;
    const SendLock lock;
    if (!lock) return false;
    // This also marks the playlists as not current, and that stays so after success: they now hold
    // bin items, so the next play from the cursor builds the composition again.
    ClosePlaylists();
    if (FillWithBinItems(binItems, endMs)) return true;
    ClosePlaylists();
    return false;
}

void ClosePlaylists() {
    if (IsPlaying) StopPlayback();
    VideoPlaylist.Close();
    AudioPlaylist.Close();
    PlaylistsCurrent = false;
}

bool EnsurePlaylistsCurrent() {
    if (PlaylistsCurrent) return true;
    ClosePlaylists();
    // Marked current only if each medium that is switched on was filled; otherwise the next call
    // starts from closed playlists again.
    PlaylistsCurrent = RebuildEnabledPlaylists(0, CompositionLimitMs());
    return PlaylistsCurrent;
}

// Drops what was built from the old state of a span: its segments, its rendered files and, if the
// playlist is in use, its contents are made anew. A playlist that is closed or not current only
// loses the files.
bool RefreshPlayback(int startMs, int endMs, bool video) {
    if (IsPlaying) StopPlayback();
    if (endMs < 0) return false;
    if (video) ShowCursorPictureIfWithin(startMs, endMs);
    const SendLock lock;
    if (!lock) return false;

    Playlist& playlist = PlaylistOf(video ? Medium::Video : Medium::Audio);
    // The segments of an open playlist read the hidden items' files wherever they lie.
    const int renderedEndMs = std::min(endMs, playlist.IsOpen() ? kHiddenItemsMs : kPlaylistEndMs);
    const bool live = playlist.IsOpen() && PlaylistsCurrent;
    FrameRange range = FramesOf(startMs, endMs);
    // The segments go first, because they may still be reading the files removed on the next line.
    // The range that comes back also covers the rest of the segments cut out, and Rebuild has to
    // fill all of it.
    if (live) range = ClearWholeSegments(playlist, range);
    RemoveRenderedItems(std::max(startMs, 0), renderedEndMs, video);
    return !live || range.start >= range.end || Rebuild(playlist, range, {});
}

// Asks the video device which segments it can play now and rebuilds those where its answer differs
// from the recorded kind, in either direction.
void ValidateVideoPlaylist() {
    std::vector<ValidatePlaylistEntry> verdicts;
    for (const auto& [segment, kind] : VideoPlaylist.segments) {
        verdicts.push_back(
            {.Start = segment->Start, .Length = segment->Length, .State = static_cast<int>(kind)});
    }
    ValidatePlaylistStruct request{.Count = static_cast<int32_t>(verdicts.size()),
                                   .Entries = verdicts.data()};
    // An empty playlist, a failed call or a device that gives no answer leaves all segments as
    // they are.
    if (verdicts.empty() ||
        !EXAVFILE_ValidatePlaylist(VideoPlaylist.module, VideoPlaylist.handle, &request) ||
        !request.Answered) {
        return;
    }
    for (const ValidatePlaylistEntry& verdict : verdicts) {
        const bool needsRender = verdict.State & static_cast<int>(SegmentKind::NeedsRender);
        // The present kind is looked up again for each verdict, because RefreshPlayback replaces
        // segments during this loop and may have dealt with this one already. The loop itself runs
        // over a separate list for the same reason.
        if (needsRender != (VideoPlaylist.KindAt(verdict.Start) == SegmentKind::NeedsRender)) {
            RefreshPlayback(FramesToMs(verdict.Start), FramesToMs(verdict.Start + verdict.Length), true);
        }
    }
}

}  // namespace corvel
