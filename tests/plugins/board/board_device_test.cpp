/*
 * Calls the board plugin through the host's plugin interface and checks what it reports of itself,
 * the mode it negotiates, its estimate of the frames a drive holds, the output names it hands back
 * and its failure on a full disk. One test builds a whole private host instead, to compare the
 * default writer with and without the plugin. In the export tests a WritingFile opens the clip,
 * Write passes frames and Close finishes the file, so an error may surface at any of these three
 * steps.
 */
#include "tests/plugins/board/board_fixtures.h"
#include "tests/plugins/board/card_mode.h"

namespace test {
namespace {

// EXPECT_STREQ compares case too, so the lower-case "d" in this text is part of what the plugin
// has to report.
constexpr char kBoardDevice[] = "2D851BA1-BE1F-11d3-A8F8-004005A189AE";

// The default video writer that a fresh host chooses among these modules.
std::string DefaultVideoWriter(std::initializer_list<std::string> modules) {
    EnterNewScratchFolder();
    const HMODULE host = LoadPrivateHost(modules);
    // Twelve id slots, filled with kNoDevice beforehand: a slot that the host leaves alone then
    // compares equal to kNoDevice instead of to an empty text. Slot 10 is the video writer.
    char d[12][kIdLength] = {};
    for (auto& text : d) media::CopyText(text, kNoDevice);
    CALL_PLUGIN(host, LoadAllFileDlls, d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10],
                d[11], "");
    return d[10];
}

TEST(BoardDevice, ChangesNoDefaultWriter) {
    const std::string without = DefaultVideoWriter({Installed("motionjpeg.vxf"), Installed("rawavi.vxf")});
    const std::string with = DefaultVideoWriter(
        {Installed("motionjpeg.vxf"), Installed("rawavi.vxf"), Installed("ZarnFiler.vxf")});
    // Without this check two hosts that both chose nothing would satisfy the comparison below.
    EXPECT_NE(without, kNoDevice);
    EXPECT_EQ(with, without);
}

TEST(BoardDevice, DescribesItsDevicesAndNegotiatesTheStoredMode) {
    const HMODULE board = LoadPlugin(kBoard);
    InterfaceInfoStruct info;
    ASSERT_EQ(CALL_PLUGIN(board, AVFILE_QueryInterfaceWriting, &info), 1);
    EXPECT_STREQ(info.DeviceID, kBoardDevice);
    EXPECT_STREQ(info.DeviceName, "ZARN File Output");
    EXPECT_EQ(info.Priority, 1);
    ASSERT_EQ(info.ExtensionCount, 4);
    EXPECT_STREQ(info.Extensions[1], "ZARN");
    EXPECT_STREQ(info.ExtensionDescriptions[0], "MOV - ZARN Quicktime Format");
    InterfaceInfoStruct shortRecord;
    // A record that announces too small a size is refused, and the refusal must leave it
    // unwritten: the id still begins with its terminator.
    shortRecord.Size = 323;
    EXPECT_EQ(CALL_PLUGIN(board, AVFILE_QueryInterfaceReading, &shortRecord), 0);
    EXPECT_EQ(shortRecord.DeviceID[0], '\0');

    // Without its sheet the writer takes the user's stored mode: here none yet, so the card's defaults.
    const FreshCardSettings fresh;
    const Negotiated negotiated = Negotiate(kBoard, SettingsFlag::kVideo);
    EXPECT_EQ(negotiated.result, 1);
    EXPECT_STREQ(negotiated.image.Guid, FormatId::kUyvy);
    EXPECT_EQ(negotiated.image.Width, 1920);
    EXPECT_EQ(negotiated.image.Rate, 30000);
    EXPECT_EQ(negotiated.image.Scale, 1001);
    EXPECT_EQ(negotiated.image.ImageSize, 4'147'200);
    EXPECT_EQ(negotiated.image.Flags & ImageFlag::kProgressive, 0u);
}

TEST(BoardDevice, CountsTheFramesThatFitTheDrive) {
    const HMODULE board = LoadPlugin(kBoard);
    ImageFormatStruct unsized = BoardFormat(FormatId::kUyvy, 1920, 1080);
    // With no size given the plugin works it out and stores it in the caller's format: 1920 x 1080
    // x 2 = 4,147,200 bytes.
    unsized.ImageSize = 0;
    GetFreeTimeOnDriveStruct request{.Directory = "C:\\", .ImageFormat = &unsized};
    ASSERT_EQ(CALL_PLUGIN(board, AVFILE_GetFreeTimeOnDrive, &request), 1);
    ULARGE_INTEGER free{};
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &free, nullptr, nullptr));
    // Free space can change between the two queries, hence a tolerance of 50 frames, about 207 MB.
    EXPECT_NEAR(request.FrameCount, static_cast<double>(free.QuadPart) / 4'147'200, 50);
    EXPECT_EQ(unsized.ImageSize, 4'147'200);
}

TEST(BoardDevice, NamesItsOutput) {
    const ImageFormatStruct format = BoardFormat(FormatId::kUyvy, 720, 486);
    // An ending that the writer knows stays; otherwise .MOV is appended, even behind another
    // extension, as in clip.avi.MOV.
    const std::pair<const char*, const char*> kNames[] = {{"plain", "plain.MOV"},
                                                          {"clip.avi", "clip.avi.MOV"},
                                                          {"a.yuv", "a.yuv"},
                                                          {"take.mov.avi", "take.mov.avi"}};
    for (const auto& [given, written] : kNames) {
        WritingFile clip(kBoard, given, format);
        EXPECT_TRUE(clip) << given;
        EXPECT_STREQ(clip.path.Text(), written);
    }
    EXPECT_FALSE(WritingFile(kBoard, "rgba", BoardFormat(FormatId::kRgba, 720, 486)));
    const ImageFormatStruct tenBit = BoardFormat(kTenBit, 1920, 1080);
    WritingFile clip(kBoard, "ten", tenBit);
    ASSERT_TRUE(clip);
    // Ten-bit 4:2:2 packs 6 pixels into 16 bytes: 1920 x 1080 x 8 / 3 = 5,529,600.
    EXPECT_EQ(clip.info.ImageFormats[0].ImageSize, 5'529'600);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// /dev/full takes no byte. A file that is finished through its name again fails to finish there.
TEST(BoardDevice, AFullDiskFailsTheExport) {
    const ImageFormatStruct format = BoardFormat(FormatId::kUyvy, 720, 486);
    const Bytes frame(720 * 486 * 2);
    for (const char* name : {"full.MOV", "full.mov.zarn", "full.mov.avi", "full0.yuv"}) {
        SCOPED_TRACE(name);
        Shell(std::string("ln -sf /dev/full ") + name);
        WritingFile clip(kBoard, name, format);
        const bool written = clip && clip.Write(format, frame);
        // Opening, writing or closing may report the full disk, and one failure is enough. Close
        // runs even after a failed Write, but not without a handle.
        EXPECT_FALSE(clip.handle && clip.Close() && written);
    }
    for (const char* name : {"late.MOV", "late.mov.avi"}) {
        SCOPED_TRACE(name);
        WritingFile clip(kBoard, name, format);
        ASSERT_TRUE(clip.Write(format, frame));
        // The link replaces the name while the writer's open handle still refers to the old file.
        // Only opening the name again, as finishing does, reaches /dev/full.
        Shell(std::string("ln -sf /dev/full ") + name);
        EXPECT_FALSE(clip.Close());
    }
}

}  // namespace
}  // namespace test
