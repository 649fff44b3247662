/*
 * Carries out one pass of an export plan: worker threads render frames in any order, and a single
 * writing thread hands them to the writer in frame order. Finished frames wait in a ring of slots,
 * and workers may claim only as far ahead of the writing as the ring is long. Meanwhile the
 * calling thread serves the user, watches for an abort and moves the position. A writer that takes
 * whole segments is offered each one before its frames can be claimed. A range of a single frame
 * is rendered and written on the calling thread without any others.
 */
#include "editor/engine/export_run.h"

#include <algorithm>
#include <optional>

#include "editor/base/abort.h"
#include "editor/base/locks.h"
#include "editor/engine/compositor.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/hooks.h"
#include "editor/engine/playlists.h"
#include "editor/settings/preferences.h"
#include "libs/media/scope_exit.h"
#include "libs/win/gdi.h"
#include "libs/win/module.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

constexpr int kMostWorkers = 16;
constexpr DWORD kProgressStepMs = 40;

// A worker holds about this many RGBA frames at a time, and all of them together no more than the budget.
constexpr int kFramesPerWorker = 6;
constexpr int64_t kMemoryBudget = 512 << 20;

// At 1920 by 1080 a frame takes 8294400 bytes and a worker six of them, so the budget allows 10
// workers. Processors, kMostWorkers and the number of frames may lower that, but one always
// remains. The inner floor of 1 byte avoids a division by zero when the size is not set.
int WorkerCount(const ExportPlan& plan) {
    const int64_t frameBytes =
        std::max<int64_t>(int64_t{4} * plan.videoFormat.Width * plan.videoFormat.Height, 1);
    const int64_t affordable = kMemoryBudget / (kFramesPerWorker * frameBytes);
    const int64_t useful =
        std::min({win::ProcessorCount(), kMostWorkers, plan.frames.end - plan.frames.start});
    return static_cast<int>(std::max<int64_t>(std::min(affordable, useful), 1));
}

template <typename Stretches>
const auto& StretchAt(const Stretches& stretches, int frame) {
    // Finds the first stretch that ends after the frame. Ends are exclusive: with 0 to 50 and 50
    // to 100, frame 50 belongs to the second. The frame must lie within the plan, as the result is
    // used without a check.
    return *std::ranges::upper_bound(stretches, frame, {},
                                     [](const auto& stretch) { return stretch.frames.end; });
}

// A frame is handed over in one field layout. Whatever is not stacked has its lines in picture order.
uint32_t FieldLayoutFor(uint32_t frameFlags, uint32_t writerFlags) {
    const uint32_t layouts = frameFlags & (ImageFlag::kProgressive | ImageFlag::kFieldLayouts);
    // Stacked only if that is the single layout bit set.
    if (layouts == ImageFlag::kStacked) return ImageFlag::kStacked;
    if (writerFlags & ImageFlag::kInterleaved) return ImageFlag::kInterleaved;
    return ImageFlag::kProgressive;
}

void ShowWhileWriting(const VideoFrame& picture, int frame) {
    // Does not wait: if the device is busy, this picture is just not shown, and the writing goes
    // on.
    const win::ScopedLock lock(PlaylistDeviceMutex, 0);
    if (!lock || !VideoPlaylist.IsOpen()) return;
    DisplayImageStruct image{.Flags = PreviewFlag::kInWindow,
                             .Pixels = picture.Pixels(),
                             .Format = picture.format,
                             .Frame = frame};
    // Declared outside the branch so that the device context lasts until the picture has been
    // displayed.
    std::optional<win::ClientDc> dc;
    if (const HWND monitor = hooks::PlaybackMonitor()) {
        RECT client{};
        GetClientRect(monitor, &client);
        image.Target = {
            .Window = monitor, .Dc = dc.emplace(monitor), .Bottom = client.bottom, .Right = client.right};
    }
    EXAVFILE_DisplayImageFromBuffer(VideoPlaylist.module, VideoPlaylist.handle, &image);
}

class Pass {
public:
    // A writer that takes segments starts with the claim limit at the first frame, so no worker
    // can begin before OfferSegment raises it. Other writers get the whole range at once.
    Pass(const ExportPlan& plan, int number)
        : plan_(plan),
          number_(number),
          workerCount_(WorkerCount(plan)),
          slots_(workerCount_ + 2),
          nextClaim_(plan.frames.start),
          nextWrite_(plan.frames.start),
          claimLimit_(writeSegment_ ? plan.frames.start : plan.frames.end) {}

    PassOutcome Run() {
        // A writer without the function for a planned medium ends the pass with no frame written.
        if ((!plan_.video.empty() && !writeVideo_) || (!plan_.audio.empty() && !writeAudio_)) return {};
        // Threads for one frame, as the hidden items have, would cost more than the frame itself.
        if (renderWhenTaken_) {
            WriteAll();
        } else {
            std::vector<win::Thread> threads;
            // Declared after the threads so that it runs before they are destroyed; workers
            // waiting for a free slot would otherwise never leave their loop.
            const media::ScopeExit stop([this] { Update([this] { stopped_ = true; }); });
            for (int i = 0; i < workerCount_; ++i)
                threads.emplace_back([this] { Work(); }, THREAD_PRIORITY_IDLE);
            // The writing thread is added last, which is why back() below is the one waited for.
            threads.emplace_back([this] { WriteAll(); }, THREAD_PRIORITY_BELOW_NORMAL);
            ServeUserUntilEndOf(threads.back().Get());
        }
        return {nextWrite_ - plan_.frames.start, nextWrite_ == plan_.frames.end, unrendered_};
    }

private:
    struct Rendered {
        VideoFrame picture;
        AudioBlock sound;
    };

    // Makes a change under the lock and wakes every worker, since a stop or a raised limit
    // concerns them all.
    template <typename Change>
    void Update(Change change) {
        const win::Guard guard(lock_);
        change();
        claimable_.NotifyAll();
    }

    std::optional<Rendered>& SlotOf(int frame) {
        // With 6 slots and a start at 100, frames 100 and 106 share a slot. Frame 106 can be
        // claimed only when nextWrite_ has reached 101, and by then Take has emptied the slot.
        return slots_[(frame - plan_.frames.start) % slots_.size()];
    }

    // The position follows the writing, and ends at the last frame written however fast the end came.
    void ServeUserUntilEndOf(HANDLE thread) const {
        int shown = plan_.frames.start;
        const auto follow = [&] {
            // nextWrite_ ends one past the last frame, so it is held back to a frame that exists.
            const int frame = std::min<int>(nextWrite_, plan_.frames.end - 1);
            if (plan_.moveCursor && std::exchange(shown, frame) != frame)
                hooks::DrawPositionCursor(FramesToMs(frame));
        };
        // Wakes for sent messages, or after kProgressStepMs at the latest, so an abort is noticed
        // even when nothing is sent.
        while (MsgWaitForMultipleObjects(1, &thread, FALSE, kProgressStepMs, QS_SENDMESSAGE) !=
               WAIT_OBJECT_0) {
            CheckUserAbort();
            follow();
        }
        follow();
    }

    void Work() {
        // Each worker takes over the quality that the caller had when the pass was built.
        RenderQuality = quality_;
        for (;;) {
            int frame = 0;
            bool needsPicture = false;
            {
                const win::Guard guard(lock_);
                claimable_.Wait(guard, [this] {
                    return stopped_ || nextClaim_ < std::min<int>(claimLimit_, nextWrite_ + slots_.size());
                });
                if (stopped_) return;
                frame = nextClaim_++;
                // Decided under the lock together with the claim, because OfferSegment changes the
                // value it depends on.
                needsPicture = NeedsPicture(frame);
            }
            // Rendered without the lock, so the workers do not hold each other up.
            Rendered rendered = Render(frame, needsPicture);
            const win::Guard guard(lock_);
            SlotOf(frame) = std::move(rendered);
            // The writing thread waits for just this frame; any other finished frame need not wake
            // it.
            if (frame == nextWrite_) writable_.NotifyOne();
        }
    }

    // Frames of a segment that the writer took need no picture from here, but their sound is still
    // rendered and written.
    bool NeedsPicture(int frame) const { return !plan_.video.empty() && frame >= writtenWholeUntil_; }

    // Running out of memory gives an empty result, which WriteAll treats as a frame that could not
    // be rendered.
    Rendered Render(int frame, bool needsPicture) const try {
        Rendered rendered;
        if (needsPicture) {
            const auto& stretch = StretchAt(plan_.video, frame);
            rendered.picture = RenderNodeTreeVideo(*stretch.segment, frame, stretch.format,
                                                   quality_ <= kDraftQuality ? kReadDraft : 0);
        }
        if (!plan_.audio.empty()) {
            const auto& stretch = StretchAt(plan_.audio, frame);
            // The block runs to the next frame's position, so neighbouring blocks join without a
            // gap or an overlap.
            const int first = plan_.SampleAt(frame);
            rendered.sound = RenderNodeTreeAudio(*stretch.segment, first, plan_.SampleAt(frame + 1) - first,
                                                 stretch.format);
        }
        return rendered;
    } catch (const std::bad_alloc&) {
        return {};
    }

    void WriteAll() {
        for (int frame = plan_.frames.start; frame < plan_.frames.end && !AbortFlag; ++frame) {
            // True only at the start of a stretch, and only for a writer that takes segments;
            // otherwise the limit is the plan's end, which the loop never reaches.
            if (frame == claimLimit_) OfferSegment(StretchAt(plan_.video, frame));
            Rendered rendered = Take(frame);
            // Checked again after the wait, so that an abort is not recorded as a frame that
            // failed to render.
            if (AbortFlag) return;
            const bool picture = NeedsPicture(frame);
            unrendered_ = (picture && !rendered.picture) || (!plan_.audio.empty() && !rendered.sound);
            if (unrendered_ || (picture && !Write(rendered.picture, frame))) return;
            if (!plan_.audio.empty() && !Write(rendered.sound)) return;

            const win::Guard guard(lock_);
            // Counted only once both picture and sound are written, so the outcome holds whole
            // frames. One more frame comes within reach of the workers, hence a single wake-up.
            ++nextWrite_;
            claimable_.NotifyOne();
        }
    }

    // The workers wait at the segment's start, since a writer that takes it reads the same files.
    void OfferSegment(const ExportStretch<OwnedImageFormat>& stretch) {
        WriteSegmentStruct offer{.Flags = ShowsPreview(stretch.frames.start) ? kShowWhileWriting : 0,
                                 .Tree = stretch.segment->Tree,
                                 .FirstFrame = stretch.frames.start,
                                 .FrameCount = stretch.frames.end - stretch.frames.start,
                                 .IsAborted = IsAborted};
        // Without a tree, or if the writer answers 0, the stretch is rendered frame by frame as
        // usual.
        const bool taken = offer.Tree && writeSegment_(plan_.writer, &offer) != 0;
        // Both values change under one lock, so no worker can claim a frame of the segment and
        // still think that it needs a picture.
        Update([&] {
            claimLimit_ = stretch.frames.end;
            if (taken) writtenWholeUntil_ = stretch.frames.end;
        });
    }

    Rendered Take(int frame) {
        if (renderWhenTaken_) return Render(frame, NeedsPicture(frame));
        const win::Guard guard(lock_);
        std::optional<Rendered>& slot = SlotOf(frame);
        writable_.Wait(guard, [&] { return slot.has_value(); });
        // Empties the slot before nextWrite_ moves on and lets a later frame use it.
        return *std::exchange(slot, std::nullopt);
    }

    static bool ShowsPreview(int frame) { return ShowPreview && frame < ZoneFrame(Zone::VideoStart); }

    bool Write(const VideoFrame& picture, int frame) const {
        // The writer may convert in place, so the picture is shown first.
        if (ShowsPreview(frame)) ShowWhileWriting(picture, frame);

        WriteNextVideoFrameStruct record{
            .Buffer = picture.Pixels(), .Format = picture.format, .Pass = number_};
        ImageFormatStruct& format = record.Format;
        format.Rate = plan_.videoFormat.Rate;
        format.Scale = plan_.videoFormat.Scale;
        // All layout bits are cleared before one is set, and the picture's other flags are kept.
        format.Flags = (format.Flags & ~(ImageFlag::kProgressive | ImageFlag::kFieldLayouts)) |
                       FieldLayoutFor(picture.format.Flags, StretchAt(plan_.video, frame).format.Flags);
        // Computed last, from the format as it is handed over.
        record.ByteCount = format.ImageSize = render::PictureByteCount(format);
        return writeVideo_(plan_.writer, &record) > 0;
    }

    bool Write(AudioBlock& sound) const {
        WriteNextAudioSamplesStruct record{.SampleCount = sound.count,
                                           .Buffer = sound.samples.data(),
                                           .ByteCount = static_cast<int32_t>(sound.samples.size()),
                                           .Format = sound.format,
                                           .Pass = number_};
        return writeAudio_(plan_.writer, &record) > 0;
    }

    const ExportPlan& plan_;
    const int number_;
    // Read on the thread that builds the pass, before any worker exists.
    const int quality_ = RenderQuality;
    const int workerCount_;
    const bool renderWhenTaken_ = plan_.frames.end - plan_.frames.start == 1;  // by the caller, no workers
    decltype(AVFILE_WriteNextVideoFrame)* const writeVideo_ =
        FIND_EXPORT(plan_.writerModule, AVFILE_WriteNextVideoFrame);
    decltype(AVFILE_WriteNextAudioSamples)* const writeAudio_ =
        FIND_EXPORT(plan_.writerModule, AVFILE_WriteNextAudioSamples);
    // Null without video or if the writer lacks the function; the constructor reads it to set the
    // claim limit.
    decltype(AVFILE_WriteSegment)* const writeSegment_ =
        plan_.video.empty() ? nullptr : FIND_EXPORT(plan_.writerModule, AVFILE_WriteSegment);

    // Under lock_. The writing thread alone changes nextWrite_ and the two after it.
    win::Lock lock_;
    win::Condition claimable_;
    win::Condition writable_;
    std::vector<std::optional<Rendered>> slots_;
    bool stopped_ = false;
    int nextClaim_;
    // Atomic because the calling thread reads it without the lock to move the position.
    std::atomic<int> nextWrite_;
    int claimLimit_;
    int writtenWholeUntil_ = 0;
    bool unrendered_ = false;  // the writing thread's alone
};

}  // namespace

int ExportPlan::SampleAt(int frame) const {
    // Goes by way of ms, as the composition's times do. The edges of stretches and of frames both
    // come from here, so they agree.
    return MsToSamplesAt(videoFormat, audioFormat, FramesToMsAt(videoFormat, frame));
}

PassOutcome RunExportWriters(const ExportPlan& plan, int pass) {
    // Each pass gets its own threads and slots and renders its frames anew; only the plan is
    // shared.
    return Pass(plan, pass).Run();
}

}  // namespace corvel
