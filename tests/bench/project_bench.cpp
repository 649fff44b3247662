// Saving and loading ten times the items should cost little more than ten times as much.
#include "editor/model/item_creation.h"
#include "editor/model/project.h"
#include "editor/model/source_opening.h"
#include "editor/project/body_components.h"
#include "editor/project/project_file.h"
#include "tests/editor/engine/test_project.h"
#include "tests/support/bench.h"

namespace corvel {
namespace {

// Ten times the items would cost ten times as much if growth were linear, and the rest is headroom
// for noise.
constexpr double kMostGrowth = 15;

class ProjectFile : public ProjectTest {
protected:
    // Clips with their sound.
    void Measure(int itemCount, double& saving, double& loading) {
        SourceStruct* clip = AddMediaItem(Library, {.names = {test::Scratch("clip.avi")}});
        ItemList video, audio;
        // A step adds one picture item and one sound item, so 1,000 items take 500 steps.
        for (int i = 0; i < itemCount / 2; ++i) {
            AddItemFromSource(Library, clip,
                              {.start = i * 1000, .out = 1000, .videoList = &video, .audioList = &audio});
        }
        // SaveProject is given nothing but a path, so the items have to be in the project's own
        // lists before it runs.
        VideoItems = video;
        AudioItems = audio;
        const std::string path = test::Scratch("film.vxx");
        saving = test::BestMs([&] { ASSERT_TRUE(SaveProject(path)); });
        loading = 1e9;
        // The project must be closed before every load, but closing should not be timed. The loop
        // therefore stands outside BestMs, which is asked for one run.
        for (int run = 0; run < 3; ++run) {
            CloseProject();
            loading = std::min(
                loading,
                test::BestMs([&] { ASSERT_TRUE(LoadProject(path, VideoItems, AudioItems, false, "")); }, 1));
        }
        // A load that lost items would look fast, so the total is checked before the time is
        // trusted.
        EXPECT_EQ(VideoItems.size() + AudioItems.size(), itemCount);
        // This leaves no items behind for the next, larger measurement, which saves to the same
        // path.
        CloseProject();
    }

    ProjectBodyComponents components;
};

TEST_F(ProjectFile, GrowsWithTheNumberOfItems) {
    test::Ffmpeg(
        "-f lavfi -i testsrc2=s=64x48:r=25:d=2 -f lavfi -i sine=d=2 -c:v rawvideo -pix_fmt bgr24 -c:a "
        "pcm_s16le clip.avi");
    double saving[2], loading[2];
    Measure(1000, saving[0], loading[0]);
    Measure(10'000, saving[1], loading[1]);
    test::Report("Saving 10,000 items against 1,000, ms", saving[1], saving[0], kMostGrowth);
    test::Report("Loading 10,000 items against 1,000, ms", loading[1], loading[0], kMostGrowth);
}

}  // namespace
}  // namespace corvel
