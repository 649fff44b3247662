// Scaling and warping of whole frames. Coordinates are myimage's: y runs upward from the bottom row, and
// "even" and "odd" count its rows. All of it may run on several threads at once. Each call answers 1, or 0
// when it was aborted, ran out of memory or was given an image that is not usable.
#pragma once

#include "callback/include/api.h"
#include "callback/include/myimage.h"
#include "libs/media/scaler.h"
#include "libs/media/warp.h"

using image = myimage;

// Writes every pixel of `target`: the source rectangle scaled into the target rectangle, with the coverage of
// the edge pixels in their alpha, and transparent black around it. Each field of the target has its own
// placement; when both images are interleaved it is made from the same field of the source only.
CALLBACK_API int scale_16(const image& source, const image& target, const media::ScalePlacement& evenRows,
                          const media::ScalePlacement& oddRows, IsAbortedFunction* aborted);

// The same, with the caller saying whether the two hold interleaved fields.
CALLBACK_API int scale(const image& source, const image& target, const media::ScalePlacement& evenRows,
                       const media::ScalePlacement& oddRows, int interlaced, IsAbortedFunction* aborted);

// The same for whole-pixel rectangles and frames that are described by format records.
class CScaleBlit {
public:
    virtual int IsFormatGuidSupported(const char* guid) const = 0;
    virtual int Blit(const media::ScalePlacement& placement, void* sourcePixels,
                     const ImageFormatStruct& sourceFormat, void* targetPixels,
                     const ImageFormatStruct& targetFormat) const = 0;
    virtual void Destroy() = 0;

protected:
    ~CScaleBlit() = default;
};

// Null without memory.
CALLBACK_API CScaleBlit* CreateScaleConverter();

// Gives each pixel of the target's `rows` the colour that the mapper finds for it in the source, or
// transparent black. A field is made from the same field. Up to kDraftQuality the nearest pixel is taken, up
// to kMediumQuality neighbours are blended, and above it everything that the pixel covers.
CALLBACK_API int do_each_pixel(const myimage& source, const myimage& target, media::RowSet rows,
                               const media::PixelMapper& mapper, IsAbortedFunction* aborted, int quality);
