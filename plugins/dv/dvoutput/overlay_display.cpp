/*
 * Fits a hardware overlay over the window and feeds it through a back buffer, one frame ahead. The
 * constructor looks for a surface that suits the offered formats and fits in video memory. Queue
 * flips the first frame to the front and prepares the second, Start makes the overlay visible, and
 * ShowNext flips the prepared frame and converts the one after it. The placement is worked out
 * anew for each shown frame, since the window may have moved. Stop leaves the last frame in the
 * window by GDI and then hides the overlay.
 */
#include "plugins/dv/dvoutput/overlay_display.h"

#include <algorithm>
#include <cmath>

#include "libs/win/gdi.h"
#include "libs/win/window.h"
#include "pluginhost/include/format_catalogue.h"

namespace dv {
namespace {

constexpr int kUpdateTries = 50;
constexpr int kHideTries = 200;
constexpr int kNarrowestToHalve = 320;
// Stretch limits count in thousandths, so 500 means half size and 2000 double.
constexpr int64_t kStretchUnit = 1000;

// The hardware refuses while it is busy.
template <typename Attempt>
bool Retry(int tries, Attempt attempt) {
    // The sleep follows each failed try, the last one too, so 50 tries hold the caller for some 50
    // ms or more.
    for (; tries > 0; --tries, Sleep(1)) {
        if (attempt()) return true;
    }
    return false;
}

// An overlay stays in the colour family of the frames, and is planar only when they are.
bool SuitsOverlay(SurfaceKind kind, SurfaceKind favourite) {
    return IsRgb(kind) == IsRgb(favourite) && (kind != SurfaceKind::Yv12 || kind == favourite);
}

// One axis of a rectangle.
struct Span {
    // References into a RECT: changing a Span changes the rectangle it was made from, which has to
    // outlive it.
    LONG& from;
    LONG& to;

    LONG Length() const { return to - from; }
    void MoveTo(LONG start) const {
        to += start - from;
        from = start;
    }
};

Span Horizontal(RECT& rect) {
    return {rect.left, rect.right};
}

Span Vertical(RECT& rect) {
    return {rect.top, rect.bottom};
}

// Moves the far edge alone and tells whether it did. With a frame of 720 and a least stretch of
// 500, a client of 300 gives 300000 against 360000 and grows to 361; the added 1 makes up for the
// division rounding down. A most of 0 sets no upper limit.
bool LimitStretch(Span client, LONG frame, const DriverCapabilities& driver) {
    const int64_t length = std::max<LONG>(client.Length(), 1) * kStretchUnit;
    const int64_t least = int64_t{frame} * driver.leastOverlayStretch;
    const int64_t most = int64_t{frame} * driver.mostOverlayStretch;
    const LONG before = client.to;
    if (length < least) client.to = client.from + static_cast<LONG>(least / kStretchUnit + 1);
    if (most > 0 && length > most) client.to = client.from + static_cast<LONG>(most / kStretchUnit);
    return client.to != before;
}

// Moves the window back by what sticks out, but not past the monitor's near edge. On a monitor
// from 0 to 1024, a client from 700 to 1061 with a border of 4 has an excess of 42 and moves to
// 658.
void KeepOnMonitor(Span client, LONG farBorder, Span monitor) {
    const LONG excess = client.to + farBorder + 1 - monitor.to;
    if (excess > 0) client.MoveTo(client.from - std::clamp<LONG>(client.from - monitor.from, 0, excess));
}

// For a source of 720 on a destination from -10 to 350, with the monitor starting at 0, the ratio
// is 2, so the source starts at 20 and the destination at 0. The source is cut first because its
// cuts are measured on the unclipped destination.
void ClipToMonitor(Span source, Span destination, Span monitor) {
    const double ratio = static_cast<double>(source.Length()) / std::max<LONG>(destination.Length(), 1);
    const auto inSource = [&](LONG cut) {
        return static_cast<LONG>(std::ceil(std::max<LONG>(cut, 0) * ratio));
    };
    source.from += inSource(monitor.from - destination.from);
    source.to -= inSource(destination.to - monitor.to);
    destination.from = std::max(destination.from, monitor.from) - monitor.from;
    destination.to = std::min(destination.to, monitor.to) - monitor.from;
}

}  // namespace

OverlayPlacement ComputeOverlayRects(SIZE frame, const RECT& client, const RECT& borders,
                                     const DriverCapabilities& driver) {
    RECT monitor = driver.monitor;
    RECT area = client;
    const bool widthChanged = LimitStretch(Horizontal(area), frame.cx, driver);
    const bool heightChanged = LimitStretch(Vertical(area), frame.cy, driver);
    if (widthChanged || heightChanged) {
        KeepOnMonitor(Horizontal(area), borders.right, Horizontal(monitor));
        KeepOnMonitor(Vertical(area), borders.bottom, Vertical(monitor));
    }
    // A window entirely off this monitor is brought to its top left corner, with room for the
    // borders.
    if (area.left >= monitor.right || area.top >= monitor.bottom || area.right < monitor.left ||
        area.bottom < monitor.top) {
        Horizontal(area).MoveTo(monitor.left + borders.left);
        Vertical(area).MoveTo(monitor.top + borders.top);
    }

    OverlayPlacement placement{area, {0, 0, frame.cx, frame.cy}, area};
    ClipToMonitor(Horizontal(placement.source), Horizontal(placement.destination), Horizontal(monitor));
    ClipToMonitor(Vertical(placement.source), Vertical(placement.destination), Vertical(monitor));
    return placement;
}

DDoverlaySink::DDoverlaySink(CDVFramePool& pool, const OpenSinkStruct& request, bool invertedFieldOrder,
                             std::unique_ptr<DisplayDriver> driver)
    : DrawDibSink(pool, request, invertedFieldOrder), driver_(std::move(driver)) {
    if (driver_) capabilities_ = driver_->Capabilities();
    if (capabilities_.shrinksOverlays)
        CreateOverlay(
            FormatList(request.OfferedFormats->ImageFormats, request.OfferedFormats->ImageFormatCount));
    preferredFormat_ = overlay_ ? FormatOf(overlay_->kind) : nullptr;
    // The surface may be smaller than what was asked for, and GetFitSize has to go by its real
    // size.
    if (overlay_) frameSize_ = overlay_->size;
}

void DDoverlaySink::CreateOverlay(std::span<const ImageFormatStruct> offered) {
    for (const ImageFormatStruct& format : offered) {
        const auto kinds = PreferredKinds(format.Guid);
        if (kinds.empty() || (IsRgb(kinds.front()) && !capabilities_.mirrorsOverlays)) continue;
        for (const SurfaceKind kind : kinds) {
            if (!overlay_ && SuitsOverlay(kind, kinds.front())) CreateOverlaySurface(kind);
        }
        // The first format that gets this far decides, even when none of its kinds gave a surface.
        return;
    }
}

void DDoverlaySink::CreateOverlaySurface(SurfaceKind kind) {
    // Only a lack of video memory leads to a smaller try: 720 by 576, then 360 by 288, then 180 by
    // 144, which is the last because 180 is below the limit.
    for (SIZE size = frameSize_;; size = {size.cx / 2, size.cy / 2}) {
        auto created = driver_->CreateOverlay(kind, size);
        overlay_ = std::move(created.surface);
        if (!created.outOfVideoMemory || size.cx < kNarrowestToHalve) return;
    }
}

// With a least stretch of 500, a client 200 wide can take a frame of 400, so an overlay of 720
// gives 400. A least stretch of 0 means no limit.
SIZE DDoverlaySink::GetFitSize() const {
    const int64_t least = capabilities_.leastOverlayStretch;
    if (least == 0) return frameSize_;
    const auto fit = [least](LONG client, LONG overlay) {
        return static_cast<LONG>(
            std::min<int64_t>(overlay, (std::max<LONG>(client, 1) * kStretchUnit + least / 2) / least));
    };
    const RECT client = win::ClientRect(window_);
    return {fit(client.right, frameSize_.cx), fit(client.bottom, frameSize_.cy)};
}

bool DDoverlaySink::Queue() {
    if (!DrawDibSink::Queue()) return false;
    // The first frame goes to the front before the overlay is visible, which also gives Start the
    // frame size it needs for the placement.
    FlipToPrepared();
    PrepareNext();
    return true;
}

bool DDoverlaySink::Start(int64_t& nextUs) {
    const OverlayPlacement placement = PlaceWindow();
    if (!Retry(kUpdateTries, [&] { return overlay_->Show(placement.source, placement.destination); }))
        return false;
    shown_ = placement;
    nextUs = prepared_ ? preparedUs_ : kNoFrameTime;
    return true;
}

bool DDoverlaySink::ShowNext(int64_t& nextUs) {
    // When the pool was empty last time, the due frame has still to be converted before it can be
    // flipped.
    if (!prepared_) PrepareNext();
    if (shown_) {
        FlipToPrepared();
        const OverlayPlacement placement = PlaceWindow();
        if (!EqualRect(&placement.source, &shown_->source) ||
            !EqualRect(&placement.destination, &shown_->destination))
            overlay_->Show(placement.source, placement.destination);
        shown_ = placement;
    }
    PrepareNext();
    nextUs = prepared_ ? preparedUs_ : kNoFrameTime;
    return true;
}

// The window keeps the last frame prepared, which it shows for the first time when that was never flipped.
bool DDoverlaySink::Stop() {
    if (last_) {
        const bool drawn = DrawFrameGDI(*last_);
        if (std::exchange(prepared_, false)) CountShown(drawn);
        pool_.ReturnEmptyBuffer(std::exchange(last_, std::nullopt)->Buffer);
    }
    if (std::exchange(shown_, std::nullopt)) Retry(kHideTries, [this] { return overlay_->Hide(); });
    return true;
}

// A frame still waiting in the back buffer is overwritten unshown.
void DDoverlaySink::PrepareNext() {
    if (std::exchange(prepared_, false)) CountShown(false);
    auto frame = pool_.TakeNextFull();
    if (!frame) return;
    preparedUs_ = frame->TimeUs;
    const Rows rows = PrepareFields(*frame, false);
    prepared_ = CopyToSurface(*overlay_, frame->Format, rows.stride, rows.first);
    if (!prepared_) CountShown(false);
    // After the swap `frame` holds the previous last frame, if there was one, and its buffer goes
    // back to the pool. After a failed copy it is the new frame's buffer that goes back, and last_
    // stays.
    if (prepared_) frame.swap(last_);
    if (frame) pool_.ReturnEmptyBuffer(frame->Buffer);
}

void DDoverlaySink::FlipToPrepared() {
    // When the flip fails, prepared_ stays set, and the next PrepareNext counts the frame as
    // dropped.
    if (!prepared_ || !Retry(kUpdateTries, [this] { return overlay_->Flip(); })) return;
    frontSize_ = {last_->Format.Width, last_->Format.Height};
    prepared_ = false;
    CountShown(true);
}

OverlayPlacement DDoverlaySink::PlaceWindow() {
    const RECT client = ClientRectOnScreen(), outer = win::WindowRect(window_);
    const RECT borders{client.left - outer.left, client.top - outer.top, outer.right - client.right,
                       outer.bottom - client.bottom};
    const OverlayPlacement placement = ComputeOverlayRects(frontSize_, client, borders, capabilities_);
    const RECT& area = placement.client;
    // Without waiting for the window's thread, which may be waiting for this one to stop.
    if (!EqualRect(&area, &client) && !IsIconic(window_)) {
        // SetWindowPos takes the outer rectangle, so the borders are added to the client area
        // again.
        SetWindowPos(window_, nullptr, area.left - borders.left, area.top - borders.top,
                     win::Width(area) + borders.left + borders.right,
                     win::Height(area) + borders.top + borders.bottom,
                     SWP_ASYNCWINDOWPOS | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return placement;
}

}  // namespace dv
