/*
 * Draws each frame in two steps: its pixels are converted into an off-screen surface ahead of
 * time, then a blit stretches them into the window when the frame is due. The constructor finds by
 * trial which surface kinds work, and every later choice of surface rests on that set. ShowNext
 * blits what PrepareNext left in the one shared surface, and only then prepares the following
 * frame, whose time it hands back. While a frame is prepared, the surface holds its pixels, so the
 * blit must come before the next preparation.
 */
#include "plugins/dv/dvoutput/blit_display.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "pluginhost/include/format_catalogue.h"

namespace dv {
namespace {

constexpr uint8_t kGrey = 0x80;

bool IsRgbFamily(const ImageFormatStruct& format) {
    const auto kinds = PreferredKinds(format.Guid);
    return !kinds.empty() && IsRgb(kinds.front());
}

}  // namespace

DDBlitSink::DDBlitSink(CDVFramePool& pool, const OpenSinkStruct& request, bool invertedFieldOrder,
                       std::unique_ptr<DisplayDriver> driver)
    : DrawDibSink(pool, request, invertedFieldOrder), driver_(std::move(driver)) {
    preferredFormat_ = nullptr;
    if (!driver_ || !driver_->Capabilities().shrinksBlits) return;
    // Interlaced pictures are drawn a field at a time, so the trial has half the rows: 240 for a
    // frame of 480.
    const bool progressive = request.OutputFormat->Flags & ImageFlag::kProgressive;
    FindWorkingKinds({frameSize_.cx, progressive ? frameSize_.cy : frameSize_.cy / 2});

    const auto offered =
        FormatList(request.OfferedFormats->ImageFormats, request.OfferedFormats->ImageFormatCount);
    for (const ImageFormatStruct& format : offered) {
        // The search stays in the family of the first offer: with a YUV format first, reaching an
        // RGB one ends it with no preference.
        if (IsRgbFamily(format) != IsRgbFamily(offered.front())) return;
        const auto kind = ChooseSurfaceKind(format.Guid);
        if (kind && IsRgb(*kind) == IsRgbFamily(format)) {
            preferredFormat_ = FormatOf(*kind);
            return;
        }
    }
}

// Drivers promise more than they do, so each kind is tried. The trials show in the window until the first
// frame, so each is a neutral grey, and the planar kind goes first: with an odd number of rows, the last row
// of its chroma may lie beyond what the driver gives.
void DDBlitSink::FindWorkingKinds(SIZE size) {
    static constexpr SurfaceKind kTrialOrder[] = {SurfaceKind::Yv12,  SurfaceKind::Yuy2,  SurfaceKind::Uyvy,
                                                  SurfaceKind::Rgb16, SurfaceKind::Rgb24, SurfaceKind::Rgb32};
    static_assert(std::size(kTrialOrder) == std::size(kSurfaceKinds));
    for (const SurfaceKind kind : kTrialOrder) {
        // RGB surfaces are blitted with an up-down mirror, so they need a driver that can do it.
        if (IsRgb(kind) && !driver_->Capabilities().mirrorsBlits) continue;
        const auto surface = driver_->CreateOffscreen(kind, size);
        const auto fill = [&](uint8_t* memory, int pitch) {
            for (int y = 0; y < size.cy; ++y, memory += pitch)
                std::memset(memory, kGrey, FormatBytesPerLine(FormatOf(kind), size.cx));
            // The two chroma planes follow the luma, at half its pitch.
            if (kind == SurfaceKind::Yv12)
                std::memset(memory, kGrey, static_cast<size_t>(pitch) * (size.cy / 2));
        };
        if (surface && surface->Write(fill) && surface->Blit(ClientRectOnScreen()))
            workingKinds_.insert(kind);
    }
}

std::optional<SurfaceKind> DDBlitSink::ChooseSurfaceKind(std::string_view guid) const {
    for (const SurfaceKind kind : PreferredKinds(guid)) {
        if (workingKinds_.contains(kind)) return kind;
    }
    return std::nullopt;
}

bool DDBlitSink::HaveSurfaceFor(const ImageFormatStruct& format) {
    const auto kind = ChooseSurfaceKind(format.Guid);
    if (!kind) return false;
    if (surface_ && surface_->kind == kind && surface_->size.cx == format.Width &&
        surface_->size.cy == format.Height)
        return true;
    // The old surface is released first, so that both never hold video memory at once.
    surface_.reset();
    surface_ = driver_->CreateOffscreen(*kind, {format.Width, format.Height});
    return surface_ != nullptr;
}

void DDBlitSink::PrepareNext() {
    prepared_.reset();
    auto frame = pool_.TakeNextFull();
    if (!frame) return;
    // Kept from before PrepareFields, since the field flags are tested again below and in
    // ShowNext.
    const SinkBufferStruct queued = *frame;
    const Rows rows = PrepareFields(*frame, false);
    if (HaveSurfaceFor(frame->Format) && CopyToSurface(*surface_, frame->Format, rows.stride, rows.first)) {
        prepared_ = queued;
    } else if (!IsLaterField(queued)) {
        CountShown(false);
    }

    // A stacked buffer carries two fields. After the first it goes back among the full ones to be
    // taken again; if the first could not be prepared, the second is dropped with it.
    const bool secondFieldFollows =
        (frame->Format.Flags & ImageFlag::kStacked) && !(queued.Format.Flags & ImageFlag::kSecondField);
    if (prepared_ && secondFieldFollows) {
        pool_.AddFullBuffer(*frame);
    } else {
        pool_.ReturnEmptyBuffer(frame->Buffer);
    }
}

bool DDBlitSink::ShowNext(int64_t& nextUs) {
    if (!prepared_) PrepareNext();
    if (prepared_) {
        RECT destination = ClientRectOnScreen();
        AdjustFieldRect(*prepared_, destination, surface_->size.cy);
        const bool drawn = surface_->Blit(destination);
        // A frame counts once, by its first field.
        if (!IsLaterField(*prepared_)) CountShown(drawn);
    }
    PrepareNext();
    nextUs = prepared_ ? prepared_->TimeUs : kNoFrameTime;
    return true;
}

// The prepared frame's buffer is back in the pool already, or waits there with its second field.
bool DDBlitSink::Stop() {
    // A frame that was prepared but never blitted counts as not shown.
    if (prepared_ && !IsLaterField(*prepared_)) CountShown(false);
    prepared_.reset();
    return true;
}

}  // namespace dv
