/*
 * Shows one moment of the composition, or of a single item, without playing it, and makes a
 * snippet of sound for the move that led there. Both previews first stop playback and bring the
 * playlists up to date. For the composition, the situation at the time decides whether the device,
 * the editor or both make the picture. A single item is first placed with its partner in the
 * preview area of the playlists, and its pictures and sound are requested after that. The scrub
 * pace is shared by both, without a lock, so the calls must stay on one thread.
 */
#include "editor/bins/monitors/preview.h"

#include <algorithm>

#include "callback/texts/bins.h"
#include "callback/texts/model.h"
#include "editor/base/locks.h"
#include "editor/bins/monitors/cursor_picture.h"
#include "editor/bins/monitors/frame_workers.h"
#include "editor/bins/monitors/monitor.h"
#include "editor/bins/monitors/scrub_route.h"
#include "editor/bins/monitors/scrub_speed.h"
#include "editor/composition/item_times.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/engine/rendered.h"
#include "editor/model/device_formats.h"
#include "editor/model/time_base.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"

namespace corvel {
namespace {

constexpr DWORD kPlaylistWaitMs = 5000;
constexpr int kLongClipMs = 60'000;

// Carries the pace from one call to the next for both previews. The zone start passed with each
// move keeps a jump between composition and lone item from counting as a scrub.
ScrubSpeed scrubSpeed;

// PlaceAlone and ScrubAudio take the front of the audio format list without looking, so this must
// have been true before they do.
bool HasFormats(Medium medium) {
    if (!PlaylistOf(medium).IsOpen()) return false;
    return medium == Medium::Video ? !PlaylistImageFormats[CurrentQuality].empty()
                                   : !PlaylistAudioFormats[CurrentQuality].empty();
}

bool VideoDeviceCan(uint32_t capability) {
    return (VideoPlaylistFlags[CurrentQuality] & capability) != 0;
}

bool PreparePlaylists() {
    if (IsPlaying) StopPlayback();
    return EnsurePlaylistsCurrent();
}

// Describes the position for ChooseScrubRoute, which unpacks the fields by position, so their
// order in the struct matters.
ScrubSituation SituationAt(int timeMs) {
    // Only this thread changes the segments, so it need not wait for a worker that is drawing from them.
    const bool needsRender = VideoPlaylist.KindAt(MsToFrames(timeMs)) == SegmentKind::NeedsRender;
    // Areas that need rendering have a scrub preference of their own, so the same time can be
    // shown in different places before and after it is rendered.
    const int wanted = needsRender ? ScrubNONRealTimeAreas : ScrubRealTimeAreas;
    const ItemStruct* item = OpenEffectPage.item;
    // The item's end is exclusive: one from 1000 to 2000 ms counts as inside at 1000 but not at
    // 2000. The plain clip test ignores the time and looks only at the item of the open page.
    return {.wantOnScreen = (wanted & kPreviewOnScreen) != 0,
            .wantExternal = (wanted & kPreviewOnMonitor) != 0,
            .deviceDrawsInWindow = VideoDeviceCan(DisplayCapability::kDrawsInWindow),
            .deviceHasExternalMonitor = VideoDeviceCan(DisplayCapability::kExternalMonitor),
            .needsRender = needsRender,
            .insideEffect = item && item->Start <= timeMs && timeMs < item->End(),
            .pageOfPlainClip =
                item && item->Source->IsMedia() &&
                IsTransformDefault(item->ParamBlock, item->ParamBlockSize, Fielded, item->Source->IsStill)};
}

// False when the tree can deliver none of the device's formats.
bool RenderPosition(int timeMs, const ScrubRoute& route, bool forMonitors, unsigned flags, bool controlHeld) {
    // Nobody would see the picture. This is still true, because the caller answers false with a
    // message about missing display formats.
    if (!route.inDeviceFormat && MonitorCount == 0) return true;
    const int frame = MsToFrames(timeMs);
    SegmentFrameRequest request{.segment = {},
                                .frame = frame,
                                .format = MonitorRequestFormat(controlHeld),
                                .previewFlags = flags,
                                .offerTreeToDevice = route.offerTreeToDevice,
                                .showInMonitor = route.showInMonitor,
                                .showOnDevice = route.showOnDevice};
    const ImageFormatStruct& treeFormat =
        route.inDeviceFormat ? VideoWritingFormats[CurrentQuality] : request.format;
    // The tree covers the single frame [frame, frame + 1). For the monitors it is built in the
    // requested size, for the device in the format the composition is written in.
    request.segment = BuildNodeTreeAt(VideoItems, treeFormat, frame, frame + 1, kTreeForPreview);
    if (!request.segment) return true;
    const auto delivers = [&](const ImageFormatStruct& format) {
        return MatchVideoFormat(request.segment->Tree, format, timeMs) &&
               (!forMonitors || IsMonitorFormat(format));
    };

    // The device's formats are tried in their listed order and the first one the tree delivers
    // wins. If the monitors show the picture too, it must also be a format they can draw.
    if (route.inDeviceFormat) {
        const auto& formats = PlaylistImageFormats[CurrentQuality];
        const auto format = std::ranges::find_if(formats, delivers);
        if (format == formats.end()) return false;
        request.format = *format;
    } else if (!delivers(request.format)) {
        // Only a missing device format is reported; a picture the monitors alone cannot get is
        // dropped quietly.
        return true;
    }
    RequestSegmentFrame(std::move(request));
    return true;
}

// Plays the sound of a move to `positionMs`. `buildTree` makes the segment for a format and a range of
// samples. The device can scrub from its own playlist only in the composition's zone.
template <typename BuildTree>
void ScrubAudio(int positionMs, int zoneStartMs, unsigned flags, BuildTree buildTree) {
    // Stays at the device's own rate, while the copy made below carries the changed rate for
    // rendering.
    const AudioFormatStruct& playFormat = PlaylistAudioFormats[CurrentQuality].front();
    const bool blip = BlipScrub || AudioPlaylistFlag;
    const auto snippet = scrubSpeed.Advance({.nowMs = win::NowMs(),
                                             .positionMs = positionMs,
                                             .zoneStartMs = zoneStartMs,
                                             .frameMs = FramesToMs(1),
                                             .samplesPerSecond = playFormat.SamplesPerSecond,
                                             .blip = blip});
    if (!snippet) return;

    // The changed rate alone makes the speed. With a steady pace of 80 ms of material in 40 ms at
    // 48000, the snippet is rendered at 24000, giving 1920 samples that last 40 ms when played at
    // 48000.
    AudioFormatStruct format = playFormat;
    format.SamplesPerSecond = snippet->samplesPerSecond;
    const int first = MsToSamplesAt(VideoWritingFormats[CurrentQuality], format, snippet->fromMs);
    const int end = MsToSamplesAt(VideoWritingFormats[CurrentQuality], format, snippet->toMs);
    // A very short stretch can round to no samples at all.
    if (end <= first) return;

    AudioScrubRequest request{nullptr, first,      end - first,
                              format,  playFormat, blip ? flags : flags | PreviewFlag::kVarispeed};
    // In the composition's zone a device with its own audio playlist gets the request without a
    // segment. A lone item has a zone start other than 0 and so gets a tree built for it.
    if (!AudioPlaylistFlag || zoneStartMs != 0) {
        request.segment = buildTree(format, first, end);
        if (!request.segment || !MatchAudioFormat(request.segment->Tree, format, positionMs)) return;
    }
    RequestAudioScrub(std::move(request));
}

// The audio device is told whether the video device shows a picture with the sound.
unsigned AudioFlags(unsigned flags, bool deviceShowsPicture) {
    return deviceShowsPicture ? flags : flags & ~PreviewFlag::kInWindow;
}

// Gives an item other times for as long as a tree is built from it.
class BorrowedTimes : win::Pinned {
public:
    // The item's own times are saved before the body overwrites them, and the destructor puts them
    // back however the scope is left. The item must outlive this object.
    BorrowedTimes(ItemStruct* item, const ItemTimes& times) : item_(item), own_(ItemTimes::Of(item)) {
        times.StoreIn(item);
    }
    ~BorrowedTimes() { own_.StoreIn(item_); }

private:
    ItemStruct* item_;
    ItemTimes own_;
};

// One half of what is previewed alone: the item itself, its partner, or the hidden blank of that medium.
struct AloneHalf {
    // Takes the previewed item if it has this medium, otherwise its partner, otherwise the blank.
    // Even the blank may be missing, so item can stay null while lead is the previewed item
    // throughout.
    AloneHalf(ItemStruct* previewed, Medium medium) : medium(medium), lead(previewed) {
        const bool video = medium == Medium::Video;
        item = previewed->IsVideo() == video ? previewed : previewed->Partner;
        if (!item) item = FindRenderedItemAt(ZoneMs(Zone::Background), video);
    }

    // The hidden blank, which the user does not know as a clip.
    bool IsStandIn() const { return item && item != lead && item != lead->Partner; }

    bool IsReadable() const {
        return item && item->Source->Open[CurrentQuality] &&
               (medium == Medium::Video ? item->Source->HasVideo : item->Source->HasAudio);
    }

    // The time in this half's source that goes with a time in the previewed item's.
    int SourceTime(int leadMs) const {
        // Partners may start at different points of their sources. With a lead In of 1000 and a
        // partner In of 1200, the lead's 1500 becomes 1700 in the partner. Stills and the blank
        // keep the time as it is.
        return item && item == lead->Partner && !lead->Source->IsStill ? leadMs + item->In - lead->In
                                                                       : leadMs;
    }

    // A clip lies in the preview area with its whole source, and in step with its partner.
    ItemTimes PlacedTimes(int startMs) const {
        // A still has no material length to go by, so it gets a span of time instead. A half that
        // is not the lead takes over the lead's Out once that lies more than a minute and a frame
        // into the source.
        if (item->Source->IsStill) {
            const bool lent = item != lead && lead->Out > FramesToMs(1) + kLongClipMs;
            return {startMs, lead->In, lent ? lead->Out : lead->In + item->Length()};
        }
        const ItemStruct* partner = item->Partner;
        // A lead whose In is later than its partner's skips the difference: 1500 against 1000
        // makes it start at 500 while the partner starts at 0, so both reach their In together.
        const bool ahead = item == lead && partner && !partner->Source->IsStill && item->In > partner->In;
        return {startMs, ahead ? item->In - partner->In : 0, item->MaterialLength};
    }

    Medium medium;
    ItemStruct* lead;
    ItemStruct* item;
};

// Fills the half's preview area: the item, then the blank background.
bool PlaceAlone(const AloneHalf& half) {
    const bool video = half.medium == Medium::Video;
    ItemStruct*& placedItem = video ? AloneVideoItem : AloneAudioItem;
    // Nothing to place counts as success, and so does an item that is already there, which makes
    // repeated scrubs over one item cheap.
    if (!half.IsReadable() || !HasFormats(half.medium) || placedItem == half.item) return true;
    if (video) DiscardPlaylistFrameRequest();
    // Held until the function returns. If the lock cannot be had in time, neither the playlist nor
    // the record of the placed item has changed.
    const win::ScopedLock lock(PlaylistSendMutex, kPlaylistWaitMs);
    if (!lock) return false;

    const auto addHidden = [&](int start, int end, Zone hidden) {
        return video ? AddVideoItemSegment(VideoPlaylistFormats[CurrentQuality], start, end, hidden)
                     : AddAudioItemSegment(PlaylistAudioFormats[CurrentQuality].front(), start, end);
    };
    const auto toUnits = video ? MsToFrames : MsToSamples;
    const ItemTimes times = half.PlacedTimes(CompositionLimitMs());
    const int start = toUnits(kPreviewAreaStartMs);
    const int areaEnd = toUnits(kPreviewAreaEndMs);
    const int end = toUnits(std::min(times.End(), kPreviewAreaEndMs));

    Playlist& playlist = PlaylistOf(half.medium);
    // Clearing starts where the first old segment starts, which may be before the area, so that no
    // piece of it is left behind.
    const auto previous = playlist.FindSegmentsInRange(start, areaEnd);
    if (!previous.empty()) playlist.ClearRange(previous.front()->Start, areaEnd);
    // Forgotten before the new segment is built, so that after a failure the next call fills the
    // area again instead of returning early.
    placedItem = nullptr;

    SegmentPtr segment;
    {
        const BorrowedTimes borrowed(half.item, times);
        segment = video
                      ? AddVideoSegment(half.item, VideoPlaylistFormats[CurrentQuality], start, end)
                      : AddAudioSegment(half.item, PlaylistAudioFormats[CurrentQuality].front(), start, end);
    }
    // An item that cannot be played in real time is replaced by the placeholder and marked as
    // needing a render.
    const SegmentKind kind = segment ? SegmentKind::RealTime : SegmentKind::NeedsRender;
    if (!segment) segment = addHidden(start, end, Zone::Placeholder);
    if (!segment) return false;
    playlist.AddEntry(std::move(segment), kind);
    // From here on the playlist refers to the item, and must hear of it when the item goes.
    placedItem = half.item;

    // An item that fills the area leaves no room for background; a shorter one is followed by it
    // up to the area's end.
    if (end == areaEnd) return true;
    segment = addHidden(end, areaEnd, Zone::Background);
    if (!segment) return false;
    playlist.AddEntry(std::move(segment), SegmentKind::RealTime);
    return true;
}

// True when the device was asked for the picture. The half may have no item.
bool ShowAlone(const AloneHalf& video, int leadMs, unsigned flags) {
    ItemStruct* item = video.item;
    const int sourceMs = video.SourceTime(leadMs);
    const bool inWindow = VideoDeviceCan(DisplayCapability::kDrawsInWindow);
    // The device is left out while an effect page is open if it draws in the window, and for times
    // outside the source.
    const bool onDevice = item && (PreviewWhileTrim & kPreviewOnMonitor) &&
                          !(inWindow && OpenEffectPage.item) && sourceMs >= 0 &&
                          sourceMs < item->MaterialLength;
    if (onDevice) {
        // PlacedTimes may have skipped the start of the source. With 500 ms skipped, source time
        // 1500 lies 1000 ms into the area, and times before 500 show its first frame.
        const int placedMs = item->Source->IsStill ? 0 : std::max(sourceMs - video.PlacedTimes(0).in, 0);
        RequestPlaylistFrame(MsToFrames(kPreviewAreaStartMs) + MsToFrames(placedMs), flags);
    }

    const bool onScreen = (PreviewWhileTrim & kPreviewOnScreen) || (PreviewWhileTrim != 0 && inWindow);
    if (!onScreen || MonitorCount == 0) return onDevice;
    const int lastMs = item ? std::max(item->MaterialLength - FramesToMs(1), 0) : 0;
    // Here -1 asks for no playback picture. Other times are held within the source, up to the
    // start of its last frame: 9960 for 10000 ms at 40 ms a frame.
    const int playbackMs = !item || sourceMs == -1 ? -1 : std::clamp(sourceMs, 0, lastMs);
    // The source monitors show the clip itself, by its name, also one of sound alone.
    ItemStruct* trimmed = item && !video.IsStandIn() ? item : video.lead;
    ItemStruct* earlier = nullptr;
    ItemStruct* later = nullptr;
    // At an edit point the earlier clip's last frame goes to source monitor 1 and the later clip's
    // first frame to 2. A clip by itself shows its own first frame in 1 and its last in 2.
    if (GetSelectedEditPair(trimmed, &earlier, &later)) {
        RequestTrimFrames(later, kMonitorSource2, earlier, kMonitorSource1, item, playbackMs);
    } else {
        RequestTrimFrames(trimmed, kMonitorSource1, trimmed, kMonitorSource2, item, playbackMs);
    }
    return onDevice;
}

}  // namespace

bool PreviewAtPosition(int timeMs, unsigned flags, bool controlHeld) {
    if (!PreparePlaylists()) return false;
    // The range ends with the frame being shown: at 25 frames a second, 1000 ms gives 1000 to
    // 1040.
    SetPlayRange(timeMs, FramesToMs(MsToFrames(timeMs) + 1));

    // Without a video scrub every field stays false, which tells the audio device below that no
    // picture goes with the sound.
    ScrubRoute route;
    if ((flags & kScrubVideo) && HasFormats(Medium::Video)) {
        const ScrubSituation situation = SituationAt(timeMs);
        route = ChooseScrubRoute(situation);
        if (route.deviceDraws) {
            // An older render must not arrive after the device's picture.
            CancelScrubRequests();
            RequestPlaylistFrame(MsToFrames(timeMs), flags);
        }
        const bool forMonitors = situation.wantOnScreen && MonitorCount > 0;
        if (route.editorRenders && !RenderPosition(timeMs, route, forMonitors, flags, controlHeld)) {
            ShowMessage(Text::PlaylistLacksDisplayFormat, MyLoadString(Text::ContactMaker));
            return false;
        }
    }
    if (flags & kScrubVideo) NotePlaybackPictureChosen();
    if ((flags & kScrubAudio) && HasFormats(Medium::Audio)) {
        ScrubAudio(timeMs, 0, AudioFlags(flags, route.deviceDraws || route.showOnDevice),
                   [](const AudioFormatStruct& format, int first, int end) {
                       return BuildAudioNodeTreeAt(AudioItems, format, first, end, kTreeForPreview);
                   });
    }
    return true;
}

bool PreviewItemAlone(ItemStruct* item, int sourceMs, unsigned flags) {
    if (!item || !PreparePlaylists()) return false;
    const AloneHalf video(item, Medium::Video);
    const AloneHalf audio(item, Medium::Audio);

    // The picture is asked for only after this, since the device takes it from the preview area.
    // The audio half is placed even if no sound is wanted, so that the item can be played
    // afterwards.
    if (!PlaceAlone(video)) return false;
    const bool onDevice = (flags & kScrubVideo) && ShowAlone(video, sourceMs, flags);
    if ((flags & kScrubVideo) && sourceMs != -1 && PreviewWhileTrim) NotePlaybackPictureChosen();
    if (!PlaceAlone(audio)) return false;
    if (!(flags & kScrubAudio) || !audio.IsReadable() || !HasFormats(Medium::Audio)) return true;

    const int lengthMs = audio.item->MaterialLength;
    const int positionMs = std::clamp(audio.SourceTime(sourceMs), 0, std::max(lengthMs - FramesToMs(1), 0));
    ScrubAudio(positionMs, kPreviewAreaStartMs, AudioFlags(flags, onDevice),
               [&](const AudioFormatStruct& format, int first, int end) {
                   // With start and In at 0, times in the segment equal times in the source, so
                   // the whole source can be scrubbed and not just the part used in the
                   // composition.
                   const BorrowedTimes wholeSource(audio.item, {0, 0, lengthMs});
                   return MakeAudioSegment(audio.item, format, first, end, kTreeForPreview);
               });
    return true;
}

bool GetSelectedEditPair(const ItemStruct* item, ItemStruct** earlier, ItemStruct** later) {
    *earlier = *later = nullptr;
    if (!item || !item->Source->IsMedia()) return false;
    std::vector<ItemStruct*> pair;
    // Selected items on other tracks do not count, so a clip selected together with its partner
    // still leaves one item here.
    std::ranges::copy_if(SelectedItems, std::back_inserter(pair),
                         [&](const ItemStruct* selected) { return selected->Track == item->Track; });
    if (pair.size() != 2 || std::ranges::count(pair, item) == 0) return false;
    // The selection need not be in order of time.
    if (pair[1]->Start < pair[0]->Start) std::swap(pair[0], pair[1]);
    // Two items apart have no edit point between them.
    if (SnapToFrame(pair[0]->End()) != SnapToFrame(pair[1]->Start)) return false;
    *earlier = pair[0];
    *later = pair[1];
    return true;
}

void SetScrubSampleRate(int samplesPerSecond) {
    // The next move is averaged with this rate: after 48000, a move worth 24000 gives 36000. After
    // a pause the average starts anew and this rate has no effect.
    scrubSpeed.Restart(samplesPerSecond);
}

}  // namespace corvel
