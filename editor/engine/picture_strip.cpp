/*
 * Paints a clip's window on the time line into a bitmap in memory. The background comes first, so
 * the strip can be shown whatever happens next; then source frames are read at a reduced size and
 * scaled into place, either the first and last one or a row of them. All pictures go through one
 * lambda that keeps the last frame read.
 */
#include "editor/engine/picture_strip.h"

#include <algorithm>

#include "editor/engine/compositor.h"
#include "editor/model/device_formats.h"
#include "libs/render/pixels.h"
#include "libs/win/gdi.h"

namespace corvel {
namespace {

constexpr int kSmallestStrip = 20;
constexpr int kMostReduction = 8;

// RGBA at the smallest of the reader's reductions that is still as high as the strip.
ImageFormatStruct ThumbnailFormat(const ImageFormatStruct& own, int stripHeight) {
    // With a source 480 high and a strip of 100, the divisor goes to 2 (240) and 4 (120) and stops
    // there, since 60 would have to be enlarged.
    int divisor = 1;
    while (divisor < kMostReduction && own.Height / (2 * divisor) >= stripHeight) divisor *= 2;
    ImageFormatStruct format = MakeImageFormat(FormatId::kRgba, own.Width / divisor, own.Height / divisor);
    format.Rate = VideoWritingFormats[CurrentQuality].Rate;
    format.Scale = VideoWritingFormats[CurrentQuality].Scale;
    return format;
}

}  // namespace

bool PrepareDisplayFrame(PictureStrip& strip, const ItemStruct* item, const StripView& view) {
    render::Pixels target{nullptr, std::max(view.width, 0), std::max(view.height, 0), 3};
    strip.header = win::DibInfo(target.width, target.height, 24).bmiHeader;
    strip.bits.resize(target.Pitch() * target.height);
    // A window without width or height leaves no bits to point at.
    if (strip.bits.empty()) return false;
    target.data = strip.bits.data();
    render::FillImageColor(target, FormatId::kRgb24, view.background, 0xFF);

    const SourceStruct& source = *item->Source;
    const ImageFormatStruct* const own = source.FirstImageFormat();
    if (!source.IsMedia() || !source.HasVideo || !own || own->Width <= 0 || own->Height <= 0) return false;
    if (view.width <= kSmallestStrip || view.height <= kSmallestStrip) return true;

    const ImageFormatStruct format = ThumbnailFormat(*own, view.height);
    // A 1920 by 1080 source in a strip 50 high gives 89 pixels. At least 1 is needed, since the
    // loop below divides by the width and steps by it.
    const int width = std::max(1, MulDiv(view.height, own->Width, own->Height));
    const int firstFrame = MsToFrames(item->In);
    // Out is exclusive, so the last picture is the frame before it.
    const int lastFrame = std::max(firstFrame, MsToFrames(item->Out) - 1);
    VideoFrame picture;
    int pictureFrame = -1;
    const auto draw = [&](int x, int frame) {
        frame = source.IsStill ? 0 : std::clamp(frame, firstFrame, lastFrame);
        // Neighbouring pictures often fall on the same frame when zoomed in, and then nothing is
        // read again. A failed read is remembered as well.
        if (std::exchange(pictureFrame, frame) != frame)
            picture = ReadSourceFrame(item, frame, format, kReadDraft);
        if (!picture) return;
        render::ScaleImageRect(target, {x, 0, width, view.height},
                               {picture.Pixels(), picture.format.Width, picture.format.Height});
    };

    if (view.endPictures) {
        // The last picture is drawn first and never starts left of the first one's right edge, so
        // a narrow window cuts it off on the right.
        if (view.width > width) draw(std::max(width, view.width - width), lastFrame);
        draw(0, firstFrame);
    } else if (view.msPerPixel > 0) {
        // The pictures keep their places in the clip while the window scrolls over it.
        const auto hidden = static_cast<int64_t>(view.offsetMs / view.msPerPixel);
        // With 200 pixels hidden and pictures 89 wide, the first x is -22: that picture starts at
        // pixel 178 of the clip, which is 2 * 89.
        for (int x = -static_cast<int>(hidden % width); x < view.width; x += width) {
            draw(x, MsToFrames(item->In + RoundHalfAway(static_cast<double>(hidden + x) * view.msPerPixel)));
        }
    }
    return true;
}

}  // namespace corvel
