// Settings, dialogs, format lists and free time.
#include "callback/include/file_names.h"
#include "callback/include/ini.h"
#include "plugins/sequences/bmpfile/dialog_ids.h"
#include "plugins/sequences/film/dialog_ids.h"
#include "plugins/sequences/rawfile/dialog_ids.h"
#include "plugins/sequences/tgafile/dialog_ids.h"
#include "tests/plugins/sequences/sequence_fixtures.h"

namespace test {
namespace {

using namespace SettingsFlag;

std::string Summary(const ImageFormatStruct& format) {
    std::string text = media::Format("%dx%d %d %X %s", format.Width, format.Height, format.ImageSize,
                                     format.Flags, format.Description);
    for (const int32_t word : WordsOf(format)) text += " " + std::to_string(word);
    return text;
}

// The leading number of each description, and "a" where alpha counts.
std::string Depths(ImageFormatStruct* formats, int count) {
    std::string text;
    for (const ImageFormatStruct& format : FormatList(formats, count)) {
        // A description that starts with no number gives its first word, as in "24 32 64 YUV". The
        // order is kept, so the tests hold the lists to their order too.
        text.append(text.empty() ? "" : " ").append(media::Split(format.Description, ' ')[0]);
        if (!(format.Flags & ImageFlag::kAlphaInvalid)) text += "a";
    }
    return text;
}

class Options : public testing::Test {
    // TGA settings outlive a dialog closed with OK, so the ini file goes before each test as well
    // as after it, and a run cut short leaves nothing to the next.
    void SetUp() override { DeleteFileA(OpenIni("TGAFILE", "ini")->Path()); }
    void TearDown() override { SetUp(); }
};

TEST_F(Options, Defaults) {
    const std::pair<Module, const char*> cases[] = {
        {kBmp, "320x240 230400 2 24 bit RGB-888 to .BMP 0"},
        {kTga, "720x486 1049760 2 24 bit RGB-888 .TGA 1"},
        {kSgi, "720x480 1382400 0 32 bit RGBA-8888 .SGI"},
        {kRaw, "720x480 1382400 0 32 bit RGBA-8888 .RAW 0 1 32"},
        {kCineon, "720x480 1382400 2 32 bit RGB - 10_10_10_2 .CIN"},
        {kDpx, "720x480 1382400 2 32 bit RGB - 10_10_10_2 .dpx"},
    };
    for (const auto& [module, expected] : cases) {
        const Negotiated defaults = Negotiate(module.file, kVideo | kUseDefaults);
        EXPECT_EQ(Summary(defaults.image), expected);
        EXPECT_EQ(defaults.result, 1);
        EXPECT_EQ(Negotiate(module.file, kAudio | kUseDefaults).answer, 0);
    }
    // RAW cannot do without its three extra words, so a bare format is turned down both in the
    // negotiation and when a file is opened for writing.
    EXPECT_EQ(Negotiate(kRaw.file, kVideo, MakeImageFormat(kRgba, 4, 4)).answer, 0) << "no layout";
    EXPECT_FALSE(WritingFile(kRaw.file, Scratch("a"), MakeImageFormat(kRgba, 4, 4)));
}

// Each row opens the dialog twice with the same 4x2 input and the same edits, and leaves it by
// Cancel and then by OK. The width becomes 10, so ImageSize has to follow the chosen depth: 10 * 2
// * 4 = 80 bytes at 32 bits, 20 at 8 and 120 at 48.
TEST_F(Options, DialogsChangeTheFormatOnlyOnOk) {
    const struct {
        Module module;
        std::vector<int> clicks;
        const char* expected;
    } cases[] = {
        {kBmp, {IDC_BMP_DEPTH_32, IDC_BMP_EVEN_FIRST}, "10x2 80 0 32 bit RGBA-8888 to .BMP 2"},
        {kTga, {IDC_DEPTH_8, IDC_TGA_EVEN_FIRST}, "10x2 20 2 8 bit mono-8 from 24 bit .TGA 2"},
        {kSgi, {IDC_DEPTH_64}, "10x2 160 0 64 bit RGB-88_88_88_88 from 24 bit .SGI"},
        {kRaw,
         {IDC_DEPTH_32, IDC_RAW_RED_FIRST, IDC_RAW_TOP_DOWN},
         "10x2 80 0 32 bit RGBA-8888 from 24 bit .RAW 1 0 32"},
        {kCineon, {IDC_FILM_GREY}, "10x2 20 2 8 bit mono-8 .CIN"},
        {kDpx, {}, "10x2 120 2 48 bit RGB - 16_16_16 .dpx"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.module.file);
        const OwnedImageFormat input = FormatFor(row.module, kRgb24, 4, 2);
        const auto run = [&](int button) {
            WhenDialogOpens([&](const win::Controls& dialog) {
                dialog.SetInt(row.module.extension == "BMP" ? IDC_BMP_WIDTH : IDC_WIDTH, 10);
                for (const int control : row.clicks) Click(dialog, control);
                // The DPX row has no clicks and takes its depth from the list, where 3 leads to
                // the 48 bits it expects.
                if (row.clicks.empty()) Pick(dialog, IDC_FILM_DEPTH, 3);
                if (row.module.extension == "cin") {
                    EXPECT_FALSE(IsWindowEnabled(dialog.Item(IDC_FILM_DEPTH)));
                }
                Press(dialog, button);
            });
            return Negotiate(row.module.file, kVideo | kShowDialog, input);
        };
        const Negotiated cancelled = run(IDCANCEL), confirmed = run(IDOK);
        EXPECT_EQ(Summary(cancelled.image).substr(0, 15), "4x2 24 2 24 bit");
        EXPECT_EQ(cancelled.result, row.module.extension == "BMP" || row.module.extension == "tga")
            << "these two have added a field mode";
        EXPECT_EQ(Summary(confirmed.image), row.expected);
        EXPECT_EQ(confirmed.result, 1);

        const WritingFile writer(row.module.file, Scratch("a"), confirmed.image);
        // BMP and TGA have exactly one extra word, the field mode, and their writers report the
        // field flags. RAW has three words and the others none, so they report 0.
        EXPECT_EQ(writer.info.Flags, WordsOf(confirmed.image).size() == 1 ? FieldFlag::kMask : 0);
    }
    // OK has stored the TGA choices, so they return as defaults without a dialog. "from 24 bit" is
    // missing because no input format was given.
    EXPECT_EQ(Summary(Negotiate(kTga.file, kVideo | kUseDefaults).image), "10x2 20 2 8 bit mono-8 .TGA 2");
}

TEST_F(Options, FormatsAreListedByTheFilesDepth) {
    const struct {
        Module module;
        const char *guid, *accepted, *offered;
    } cases[] = {
        {kBmp, kRgb24, "24 32", "24 32a"},
        {kBmp, kRgba, "32a 24", "32a 24"},
        {kTga, kMono8, "8 24 32", "24 32 64 YUV"},
        {kTga, kRgba64, "32a", "64a 32a YUVa"},
        {kSgi, kMono8, "8 24 32 64", "8 24 32 64 YUV"},
        {kSgi, kRgba, "32a 64a", "32a 64a YUV"},
        {kCineon, FormatId::kRgb16, "24 32 64", "24 32 64"},
        {kCineon, kRgba, "64 24 32", "64 32 24"},
        {kDpx, kRgba64, "64 32 24", "64 32 24 YUV"},
    };
    for (const auto& row : cases) {
        const WritingFile writer(row.module.file, Scratch("a"), FormatFor(row.module, row.guid, 2, 2));
        EXPECT_EQ(Depths(writer.info.ImageFormats, writer.info.ImageFormatCount), row.accepted);
        // One RGBA frame of 2 * 2 * 4 = 16 bytes serves every row, because each accepted list has
        // a 32 bit entry, even that of a mono file.
        EXPECT_TRUE(writer.Write(MakeImageFormat(kRgba, 2, 2), Noise(16)));
        const ReadingFile file(row.module.file, writer.path.Text());
        // What a file offers need not match what its writer accepted: the 64 bit TGA takes only
        // "32a" but offers "64a 32a YUVa".
        EXPECT_EQ(Depths(file.info.ImageFormats, file.info.ImageFormatCount), row.offered);
    }
}

TEST_F(Options, FreeTimeCountsTheHeaders) {
    const std::string folder = Scratch();
    for (const auto& [module, header] : {std::pair{kCineon, 5776}, {kDpx, 1708}, {kTga, 54}}) {
        ImageFormatStruct format = MakeImageFormat(kRgba, 20, 20);
        GetFreeTimeOnDriveStruct request{.Percent = 10, .Directory = folder.c_str(), .ImageFormat = &format};
        const HMODULE plugin = LoadPlugin(module.file);
        // Others fill and free the drive meanwhile.
        ASSERT_TRUE(WaitUntil([&] {
            // A frame costs 20 * 20 * 4 = 1600 bytes of pixels plus the header, so a TGA counts
            // 1654 and 1654000 free bytes hold 1000 frames. The cap at INT_MAX matters from about
            // 3.5 TB on. Both the free space and the answer are fetched anew on each try, until
            // they agree.
            const int64_t free = GetBytesOnDrive(&request);
            return CALL_PLUGIN(plugin, AVFILE_GetFreeTimeOnDrive, &request) == 1 &&
                   request.FrameCount == std::min<int64_t>(free / (1600 + header), INT_MAX);
        }));

        const Messages messages;
        // The request points at this variable, so the assignment also changes what is asked.
        format = MakeImageFormat(FormatId::kYuy2, 20, 20);
        EXPECT_EQ(CALL_PLUGIN(plugin, AVFILE_GetFreeTimeOnDrive, &request), 0);
        EXPECT_EQ(messages.Count(Text::UnrecognizedFormat), 1);
    }
}

TEST_F(Options, MisuseIsReported) {
    const HMODULE plugin = LoadPlugin(kRaw.file);
    const Messages messages;
    InterfaceInfoStruct info{.Size = sizeof info - 4};
    SetSettingsStruct settings{.Size = sizeof settings - 4};
    EXPECT_EQ(CALL_PLUGIN(plugin, AVFILE_QueryInterfaceReading, &info), 0);
    EXPECT_EQ(CALL_PLUGIN(plugin, AVFILE_SetWritingSettings, &settings), 0);
    EXPECT_EQ(messages.Count(Text::SequenceDeviceIncompatible), 2);

    // RAW data is three words long, so a block of one word is reported instead of released. The
    // assignment below replaces the whole struct, the shortened Size included.
    const OwnedImageFormat foreign = WithWords({}, {1});
    settings = {.OutputImageFormat = foreign};
    EXPECT_EQ(CALL_PLUGIN(plugin, AVFILE_ReleaseFormatFromSetWritingSettings, &settings), 0);
    EXPECT_EQ(messages.Count(Text::RawFormatDataBad), 1);
    EXPECT_EQ(CALL_PLUGIN(plugin, AVFILE_CloseFileForWrite, nullptr), -7);
}

TEST(Raw, FilesAreWrittenAndReadInTheStatedOrders) {
    MakeSource();
    const struct {
        const char *guid, *judged;
        int depth, button;
    } cases[] = {{kRgb24, "-depth 8 RGB", 24, IDC_DEPTH_24},
                 {kRgba, "-depth 8 RGBA", 32, IDC_DEPTH_32},
                 {kRgba64, "-depth 16 -endian LSB RGBA", 64, IDC_DEPTH_64}};
    for (const auto& row : cases) {
        // The words mean red first, top row first and the depth. A 24 bit file holds no alpha, so
        // that row starts from the opaque picture.
        const OwnedImageFormat format =
            WithWords(MakeImageFormat(row.guid, kWidth, kHeight), {1, 0, row.depth});
        const Bytes frame = Judged(row.depth == 24 ? "opaque.png" : "source.png");
        WriteStill(kRaw, format, kRgba, frame);
        // A RAW file does not describe itself, so ImageMagick is told its size and sample order
        // here. The plugin learns them from the dialog, whose answers must be arranged before
        // ReadStill opens the file.
        const std::string input = media::Format("-size %dx%d %s:out.raw", kWidth, kHeight, row.judged);
        EXPECT_TRUE(Near(Judged(input), frame, row.depth == 64));
        StateRawLayout(kWidth, kHeight, {row.button, IDC_RAW_RED_FIRST, IDC_RAW_TOP_DOWN});
        EXPECT_EQ(ReadStill(kRaw, "out.raw"), frame);
    }
}

TEST(Raw, TheLayoutIsAskedForAndHeldAgainstTheFile) {
    WriteBytes("a.rgb", Noise(24));
    const std::string path = Scratch("a.rgb");
    // Answering No must keep the dialog open for another try. The layout it opens with needs more
    // than the file's 24 bytes, and 2x2 needs fewer, so each OK raises a different question.
    // Cancel then makes the opening fail with -7.
    WhenDialogOpens([&](const win::Controls& dialog) {
        EXPECT_EQ(dialog.GetText(IDC_RAW_PATH), path);
        const Messages messages(IDNO);
        SendMessageA(dialog.Hwnd(), WM_COMMAND, IDOK, 0);
        EXPECT_EQ(messages.Count(Text::RawFileSmaller), 1);
        for (const int side : {IDC_WIDTH, IDC_HEIGHT}) dialog.SetInt(side, 2);
        SendMessageA(dialog.Hwnd(), WM_COMMAND, IDOK, 0);
        EXPECT_EQ(messages.Count(Text::RawFileLarger), 1);
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(ReadingFile(kRaw.file, path).result, -7);

    const Messages messages(IDYES);
    StateRawLayout(2, 2, {IDC_DEPTH_24});
    const ReadingFile file(kRaw.file, path);
    ImageFormatStruct delivered;
    // Yes accepts the surplus bytes, and the frame is the first 2 * 2 * 3 = 12 of the 24. They
    // equal Noise(12) because a shorter Noise is the start of a longer one.
    EXPECT_EQ(file.ReadFrame(0, file.Offered(kRgb24), &delivered), Noise(12));
    EXPECT_EQ(Summary(delivered), "2x2 12 2 24 bit RGB-888 from 24 bit .RAW 0 1 24");
    EXPECT_EQ(file.ReadFrame(0, file.Offered(kYuv422Format)).size(), 12u);
    EXPECT_TRUE(file.ReadFrame(0, MakeImageFormat(kRgb24, 2, 2)).empty()) << "no layout";
    EXPECT_TRUE(file.ReadFrame(0, WithWords(MakeImageFormat(kMono8, 2, 2), {0, 1, 8})).empty());
}

}  // namespace
}  // namespace test
