// Alpha arithmetic on rows of 32-bit pixels.
#pragma once

#include "libs/media/picture_view.h"

namespace media {

void FillPicture(const PictureView& picture, uint32_t pixel);
// Copies the part that the two pictures have in common.
void CopyPicture(const PictureView& source, const PictureView& target);

bool IsOpaque(const PictureView& picture);
void MakeOpaque(std::span<uint32_t> row);
// Multiplies each alpha by opacity / 255.
void FadeAlpha(std::span<uint32_t> row, int opacity);

// Lays `upper` over `lower`, which takes the result. Full alpha gives the upper pixel exactly, none the
// lower.
void LayOver(std::span<const uint32_t> upper, std::span<uint32_t> lower);

}  // namespace media
