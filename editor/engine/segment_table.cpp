// What a playlist has been sent, and the sending of single segments.
#include <algorithm>

#include "callback/include/texts.h"
#include "callback/texts/engine.h"
#include "callback/texts/model.h"
#include "editor/base/locks.h"
#include "editor/engine/hooks.h"
#include "editor/engine/playlist_steps.h"
#include "editor/engine/tree_node.h"
#include "editor/model/device_formats.h"
#include "editor/settings/devices.h"
#include "editor/settings/messages.h"
#include "editor/settings/scheme.h"
#include "libs/media/text.h"
#include "libs/win/gdi.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

constexpr int kMarkRise = 9;  // pixels from the ruler's bottom to the top of a bar
constexpr int kMarkHeight = 2;

// Exclusive: a segment with Start 100 and Length 50 ends at 150.
int EndOf(const SegmentEntry& entry) {
    return entry.segment->Start + entry.segment->Length;
}

// The first entry that ends after the position.
auto FirstEndingAfter(const std::vector<SegmentEntry>& entries, int position) {
    // Binary search by end works because the entries are in start order without overlap, so their
    // ends ascend too. An entry ending exactly at the position is passed over.
    return std::ranges::upper_bound(entries, position, {}, EndOf);
}

// After a refusal the segment is not sent again, even if the user agrees to align the settings;
// the caller still gets null.
SegmentPtr SendHidden(Playlist& playlist, SegmentPtr segment) {
    segment = SendSegment(playlist, std::move(segment));
    if (!segment) OfferToAlignDevices(playlist.medium);
    return segment;
}

// Both ids change together or not at all; a player without a writing implementation leaves the
// chosen writer in place.
void AdoptPlayerAsWriter(uint32_t capability, const std::string& playerId, std::string& id,
                         std::string& iid) {
    char found[kIdLength] = {};
    if (!FILE_FindImplementationIdWriting(capability, playerId.c_str(), found)) return;
    id = playerId;
    iid = found;
}

}  // namespace

void Playlist::AddEntry(SegmentPtr segment, SegmentKind kind) {
    const auto next = FirstEndingAfter(segments, segment->Start);
    // Worked out before the insertion, which empties `segment` and invalidates `next`. With an
    // entry at 100-150, a new one at 50 of length 60 overlaps, since 100 < 110. It is entered all
    // the same, because the device already points to it.
    const bool overlaps = next != segments.end() && next->segment->Start < segment->Start + segment->Length;
    segments.insert(next, {std::move(segment), kind});
    if (overlaps) {
        ShowMessage(medium == Medium::Video ? Text::CorruptVideoPlaylist : Text::CorruptAudioPlaylist,
                    MyLoadString(Text::ContactMaker));
    }
}

// The device drops its segments before erase_if frees them; the other order would leave it with
// dangling pointers. The lock keeps workers from reading the list meanwhile. A segment that
// straddles a bound stays, so ClearWholeSegments widens the range first.
void Playlist::ClearRange(int start, int end) {
    const win::ScopedLock lock(PlaylistSendMutex);
    ClearSegmentFromPlaylistStruct range{.Start = start, .Length = end - start};
    EXAVFILE_ClearSegmentFromPlaylist(module, handle, &range);
    std::erase_if(segments, [=](const SegmentEntry& entry) {
        return entry.segment->Start >= start && EndOf(entry) <= end;
    });
}

// The pointers are borrowed and last only until ClearRange or Close frees the segments. Segments
// that merely touch a bound are not included.
std::vector<AddSegmentToPlaylistStruct*> Playlist::FindSegmentsInRange(int start, int end) const {
    std::vector<AddSegmentToPlaylistStruct*> found;
    for (auto entry = FirstEndingAfter(segments, start);
         entry != segments.end() && entry->segment->Start < end; ++entry) {
        found.push_back(entry->segment.get());
    }
    return found;
}

SegmentKind Playlist::KindAt(int position) const {
    const auto entry = FirstEndingAfter(segments, position);
    // In a gap the entry found is the one after it, hence the check of its start.
    return entry != segments.end() && entry->segment->Start <= position ? entry->kind : SegmentKind::RealTime;
}

// The send mutex is taken before the device mutex; code that needs both must keep this order to
// avoid a deadlock. The device closes the playlist before the segments it points to are freed.
void Playlist::Close() {
    const win::ScopedLock sending(PlaylistSendMutex);
    const win::ScopedLock device(PlaylistDeviceMutex);
    if (IsOpen()) EXAVFILE_ClosePlaylist(module, handle);
    module = nullptr;
    handle = nullptr;
    segments.clear();
    AloneItemOf(medium) = nullptr;
}

// Audio goes by way of milliseconds: at 25 frames and 48000 samples a second, frame 50 is 2000 ms
// and position 96000.
int PositionOf(Medium medium, int frame) {
    return medium == Medium::Video ? frame : MsToSamples(FramesToMs(frame));
}

int FrameOf(Medium medium, int position) {
    return medium == Medium::Video ? position : MsToFrames(SamplesToMs(position));
}

FrameRange ClearWholeSegments(Playlist& playlist, FrameRange range) {
    const Medium medium = playlist.medium;
    const auto touched =
        playlist.FindSegmentsInRange(PositionOf(medium, range.start), PositionOf(medium, range.end));
    if (touched.empty()) return range;
    // Both bounds are read now because ClearRange frees the touched segments. For a range of 10-20
    // and video segments at 5-12 and 18-30, the device drops 5-30 and the answer is 5-30, which
    // the caller must fill again.
    const int start = touched.front()->Start;
    const int end = touched.back()->Start + touched.back()->Length;
    playlist.ClearRange(start, end);
    range = {std::min(range.start, FrameOf(medium, start)), std::max(range.end, FrameOf(medium, end))};
    if (range.end > MsToFrames(kPreviewAreaStartMs)) AloneItemOf(medium) = nullptr;
    return range;
}

void ForgetAloneItem(const ItemStruct* item) {
    for (const Medium medium : {Medium::Video, Medium::Audio}) {
        if (!item || AloneItemOf(medium) != item) continue;
        // Playback of a lone item stops before its segment is taken away; playback of the
        // composition goes on.
        if (IsPlaying && ItemPlayMode) StopPlayback();
        AloneItemOf(medium) = nullptr;
        PlaylistOf(medium).ClearRange(PositionOf(medium, MsToFrames(kPreviewAreaStartMs)),
                                      PositionOf(medium, MsToFrames(kPreviewAreaEndMs)));
    }
}

// A null segment counts as refused, and a refused one is freed here. The caller must keep an
// accepted one alive, normally through AddEntry, as the device holds on to its address.
SegmentPtr SendSegment(Playlist& playlist, SegmentPtr segment) {
    if (!segment || !EXAVFILE_AddSegmentToPlaylist(playlist.module, playlist.handle, segment.get()))
        return nullptr;
    return segment;
}

// Only the current quality is changed, and field by field, so the rest of the writing format stays
// as it was.
void OfferToAlignDevices(Medium medium) {
    if (AskMessage(Text::DevicesDisagree, MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    const int q = CurrentQuality;
    if (medium == Medium::Video) {
        const ImageFormatStruct& played = VideoPlaylistFormats[q];
        ImageFormatStruct& written = VideoWritingFormats[q];
        written.Width = played.Width;
        written.Height = played.Height;
        written.Rate = played.Rate;
        written.Scale = played.Scale;
        written.ImageSize = played.ImageSize;
        written.Flags = played.Flags;
        AdoptPlayerAsWriter(Capability::kVideo, VideoPlayerID[q], VideoWriterID[q], VideoWriterIID[q]);
    } else {
        const AudioFormatStruct& played = AudioPlaylistFormats[q];
        AudioFormatStruct& written = AudioWritingFormats[q];
        written.Channels = played.Channels;
        written.SamplesPerSecond = played.SamplesPerSecond;
        written.BlockAlign = played.BlockAlign;
        written.Flags = played.Flags;
        AdoptPlayerAsWriter(Capability::kAudio, AudioPlayerID[q], AudioWriterID[q], AudioWriterIID[q]);
    }
}

// A refusal is answered silently with null, which leaves the caller free to render the range or
// use a placeholder.
SegmentPtr AddVideoSegment(ItemStruct* item, const ImageFormatStruct& format, int start, int end) {
    return SendSegment(VideoPlaylist, MakeVideoSegment(item, format, start, end, 0));
}

SegmentPtr AddAudioSegment(ItemStruct* item, const AudioFormatStruct& format, int start, int end) {
    return SendSegment(AudioPlaylist, MakeAudioSegment(item, format, start, end, 0));
}

// Unlike AddVideoSegment, a refusal here brings up the question about aligning the devices.
SegmentPtr AddVideoItemSegment(const ImageFormatStruct& format, int start, int end, Zone hiddenItem) {
    return SendHidden(VideoPlaylist, MakeHiddenVideoSegment(format, start, end, hiddenItem));
}

SegmentPtr AddAudioItemSegment(const AudioFormatStruct& format, int start, int end) {
    return SendHidden(AudioPlaylist, MakeSilentSegment(format, start, end));
}

void DrawSegmentMarks(HDC dc) {
    RECT ruler{};
    GetClientRect(hooks::TimeRuler(), &ruler);
    for (const SegmentEntry& entry : VideoPlaylist.segments) {
        if (entry.kind == SegmentKind::RealTime) continue;
        const int left = std::max(hooks::TimeToPixel(FramesToMs(entry.segment->Start)), 0);
        const int right = std::min<int>(hooks::TimeToPixel(FramesToMs(EndOf(entry))), ruler.right);
        // Clamping leaves left > right for a segment wholly outside the ruler. One narrower than a
        // pixel has left == right and is still drawn, one pixel wide.
        if (left > right) continue;
        win::FillSolid(
            dc, win::MakeRect(left, ruler.bottom - kMarkRise, std::max(right - left, 1), kMarkHeight),
            entry.kind == SegmentKind::NeedsRender ? TimelineNeedsRenderedRGB : TimelineRenderedRGB);
    }
}

}  // namespace corvel
