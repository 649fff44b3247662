// Photoshop-compatible filters on the timeline of the real editor, judged by ImageMagick.
#include "editor/dialogs/device_dialogs_ids.h"
#include "tests/editor/bins/e2e/bins_fixture.h"
#include "tests/support/compare.h"

namespace {

using Pictures = std::vector<test::Picture>;

constexpr int kPixelsPerFrame = 3;
constexpr int kRowPitch = 31;
constexpr int kClipStart = 10;  // frames
constexpr int kClipFrames = 50;

class Filters : public BinsFixture {
protected:
    // The movie at kClipStart on the first row, and the first filter of the file on the second, where it
    // takes the clip's length.
    void PlaceUnderFilter(const std::string& filter) {
        editor.WriteSetting("SOFTWARE_YUY2_WRITER", "FieldDominance", "0");
        Start();
        MakeMovie("clip.avi", kClipFrames / 25);
        editor.AddFile(test::Scratch("clip.avi"));
        test::WriteBytes(editor.Folder() + "EFFECTS\\" + filter, test::ReadBytes(test::Fake(filter)));
        editor.AddFile(editor.Folder() + "EFFECTS\\" + filter, IDM_ADD_EFFECTS);
        ASSERT_EQ(Cells(root), (Texts{"clip.avi", "Invert"}));
        const HWND timeline = editor.Find("MediaMain");
        for (const int row : {0, 1}) {
            const POINT at{(kClipStart + 1) * kPixelsPerFrame + 1, row * kRowPitch + 20};
            editor.Drag(Row(root, row), {8, 8}, timeline, at);
        }
    }

    Pictures Export() {
        editor.Command(IDM_EXPORT_ALL);
        const HWND dialog = editor.WaitForDialog("Export");
        editor.Choose(dialog, IDC_EXPORT_VIDEO_WRITER, "Uncompressed");
        editor.SetText(dialog, IDC_EXPORT_VIDEO_NAME, test::Scratch("out.avi"));
        editor.Check(dialog, IDC_EXPORT_AUDIO, false);
        editor.Press(dialog, IDOK);
        editor.AnswerMessage("Rendering completed");
        return test::DecodeFrames("out.avi");
    }

    // Beneath the filter, which takes the clip's length, each frame is what ImageMagick's -negate makes of
    // the clip's.
    static void ExpectNegated(const Pictures& exported) {
        test::Ffmpeg("-i clip.avi -pix_fmt rgb24 in%02d.png");
        test::Shell("convert in*.png -negate PNG24:negated%02d.png");
        const Pictures negated = test::DecodeFrames("negated%02d.png");
        ASSERT_EQ(exported.size(), size_t{kClipStart + kClipFrames});
        for (size_t frame = 0; frame < negated.size(); ++frame) {
            EXPECT_TRUE(test::Near(exported[kClipStart + frame].pixels, negated[frame].pixels))
                << "frame " << frame << " of the clip";
        }
    }
};

TEST_F(Filters, InvertAsImageMagickDoes) {
    PlaceUnderFilter("inverting_filter.8bf");
    editor.SaveScreenshot("filter_on_timeline");
    ExpectNegated(Export());
}

TEST_F(Filters, OneThatAsksForAreasOutsideTheFrameDoesNoHarm) {
    PlaceUnderFilter("greedy_filter.8bf");
    ExpectNegated(Export());
    // The editor lives on, and renders the filter for playback too.
    editor.Command(IDM_RENDER_ALL);
    editor.Sync();
    EXPECT_EQ(Cells(root), (Texts{"clip.avi", "Invert", "out.avi"}));
}

}  // namespace
