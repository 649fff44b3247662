/*
 * Checks what the engine builds for single moments of a composition: the node trees behind a video
 * frame or a frame's worth of sound, and the picture strips drawn for clips. A tree is turned into
 * text, so an expected structure can be written as a string. In the video test the items have
 * different in points, and the source offset in a leaf then tells which item it came from.
 */
#include "editor/engine/picture_strip.h"
#include "editor/engine/rendered.h"
#include "editor/model/device_formats.h"
#include "editor/settings/preferences.h"
#include "libs/render/nodes.h"
#include "pluginhost/include/builtin_effects.h"
#include "tests/editor/engine/test_project.h"

namespace corvel {
namespace {

using Trees = ProjectTest;

// Such as "overlay(background,scale(5))", where 5 is a file's leaf at that source offset.
std::string Shape(const PlaylistNode& node) {
    if (node.ChildCount == 0) {
        if (!node.Module) return "silence";
        return node.Flags & NodeFlag::kZoneSource ? "background" : std::to_string(node.SourceOffset);
    }
    std::string shape = "effect";
    for (const auto& [id, name] : {std::pair{kScaleEffectId, "scale"},
                                   {kVideoOverlayEffectId, "overlay"},
                                   {kVideoAttributesEffectId, "attributes"},
                                   {kAudioLevelEffectId, "level"},
                                   {kAudioMixEffectId, "mix"},
                                   {kAudioRateEffectId, "rate"}}) {
        if (render::HasDeviceId(node, id)) shape = name;
    }
    // Inputs come in order from the lowest layer up, so the text keeps the stacking:
    // overlay(1,2,3) has row 0 first.
    for (const PlaylistNode* child : node.Inputs())
        shape += (child == node.Children[0] ? "(" : ",") + Shape(*child);
    return shape + ")";
}

std::string VideoShape(int frame, unsigned flags = 0) {
    // The built tree is a temporary that lives to the end of this statement, long enough for Shape
    // to turn it into text.
    return Shape(*BuildNodeTreeAt(VideoItems, VideoPlaylistFormats[0], frame, frame + 1, flags)->Tree);
}

std::string AudioShape(int frame) {
    // At 48000 samples and 25 frames a second, a frame is 1920 samples: frame 3 asks for 5760 to
    // 7680.
    return Shape(
        *BuildAudioNodeTreeAt(AudioItems, AudioPlaylistFormats[0], 1920 * frame, 1920 * (frame + 1), 0)
             ->Tree);
}

TEST_F(Trees, HoldOnlyWhatCanShow) {
    ASSERT_TRUE(EnsureHiddenItem(Zone::Background, true));
    MakeClip("a.avi", 20);
    MakeClip("small.avi", 20, "-vf crop=32:24 -pix_fmt bgr24");
    Place("a.avi", 0, 0, 4, 1);
    ItemStruct* const middle = Place("a.avi", 1, 0, 4, 2);
    ItemStruct* const top = Place("a.avi", 2, 0, 4, 3);
    Place("small.avi", 0, 10, 4, 4);

    // The opaque top item, at in point 3 plus one frame, hides the rest.
    EXPECT_EQ(VideoShape(1), "4");
    EXPECT_EQ(VideoShape(0, kTreeAllLayers), "overlay(1,2,3)");
    SetOpacity(top, 254);
    // At 254 the top no longer hides row 1, which being opaque still hides row 0.
    EXPECT_EQ(VideoShape(0), "overlay(2,attributes(3))");
    middle->GraphOn[kOpacityGraph] = false;
    EXPECT_EQ(VideoShape(0), "overlay(1,attributes(3))");
    EXPECT_EQ(VideoShape(7), "background");
    EXPECT_EQ(VideoShape(10), "overlay(background,scale(4))");

    PlaceEffect(test::Installed("EFFECTS\\fadeblack.vfx"), 1, 10, 6);
    EXPECT_EQ(VideoShape(15, kTreeAllLayers), "overlay(background,effect(background))");
}

TEST_F(Trees, ALevelNodeIsLeftOutOnlyWhenItWouldChangeNothing) {
    test::Ffmpeg("-f lavfi -i sine=r=48000:d=1 -ac 2 stereo.wav -ar 48000 mono.wav -ac 2 -ar 44100 slow.wav");
    ItemStruct* const stereo = Place("stereo.wav", 0, 0, 2, 1);
    Place("mono.wav", 0, 2, 2);
    Place("slow.wav", 1, 3, 2);
    EXPECT_EQ(AudioShape(0), "1920");
    // Frame 2 holds the mono file, which gets a level node even with its volume untouched; the
    // 44100 Hz file at frame 3 gets a rate node instead.
    EXPECT_EQ(AudioShape(2), "level(0)");
    EXPECT_EQ(AudioShape(3), "mix(level(1920),rate(0))");
    EXPECT_EQ(AudioShape(9), "silence");

    const std::function<void()> changes[] = {
        [] { MasterGain = 3; },
        [=] { stereo->GraphOn[kRightVolumeGraph] = false; },
        [=] { stereo->Graphs[kLeftPanGraph].front().Value = 90; },
        [=] { stereo->Graphs[kRightVolumeGraph].back().Value = 90; },
    };
    const auto graphs = stereo->Graphs;
    for (const auto& change : changes) {
        change();
        EXPECT_EQ(AudioShape(0), "level(1920)") << &change - changes;
        MasterGain = 0;
        // Each change is undone before the next, so a level node has just one cause.
        stereo->Graphs = graphs;
        stereo->GraphOn[kRightVolumeGraph] = true;
    }
}

TEST_F(Trees, StripsShowTheFramesThatLieUnderThem) {
    const Pictures clip = MakeClip("a.avi", 30);
    const ItemStruct* const item = Place("a.avi", 0, 100, 20, 5);
    const auto pictureAt = [](const PictureStrip& strip, int left) {
        test::Picture picture{kWidth, kHeight, {}};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = left; x < left + kWidth; ++x) {
                // Three bytes a pixel with no padding between rows: 200 pixels make 600 bytes,
                // already a multiple of four.
                const uint8_t* const pixel = &strip.bits[3 * (y * strip.header.biWidth + x)];
                picture.pixels.insert(picture.pixels.end(), {pixel[0], pixel[1], pixel[2], 0xFF});
            }
        }
        return picture;
    };

    // A picture is four frames wide, and the window starts a picture and a half into the clip.
    PictureStrip strip;
    StripView view{
        .width = 200, .height = kHeight, .offsetMs = 240, .msPerPixel = 2.5, .background = RGB(1, 2, 3)};
    ASSERT_TRUE(PrepareDisplayFrame(strip, item, view));
    // The window starts 96 pixels in, and left 32 makes 128: 320 ms, or eight frames. The item
    // begins at clip frame 5, so 13 shows.
    EXPECT_TRUE(SamePicture(pictureAt(strip, 32), clip[13]));
    EXPECT_TRUE(SamePicture(pictureAt(strip, 96), clip[17]));

    view.endPictures = true;
    ASSERT_TRUE(PrepareDisplayFrame(strip, item, view));
    EXPECT_TRUE(SamePicture(pictureAt(strip, 0), clip[5]));
    EXPECT_TRUE(SamePicture(pictureAt(strip, 68), SolidPicture(view.background)));
    // End pictures are the item's first and last frames, the last at 200 - 64 = 136: clip frame 5
    // + 20 - 1 = 24.
    EXPECT_TRUE(SamePicture(pictureAt(strip, 136), clip[24]));
}

}  // namespace
}  // namespace corvel
