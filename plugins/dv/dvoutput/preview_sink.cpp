/*
 * Plays queued frames in a window at their times, through a GDI, blit or overlay display. Open
 * picks the display first, because the order of the formats it then describes depends on it. The
 * producer takes a buffer with SinkGetEmptyBuffer and hands it back with SinkAddFullBuffer, and
 * from there the display thread shows it when due. QueueSink, StartSink and StopSink move the
 * state from Idle to Queued to Running and back. The display's work on frames is done under
 * displayLock_, which the display thread shares with the caller's threads.
 */
#include "plugins/dv/dvoutput/preview_sink.h"

#include <algorithm>

#include "callback/include/texts.h"
#include "callback/texts/video_output.h"
#include "pluginhost/include/format_shape.h"
#include "plugins/dv/dvoutput/blit_display.h"
#include "plugins/dv/dvoutput/overlay_display.h"
#include "plugins/dv/dvoutput/stride_formats.h"

namespace dv {
namespace {

constexpr int kBufferCount = 15;
constexpr int64_t kLongestWaitMs = 1000;

// Atomic because the display threads of several sinks and their callers may add at the same time.
std::atomic<int64_t> allPresented = 0;
std::atomic<int64_t> allDropped = 0;

// The preferred layout, then the rest of its colour family, then the other family.
std::vector<const char*> FormatsInOrderFor(const char* preferred) {
    using namespace FormatId;
    std::vector<const char*> guids = {kYuy2Stride, kYuy2,   kUyvyStride,  kUyvy,  kYuva,
                                      kUyva,       kYv12,   kRgb24Stride, kRgb24, kRgbaStride,
                                      kRgba,       kRgba64, kRgb16Stride, kRgb16};
    const media::PixelLayout best = *PixelLayoutOf(preferred);
    // The sort is stable, so formats of equal rank keep the order of the list, where each Stride
    // entry stands before its plain one. Each guid needs a known layout, since the result is
    // dereferenced unchecked.
    std::ranges::stable_sort(guids, {}, [best](const char* guid) {
        const media::PixelLayout layout = *PixelLayoutOf(guid);
        if (layout == best || (best == media::PixelLayout::Bgra32 && layout == media::PixelLayout::Bgra64))
            return 0;
        return media::IsYuv(layout) == media::IsYuv(best) ? 1 : 2;
    });
    return guids;
}

// Half or quarter resolution is offered alone. With 0 the offered flags are left to speak for
// themselves, except that single fields are marked as full resolution. Other values offer all four
// sizes.
uint32_t ResolutionFlags(uint32_t resolution, uint32_t offeredFlags) {
    using namespace ImageFlag;
    if (resolution == 0) return offeredFlags & kSingleField ? kFullResolution : 0;
    if (resolution == kHalfResolution || resolution == kQuarterResolution) return resolution;
    return kFullResolution | kHalfResolution | kQuarterResolution | kEighthResolution;
}

// Fields do not survive being halved, so such a frame becomes a single one.
void HalveToFit(ImageFormatStruct& format, SIZE fit) {
    using namespace ImageFlag;
    const bool tooLarge = format.Width > fit.cx || format.Height > fit.cy;
    if (tooLarge && (format.Flags & (kInterleaved | kStacked)))
        format.Flags = (format.Flags & ~(kProgressive | kInterleaved | kStacked)) | kSingleField;
    while (format.Width > fit.cx) format.Width /= 2;
    while (format.Height > fit.cy) format.Height /= 2;
}

// Describe reads the first offered format without looking, so an empty list has to be turned away
// here.
bool IsUsable(const OpenSinkStruct& request) {
    const WritingFileInfoStruct* offered = request.OfferedFormats;
    return request.Window && request.OutputFormat && request.ProgramFormat && offered &&
           !FormatList(offered->ImageFormats, offered->ImageFormatCount).empty();
}

}  // namespace

FrameCounts CountedFrames() {
    return {allPresented, allDropped};
}

std::unique_ptr<CDDrawSink> CDDrawSink::Open(OpenSinkStruct& request, const DisplayOpener& openDisplay) {
    if (!IsUsable(request)) return nullptr;
    std::unique_ptr<CDDrawSink> sink(new CDDrawSink(request));
    if (!sink->pool_.IsValid()) return nullptr;

    const SinkSettings settings =
        SettingsOf(*request.OutputFormat).value_or(SinkSettings{.method = DisplayMethod::Gdi});
    sink->ChooseDisplay(request, settings, openDisplay);
    sink->Describe(request, settings);
    request.ReadyEvent = sink->pool_.FreeBufferEvent();
    return sink;
}

CDDrawSink::CDDrawSink(const OpenSinkStruct& request)
    : window_(request.Window),
      pool_(request.ProgramFormat->Width, request.ProgramFormat->Height, kBufferCount) {}

// closing_ is set before the event, so that the thread sees it on waking. The join comes before
// StopSink and before the members go, as the thread uses the display and the pool.
CDDrawSink::~CDDrawSink() {
    closing_ = true;
    changed_.Set();
    thread_.Join();
    if (state_ != State::Idle) StopSink();
}

void CDDrawSink::ChooseDisplay(const OpenSinkStruct& request, const SinkSettings& settings,
                               const DisplayOpener& openDisplay) {
    const bool inverted = request.OfferedFormats->Flags & FieldFlag::kEvenFirst;
    if (settings.method == DisplayMethod::Blit)
        display_ =
            std::make_unique<DDBlitSink>(pool_, request, inverted, openDisplay(settings.display, window_));
    if (settings.method == DisplayMethod::Overlay)
        display_ =
            std::make_unique<DDoverlaySink>(pool_, request, inverted, openDisplay(settings.display, window_));
    // This also catches a blit or overlay display that was made but could not be set up.
    if (!display_ || !display_->IsOK()) display_ = std::make_unique<DrawDibSink>(pool_, request, inverted);
}

void CDDrawSink::Describe(const OpenSinkStruct& request, const SinkSettings& settings) {
    const ImageFormatStruct& program = *request.ProgramFormat;
    const uint32_t offeredFlags = request.OfferedFormats->ImageFormats[0].Flags;
    for (const char* guid : FormatsInOrderFor(display_->GetPreferredFormat())) {
        // The reference holds only until the next emplace_back, which may move the records. For
        // the same reason info_ takes the list's address after the loop.
        ImageFormatStruct& format =
            BuildImageFormat(formats_.emplace_back(), guid, "for DDoverlay", program.Width, program.Height,
                             offeredFlags | ResolutionFlags(settings.resolution, offeredFlags), 0);
        format.Rate = program.Rate;
        format.Scale = program.Scale;
    }
    info_.Flags = SinkFlag::kPreview | (settings.forceRender ? SinkFlag::kRenderEffectsAhead : 0) |
                  (request.OfferedFormats->Flags & FieldFlag::kMask);
    info_.BufferCount = pool_.Count();
    info_.ImageFormats = formats_.data();
    info_.ImageFormatCount = static_cast<int32_t>(formats_.size());
    info_.DisplayCapabilities = DisplayCapability::kDrawsInWindow;
}

FrameCounts CDDrawSink::Counted() const {
    return {display_->Presented(), dropped_ + display_->Dropped()};
}

// The process's counts follow what the display counted meanwhile.
template <typename Work>
auto CDDrawSink::Tallied(Work work) {
    const int64_t presented = display_->Presented(), dropped = display_->Dropped();
    const auto result = work();
    allPresented += display_->Presented() - presented;
    allDropped += display_->Dropped() - dropped;
    return result;
}

// For frames that never reached the display, whose own counts therefore miss them.
void CDDrawSink::Drop(int frames) {
    dropped_ += frames;
    allDropped += frames;
}

bool CDDrawSink::GetSinkInfo(SinkInfoStruct& info) {
    info = info_;
    return true;
}

bool CDDrawSink::QueueSink() {
    const win::Guard guard(displayLock_);
    if (state_ != State::Idle || !Tallied([this] { return display_->Queue(); })) return false;
    state_ = State::Queued;
    return true;
}

bool CDDrawSink::StartSink() {
    if (state_ != State::Queued) return false;
    const win::Guard guard(displayLock_);
    startUs_ = win::NowUs();
    // With a hidden window the sink reports success but stays Queued, so no frame is shown and
    // StartSink can be called again.
    if (!IsWindowVisible(window_)) return true;
    // A sink that is opened for its formats alone, as at the editor's start, never needs one.
    if (!thread_) {
        try {
            thread_ = win::Thread([this] { DisplayThread(); }, THREAD_PRIORITY_HIGHEST);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    if (!Tallied([this] { return display_->Start(nextUs_); })) return false;
    // The state changes before the event is set, because a woken thread that doesn't find Running
    // goes back to waiting.
    state_ = State::Running;
    changed_.Set();
    return true;
}

bool CDDrawSink::StopSink() {
    // Before the lock, so that a display thread that is catching up lets go of it.
    state_ = State::Idle;
    const win::Guard guard(displayLock_);
    // Frames still waiting count as dropped. The display's own frame is dealt with by its Stop
    // below.
    Drop(pool_.DiscardFull());
    pool_.ReclaimInUse();
    nextUs_ = kNoFrameTime;
    return Tallied([this] { return display_->Stop(); });
}

// A frame has to fit as it comes, and also as 32-bit pixels, which the GDI display makes of it in place.
bool CDDrawSink::Holds(const ImageFormatStruct& format) const {
    auto shape = ShapeOf(format);
    if (!shape) return false;
    if (IsLaterField({.Format = format})) shape->height *= 2;
    return std::max<uint64_t>(shape->Bytes(), uint64_t{4} * shape->width * shape->height) <=
           pool_.BufferSize();
}

// Without kExactSize the format may come back smaller than it was asked for, so the producer has
// to read it again before filling the buffer. With kExactSize it isn't shrunk, and a size beyond
// the display's largest is refused with a message.
bool CDDrawSink::SinkGetEmptyBuffer(SinkBufferStruct& frame) {
    frame.Buffer = nullptr;
    ImageFormatStruct& format = frame.Format;
    const SIZE largest = display_->GetMaxSize();
    if (!(frame.Flags & SinkBufferFlag::kExactSize)) {
        HalveToFit(format, display_->GetFitSize());
    } else if (format.Width > largest.cx || format.Height > largest.cy) {
        MyMessageBox(Text::NotEnoughVideoMemory, MyLoadString(Text::DirectDrawPlayerCaption), "",
                     kWarningBox);
        return false;
    }
    format.ExtraData = nullptr;
    format.ExtraSize = 0;
    if (IsStrideFormat(format.Guid)) ToStrideFormat(format, ImageBytesPerLine(format));
    // The size is checked first, so that no buffer leaves the pool for a format that can't be
    // held.
    if (!Holds(format) || !(frame.Buffer = pool_.GetEmptyBuffer())) return false;

    format.ImageSize = static_cast<int32_t>(ShapeOf(format)->Bytes());
    frame.BufferSize = pool_.BufferSize();
    pool_.AddInUse(frame.Buffer);
    return true;
}

// Takes only a buffer that is noted as in use. A frame flagged as dropped is counted and succeeds;
// one that doesn't fit is refused uncounted. In both cases its buffer goes straight back to the
// pool.
bool CDDrawSink::SinkAddFullBuffer(SinkBufferStruct& frame) {
    if (!pool_.TakeInUse(frame.Buffer)) return false;
    const bool dropped = frame.Flags & SinkBufferFlag::kDrop;
    if (dropped || !Holds(frame.Format)) {
        pool_.ReturnEmptyBuffer(frame.Buffer);
        Drop(dropped);
        return dropped;
    }
    if (frame.Flags & SinkBufferFlag::kShowAtOnce) {
        const win::Guard guard(displayLock_);
        Drop(pool_.DiscardFull());
        // The time may belong to a frame just discarded; clearing it makes ShowDueFrame ask the
        // pool again.
        nextUs_ = kNoFrameTime;
    }
    // The frame is in the pool before the event is set, so the woken thread finds it.
    pool_.AddFullBuffer(frame);
    if (state_ == State::Running) changed_.Set();
    return true;
}

void CDDrawSink::DisplayThread() {
    while (!closing_) {
        const DWORD waitMs = state_ == State::Running ? ShowDueFrame() : INFINITE;
        // Some window systems put what was drawn on the screen only when a thread looks for messages.
        MSG unused;
        if (waitMs == 0) PeekMessageA(&unused, nullptr, 0, 0, PM_NOREMOVE);
        if (waitMs != 0) changed_.Wait(waitMs);
    }
}

// Answers how long there is nothing more to do.
DWORD CDDrawSink::ShowDueFrame() {
    const win::Guard guard(displayLock_);
    // Checked again under the lock, since StopSink may have run while this thread waited for it.
    if (state_ != State::Running) return INFINITE;
    if (nextUs_ < 0) nextUs_ = pool_.PeekNextTime();
    if (nextUs_ < 0) return INFINITE;
    const int64_t earlyUs = nextUs_ - (win::NowUs() - startUs_);
    // A frame 15000 us early gives 16 ms; the added 1 keeps the thread from waking just before the
    // time.
    if (earlyUs > 0) return static_cast<DWORD>(std::min(earlyUs / 1000 + 1, kLongestWaitMs));
    Tallied([this] {
        try {
            // Caught inside the work, so that Tallied still adds what the display counted before
            // memory ran out.
            return display_->ShowNext(nextUs_);
        } catch (const std::bad_alloc&) {
            nextUs_ = kNoFrameTime;
            return false;
        }
    });
    return 0;
}

}  // namespace dv
