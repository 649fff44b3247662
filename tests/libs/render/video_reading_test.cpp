// Reading a clip's frames for a wanted format, through a reader that lives in the test.
#include "libs/render/video_reading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>

#include "pluginhost/include/format_catalogue.h"

namespace render {
namespace {

constexpr int kWidth = 64, kHeight = 48;

// Delivers the size that it was asked for, as long as the buffer holds it.
int ReadGrey(void*, ReadImageFrameStruct* request) {
    request->Delivered = request->Requested;
    const int bytes =
        FormatImageSize(request->Requested.Guid, request->Requested.Width, request->Requested.Height);
    if (bytes > request->BufferSize) return 0;
    std::memset(request->Buffer, 0x80, static_cast<size_t>(bytes));
    return 1;
}

// Players and writers list formats whose ImageSize they pad, and may use all of it: a frame read for one
// holds that much, also where the file's own format lists less.
TEST(ReadItemFrame, AFrameHoldsTheWantedSizeWhereTheFileListsLess) {
    const ImageFormatStruct own = MakeImageFormat(FormatId::kRgba, kWidth, kHeight, ImageFlag::kProgressive);
    ImageFormatStruct wanted = own;
    wanted.Rate = 25;
    wanted.Scale = 1;
    wanted.ImageSize = own.ImageSize + 2048;
    int handle = 0;
    const VideoReader reader{.handle = &handle, .read = ReadGrey, .formats = {&own, 1}, .frameCount = 10};

    const VideoFrame frame = ReadItemFrame(reader, 3, wanted, FrameSize::Any, {});
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame.format.Width, kWidth);
    EXPECT_GE(frame.buffer.Size(), static_cast<size_t>(wanted.ImageSize));
    // As a display device takes it.
    const std::span<const uint8_t> shown =
        std::span(frame.Pixels(), frame.buffer.Size()).first(wanted.ImageSize);
    EXPECT_EQ(shown[own.ImageSize - 1], 0x80);
}

}  // namespace
}  // namespace render
