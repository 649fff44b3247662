// A project without windows, over the real plug-ins and the studio devices.
#pragma once

#include <gtest/gtest.h>

#include "editor/engine/export.h"
#include "editor/engine/playlists.h"
#include "tests/fakes/studio_devices.h"
#include "tests/support/compare.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/support/tools.h"

namespace corvel {

inline constexpr int kWidth = 64;
inline constexpr int kHeight = 48;

using Pictures = std::vector<test::Picture>;

// It starts as kWidth x kHeight RGB at 25 frames a second with 48 kHz stereo, written as AVI and WAV and
// played by the studio's device.
class ProjectTest : public testing::Test {
protected:
    ProjectTest();
    ~ProjectTest() override;

    static void SetProjectFormat(int width, int height, int rate, int scale = 1);

    // An AVI file whose every frame differs, with more ffmpeg options if need be. Gives its frames.
    static Pictures MakeClip(const std::string& name, int frames,
                             const std::string& options = "-pix_fmt bgr24", int rate = 25);

    // Puts frames `in` and on of a file of the scratch folder on the composition.
    static ItemStruct* Place(const std::string& name, int row, int start, int frames, int in = 0);
    // An effect over the item on the row beneath.
    static ItemStruct* PlaceEffect(const std::string& modulePath, int row, int start, int frames);
    static void SetOpacity(ItemStruct* item, int value);

    // The whole composition through the project's writer: pictures for an .avi name, sound for a .wav name,
    // and both through the studio's writer for any other.
    static ExportRequest Request(const std::string& name);
    static Pictures ExportPictures();
    // Up to `endMs`, at another frame rate.
    static Pictures ExportPicturesAt(int rate, int scale, int endMs);
    static std::vector<int16_t> ExportSound();

    // What the playback device shows at a frame.
    test::Picture Played(int frame);

    Studio& studio;
};

test::Picture SolidPicture(COLORREF color);

// Colours alone; alpha is not compared.
testing::AssertionResult SamePicture(const test::Picture& actual, const test::Picture& expected,
                                     int tolerance = 0);
testing::AssertionResult SamePictures(const Pictures& actual, const Pictures& expected, int tolerance = 0);

// Whether each frame written at `fps` shows the clip under its time, either the clip's frame under that time
// or the nearest one: clip i runs from the project's frame cuts[i] to cuts[i + 1], from its own first frame.
testing::AssertionResult ShowClipsUnderTheirTimes(const Pictures& written, double fps,
                                                  const std::vector<int>& cuts,
                                                  const std::vector<Pictures>& clips);

}  // namespace corvel
