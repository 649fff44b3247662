// The converter library makes a playback device of a sink: it renders a playlist's trees and hands the sink
// the finished frames.

#include <algorithm>

#include "converter/playback.h"
#include "libs/media/picture.h"
#include "plugins/common/playlist.h"

namespace converter {
namespace {

constexpr DWORD kStillBufferWaitMs = 500;

// The project's size and rate are its writing format's; a display's own format says nothing of them.
std::optional<ImageFormatStruct> ProgramFormat(const OpenPlaylistStruct& request) {
    // Size and rate are looked for separately, and the writing format comes second so that it wins
    // wherever it is usable. With a 720x576 display format and a writing format of 1920x1080 at
    // 25/1, the program is 1920x1080 at 25/1. Had the writing format no rate, the display format's
    // would stay.
    ImageFormatStruct size, rate;
    for (const ImageFormatStruct* format : {request.ImageFormat, request.WritingImageFormat}) {
        if (!IsWhole(format)) continue;
        if (media::IsSanePictureSize(format->Width, format->Height)) size = *format;
        if (format->Rate > 0 && format->Scale > 0) rate = *format;
    }
    if (size.Width == 0 || rate.Rate == 0) return std::nullopt;
    ImageFormatStruct program =
        MakeImageFormat(FormatId::kRgba, size.Width, size.Height, ImageFlag::kAlphaInvalid);
    program.Rate = rate.Rate;
    program.Scale = rate.Scale;
    return program;
}

// `outputFormat` still points to the caller's struct here; Open redirects it to the playlist's own
// copy.
SinkSetup SetupOf(HMODULE module, const OpenPlaylistStruct& request, const ImageFormatStruct& program) {
    return {.module = module,
            .openFlags = (request.Flags & OpenPlaylistFlag::kAudioOn ? OpenSinkFlag::kAudioOn : 0) |
                         (request.Flags & OpenPlaylistFlag::kPrintToTape ? OpenSinkFlag::kRenderEffects : 0),
            .fieldFlags =
                IsWhole(request.VideoWritingInfo) ? request.VideoWritingInfo->Flags & FieldFlag::kMask : 0,
            .outputFormat = request.ImageFormat,
            .programFormat = program};
}

class SinkPlaylist final : public plugin::Playlist {
public:
    explicit SinkPlaylist(const SinkSetup& setup)
        : setup_(setup), format_(setup.programFormat), program_(format_, this) {}

    // The editor needs the sink's flags before it has any monitor, so a hidden window stands in for one.
    bool Open(HWND window) {
        const win::OwnedWindow standIn(
            window ? nullptr
                   : CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
        sink_ = std::make_unique<OpenSink>(setup_, window ? window : standIn.Get());
        if (!*sink_) return false;
        window_ = window;
        sinkFlags_ = sink_->Flags();
        displayCapabilities_ = sink_->DisplayCapabilities();
        if (!window && sink_->DrawsInWindow()) sink_.reset();

        // Opening may have changed the caller's settings; later openings use a copy of the outcome.
        outputFormat_ = *setup_.outputFormat;
        // UseWindow opens sinks from this setup long after the caller's request may be gone.
        setup_.outputFormat = &outputFormat_;
        return true;
    }

    bool GetInfo(PlaylistInfoStruct& info) override {
        info.ImageFormats = &format_;
        info.ImageFormatCount = 1;
        // The field bits, and the preview sink's bit that rules out printing to tape, mean the same in both.
        info.Flags = sinkFlags_;
        if (sinkFlags_ & SinkFlag::kDvOutput)
            info.Flags |= PlaylistFlag::kDvOutput | PlaylistFlag::kReopenAroundPrint;
        info.DisplayCapabilities = displayCapabilities_;
        return true;
    }

    bool UpdateWindow(const UpdatePlaybackWindowStruct& request) override {
        const win::Guard guard(outputLock_);
        UseWindow(request.Window);
        return true;
    }

    // A background leaf carries its colour.
    int SetBackground(const SetBackgroundFileStruct&) override { return 1; }

    bool AddSegment(AddSegmentToPlaylistStruct& segment) override {
        if (segment.Start < 0 || segment.Length < 1) return false;
        // A refusal here leaves the program untouched. Segments that merely read and scale one
        // file still go through.
        if ((sinkFlags_ & SinkFlag::kRenderEffectsAhead) && HasEffects(segment.Tree)) return false;
        // The program is changed first and the run told afterwards, so that frames rendered again
        // already show the change. The output lock is not held while Add waits for renders under
        // way.
        return program_.Add(segment) && NoteChange();
    }

    bool ClearSegments(const ClearSegmentFromPlaylistStruct& range) override {
        program_.Clear(range);
        return NoteChange();
    }

    bool UpdateItem(const UpdateItemInPlaylistStruct& update) override {
        return program_.Update(update) && NoteChange();
    }

    bool DisplayImage(const DisplayImageStruct& request) override {
        // Without the repaint flag the request brings its own pixels, which become the new still.
        // A repaint brings none and shows the still kept from before.
        if (!(request.Flags & PreviewFlag::kRepaint))
            return Show(CopyAsPicture(request.Format, request.Pixels), request.Target);
        const win::Guard guard(outputLock_);
        UseWindow(request.Target.Window);
        // While it plays, the next frame is the repaint.
        return playback_ || ShowStill();
    }

    bool DrawFrame(const DrawFrameStruct& request) override {
        // The render finishes before Show takes the output lock, so a slow frame doesn't hold up
        // Stop or GetPosition. If playback is queued meanwhile, Show drops the picture.
        return Show(program_.Render(request.Frame, StillRequest(request.Target)), request.Target);
    }

    bool DrawSegmentFrame(const DrawFrameFromSegmentStruct& request) override {
        const AddSegmentToPlaylistStruct segment{
            .Tree = request.Tree, .Start = request.Start, .Length = request.Length};
        return Show(program_.Render(segment, request.Frame, StillRequest(request.Target, request.IsAborted)),
                    request.Target);
    }

    bool Queue(const QueuePlayingStruct& range) override {
        const win::Guard guard(outputLock_);
        // The old run ends before the window may change, so its last picture is kept and the sink
        // is free for the next run. This happens even when the new range is then refused.
        EndPlayback();
        UseWindow(range.Window);
        // Keeps start plus length within an int: a start of 100 with a length of INT32_MAX is cut
        // to INT32_MAX - 100. The sign of the start is tested first, so the subtraction can't
        // overflow.
        return range.Start >= 0 && QueueRange(range.Start, std::min(range.Length, INT32_MAX - range.Start));
    }

    bool Start() override {
        const win::Guard guard(outputLock_);
        return playback_ && playback_->Start();
    }

    bool Stop() override {
        const win::Guard guard(outputLock_);
        EndPlayback();
        return true;
    }

    int GetPosition(GetPositionStruct& position) override {
        const win::Guard guard(outputLock_);
        if (!playback_) {
            position.Position = -1;
            return kPositionStopped;
        }
        position.Position = playback_->Position();
        // The end is exclusive: a position equal to End() already counts as past it.
        return position.Position < playback_->End() ? 1 : kPositionPastEnd;
    }

private:
    // Answers true in every case, so that callers can chain it after a change that succeeded.
    // Takes the output lock itself and must not be called with the lock held by design of its
    // callers.
    bool NoteChange() {
        const win::Guard guard(outputLock_);
        if (playback_) playback_->Refresh();
        return true;
    }

    RenderRequest StillRequest(const DrawTarget& target, IsAbortedFunction* isAborted = nullptr) const {
        const SIZE asked{target.Right - target.Left, target.Bottom - target.Top};
        // A draft has to be smaller both ways. For a 1920x1080 program, a 960x540 target is
        // rendered at 960x540, but a 1920x540 one at full size. An empty or inverted rectangle
        // also gets the full size.
        const bool smaller =
            asked.cx > 1 && asked.cy > 0 && asked.cx < format_.Width && asked.cy < format_.Height;
        return {smaller ? asked : SIZE{format_.Width, format_.Height}, sinkFlags_ & FieldFlag::kMask,
                isAborted};
    }

    bool Show(Picture picture, const DrawTarget& target) {
        const win::Guard guard(outputLock_);
        // Playback owns the output while it exists, so the still is neither shown nor replaced
        // then.
        if (!picture || playback_) return false;
        UseWindow(target.Window);
        still_ = std::move(picture);
        // With no sink yet, keeping the picture counts as success; a later repaint that names a
        // window can draw it.
        return !sink_ || ShowStill();
    }

    // All that follows runs under the output lock.

    // A window keeps its picture by itself; any other output is left running to hold it.
    bool ShowStill() {
        if (!still_ || !sink_ || !sink_->Send(*still_, 0, SinkBufferFlag::kShowAtOnce, kStillBufferWaitMs))
            return false;
        // The sink is still running from an earlier still, so sending the buffer was enough.
        if (holdsStill_) return true;
        const bool shown = sink_->Queue() && sink_->Start();
        holdsStill_ = shown && !sink_->DrawsInWindow();
        // Reached for a window, which needs no running sink, and also after a failed Queue or
        // Start, so that neither leaves the sink half started.
        if (!holdsStill_) sink_->Stop();
        return shown;
    }

    bool QueueRange(int start, int length) {
        if (length < 1) return false;
        // A sink that is running to hold a still must be stopped before a run can queue on it. The
        // flag is cleared in the same step, so the next still starts the sink afresh.
        if (std::exchange(holdsStill_, false)) sink_->Stop();
        playback_ = std::make_unique<Playback>(program_, sink_.get(), start, length);
        // A run that could not be queued is dropped at once, because the other methods take a
        // non-null `playback_` to mean that a run exists.
        if (!playback_->Queue()) playback_.reset();
        return playback_ != nullptr;
    }

    void EndPlayback() {
        if (!playback_) return;
        // The last picture of the run becomes the still, so a repaint after stopping shows where
        // playback ended. If the run has none, the earlier still stays.
        if (Picture last = playback_->Stop()) still_ = std::move(last);
        playback_.reset();
    }

    // A sink is bound to its window for life, so another window takes another sink.
    void UseWindow(HWND window) {
        if (!window || window == window_ || !(displayCapabilities_ & DisplayCapability::kDrawsInWindow))
            return;
        window_ = window;
        // The run must let go of the old sink before it is destroyed. It is kept without one while
        // the new sink opens, and stays so if that fails.
        if (playback_) playback_->ChangeSink(nullptr);
        sink_.reset();
        auto sink = std::make_unique<OpenSink>(setup_, window);
        if (*sink) sink_ = std::move(sink);
        if (playback_) playback_->ChangeSink(sink_.get());
    }

    SinkSetup setup_;
    OwnedImageFormat outputFormat_;
    // Declared before `program_`, which is constructed from it. GetInfo hands out its address, so
    // it has to stay in place as long as the playlist.
    ImageFormatStruct format_;
    uint32_t sinkFlags_ = 0;
    uint32_t displayCapabilities_ = 0;
    Program program_;

    win::Lock outputLock_;  // guards all that follows
    HWND window_ = nullptr;
    std::unique_ptr<OpenSink> sink_;  // null while it has no window to draw in
    Picture still_;
    bool holdsStill_ = false;
    // Declared last so that it is destroyed first, while the sink and the program that it refers
    // to still exist.
    std::unique_ptr<Playback> playback_;
};

}  // namespace
}  // namespace converter

CORVEL_EXPORT int AVFILE_OpenSinkPlaylist(void** handle, HMODULE sinkModule, OpenPlaylistStruct* request) {
    using namespace converter;
    return plugin::Playlist::HandOut(handle, [&]() -> std::unique_ptr<plugin::Playlist> {
        // Open copies the image format without another check, so a request lacking one has to be
        // turned away here.
        if (!IsWhole(request) || !IsWhole(request->ImageFormat)) return nullptr;
        const auto format = ProgramFormat(*request);
        if (!format) return nullptr;
        auto playlist = std::make_unique<SinkPlaylist>(SetupOf(sinkModule, *request, *format));
        return playlist->Open(request->Window) ? std::move(playlist) : nullptr;
    });
}

CORVEL_EXPORT int UnloadConverterFactory() {
    render::FreeIdleFrameBuffers();
    return 1;
}
