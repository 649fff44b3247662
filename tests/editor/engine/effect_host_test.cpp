/*
 * Runs effect modules inside a small project and judges the host by the pictures it exports or
 * plays. Most tests use the effect of a studio module whose execute and setup steps are replaced
 * by lambdas, so a test decides what the effect asks of the host and what it draws. The host calls
 * execute while pictures are made, which is why the lambdas are set before an export. One test
 * uses a module with a single entry point instead, and one looks at a clip's default parameters.
 */
#include "editor/engine/effect_host.h"

#include <cstring>

#include "editor/engine/host_callbacks.h"
#include "editor/model/item_lifecycle.h"
#include "editor/settings/preferences.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/module.h"
#include "pluginhost/include/builtin_effects.h"
#include "tests/editor/engine/test_project.h"

namespace corvel {
namespace {

class EffectHost : public ProjectTest {
protected:
    static ItemStruct* PlaceStudioEffect(int row, int frames) {
        // GetModuleHandleA finds a module that is already loaded, so the placed effect runs in the
        // same module that the test steers through studio.
        return PlaceEffect(win::ModulePath(GetModuleHandleA("studio_devices.vxf")), row, 0, frames);
    }

    // Makes the studio's effect show what the host gives it for an input, so many frames later.
    void ShowRequested(int input, int later, int missingBytes = 0) {
        // Captures by value, since the effect runs long after this method has returned.
        studio.execute = [=](void* instance, VideoEffectStruct& call) {
            // The frame is counted on the composition, hence start plus position. The host writes
            // straight into the effect's output, at 4 bytes a pixel; missingBytes makes the stated
            // size too small on purpose.
            SourceFrameRequest request{.Input = input,
                                       .Frame = call.Start + call.Position + later,
                                       .Buffer = call.Output,
                                       .BufferSize = 4u * kWidth * kHeight - missingBytes,
                                       .Requested = call.OutputFormat};
            if (!call.Host.GetSource(instance, 1, &request))
                std::memset(call.Output, kRefused, call.OutputSize);
            return 1;
        };
    }

    static constexpr uint8_t kRefused = 77;
};

TEST_F(EffectHost, AnEffectCanAskForOtherFramesAndForWhatLiesBeneathIt) {
    const Pictures beneath = MakeClip("beneath.avi", 6);
    const Pictures input = MakeClip("input.avi", 6);
    MakeClip("above.avi", 6);
    ItemStruct* const lowest = Place("beneath.avi", 0, 0, 6);
    Place("input.avi", 1, 0, 6);
    PlaceStudioEffect(2, 6);
    // Lies above the effect but is fully transparent, so the export shows what the effect drew.
    SetOpacity(Place("above.avi", 3, 0, 6), 0);
    const test::Picture refused = SolidPicture(RGB(kRefused, kRefused, kRefused));

    ShowRequested(0, 0, 1);
    EXPECT_TRUE(SamePicture(ExportPictures().at(1), refused)) << "a buffer that is too small";
    // The effect has a single input, number 0, so these two numbers name none.
    for (const int bad : {1, -2}) {
        ShowRequested(bad, 0);
        EXPECT_TRUE(SamePicture(ExportPictures().at(1), refused)) << bad;
    }
    ShowRequested(0, 2);
    // Picture 1 asks for two frames later and gets input[3].
    EXPECT_TRUE(SamePicture(ExportPictures().at(1), input[3]));
    ShowRequested(kWholeComposition, 0);
    // The whole composition means the rows beneath the effect's own input, so the clip in row 1
    // does not appear.
    EXPECT_TRUE(SamePictures(ExportPictures(), beneath));
    // With nothing left beneath, the request still succeeds and gives the background colour.
    DeleteItem(lowest);
    EXPECT_TRUE(SamePicture(ExportPictures().at(1), SolidPicture(BackgroundColor)));
}

TEST_F(EffectHost, AFailingEffectShowsItsInput) {
    const Pictures clip = MakeClip("a.avi", 20);
    Place("a.avi", 0, 0, 20);
    PlaceStudioEffect(1, 20);
    EXPECT_TRUE(SamePictures(ExportPictures(), clip));
}

TEST_F(EffectHost, AModuleWithASingleEntryPointRuns) {
    MakeClip("a.avi", 20);
    Place("a.avi", 0, 0, 20);
    const ItemStruct* const effect = PlaceEffect(test::Fake("single_entry_effect.vfx"), 1, 0, 20);
    EXPECT_EQ(QueryEffectInterface(effect->Source), 1);
    EXPECT_EQ(effect->Name, "Negative");
    // PNG is lossless, so the expected pictures are exact negatives.
    test::Ffmpeg("-i a.avi -vf negate -c:v png negative.mov");
    EXPECT_TRUE(SamePictures(ExportPictures(), test::DecodeFrames("negative.mov")));
}

TEST_F(EffectHost, AClipKeepsItsPixelSizeByDefault) {
    MakeClip("wide.avi", 2, "-vf scale=128:24 -pix_fmt bgr24");
    const ItemStruct* const item = Place("wide.avi", 0, 0, 2);
    std::vector<float> values;
    const auto block = media::ParseParameterBlock(item->ParamBlock, item->ParamBlockSize);
    // Reads each parameter half way through the item, in the order of the block.
    for (const media::ParameterRecord& record : block.value().records) values.push_back(record.ValueAt(0.5));
    EXPECT_EQ(values, std::vector<float>({0, 0, 100, 50, 0, 0, 0, 50, 100}));
}

TEST_F(EffectHost, OnlyTheOpenPageChangesParameters) {
    MakeClip("a.avi", 5);
    Place("a.avi", 0, 0, 5);
    ItemStruct* const first = PlaceStudioEffect(1, 5);
    ItemStruct* const second = PlaceStudioEffect(2, 5);
    EffectCallbacks<SourceFrameRequest> host;
    studio.setup = [&](void*, VideoEffectStruct& call) {
        // Keeps the callbacks of the latest setup, so that the test can later call the host as an
        // open page would.
        host = call.Host;
        media::CopyText(call.DataFile, test::Scratch("private."));
        return kSetupPageOpen;
    };
    studio.execute = [](void*, VideoEffectStruct& call) {
        // Fills the picture with the first byte of the parameters. Without parameters it returns
        // 0, which counts as a failure.
        return call.Params && std::memset(call.Output, *static_cast<char*>(call.Params), call.OutputSize);
    };
    ASSERT_TRUE(ShowEffectSetup(first));
    ASSERT_TRUE(ShowEffectSetup(second));
    // Opening the second page closes the first; one page is open at a time.
    EXPECT_EQ(studio.openPages, 1);
    // The module gave a name ending in a dot, and the host completed it with the extension.
    EXPECT_EQ(second->PrivateDataFile, test::Scratch("private.icg"));
    // Creates the file, so that its removal at the end can be seen.
    test::WriteBytes("private.icg", {});

    // The size of 2 includes the terminating null.
    ParamChangeRecord change{
        .Flags = ParamChangeFlag::kParamsChanged, .Params = _strdup("A"), .ParamsSize = 2};
    // The first effect's page is closed by now, so its change is turned down; the second is
    // accepted and shows in playback.
    EXPECT_EQ(host.ParamsChanged(first->EffectInstance, 1, &change), 0);
    EXPECT_EQ(host.ParamsChanged(second->EffectInstance, 1, &change), 1);
    EXPECT_TRUE(SamePicture(Played(2), SolidPicture(RGB('A', 'A', 'A'))));

    ClosePlaylists();
    *static_cast<char*>(change.Params) = 'B';
    // With no parameters left on the item, the B can reach the picture only through the next call,
    // which has to work with the playlists closed.
    second->ParamBlock = nullptr;
    host.ParamsChanged(second->EffectInstance, 1, &change);
    EXPECT_TRUE(SamePicture(ExportPictures().at(2), SolidPicture(RGB('B', 'B', 'B'))))
        << "nothing was queued";

    // Freeing the item must also close its open page and delete its private file.
    DetachItem(second, true);
    FreeItem(second);
    EXPECT_EQ(studio.openPages, 0);
    EXPECT_FALSE(win::FileExists("private.icg"));
}

}  // namespace
}  // namespace corvel
