// Edit decision lists brought into a project without windows.
#include "editor/model/project.h"
#include "editor/model/time_base.h"
#include "editor/project/edl.h"
#include "editor/settings/preferences.h"
#include "libs/media/text.h"
#include "libs/media/timecode.h"
#include "tests/editor/engine/test_project.h"

#include <dlgs.h>

namespace corvel {
namespace {

using test::Scratch;

class EdlImport : public ProjectTest {
protected:
    static bool Import(const std::string& list) {
        test::WriteBytes("in.edl", media::AsBytes(list));
        test::WhenDialogOpens([](const win::Controls& dialog) {
            dialog.SetText(IsWindowVisible(dialog.Item(cmb13)) ? cmb13 : edt1, Scratch("in.edl"));
            test::Press(dialog, IDOK);
        });
        CloseProject();
        TimelineOffset = 0;
        return ImportEdl(nullptr);
    }
};

TEST_F(EdlImport, TheFirstEventBeginsTheCompositionAndTheRulerReadsTheListsTimecodes) {
    const struct {
        const char* rate;
        int numerator, denominator;
        bool drops;
    } rates[] = {{"25", 25, 1, false}, {"30000/1001", 30000, 1001, false}, {"30000/1001", 30000, 1001, true}};
    for (const auto& rate : rates) {
        SetProjectFormat(kWidth, kHeight, rate.numerator, rate.denominator);
        test::Ffmpeg(media::Format("-f lavfi -i testsrc2=s=%dx%d:r=%s -frames:v 30 -c:v rawvideo -pix_fmt bgr24 "
                                   "clip.avi",
                                   kWidth, kHeight, rate.rate));
        const Pictures clip = test::DecodeFrames("clip.avi");
        const double fps = 1.0 * rate.numerator / rate.denominator;
        for (const int hours : {0, 1, 10}) {
            const char separator = rate.drops ? ';' : ':';
            const std::string start = media::Format("%02d:00:00%c00", hours, separator);
            SCOPED_TRACE(start + " at " + rate.rate);
            ASSERT_TRUE(Import(media::Format("FCM: %sDROP FRAME\n", rate.drops ? "" : "NON-") +
                               media::Format("001 AX V C 00:00:00:05 00:00:00:20 %s %02d:00:00%c15\n", start.c_str(),
                                             hours, separator) +
                               "* FROM FILE: " + Scratch("clip.avi") + "\n"));
            ASSERT_EQ(VideoItems.size(), 1);
            EXPECT_EQ(VideoItems[0]->Start, 0);
            EXPECT_EQ(GlobalisDropFrame != 0, rate.drops);
            EXPECT_EQ(media::FrameToTimecode(MsToFrames(TimelineOffset), media::NominalFrameRate(fps), rate.drops),
                      media::Timecode{.hours = hours});

            const Pictures exported = ExportPictures();
            ASSERT_EQ(exported.size(), 15u);
            EXPECT_TRUE(SamePicture(exported.front(), clip[5]));
            EXPECT_TRUE(SamePicture(exported.back(), clip[19]));
        }
    }
}

}  // namespace
}  // namespace corvel
