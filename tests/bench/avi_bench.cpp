// Colour conversion and JPEG coding against ffmpeg on one thread, in milliseconds a frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "callback/include/color_space.h"
#include "libs/media/jpeg.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "pluginhost/include/formats.h"
#include "tests/support/avi_builder.h"
#include "tests/support/bench.h"
#include "tests/support/folders.h"
#include "tests/support/plugins.h"
#include "tests/support/tools.h"
#include "tests/support/writers.h"
#include "wmlib/include/wmlib.h"

namespace test {
namespace {

using media::Bytes;

constexpr int kWidth = 720, kHeight = 480;
constexpr int kFrames = 10;
constexpr int kLoops = 30;
constexpr media::PictureShape kYuy2{media::PixelLayout::Yuy2, kWidth, kHeight};

Bytes MakeFrames(const std::string& format) {
    Ffmpeg(media::Format(
        "-f lavfi -i testsrc2=s=%dx%d,noise=alls=8:allf=t -frames:v %d -pix_fmt %s -f rawvideo %s.raw",
        kWidth, kHeight, kFrames, format.c_str(), format.c_str()));
    return ReadBytes(format + ".raw");
}

std::string RawInput(const std::string& format) {
    return media::Format("-f rawvideo -s %dx%d -pix_fmt %s -i %s.raw", kWidth, kHeight, format.c_str(),
                         format.c_str());
}

// ffmpeg's processor time in milliseconds a frame: its own code's, and with `withSystem` also the system's,
// as when it reads a file.
double FfmpegMs(const std::string& input, const std::string& options, int frames = kFrames,
                bool withSystem = false) {
    const std::string command = media::Format(
        "ffmpeg -nostdin -benchmark -threads 1 -filter_threads 1 -stream_loop %d %s -threads 1 %s -f null - "
        "2>&1 | "
        "sed -n 's/^bench: utime=\\([0-9.]*\\)s stime=\\([0-9.]*\\)s.*/\\1 \\2/p'",
        kLoops - 1, input.c_str(), options.c_str());
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        double user = 0, system = 0;
        EXPECT_EQ(std::sscanf(Shell(command).c_str(), "%lf %lf", &user, &system), 2);
        best = std::min(best, user + (withSystem ? system : 0));
    }
    return best * 1000 / (frames * kLoops);
}

// Without what ffmpeg spends on starting and on reading the frames.
double FfmpegWorkMs(const std::string& input, const std::string& options) {
    return FfmpegMs(input, options) - FfmpegMs(input, "-c copy");
}

double OurMs(const std::function<void(size_t frame)>& work) {
    const auto all = [&] {
        for (size_t frame = 0; frame < kFrames; ++frame) work(frame);
    };
    return BestMs(all, kLoops) / kFrames;
}

TEST(AviBench, ColourConversion) {
    struct Format {
        const char *guid, *name;
    };
    constexpr Format kYuv{FormatId::kYuy2, "yuyv422"}, kRgb{FormatId::kRgb24, "bgr24"},
        kRgba{FormatId::kRgba, "bgra"};
    Bytes target(4 * kWidth * kHeight);
    for (const auto& [from, to] : {std::pair{kYuv, kRgb}, {kRgb, kYuv}, {kYuv, kRgba}, {kRgba, kYuv}}) {
        const Bytes frames = MakeFrames(from.name);
        const double ours = OurMs([&](size_t frame) {
            ConvertColorSpace(from.guid, to.guid, kWidth, kHeight, 0, 0,
                              &frames[frame * (frames.size() / kFrames)], target.data(), 0);
        });
        Report(media::Format("%s to %s, 720 x 480, against ffmpeg", from.name, to.name), ours,
               FfmpegWorkMs(RawInput(from.name), std::string("-pix_fmt ") + to.name), 1.0);
    }
}

// The whole road of a frame that a preview or an export reads: the file, the reader and the conversion.
TEST(AviBench, ReadsHdRgbFramesIntoRgba) {
    constexpr int kHdFrames = 20;
    Ffmpeg(media::Format(
        "-f lavfi -i testsrc2=s=1920x1080:r=25 -frames:v %d -c:v rawvideo -pix_fmt bgr24 hd.avi", kHdFrames));
    const ReadingFile file("rawavi.vxf", Scratch("hd.avi"));
    ASSERT_TRUE(file);
    const ImageFormatStruct wanted = file.Offered(FormatId::kRgba);
    Bytes target(wanted.ImageSize);
    const double ours = BestMs(
                            [&] {
                                for (int frame = 0; frame < kHdFrames; ++frame) {
                                    ReadImageFrameStruct request{.Frame = frame,
                                                                 .Buffer = target.data(),
                                                                 .BufferSize = wanted.ImageSize,
                                                                 .Requested = wanted};
                                    ASSERT_GT(EXAVFILE_ReadImageFrame(file.module, file.handle, &request), 0);
                                }
                            },
                            kLoops) /
                        kHdFrames;
    // Both read the file through the system.
    Report("reading 1920 x 1080 BGR24 AVI frames into RGBA, against ffmpeg", ours,
           FfmpegMs("-i hd.avi", "-pix_fmt bgra", kHdFrames, true), 1.0);
}

// ffmpeg works on its own planar layout, while ours also packs or unpacks YUY2.
TEST(AviBench, Jpeg) {
    const Bytes frames = MakeFrames("yuyv422");
    MakeFrames("yuvj422p");
    const std::string encoding = "-c:v mjpeg -q:v 3 -huffman default";
    Ffmpeg(RawInput("yuvj422p") + " " + encoding + " -start_number 0 %d.jpg " + encoding + " clip.avi");
    std::vector<Bytes> pictures;
    for (int i = 0; i < kFrames; ++i) pictures.push_back(ReadBytes(media::Format("%d.jpg", i)));

    media::JpegEncoder encoder(media::JpegFieldRecord::Avi1, pictures.back().size());
    const double encodeMs =
        OurMs([&](size_t frame) { encoder.Encode(kYuy2, std::span(frames).subspan(frame * kYuy2.Bytes())); });
    Report("JPEG encode, 720 x 480, against ffmpeg", encodeMs, FfmpegWorkMs(RawInput("yuvj422p"), encoding),
           1.5);

    Bytes target(kYuy2.Bytes());
    const double decodeMs =
        OurMs([&](size_t frame) { ASSERT_TRUE(DecodeJpeg(pictures[frame], kYuy2, target)); });
    Report("JPEG decode, 720 x 480, against ffmpeg", decodeMs, FfmpegWorkMs("-i clip.avi", ""), 1.5);
}

double OpeningMs(const std::string& name, int frameCount) {
    return BestMs(
        [&] { EXPECT_EQ(ReadingFile("rawavi.vxf", Scratch(name)).info.FrameCount, frameCount) << name; }, 3);
}

// Small pictures, so that the index and the chunk headers are the whole work.
AviBuilder ManyPictures(int count, AviBuilder::Index index) {
    AviBuilder avi({.width = 4, .height = 2, .sampleRate = 0, .index = index});
    for (int i = 0; i < count; ++i) avi.Picture();
    return avi;
}

// `count` small pictures as "whole.avi", and as "damaged.avi" with the word at `place` of every other chunk,
// from `first` on, changed by `change`.
void WriteWholeAndDamaged(int count, AviBuilder::Index index, size_t first,
                          const std::function<size_t(const AviBuilder::Placed&)>& place,
                          const std::function<uint32_t(uint32_t)>& change) {
    AviBuilder avi = ManyPictures(count, index);
    Bytes bytes = avi.Build();
    WriteBytes("whole.avi", bytes);
    for (size_t i = first; i < avi.chunks.size(); i += 2) {
        const size_t at = place(avi.chunks[i]);
        SetWord(bytes, at, change(WordAt(bytes, at)));
    }
    WriteBytes("damaged.avi", bytes);
}

// Damaged entries cost what whole ones cost: each is held against the chunks that are there, never searched
// for again.
TEST(AviBench, OpensAFileWhoseIndexIsHalfDamaged) {
    constexpr int kEntries = 400'000;
    WriteWholeAndDamaged(
        kEntries, AviBuilder::Index::kOld, 0, [](const AviBuilder::Placed& chunk) { return chunk.entry + 8; },
        [](uint32_t offset) { return offset + 1; });
    Report("opening an AVI of 400,000 index entries, every other offset damaged, against undamaged",
           OpeningMs("damaged.avi", kEntries), OpeningMs("whole.avi", kEntries), 2.0);
}

// What it costs to read a file's bytes once, front to back.
double PlainReadMs(const std::string& name) {
    return BestMs(
        [&] {
            const win::File file = win::File::OpenForReading(Scratch(name));
            Bytes block(1 << 20);
            for (uint64_t at = 0; at < file.Size(); at += block.size()) {
                const auto count = static_cast<size_t>(std::min<uint64_t>(block.size(), file.Size() - at));
                ASSERT_TRUE(file.ReadAt(at, media::MutableByteSpan(block).first(count)));
            }
        },
        3);
}

// Room that a capture reserved is zeros, which a search skips a word at a time: it costs one read of its
// bytes, whether the size before it is whole or damaged.
TEST(AviBench, OpensAFileWithoutAnIndexThatEndsInReservedRoom) {
    constexpr uint64_t kRoom = uint64_t{1} << 30;
    constexpr int kPictures = 2'000;
    AviBuilder avi = ManyPictures(kPictures, AviBuilder::Index::kNone);
    Bytes bytes = avi.Build();
    SetWord(bytes, avi.riffSize, static_cast<uint32_t>(WordAt(bytes, avi.riffSize) + kRoom));
    SetWord(bytes, avi.movi - 4, static_cast<uint32_t>(WordAt(bytes, avi.movi - 4) + kRoom));
    const auto write = [&](const std::string& name, const Bytes& stored) {
        WriteBytes(name, stored);
        // Sparse: the room takes no disk.
        win::File file = win::File::OpenForUpdate(Scratch(name));
        ASSERT_TRUE(file && file.Truncate(stored.size() + kRoom) && file.Close());
    };
    write("room.avi", bytes);
    const size_t last = avi.chunks.back().header + 4;
    SetWord(bytes, last, 0x7FFF'FFF0);  // reaching past the list: the next chunk is searched for
    write("damaged room.avi", bytes);
    Report(
        "opening an AVI without an index whose movie list ends in 1 GiB of reserved zeros, against "
        "reading its bytes",
        OpeningMs("room.avi", kPictures), PlainReadMs("room.avi"), 2.0);
    Report("the same with the last chunk's size damaged, against reading its bytes",
           OpeningMs("damaged room.avi", kPictures), PlainReadMs("damaged room.avi"), 2.0);
}

double LibraryOpeningMs(const std::string& name, uint32_t frameCount) {
    return BestMs(
        [&] {
            WMLib_FileInfo info{};
            const AVIReader reader(Scratch(name).c_str(), &info);
            EXPECT_TRUE(reader.GetIsValidAVIFile()) << name;
            EXPECT_EQ(info.m_NoFrames, frameCount) << name;
        },
        3);
}

// A damaged size is searched past once, to the next chunk: it costs what the chunk costs whole.
TEST(AviBench, OpensAFileWithoutAnIndexWhoseEveryOtherSizeIsDamaged) {
    constexpr int kChunks = 400'000;
    // Large, and leading nowhere: the next chunk is searched for.
    WriteWholeAndDamaged(
        kChunks, AviBuilder::Index::kNone, 1,
        [](const AviBuilder::Placed& chunk) { return chunk.header + 4; },
        [](uint32_t size) { return size ^ 0x1'0005; });
    Report("opening an AVI of 400,000 chunks without an index, every other size damaged, through rawavi",
           OpeningMs("damaged.avi", kChunks), OpeningMs("whole.avi", kChunks), 3.0);
    Report("the same through the AVI library", LibraryOpeningMs("damaged.avi", kChunks),
           LibraryOpeningMs("whole.avi", kChunks), 3.0);
}

}  // namespace
}  // namespace test
