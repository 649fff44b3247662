/*
 * Renders clips through the filters of a fake plug-in file and judges the pictures by ImageMagick,
 * by bytes worked out here or by the clip itself. The fixture lays the filter along the clip's
 * whole length. A test picks another filter of the file by writing EffectNumber before it exports
 * or calls RunFilter.
 */
#include "editor/engine/filter_host.h"

#include "callback/texts/common.h"
#include "pluginhost/include/format_catalogue.h"
#include "tests/editor/engine/test_project.h"

namespace corvel {
namespace {

class Filter : public ProjectTest {
protected:
    Filter() {
        Place("clip.avi", 0, 0, 12);
        filter = PlaceEffect(test::Fake("inverting_filter.8bf"), 1, 0, 12);
    }

    // What ImageMagick makes of the clip.
    Pictures Converted(const std::string& options) {
        test::Ffmpeg("-i clip.avi -pix_fmt rgb24 in%02d.png");
        test::Shell("convert in*.png " + options + " PNG24:judged%02d.png");
        return test::DecodeFrames("judged%02d.png");
    }

    // Initialised before the constructor's body runs, so clip.avi exists when Place is given its
    // name.
    const Pictures clip = MakeClip("clip.avi", 12);
    ItemStruct* filter;
};

TEST_F(Filter, InvertsAsImageMagickDoes) {
    EXPECT_EQ(filter->Name, "Invert");
    EXPECT_TRUE(SamePictures(ExportPictures(), Converted("-negate")));
}

TEST_F(Filter, AreasOutsideTheFrameDoNoHarm) {
    filter->EffectNumber = 2;
    ReadFilterName(filter);
    EXPECT_EQ(filter->Name, "Greedy");
    EXPECT_TRUE(SamePictures(ExportPictures(), Converted("-negate")));

    filter->EffectNumber = 3;
    Pictures expected = clip;
    for (test::Picture& picture : expected) {
        // Only the top left 20 by 10 pixels change, in their third byte: i = 25 is column 5 of row
        // 1.
        for (int i = 0; i < 20 * 10; ++i) const_cast<uint8_t*>(picture.At(i % 20, i / 20))[2] ^= 0xFF;
    }
    EXPECT_TRUE(SamePictures(ExportPictures(), expected));
}

TEST_F(Filter, WritesAlphaThroughBuffersOfItsOwnAndKeepsItsParameters) {
    filter->EffectNumber = 5;
    ImageFormatStruct format =
        MakeImageFormat(FormatId::kRgba, 4, 3, ImageFlag::kAlphaInvalid | ImageFlag::kProgressive);
    // The stored alpha of 0x80 must not count: inverted as it stands, it would come out as 0x7F.
    std::vector<uint32_t> input(4 * 3, 0x80123456), output(input.size());
    VideoEffectStruct record;
    record.InputFormats = &format;
    record.OutputFormat = format;
    record.InputCount = 1;
    record.Inputs[0] = input.data();
    record.Output = output.data();
    record.OutputSize = static_cast<uint32_t>(output.size() * 4);
    ASSERT_TRUE(RunFilter(filter, record));
    // The frame had no alpha, so it was opaque; the filter inverted that.
    EXPECT_EQ(output, std::vector<uint32_t>(input.size(), 0x00123456));
    // The output's alpha is real now, so the flag that called it invalid is gone.
    EXPECT_EQ(record.OutputFormat.Flags, ImageFlag::kProgressive);
    EXPECT_NE(filter->FilterParams, nullptr);
}

TEST_F(Filter, OneThatFailsLeavesThePictureAndIsReportedOnce) {
    filter->EffectNumber = 4;
    const test::Messages messages;
    // All twelve frames pass through the failing filter, yet the export brings one message.
    EXPECT_TRUE(SamePictures(ExportPictures(), clip));
    EXPECT_EQ(messages.Count(Text::TroubleReadingFile), 1);
}

}  // namespace
}  // namespace corvel
