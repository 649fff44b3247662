// Legal DV frames that carry only each block's DC value: a picture at one value per 8 x 8 block, which any
// DV decoder shows as the block means of the picture it was made from.
#pragma once

#include <cstdint>
#include <vector>

namespace fakes {

// The bytes of one 25 Mbit/s DV frame (144,000 for PAL, 120,000 for NTSC) from a 4:2:2 picture whose
// bytes are ordered U Y V Y (`uyvy`) or Y U Y V, top row first. A picture of another size than 720 x 576
// (480) is sampled to that size. NTSC frames hold the picture's mean in every block. The subcode carries
// the time code of frame `frameNumber`.
std::vector<uint8_t> EncodeDcFrame(const uint8_t* pixels, int width, int height, bool uyvy, bool pal,
                                   int frameNumber);

}  // namespace fakes
