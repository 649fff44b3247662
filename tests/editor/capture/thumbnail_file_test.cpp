/*
 * Writes the thumbnail file of a source whose only item is trimmed, transparent and covered, then
 * checks its shape with ffprobe and its colour against the clip. Prepare, Render and Conclude run
 * in that order, and the object is destroyed before the checks.
 */
#include "editor/capture/thumbnail_file.h"

#include "editor/engine/rendered.h"
#include "editor/settings/devices.h"
#include "editor/settings/directories.h"
#include "tests/editor/engine/test_project.h"

namespace corvel {
namespace {

using Thumbnail = ProjectTest;

TEST_F(Thumbnail, IsTheWholeClipAtTheThumbnailSizeWhateverTheCompositionShows) {
    test::Ffmpeg(
        "-f lavfi -i color=0x2080E0:s=64x48:r=25 -frames:v 20 -c:v rawvideo -pix_fmt bgr24 blue.avi");
    MakeClip("cover.avi", 20);
    // Five frames, from frame 10 on: a thumbnail made from the item instead of its source would
    // not have 20.
    ItemStruct* const item = Place("blue.avi", 0, 0, 5, 10);
    SetOpacity(item, 0);
    Place("cover.avi", 1, 0, 20);
    ASSERT_TRUE(PrerenderSegment(0, FramesToMs(20), true));
    ClosePlaylists();

    test::Shell("mkdir thumbs");
    VideoDirectories[kThumbnailFiles] = {test::Scratch("thumbs\\")};
    VideoWriterID[kThumbnailFiles] = VideoWriterID[kFinalFiles];
    VideoWritingFormats[kThumbnailFiles] = MakeImageFormat(FormatId::kRgb24, 32, 24, ImageFlag::kProgressive);
    {
        ThumbnailFile file(item->Source);
        ASSERT_TRUE(file.Prepare());
        file.Render();
        ASSERT_TRUE(file.Conclude());
    }
    EXPECT_TRUE(item->Source->Open[kFinalFiles] && item->Source->Open[kThumbnailFiles]);
    // An item that the rendering left on the source would make this 2.
    EXPECT_EQ(item->Source->Items.size(), 1);
    EXPECT_EQ(item->In, FramesToMs(10));

    const std::string shape =
        test::Shell("ffprobe -v error -show_entries stream=width,height,nb_frames -of csv=p=0 thumbs/blue.*");
    EXPECT_TRUE(shape.starts_with("32,24,20")) << shape;
    const test::Picture original = test::DecodeFrames("blue.avi").at(0);
    // At half the size, (16, 12) lies where (32, 24) did. The clip is one flat colour, so its
    // first frame serves for all.
    for (const test::Picture& picture : test::DecodeFrames("thumbs/blue.AVI"))
        EXPECT_TRUE(test::Near({picture.At(16, 12), 3}, {original.At(32, 24), 3}, 1));
}

}  // namespace
}  // namespace corvel
