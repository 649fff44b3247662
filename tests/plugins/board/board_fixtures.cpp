/*
 * Builds formats and solid frames for the board's tests and writes clips through the kBoard
 * plug-in, recording failures with EXPECT so that a path comes back even after one.
 */
#include "tests/plugins/board/board_fixtures.h"

namespace test {

ImageFormatStruct BoardFormat(std::string_view guid, int width, int height, bool progressive) {
    ImageFormatStruct format = VideoFormat(guid, width, height, progressive ? ImageFlag::kProgressive : 0);
    format.Rate = 30000;
    format.Scale = 1001;
    return format;
}

Bytes Solid(int width, int height, uint8_t red, uint8_t green, uint8_t blue) {
    Bytes frame(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < frame.size(); i += 4) {
        // Pixels are stored blue first, so pure red gives 0, 0, 255; the fourth byte is left as
        // allocated.
        frame[i] = blue;
        frame[i + 1] = green;
        frame[i + 2] = red;
    }
    return frame;
}

std::string WriteBoardClip(const std::string& name, const ImageFormatStruct& file,
                           const ImageFormatStruct& given, const Frames& frames) {
    WritingFile clip(kBoard, name, file);
    EXPECT_TRUE(clip);
    EXPECT_TRUE(clip.WriteAll(given, frames));
    EXPECT_TRUE(clip.Close());
    return clip.path.Text();
}

}  // namespace test
