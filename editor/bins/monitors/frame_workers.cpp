/*
 * Draws preview pictures and plays scrub sound on worker threads, so that the caller does not
 * wait. A Request function reads what it needs at once, packs it into a job and posts it to the
 * worker for that kind of work. The job then draws through the video device under a playlist lock,
 * or renders a picture and stores it in the monitors. AbortFlag is shared by all: Cancel raises it
 * to end running jobs, and PostPreview clears it for the next one.
 */
#include "editor/bins/monitors/frame_workers.h"

#include <algorithm>

#include "callback/include/texts.h"
#include "callback/texts/bins.h"
#include "editor/base/abort.h"
#include "editor/base/locks.h"
#include "editor/bins/monitors/latest_job_worker.h"
#include "editor/bins/monitors/monitor.h"
#include "editor/bins/monitors/monitor_painting.h"
#include "editor/bins/monitors/preview.h"
#include "editor/engine/compositor.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/model/device_formats.h"
#include "editor/model/hooks.h"
#include "editor/model/time_base.h"
#include "editor/settings/preferences.h"
#include "libs/media/text.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

constexpr int kCancelWaitMs = 5000;
constexpr int kDeviceWaitMs = 5000;
constexpr int kPlaylistWaitMs = 2000;
// Waiting in short steps lets a blocked worker notice an abort soon instead of sitting out the
// full timeout.
constexpr DWORD kLockStepMs = 10;

// Sound and pictures have workers of their own, so a slow rendering does not hold up the scrub
// sound.
LatestJobWorker audioScrubWorker;
LatestJobWorker segmentFrameWorker;
LatestJobWorker playlistFrameWorker;
LatestJobWorker trimFrameWorker;
LatestJobWorker repaintWorker;

// Collects the monitors to repaint as bits until the repaint worker takes them all.
std::atomic<unsigned> kindsToRepaint;

// Whoever cancels may hold the very lock that a worker waits for, so the wait also ends on an abort.
win::ScopedLock LockUnlessAborted(win::Mutex& mutex, int timeoutMs) {
    // The result may be a lock that was not obtained, so each caller has to test it before
    // touching the playlist.
    const int64_t deadline = win::NowMs() + timeoutMs;
    return win::ScopedLock(mutex, kLockStepMs, [&] { return AbortFlag || win::NowMs() > deadline; });
}

bool StillWanted() {
    // Asked again after each slow rendering, since playback or a cancel may have come in the
    // meantime.
    return !AbortFlag && !IsPlaying && !QuitFlag;
}

void PostPreview(LatestJobWorker& worker, LatestJobWorker::Job job) {
    // A cancel has ended by the time this thread posts again, so an abort that is still set is an old one.
    AbortFlag = false;
    worker.Post([job = std::move(job)] {
        PreviewRendering = true;
        RenderQuality = kPreviewQuality;
        // Checked when the job runs rather than when it is posted, as playback may have started in
        // between.
        if (!IsPlaying && !QuitFlag) job();
    });
}

bool Cancel(std::initializer_list<LatestJobWorker*> workers) {
    // Counting, unlike a search that stops at the first hit, calls Discard on every worker. If
    // none of them is busy, the abort flag is not touched at all.
    if (std::ranges::count_if(workers, [](auto* worker) { return !worker->Discard(); }) == 0) return true;
    // The old value is put back at the end, so a cancel made during another abort does not end
    // that one.
    const bool wasAborted = AbortFlag.exchange(true);
    const int64_t deadline = win::NowMs() + kCancelWaitMs;
    const bool idle = std::ranges::all_of(workers, [&](auto* worker) {
        // All workers share one deadline. If the first takes 3000 ms, the second has 2000 ms left,
        // and past the deadline the wait is 0, which merely asks whether the worker is idle.
        return worker->WaitUntilIdle(static_cast<DWORD>(std::max<int64_t>(deadline - win::NowMs(), 0)));
    });
    AbortFlag = wasAborted;
    return idle;
}

Extent ScrubSize(bool controlHeld) {
    const auto& formats = PlaylistImageFormats[CurrentQuality];
    // Without a playlist format the size follows the format for writing.
    const ImageFormatStruct& full = formats.empty() ? VideoWritingFormats[CurrentQuality] : formats[0];
    // A factor below 1 is raised to 1, which also rules out a division by zero. A 1920 by 1080
    // picture with a factor of 4 becomes 480 by 270.
    const int factor = std::max(controlHeld ? CTRLScrubImageSizeFactor : ScrubImageSizeFactor, 1);
    return {std::max(full.Width / factor, 1), std::max(full.Height / factor, 1)};
}

// Some window systems show what other threads have drawn only once the window's own thread stirs.
void Present(HWND window) {
    // WM_NULL asks for nothing; its arrival alone wakes the thread's message loop.
    if (window) PostMessageA(window, WM_NULL, 0, 0);
}

// Makes a call with which the video device draws, handing it the playback monitor. The caller's lock
// keeps the playlist open. An empty size stands for the client area.
template <typename Record>
bool DrawOnDevice(int (*draw)(HMODULE, void*, Record*), Record& record, Extent size = {}) {
    // Checked under the caller's lock, because playback may have begun or the playlist closed
    // while the worker waited for it.
    if (IsPlaying || !VideoPlaylist.IsOpen()) return false;
    const HWND window = PlaybackMonitor();
    const win::ClientDc dc(window);
    const RECT client = win::ClientRect(window);
    // If no device context could be had, the window is withheld as well.
    record.Target = DeviceTarget(dc ? window : nullptr, dc,
                                 size == Extent{} ? Extent{client.right, client.bottom} : size);
    if (draw(VideoPlaylist.module, VideoPlaylist.handle, &record) <= 0) return false;
    // Noted only if the device draws in the window itself, where its picture takes the place of
    // the stored one.
    if (DeviceDrawsInWindow()) NoteDevicePicture();
    Present(window);
    return true;
}

// The device lock stays free meanwhile, so that the scrub sound does not wait for the picture.
void DrawPlaylistFrame(int frame, unsigned previewFlags, Extent size) {
    const auto sendLock = LockUnlessAborted(PlaylistSendMutex, kPlaylistWaitMs);
    // A picture that cannot get the lock in time is dropped; nothing tries again.
    if (!sendLock) return;
    DrawFrameStruct record{.Flags = previewFlags, .Frame = frame, .Target = {}};
    DrawOnDevice(EXAVFILE_DrawFrameFromPlaylist, record, size);
}

void DrawSegmentFrame(const SegmentFrameRequest& request, Extent deviceSize) {
    const AddSegmentToPlaylistStruct& segment = *request.segment;
    // The device may be able to draw the node tree by itself, which saves rendering it here.
    if (request.offerTreeToDevice) {
        const auto lock = LockUnlessAborted(PlaylistDeviceMutex, kDeviceWaitMs);
        DrawFrameFromSegmentStruct record{.Flags = request.previewFlags,
                                          .Frame = request.frame,
                                          .Target = {},
                                          .Tree = segment.Tree,
                                          .Start = segment.Start,
                                          .Length = segment.Length,
                                          .IsAborted = IsAborted};
        // Both a missing lock and a success end the work here. Only when the device declines does
        // the rendering below run, and by then the lock has been released with its scope.
        if (!lock || DrawOnDevice(EXAVFILE_DrawFrameFromSegment, record, deviceSize)) return;
    }

    // Rendered without holding the device lock, so the sound can use the device meanwhile.
    const VideoFrame picture = RenderNodeTreeVideo(segment, request.frame, request.format, kReadDraft);
    if (!picture || !StillWanted()) return;
    if (request.showInMonitor) StoreFrameInMonitors(PlaybackMonitor(), picture.format, picture.Pixels());
    if (!request.showOnDevice) return;
    const auto lock = LockUnlessAborted(PlaylistDeviceMutex, kDeviceWaitMs);
    DisplayImageStruct record{.Flags = request.previewFlags,
                              .Pixels = picture.Pixels(),
                              .Format = picture.format,
                              .Target = {},
                              .Frame = request.frame};
    // The picture already has its final pixels, so no size is given and it fills the client area.
    if (lock) DrawOnDevice(EXAVFILE_DisplayImageFromBuffer, record);
}

void PlayScrub(const AudioScrubRequest& request) {
    PlayaudioStruct record{.Flags = request.previewFlags,
                           .SampleCount = request.sampleCount,
                           .Format = request.playFormat,
                           .Position = request.firstSample};
    // Declared outside the branch because the record points into its samples until the device call
    // has been made.
    AudioBlock block;
    if (request.segment) {
        block = RenderNodeTreeAudio(*request.segment, request.firstSample, request.sampleCount,
                                    request.renderFormat);
        if (!block) return;
        record.Samples = block.samples.data();
        record.SampleCount = block.count;
        // With samples supplied, the position is set to -1; without a segment the record names a
        // place and a count in the playlist instead.
        record.Position = -1;
    }
    // The count is taken after the rendering, which may have changed it: 1000 samples with a block
    // size of 4 are 4000 bytes.
    record.ByteCount = record.SampleCount * request.renderFormat.BlockAlign;

    const auto lock = LockUnlessAborted(PlaylistDeviceMutex, kDeviceWaitMs);
    // Playback may have started, or the playlist closed, during the wait for the lock.
    if (!lock || IsPlaying || !AudioPlaylist.IsOpen()) return;
    EXAVFILE_PlayAudioFromBuffer(AudioPlaylist.module, AudioPlaylist.handle, &record);
}

constexpr int kNoPicture = -1;

struct TrimFrame {
    const ItemStruct* item;
    int frame;  // or kNoPicture
    unsigned monitor;
    std::string title;
};

void ShowTrimFrames(const std::vector<TrimFrame>& frames, const ImageFormatStruct& format) {
    for (const auto& [item, frame, kind, title] : frames) {
        const HWND monitor = FindMonitorByKind(kind);
        // One absent monitor must not keep the others from their pictures, so the loop goes on.
        if (!monitor || !StillWanted()) continue;
        if (frame == kNoPicture) {
            StoreNoFrameInMonitor(monitor, title);
            continue;
        }
        const VideoFrame picture = ReadSourceFrame(item, frame, format, kReadDraft);
        if (picture && StillWanted()) StoreFrameInMonitors(monitor, picture.format, picture.Pixels(), title);
    }
}

void RepaintMonitors() {
    // Reading and clearing in one step loses nothing: a kind added after this comes with a post of
    // its own.
    const unsigned kinds = kindsToRepaint.exchange(0);
    // Visits one bit at a time and stops at the first bit outside kMonitorAny, so the kinds must
    // be adjacent bits starting at 1. A kind that was not asked for is looked up as 0.
    for (unsigned kind = 1; kind & kMonitorAny; kind <<= 1) {
        const auto record = MonitorRecordOfKind(kinds & kind);
        if (!record) continue;
        PaintMonitor(*record);
        Present(record->window);
    }
}

}  // namespace

bool StartPreviewWorkers() {
    try {
        audioScrubWorker.Start(THREAD_PRIORITY_NORMAL);
        // Rendering a node tree is the heaviest work here, so it yields to everything else in the
        // editor.
        segmentFrameWorker.Start(THREAD_PRIORITY_IDLE);
        playlistFrameWorker.Start(THREAD_PRIORITY_NORMAL);
        trimFrameWorker.Start(THREAD_PRIORITY_LOWEST);
        repaintWorker.Start(THREAD_PRIORITY_NORMAL);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void StopPreviewWorkers() {
    // Running jobs are told to end first, as stopping a worker in the midst of a long rendering
    // could take long.
    CancelPreviewRequests();
    for (auto* worker :
         {&audioScrubWorker, &segmentFrameWorker, &playlistFrameWorker, &trimFrameWorker, &repaintWorker}) {
        worker->Stop();
    }
}

bool CancelPreviewRequests() {
    // The repaint worker is left out, so a repaint already asked for still happens.
    return Cancel({&trimFrameWorker, &segmentFrameWorker, &audioScrubWorker, &playlistFrameWorker});
}

bool hooks::CancelPreviewRequests() {
    return corvel::CancelPreviewRequests();
}

bool CancelScrubRequests() {
    // Trim pictures and playlist frames go on; only the work on segments and sound is dropped.
    return Cancel({&segmentFrameWorker, &audioScrubWorker});
}

ImageFormatStruct MonitorRequestFormat(bool controlHeld) {
    const auto& formats = PlaylistImageFormats[CurrentQuality];
    const Extent size = ScrubSize(controlHeld);
    ImageFormatStruct format;
    media::CopyText(format.Guid, FormatId::kRgba);
    format.Width = size.width;
    format.Height = size.height;
    // Four bytes for each pixel: 480 by 270 takes 518400 bytes.
    format.ImageSize = size.width * size.height * 4;
    format.Rate = VideoWritingFormats[CurrentQuality].Rate;
    format.Scale = VideoWritingFormats[CurrentQuality].Scale;
    format.Flags = formats.empty() ? 0 : formats[0].Flags;
    return format;
}

void RequestPlaylistFrame(int frame, unsigned previewFlags) {
    // The size, and with it the state of the Ctrl key, is fixed when the request is made, not when
    // the worker gets to it.
    PostPreview(playlistFrameWorker, [=, size = ScrubSize(win::IsKeyDown(VK_CONTROL))] {
        DrawPlaylistFrame(frame, previewFlags, size);
    });
}

void DiscardPlaylistFrameRequest() {
    playlistFrameWorker.Discard();
}

void RequestSegmentFrame(SegmentFrameRequest request) {
    PostPreview(segmentFrameWorker,
                [request = std::move(request), size = ScrubSize(win::IsKeyDown(VK_CONTROL))] {
                    DrawSegmentFrame(request, size);
                });
}

void RequestAudioScrub(AudioScrubRequest request) {
    PostPreview(audioScrubWorker, [request = std::move(request)] { PlayScrub(request); });
}

void RequestTrimFrames(ItemStruct* trimInItem, unsigned trimInMonitor, ItemStruct* trimOutItem,
                       unsigned trimOutMonitor, ItemStruct* playbackItem, int playbackMs) {
    // The item's times are read here and now: the trim goes on changing them.
    std::vector<TrimFrame> frames;
    // Frame and title are copied, but the item is kept as a pointer that the worker reads later.
    // An item must not be destroyed before these requests are cancelled or done.
    const auto add = [&](const ItemStruct& item, int frame, unsigned monitor, const char* caption) {
        const SourceStruct& source = *item.Source;
        if (!source.IsMedia()) return;
        std::string title = caption ? item.Name + " - " + caption : "";
        // A clip of sound alone empties a source monitor, which still names it.
        if (!source.HasVideo) {
            if (caption) frames.push_back({&item, kNoPicture, monitor, std::move(title)});
            return;
        }
        // A still has one picture, frame 0. Raising negative frames to 0 also keeps an item whose
        // out point is 0 from yielding -1, which would mean kNoPicture.
        frames.push_back({&item, source.IsStill ? 0 : std::max(frame, 0), monitor, std::move(title)});
    };
    if (trimInItem)
        add(*trimInItem, MsToFrames(trimInItem->In), trimInMonitor, MyLoadString(Text::TrimInCaption));
    if (trimOutItem) {
        // The out point lies just after the last frame: at 25 frames a second an out point of 2000
        // ms is frame 50, and frame 49 is shown.
        add(*trimOutItem, MsToFrames(trimOutItem->Out) - 1, trimOutMonitor,
            MyLoadString(Text::TrimOutCaption));
    }
    // Added last, so the two trim pictures are drawn before the playback monitor's.
    if (playbackItem && playbackMs >= 0 && (PreviewWhileTrim & kPreviewOnScreen)) {
        add(*playbackItem, MsToFrames(playbackMs), kMonitorPlayback, nullptr);
    }

    ImageFormatStruct format = MonitorRequestFormat(win::IsKeyDown(VK_CONTROL));
    format.Flags = 0;
    PostPreview(trimFrameWorker, [frames = std::move(frames), format] { ShowTrimFrames(frames, format); });
}

void RequestMonitorRepaint(unsigned kinds) {
    // The bits are set before the post, so the job is sure to see them, and they are added to
    // those still waiting rather than replacing them.
    kindsToRepaint |= kinds;
    repaintWorker.Post(RepaintMonitors);
}

}  // namespace corvel
