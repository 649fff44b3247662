/*
 * Adapts the callback interface's scaling and per-pixel calls to the media library's picture
 * routines. ScaleBlit and scale_16 both go through scale, which calls ScalePicture; do_each_pixel
 * calls WarpPicture on its own. Both ways refuse unusable images, treat a source without valid
 * alpha as opaque and take the blank value from the target's color space. They answer 0 for a
 * refusal or when memory runs out.
 */
#include "callback/include/placement.h"

#include <new>

#include "pluginhost/include/effects.h"

namespace {

// Each edge is cut toward zero on its own, so a size can change: edges 10.7 and 20.2 become 10 and
// 20, and -1.5 becomes -1, not -2.
media::ScaleRect Truncated(const media::ScaleRect& rect) {
    return {std::trunc(rect.left), std::trunc(rect.top), std::trunc(rect.right), std::trunc(rect.bottom)};
}

class ScaleBlit final : public CScaleBlit {
public:
    // This tells only that the format is known; Blit also needs source and target to share it.
    int IsFormatGuidSupported(const char* guid) const override { return colorspace::Of(guid) != nullptr; }

    int Blit(const media::ScalePlacement& placement, void* sourcePixels,
             const ImageFormatStruct& sourceFormat, void* targetPixels,
             const ImageFormatStruct& targetFormat) const override {
        // Scaling here does not convert color, so differing formats are refused before any pixel
        // is touched.
        if (!sourceFormat.Is(targetFormat.Guid)) return 0;
        const media::ScalePlacement whole{Truncated(placement.source), Truncated(placement.target)};
        // Even and odd rows get the same placement because the picture is scaled as a whole frame,
        // with no abort callback.
        return scale({sourcePixels, sourceFormat}, {targetPixels, targetFormat}, whole, whole, false,
                     nullptr);
    }

    // The object frees itself, so it must come from new, as in CreateScaleConverter, and must not
    // be used afterwards.
    void Destroy() override { delete this; }
};

// Both limits are inclusive, and a quality above kMediumQuality has no upper bound: it gets Area.
media::WarpFilter FilterFor(int quality) {
    if (quality <= kDraftQuality) return media::WarpFilter::Nearest;
    return quality <= kMediumQuality ? media::WarpFilter::Bilinear : media::WarpFilter::Area;
}

}  // namespace

int scale(const image& source, const image& target, const media::ScalePlacement& evenRows,
          const media::ScalePlacement& oddRows, int interlaced, IsAbortedFunction* aborted) try {
    if (!source.Usable() || !target.Usable()) return 0;
    return media::ScalePicture(source.View(), target.View(),
                               {.evenRows = evenRows,
                                .oddRows = oddRows,
                                .keepFields = interlaced != 0,
                                .sourceOpaque = !source.AlphaValid(),
                                .blank = target.Space().Blank(),
                                .aborted = aborted});
} catch (const std::bad_alloc&) {
    return 0;
}

int scale_16(const image& source, const image& target, const media::ScalePlacement& evenRows,
             const media::ScalePlacement& oddRows, IsAbortedFunction* aborted) {
    // Fields are kept apart only if both images are interleaved; one alone is scaled as whole
    // frames.
    return scale(source, target, evenRows, oddRows, source.Interleaved() && target.Interleaved(), aborted);
}

CScaleBlit* CreateScaleConverter() {
    // Answers null when memory runs out instead of throwing.
    return new (std::nothrow) ScaleBlit;
}

int do_each_pixel(const myimage& source, const myimage& target, media::RowSet rows,
                  const media::PixelMapper& mapper, IsAbortedFunction* aborted, int quality) try {
    if (!source.Usable() || !target.Usable()) return 0;
    return media::WarpPicture(source.View(), target.View(), mapper,
                              {.rows = rows,
                               .filter = FilterFor(quality),
                               .sourceOpaque = !source.AlphaValid(),
                               .blank = target.Space().Blank(),
                               .aborted = aborted});
} catch (const std::bad_alloc&) {
    return 0;
}
