// Pictures that carry their own frame number, so that what is shown or played can be told apart from its
// neighbours without any reference of ours.
#pragma once

#include <string>

#include "tests/support/tools.h"

namespace test {

inline constexpr int kNoFrameNumber = -1;

// An ffmpeg input of frames numbered from 0 (up to 255): the upper half has the number as white and black
// bars, lowest bit at the left; the lower half is orange.
std::string FrameNumberedSource(int width, int height, int rate);

// kNoFrameNumber for a picture without the lower half's orange.
int FrameNumberIn(const Picture& picture);

}  // namespace test
