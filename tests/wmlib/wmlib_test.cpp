#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <thread>

#include "libs/media/avi_headers.h"
#include "libs/media/dv_audio.h"
#include "libs/media/riff.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"
#include "tests/support/writers.h"
#include "tests/wmlib/avi_clip.h"
#include "tests/wmlib/dv_clip.h"
#include "wmlib/include/wmlib.h"

namespace {

using media::Bytes;

Bytes RawFrames(const std::string& input, const std::string& pixelFormat) {
    test::Ffmpeg("-i " + input + " -f rawvideo -pix_fmt " + pixelFormat + " frames.raw");
    return test::ReadBytes("frames.raw");
}

// The bits of a pixel of a decoded frame, and the bytes of one whose rows are padded to whole words.
int BitsPerPixel(const WMLib_FileInfo& info) {
    return info.m_PixelFormat == WMLib_Rgb24 ? 24 : info.m_PixelFormat == WMLib_Rgb32 ? 32 : 16;
}

size_t PaddedFrameBytes(const WMLib_FileInfo& info) {
    return size_t((info.m_Width * BitsPerPixel(info) + 31) & ~31) / 8 * info.m_Height;
}

// The clip that ffmpeg wrote as "coded.avi" and a changed copy of it, each open in a reader of its own.
struct CodedAndCopy {
    CodedAndCopy(const char* copyName, const Bytes& copyBytes)
        : written((test::WriteBytes(copyName, copyBytes), true)),
          reader("coded.avi", &info),
          copy(copyName, &copyInfo) {}
    bool Valid() { return reader.GetIsValidAVIFile() && copy.GetIsValidAVIFile(); }

    WMLib_FileInfo info{}, copyInfo{};
    bool written;
    AVIReader reader, copy;
};

int FfmpegFrameCount(const std::string& name) {
    return std::stoi(
        test::Shell("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                    "stream=nb_read_frames -of default=nw=1:nk=1 " +
                    name));
}

// A picture clip of 64 x 48 at 25 frames a second with a sound of 48 kHz stereo. Each source ends by itself:
// ffmpeg reads its two inputs on threads of their own, so a limit on the output's picture count would cut the
// sound wherever that thread had got to, which on a busy machine is anywhere.
void MakeYuy2Clip(const std::string& name, int frames) {
    const std::string seconds = std::to_string(frames / 25.0);
    test::Ffmpeg("-f lavfi -i testsrc=size=64x48:rate=25:duration=" + seconds +
                 " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=" + seconds +
                 " -ac 2 -c:v rawvideo -pix_fmt yuyv422 -c:a pcm_s16le " + name);
}

TEST(FileInfo, CountsFramesOfTheStreamThatIsThere) {
    WMLib_FileInfo info;
    EXPECT_EQ(info.GetNoFrames(30000, 1001), 0u);
    EXPECT_EQ(info.ComputeDataRate(1.0, 1, 1), 0u);
    info.m_Audio = true;
    info.m_AudioDuration = 100'000'000;
    EXPECT_EQ(info.GetNoFrames(30000, 1001), 299u);
    info.m_Video = true;
    info.m_VideoDuration = 40'000'000;
    EXPECT_EQ(info.GetNoFrames(25, 1), 100u);
    info.m_DataRate = 1000;
    EXPECT_EQ(info.ComputeDataRate(1.5, 2, 3), 2250u);
    EXPECT_EQ(info.ComputeDataRate(1.0, 0, 3), 0u);
}

TEST(AviReader, DeliversYuy2FramesAndPcmAsFfmpegDecodesThem) {
    MakeYuy2Clip("clip.avi", 10);
    const Bytes frames = RawFrames("clip.avi", "yuyv422");
    const std::vector<int16_t> samples = test::DecodeSamples("clip.avi");

    WMLib_FileInfo info;
    AVIReader reader("clip.avi", &info);
    ASSERT_TRUE(reader.GetIsValidAVIFile());
    EXPECT_TRUE(info.m_Video);
    EXPECT_EQ(info.m_Width, 64);
    EXPECT_EQ(info.m_Height, 48);
    EXPECT_EQ(info.m_PixelFormat, WMLib_Yuy2);
    EXPECT_FALSE(info.m_BottomUp);
    EXPECT_EQ(info.m_NoFrames, 10u);
    EXPECT_EQ(info.m_Rate / info.m_Scale, 25u);
    EXPECT_EQ(info.m_VideoDuration, 4'000'000);
    EXPECT_EQ(info.m_FieldOrder, 1);
    EXPECT_TRUE(info.m_Audio);
    EXPECT_EQ(info.m_SampleRate, 48000u);
    EXPECT_EQ(info.m_NoChannels, 2u);
    EXPECT_EQ(info.m_BitsPerSample, 16u);
    EXPECT_EQ(info.m_NoSamples, samples.size() / 2);
    EXPECT_EQ(info.m_FileSize, test::ReadBytes("clip.avi").size());
    EXPECT_EQ(info.m_Measured, 1u);

    const size_t frameBytes = 64 * 48 * 2;
    ASSERT_EQ(frames.size(), frameBytes * 10);
    // Video and audio from two threads at once, video out of order.
    std::thread audio([&] {
        std::vector<int16_t> got(info.m_NoSamples * 2);
        for (unsigned first = 0; first < info.m_NoSamples; first += 1000) {
            const unsigned count = std::min(1000u, info.m_NoSamples - first);
            ASSERT_TRUE(reader.LoadAudioSamples(&got[first * 2], first, count));
        }
        EXPECT_EQ(got, samples);
    });
    for (const int frame : {3, 0, 9, 4, 5, 6, 1, 2, 7, 8}) {
        unsigned char* data = reader.LoadVideoFrame(frame, 25, 1, false);
        ASSERT_NE(data, nullptr) << frame;
        EXPECT_TRUE(std::equal(data, data + frameBytes, frames.begin() + frame * frameBytes)) << frame;
        reader.ReleaseVideoFrame(data);
    }
    audio.join();

    // Positions in another time base, and past the end.
    unsigned char* data = reader.LoadVideoFrame(4'000'000 - 1, 10'000'000, 1, false);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(std::equal(data, data + frameBytes, frames.begin() + 9 * frameBytes));
    reader.ReleaseVideoFrame(data);
    std::vector<int16_t> few(200);
    EXPECT_FALSE(reader.LoadAudioSamples(few.data(), info.m_NoSamples - 50, 100));
}

// A frame count taken from the duration at the file's own rate is the file's.
TEST(AviReader, StatesADurationOfAllItsFrames) {
    for (const char* rate : {"25", "30000/1001", "24000/1001"}) {
        SCOPED_TRACE(rate);
        test::Ffmpeg(std::string("-f lavfi -i testsrc=size=64x48:rate=") + rate +
                     " -frames:v 59 -c:v rawvideo -pix_fmt yuyv422 clip.avi");
        WMLib_FileInfo info;
        AVIReader reader("clip.avi", &info);
        ASSERT_TRUE(reader.GetIsValidAVIFile());
        const int frames = FfmpegFrameCount("clip.avi");
        EXPECT_EQ(info.m_NoFrames, unsigned(frames));
        EXPECT_EQ(info.GetNoFrames(info.m_Rate, info.m_Scale), unsigned(frames));
    }
}

TEST(AviReader, ReadsAWaveFileByteForByte) {
    test::Shell("sox -n -r 44100 -c 2 -b 16 tone.wav synth 0.5 sine 300 sine 500");
    const std::vector<int16_t> samples = test::DecodeSamples("tone.wav");
    WMLib_FileInfo info;
    AVIReader reader("tone.wav", &info);
    ASSERT_TRUE(reader.GetIsValidAVIFile());
    EXPECT_FALSE(info.m_Video);
    EXPECT_EQ(info.m_SampleRate, 44100u);
    ASSERT_EQ(info.m_NoSamples, 22050u);
    std::vector<int16_t> got(samples.size());
    ASSERT_TRUE(reader.LoadAudioSamples(got.data(), 0, 7));
    ASSERT_TRUE(reader.LoadAudioSamples(&got[14], 7, info.m_NoSamples - 7));
    EXPECT_EQ(got, samples);
    EXPECT_EQ(info.m_DataRate, 44100u * 4);
}

TEST(AviReader, RefusesWhatItCannotDeliver) {
    MakeYuy2Clip("clip.avi", 2);
    test::Shell("cp clip.avi CAPS.AVI && cp clip.avi clip.mov");
    test::Ffmpeg(
        "-f lavfi -i testsrc=size=32x16:rate=25 -frames:v 2 -c:v rawvideo -pix_fmt rgb555le rgb16.avi");
    test::WriteBytes("junk.avi", media::AsBytes("RIFF\x04\0\0\0WAVEjunk"));
    const struct {
        const char* name;
        bool valid;
    } cases[] = {{"CAPS.AVI", true},
                 {"clip.mov", false},
                 {"rgb16.avi", false},
                 {"junk.avi", false},
                 {"missing.avi", false}};
    for (const auto& c : cases) {
        WMLib_FileInfo info;
        AVIReader reader(c.name, &info);
        EXPECT_EQ(reader.GetIsValidAVIFile(), c.valid) << c.name;
    }
    WMLib_FileInfo info;
    AVIReader reader("clip.avi", &info);
    reader.ReleaseStart();
    EXPECT_EQ(reader.LoadVideoFrame(0, 25, 1, false), nullptr);
    EXPECT_THROW(reader.ReleaseStart(), const char*);
    reader.AddStart();
    unsigned char* frame = reader.LoadVideoFrame(0, 25, 1, false);
    EXPECT_NE(frame, nullptr);
    reader.ReleaseVideoFrame(frame);
}

TEST(AviReader, ReportsTheRowOrderThatItDelivers) {
    for (const auto& [flipped, bottomUp] : {std::pair{"0", false}, {"1", true}}) {
        SCOPED_TRACE(flipped);
        test::Ffmpeg(
            std::string("-f lavfi -i testsrc=size=32x16:rate=25 -frames:v 2 -c:v rawvideo -pix_fmt bgr24 "
                        "-flipped_raw_rgb ") +
            flipped + " rgb.avi");
        const Bytes frames = RawFrames("rgb.avi", std::string("bgr24") + (bottomUp ? " -vf vflip" : ""));
        WMLib_FileInfo info;
        AVIReader reader("rgb.avi", &info);
        ASSERT_TRUE(reader.GetIsValidAVIFile());
        EXPECT_EQ(info.m_Height, 16);
        EXPECT_EQ(info.m_BottomUp, bottomUp);
        unsigned char* data = reader.LoadVideoFrame(1, 25, 1, false);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(std::equal(data, data + 32 * 16 * 3, frames.begin() + 32 * 16 * 3));
        reader.ReleaseVideoFrame(data);
    }
}

// The bytes that can be read from `data` on, to the end of the memory that holds it.
size_t ReadableFrom(const void* data) {
    MEMORY_BASIC_INFORMATION memory{};
    if (VirtualQuery(data, &memory, sizeof memory) == 0 || memory.State != MEM_COMMIT) return 0;
    return static_cast<size_t>(static_cast<const uint8_t*>(memory.BaseAddress) + memory.RegionSize -
                               static_cast<const uint8_t*>(data));
}

// A client takes a frame's size from the format. A chunk that holds less is a dropped frame, which shows the
// frame before it; none of its bytes are delivered as a picture.
TEST(AviReader, DropsAFrameWhoseChunkHoldsLessThanTheFormatStates) {
    enum Damage { kTaller, kDeeper, kShortChunk, kSoundChunk };
    constexpr int kNone = -1;
    const struct {
        const char* pixelFormat;
        Damage damage;
        int height, bits;
        std::vector<int> shown;  // for each frame, the stored frame that it shows
    } cases[] = {
        {"bgr24", kTaller, 96, 24, {kNone, kNone, kNone}},
        {"bgr24", kDeeper, 48, 32, {kNone, kNone, kNone}},
        {"bgr24", kShortChunk, 48, 24, {0, 0, 2}},
        {"yuyv422", kTaller, 96, 16, {kNone, kNone, kNone}},
        {"uyvy422", kShortChunk, 48, 16, {0, 0, 2}},
        // Both the chunk and its entry name the picture stream, but no picture of the format has its size:
        // it is no frame.
        {"yuyv422", kSoundChunk, 48, 16, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        const char* const damages[] = {"taller", "deeper", "short chunk", "sound chunk as a picture"};
        SCOPED_TRACE(std::string(c.pixelFormat) + ", " + damages[c.damage]);
        const char* const sound = "-f lavfi -i sine=sample_rate=48000:duration=0.12 -ac 2 -c:a pcm_s16le ";
        test::Ffmpeg(std::string("-f lavfi -i testsrc=size=64x48:rate=25:duration=0.12 ") +
                     (c.damage == kSoundChunk ? sound : "") + "-c:v rawvideo -pix_fmt " + c.pixelFormat +
                     " clip.avi");
        const Bytes frames = RawFrames("clip.avi", c.pixelFormat);
        const size_t stored = frames.size() / 3;
        Bytes bytes = test::ReadBytes("clip.avi");
        // As from a writer that suggests no buffer size, so that room is not found there.
        test::SetWord(bytes, test::Find(bytes, "avih") + 8 + 28, 0);
        const size_t format = test::Find(bytes, "strf") + 8;
        const size_t movie = test::Find(bytes, "movi");
        const auto entryOf = [&](size_t chunk) {
            for (size_t at = test::Find(bytes, "idx1") + 8; at + 16 <= bytes.size(); at += 16) {
                if (test::WordAt(bytes, at + 8) == chunk - movie) return at;
            }
            return bytes.size();
        };
        const size_t frame1 = test::Find(bytes, "00dc", test::Find(bytes, "00dc", movie) + 1);
        if (c.damage == kTaller) {
            test::SetWord(bytes, format + 8, test::WordAt(bytes, format + 8) * 2);
        } else if (c.damage == kDeeper) {
            bytes[format + 14] = 32;
        } else if (c.damage == kShortChunk) {
            // Frame 1's chunk and its index entry both state half its size.
            const size_t entry = entryOf(frame1);
            ASSERT_EQ(test::WordAt(bytes, frame1 + 4), stored);
            ASSERT_EQ(test::WordAt(bytes, entry + 12), stored);
            test::SetWord(bytes, frame1 + 4, static_cast<uint32_t>(stored / 2));
            test::SetWord(bytes, entry + 12, static_cast<uint32_t>(stored / 2));
        } else {
            const size_t sound = test::Find(bytes, "01wb", frame1);
            ASSERT_LT(sound, test::Find(bytes, "00dc", frame1 + 1));
            ASSERT_LT(test::WordAt(bytes, sound + 4), stored);
            const size_t entry = entryOf(sound);
            ASSERT_LT(entry, bytes.size());
            std::memcpy(&bytes[sound], "00dc", 4);
            std::memcpy(&bytes[entry], "00dc", 4);
        }
        test::WriteBytes("damaged.avi", bytes);

        WMLib_FileInfo info;
        AVIReader reader("damaged.avi", &info);
        ASSERT_TRUE(reader.GetIsValidAVIFile());
        ASSERT_EQ(info.m_Width, 64);
        ASSERT_EQ(info.m_Height, c.height);
        ASSERT_EQ(info.m_NoFrames, c.shown.size());
        const size_t frameBytes = size_t(64 * c.bits / 8) * c.height;
        for (const int frame : {1, 0, 2, 3}) {
            if (frame >= int(c.shown.size())) continue;
            unsigned char* data = reader.LoadVideoFrame(frame, 25, 1, false);
            const int shown = c.shown[frame];
            if (shown == kNone) {
                EXPECT_EQ(data, nullptr) << frame;
                reader.ReleaseVideoFrame(data);
                continue;
            }
            ASSERT_NE(data, nullptr) << frame;
            ASSERT_GE(ReadableFrom(data), frameBytes) << frame;
            EXPECT_TRUE(std::equal(data, data + stored, frames.begin() + shown * stored)) << frame;
            reader.ReleaseVideoFrame(data);
        }
    }
}

// Some writers leave out the padding of each row to whole 32-bit words; only the chunk's size tells.
TEST(AviReader, ReadsRowsStoredWithoutTheirPadding) {
    constexpr int kWidth = 18, kHeight = 6;
    constexpr size_t kRow = kWidth * 3, kPaddedRow = 56;
    std::vector<Bytes> pictures;  // each frame's pixels, row after row
    for (int frame = 0; frame < 3; ++frame) {
        Bytes& pixels = pictures.emplace_back(kRow * kHeight);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + frame * 50);
    }
    const auto padded = [&](const Bytes& pixels) {
        Bytes rows;
        for (int y = 0; y < kHeight; ++y) {
            rows.insert(rows.end(), pixels.begin() + y * kRow, pixels.begin() + (y + 1) * kRow);
            rows.resize(rows.size() + kPaddedRow - kRow, 0);
        }
        return rows;
    };
    test::VideoAvi movie{
        .stream = {.type = media::avi::kVideoStream, .scale = 1, .rate = 25},
        .format = media::StoreBitmapFormat({.width = kWidth, .height = kHeight, .bitCount = 24}),
        .width = kWidth,
        .height = kHeight,
        .chunkCode = media::FourCc("00db"),
        // Padded, tight, and short of a whole frame.
        .chunks = {padded(pictures[0]), pictures[1], Bytes(pictures[2].begin(), pictures[2].end() - 1)},
    };
    test::WriteVideoAvi("tight.avi", std::move(movie));

    WMLib_FileInfo info;
    AVIReader reader("tight.avi", &info);
    ASSERT_TRUE(reader.GetIsValidAVIFile());
    ASSERT_EQ(info.m_PixelFormat, WMLib_Rgb24);
    ASSERT_EQ(info.m_NoFrames, 3u);
    for (const auto& [frame, shown] : {std::pair{1, 1}, {0, 0}, {2, 1}}) {
        unsigned char* data = reader.LoadVideoFrame(frame, 25, 1, false);
        ASSERT_NE(data, nullptr) << frame;
        EXPECT_EQ(padded(pictures[shown]), Bytes(data, data + kPaddedRow * kHeight)) << frame;
        reader.ReleaseVideoFrame(data);
    }
}

// The room for a decompressed frame follows from its width, height and pixel format, whatever count of planes
// the stream's format states.
TEST(AviReader, DecompressesIntoAFrameOfTheStatedSizeWhateverPlanesTheFormatStates) {
    test::Ffmpeg("-f lavfi -i testsrc=size=64x48:rate=25 -frames:v 3 -c:v msvideo1 coded.avi");
    Bytes bytes = test::ReadBytes("coded.avi");
    const size_t planes = test::Find(bytes, "strf") + 8 + 12;
    ASSERT_EQ(bytes[planes], 1);
    bytes[planes] = 0;
    CodedAndCopy files("damaged.avi", bytes);
    ASSERT_TRUE(files.Valid());
    auto& [info, damagedInfo, written, reader, damaged] = files;
    ASSERT_EQ(damagedInfo.m_PixelFormat, info.m_PixelFormat);
    const size_t frameBytes = PaddedFrameBytes(info);
    for (const int frame : {0, 2}) {
        unsigned char* expected = reader.LoadVideoFrame(frame, 25, 1, false);
        unsigned char* data = damaged.LoadVideoFrame(frame, 25, 1, false);
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(data, nullptr);
        ASSERT_GE(ReadableFrom(data), frameBytes);
        EXPECT_TRUE(std::equal(data, data + frameBytes, expected)) << frame;
        reader.ReleaseVideoFrame(expected);
        damaged.ReleaseVideoFrame(data);
    }
}

// The samples of such a stream would not fit the room that its channels and bits give.
TEST(AviReader, RefusesSoundWhoseBlockAlignmentContradictsItsChannelsAndBits) {
    MakeYuy2Clip("clip.avi", 2);
    Bytes bytes = test::ReadBytes("clip.avi");
    const size_t format = test::Find(bytes, "strf", test::Find(bytes, "auds")) + 8;
    ASSERT_EQ(bytes[format + 12], 4);
    bytes[format + 13] ^= 0x04;  // 1028
    test::WriteBytes("clip.avi", bytes);
    WMLib_FileInfo info;
    AVIReader reader("clip.avi", &info);
    ASSERT_TRUE(reader.GetIsValidAVIFile());
    EXPECT_FALSE(info.m_Audio);
    ASSERT_TRUE(info.m_Video);
    unsigned char* frame = reader.LoadVideoFrame(1, 25, 1, false);
    EXPECT_NE(frame, nullptr);
    reader.ReleaseVideoFrame(frame);
}

TEST(AviReader, DecodesThroughTheSystemCodecInAnyOrder) {
    test::Ffmpeg("-f lavfi -i testsrc=size=64x48:rate=25 -frames:v 12 -c:v msvideo1 -g 4 coded.avi");
    WMLib_FileInfo info;
    AVIReader reader("coded.avi", &info);
    ASSERT_TRUE(reader.GetIsValidAVIFile());
    ASSERT_NE(info.m_PixelFormat, 0);
    const size_t frameBytes = PaddedFrameBytes(info);
    std::vector<Bytes> sequential;
    for (int frame = 0; frame < 12; ++frame) {
        unsigned char* data = reader.LoadVideoFrame(frame, 25, 1, false);
        ASSERT_NE(data, nullptr);
        sequential.emplace_back(data, data + frameBytes);
        reader.ReleaseVideoFrame(data);
    }
    for (const int frame : {7, 2, 11, 6, 6, 0, 9, 5}) {
        unsigned char* data = reader.LoadVideoFrame(frame, 25, 1, true);
        ASSERT_NE(data, nullptr);
        EXPECT_TRUE(std::equal(data, data + frameBytes, sequential[frame].begin())) << frame;
        reader.ReleaseVideoFrame(data);
    }
    EXPECT_NE(sequential[0], sequential[5]);
}

// Frames that a writer dropped (chunks of size 0) show the last frame that it kept, in any order of reading.
TEST(AviReader, ShowsTheFrameBeforeARunOfDroppedFrames) {
    test::Ffmpeg("-f lavfi -i testsrc=size=64x48:rate=25 -frames:v 8 -c:v msvideo1 -g 4 coded.avi");
    Bytes bytes = test::ReadBytes("coded.avi");
    const size_t movie = test::Find(bytes, "movi");
    size_t chunk = movie;
    for (int frame = 0; frame < 7; ++frame) {
        chunk = test::Find(bytes, "00dc", chunk + 1);
        if (frame < 5) continue;
        // The chunk is emptied, and what it held becomes a chunk to skip.
        const uint32_t size = (test::WordAt(bytes, chunk + 4) + 1) & ~1u;
        ASSERT_GE(size, 8u);
        size_t entry = test::Find(bytes, "idx1") + 8;
        while (test::WordAt(bytes, entry + 8) != chunk - movie) entry += 16;
        test::SetWord(bytes, entry + 12, 0);
        test::SetWord(bytes, chunk + 4, 0);
        std::memcpy(&bytes[chunk + 8], "JUNK", 4);
        test::SetWord(bytes, chunk + 12, size - 8);
    }
    CodedAndCopy files("dropped.avi", bytes);
    ASSERT_TRUE(files.Valid());
    auto& [info, droppedInfo, written, reader, dropped] = files;
    ASSERT_EQ(droppedInfo.m_NoFrames, 8u);
    const size_t frameBytes = PaddedFrameBytes(info);
    unsigned char* kept = reader.LoadVideoFrame(4, 25, 1, true);
    ASSERT_NE(kept, nullptr);
    const Bytes four(kept, kept + frameBytes);
    reader.ReleaseVideoFrame(kept);
    for (const int frame : {6, 5, 6, 4, 6}) {
        unsigned char* data = dropped.LoadVideoFrame(frame, 25, 1, true);
        ASSERT_NE(data, nullptr) << frame;
        EXPECT_TRUE(std::equal(data, data + frameBytes, four.begin())) << frame;
        dropped.ReleaseVideoFrame(data);
    }
}

TEST(AviReader, ConvertsImaAdpcmTo16BitPcm) {
    test::Ffmpeg(
        "-f lavfi -i testsrc=size=32x16:rate=25 -f lavfi -i sine=frequency=300:sample_rate=22050 "
        "-t 1 -c:v rawvideo -pix_fmt yuyv422 -c:a adpcm_ima_wav adpcm.avi");
    const std::vector<int16_t> expected = test::DecodeSamples("adpcm.avi");
    WMLib_FileInfo info;
    AVIReader reader("adpcm.avi", &info);
    ASSERT_TRUE(reader.GetIsValidAVIFile());
    ASSERT_TRUE(info.m_Audio);
    EXPECT_EQ(info.m_BitsPerSample, 16u);
    EXPECT_EQ(info.m_SampleRate, 22050u);
    EXPECT_NEAR(double(info.m_NoSamples), double(expected.size()), 2100);
    const unsigned count = std::min<unsigned>(info.m_NoSamples, expected.size());
    std::vector<int16_t> got(count);
    ASSERT_TRUE(reader.LoadAudioSamples(got.data(), 0, 5000));
    ASSERT_TRUE(reader.LoadAudioSamples(&got[5000], 5000, count - 5000));
    // ACM's decoder rounds its steps otherwise than ffmpeg's, so the two drift apart by a few per cent; the
    // samples line up when the difference is least with no shift.
    const auto relativeError = [&](int shift) {
        double error = 0, power = 0;
        for (unsigned i = 2; i + 2 < count; ++i) {
            const double difference = got[i] - expected[i + shift];
            error += difference * difference;
            power += double(expected[i]) * expected[i];
        }
        return std::sqrt(error / power);
    };
    EXPECT_LT(relativeError(0), 0.05);
    EXPECT_LT(relativeError(0), relativeError(1) / 2);
    EXPECT_LT(relativeError(0), relativeError(-1) / 2);
    // A jump lands on the sample itself, not on the start of its chunk.
    std::vector<int16_t> jump(100);
    ASSERT_TRUE(reader.LoadAudioSamples(jump.data(), 3333, 100));
    EXPECT_TRUE(std::equal(jump.begin(), jump.end(), got.begin() + 3333));
}

// A sound chunk that is not where the index places it is silence, and the sound after it keeps its place.
TEST(AviReader, KeepsTheSoundInStepWhereAChunkIsLost) {
    for (const char* codec : {"pcm_s16le", "adpcm_ima_wav"}) {
        SCOPED_TRACE(codec);
        test::Ffmpeg(
            std::string("-f lavfi -i testsrc=size=32x16:rate=25 -f lavfi -i sine=frequency=300:sample_rate="
                        "22050 -t 1 -c:v rawvideo -pix_fmt yuyv422 -c:a ") +
            codec + " sound.avi");
        const std::vector<int16_t> expected = test::DecodeSamples("sound.avi");
        Bytes bytes = test::ReadBytes("sound.avi");
        const size_t format = test::Find(bytes, "strf", test::Find(bytes, "auds")) + 8;
        const uint32_t block = bytes[format + 12] | bytes[format + 13] << 8;
        const uint32_t perBlock =
            bytes[format + 1] == 0 && bytes[format] == 1 ? 1 : test::WordAt(bytes, format + 18) & 0xFFFF;
        size_t chunk = test::Find(bytes, "movi"), lostFrom = 0;
        for (int i = 0; i < 4; ++i) {
            chunk = test::Find(bytes, "01wb", chunk + 1);
            if (i < 3) lostFrom += test::WordAt(bytes, chunk + 4) / block * perBlock;
        }
        const size_t lostCount = test::WordAt(bytes, chunk + 4) / block * perBlock;
        // Its header and the size in its index entry are damaged: nothing tells what stood there.
        for (size_t i = 0; i < 8; ++i) bytes[chunk + i] ^= 0xA5;
        const size_t movi = test::Find(bytes, "movi");
        for (size_t at = test::Find(bytes, "idx1") + 8; at + 16 <= bytes.size(); at += 16) {
            if (test::WordAt(bytes, at + 8) == chunk - movi)
                test::SetWord(bytes, at + 12, test::WordAt(bytes, at + 12) + 2);
        }
        test::WriteBytes("lost.avi", bytes);

        WMLib_FileInfo info;
        AVIReader reader("lost.avi", &info);
        ASSERT_TRUE(reader.GetIsValidAVIFile());
        ASSERT_TRUE(info.m_Audio);
        const unsigned count = std::min<unsigned>(info.m_NoSamples, expected.size());
        ASSERT_GT(count, lostFrom + lostCount + 1000);
        std::vector<int16_t> got(count, 1);
        ASSERT_TRUE(reader.LoadAudioSamples(got.data(), 0, count));
        EXPECT_TRUE(std::all_of(got.begin() + lostFrom, got.begin() + lostFrom + lostCount,
                                [](int16_t sample) { return sample == 0; }));
        // ACM's decoder rounds otherwise than ffmpeg's: outside the lost chunk they agree within a few per
        // cent.
        double error = 0, power = 0;
        for (size_t i = 2; i + 2 < count; ++i) {
            if (i >= lostFrom && i < lostFrom + lostCount) continue;
            error += (got[i] - expected[i]) * double(got[i] - expected[i]);
            power += double(expected[i]) * expected[i];
        }
        EXPECT_LT(std::sqrt(error / power), 0.05);
    }
}

TEST(AviReader, DecodesTheSoundInsideDvFrames) {
    // More frames than one read of the file takes in.
    constexpr unsigned kFrames = 40, kSamples = kFrames * 1920;
    test::Ffmpeg(
        "-f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i sine=frequency=1000:sample_rate=48000 "
        "-t 1.6 -target pal-dv clip.dv");
    const std::vector<int16_t> expected = test::DecodeSamples("clip.dv");
    test::WriteType1Avi("clip.dv", "type1.avi");
    WMLib_FileInfo info;
    AVIReader reader("type1.avi", &info, true, false);
    ASSERT_TRUE(reader.GetIsValidAVIFile());
    EXPECT_FALSE(info.m_Video);
    ASSERT_TRUE(info.m_Audio);
    EXPECT_EQ(info.m_SampleRate, 48000u);
    EXPECT_EQ(info.m_NoChannels, 2u);
    EXPECT_EQ(info.m_BitsPerSample, 16u);
    EXPECT_EQ(info.m_NoSamples, kSamples);
    ASSERT_GE(expected.size(), size_t{kSamples} * 2);
    std::vector<int16_t> got(kSamples * 2);
    // Two short requests that continue each other, then the rest.
    ASSERT_TRUE(reader.LoadAudioSamples(got.data(), 0, 100));
    ASSERT_TRUE(reader.LoadAudioSamples(&got[200], 100, 100));
    ASSERT_TRUE(reader.LoadAudioSamples(&got[400], 200, kSamples - 200));
    EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin()));
    // Jumps into frames that the last read holds and into those it does not.
    for (const unsigned first : {1920 * 30 + 7, 1920 * 3 + 7}) {
        std::vector<int16_t> jump(2 * 500);
        ASSERT_TRUE(reader.LoadAudioSamples(jump.data(), first, 500));
        EXPECT_TRUE(std::equal(jump.begin(), jump.end(), expected.begin() + first * 2)) << first;
    }

    // A frame whose chunk states 16 bytes too many costs no sound; a frame that is lost costs its own sound,
    // which is silence, and no other.
    const Bytes whole = test::ReadBytes("type1.avi");
    const size_t movie = test::Find(whole, "movi");
    size_t chunk = movie;
    for (int i = 0; i < 3; ++i) chunk = test::Find(whole, "00__", chunk + 1);
    size_t entry = test::Find(whole, "idx1") + 8;
    while (test::WordAt(whole, entry + 8) != chunk - movie) entry += 16;
    const auto sized = [&](uint32_t chunkSize, uint32_t entrySize) {
        Bytes bytes = whole;
        test::SetWord(bytes, chunk + 4, chunkSize);
        test::SetWord(bytes, entry + 12, entrySize);
        return bytes;
    };
    const uint32_t frameSize = test::WordAt(whole, chunk + 4);
    const std::vector<int16_t> kept(expected.begin(), expected.begin() + kSamples * 2);
    std::vector<int16_t> lost = kept;
    std::fill_n(lost.begin() + 2 * 1920 * 2, 2 * 1920, int16_t{0});
    const struct {
        const char* what;
        Bytes bytes;
        const std::vector<int16_t>& sound;
    } cases[] = {
        {"a chunk 16 bytes too long", sized(frameSize + 16, frameSize), kept},
        {"a chunk of 1,000 bytes", sized(1000, 1000), lost},
        {"a frame that its writer dropped", sized(0, 0), lost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::WriteBytes("damaged.avi", c.bytes);
        WMLib_FileInfo damagedInfo;
        AVIReader damaged("damaged.avi", &damagedInfo, true, false);
        ASSERT_TRUE(damaged.GetIsValidAVIFile());
        ASSERT_EQ(damagedInfo.m_NoSamples, kSamples);
        std::fill(got.begin(), got.end(), 1);
        ASSERT_TRUE(damaged.LoadAudioSamples(got.data(), 0, kSamples));
        EXPECT_EQ(got, c.sound);
        // Into the frame and out of it again.
        std::vector<int16_t> jump(2 * 2000, 1);
        ASSERT_TRUE(damaged.LoadAudioSamples(jump.data(), 1920 * 2 + 7, 2000));
        EXPECT_TRUE(std::equal(jump.begin(), jump.end(), c.sound.begin() + (1920 * 2 + 7) * 2));
    }
}

TEST(DvAudio, ExpandsTwelveBitCodes) {
    const struct {
        uint16_t code;
        int16_t sample;
    } cases[] = {{0x7FF, 32704}, {0x200, 512}, {0xE00, -512}, {0x801, -32641}, {0x800, -32641},
                 {0x000, 0},     {0x0FF, 255}, {0xFFF, -1},   {0x300, 1024}};
    for (const auto& c : cases) EXPECT_EQ(media::dv::Expand12Bit(c.code), c.sample) << std::hex << c.code;
}

// The first frame of a PAL DV clip of ffmpeg's, with the sound of `sound` (lavfi's), and what ffmpeg decodes
// of the clip's sound. `change` may rewrite the AAUX source pack of each audio block, given its set.
struct PalDvClip {
    Bytes frame;
    std::vector<int16_t> sound;
};

PalDvClip MakePalDvClip(const std::string& sound, const std::function<void(int set, uint8_t* pack)>& change) {
    test::Ffmpeg("-f lavfi -i testsrc=size=720x576:rate=25 -f lavfi -i " + sound +
                 " -t 0.2 -target pal-dv clip.dv");
    PalDvClip clip{test::ReadBytes("clip.dv"), test::DecodeSamples("clip.dv")};
    EXPECT_GE(clip.frame.size(), media::dv::kFrameSize625);
    clip.frame.resize(media::dv::kFrameSize625);
    for (size_t block = 0; block < clip.frame.size(); block += media::dv::kBlockSize) {
        uint8_t* pack = &clip.frame[block + 3];
        if (clip.frame[block] >> 5 == 3 && pack[0] == 0x50) change(clip.frame[block + 1] >> 4 >= 6, pack);
    }
    return clip;
}

// When the second set announces fewer samples than the first, the instants between are silence, not
// whatever the buffer held from an earlier frame.
TEST(DvAudio, SilencesInstantsThatTheSecondSetDoesNotReach) {
    const auto [frame, expected] =
        MakePalDvClip("sine=frequency=1000:sample_rate=48000", [](int set, uint8_t* pack) {
            if (set == 1) pack[1] -= 10;  // AF_SIZE
        });
    std::vector<int16_t> got(media::dv::kMostSampleFrames * 2, 0x1234);
    ASSERT_EQ(media::dv::DecodeAudio(frame, got), 1920u);
    ASSERT_GE(expected.size(), 1920u * 2);
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + 1910 * 2, expected.begin()));
    EXPECT_TRUE(
        std::all_of(got.begin() + 1910 * 2, got.begin() + 1920 * 2, [](int16_t s) { return s == 0; }));
    EXPECT_EQ(got[1920 * 2], 0x1234);
}

// 32 kHz 12-bit sound, two channels in the first set as a camera records it, laid into ffmpeg's frame by the
// audio shuffle: instant n lies in DIF sequence (n / 3 + 2 (n % 3)) % 6, audio block 3 (n % 3) + (n % 54) /
// 18, group n / 54 of three bytes {left high, right high, left low | right low}. The codes are of the linear
// range, where a sample is its code as a signed 12-bit number.
TEST(DvAudio, DecodesTwelveBitPairsFromTheirShuffledBlocks) {
    constexpr int kInstants = 1280;  // 1264 + AF_SIZE 16
    auto [frame, unused] =
        MakePalDvClip("anullsrc=sample_rate=48000:channel_layout=stereo", [](int set, uint8_t* pack) {
            pack[1] = 16;  // AF_SIZE
            pack[2] =
                set == 0 ? 0x20 : 0x2F;  // CHN 1; audio mode 0, or 15 (no information) in the second set
            pack[4] = 2 << 3 | 1;        // SMP 32 kHz, QU 12-bit
        });
    const auto left = [](int n) { return n % 512; };
    const auto right = [](int n) { return -(n % 512) - 1; };
    std::vector<uint8_t*> blocks(12 * 9, nullptr);  // by DIF sequence and audio block number
    for (size_t at = 0; at < frame.size(); at += media::dv::kBlockSize) {
        if (frame[at] >> 5 == 3) {
            std::fill_n(&frame[at + 8], 72, uint8_t{0});
            blocks.at((frame[at + 1] >> 4) * 9 + frame[at + 2]) = &frame[at + 8];
        }
    }
    for (int n = 0; n < kInstants; ++n) {
        uint8_t* data = blocks.at((n / 3 + 2 * (n % 3)) % 6 * 9 + 3 * (n % 3) + n % 54 / 18);
        ASSERT_TRUE(data) << n;
        const auto a = static_cast<uint16_t>(left(n) & 0xFFF), b = static_cast<uint16_t>(right(n) & 0xFFF);
        uint8_t* group = data + 3 * (n / 54);
        group[0] = static_cast<uint8_t>(a >> 4);
        group[1] = static_cast<uint8_t>(b >> 4);
        group[2] = static_cast<uint8_t>((a & 0xF) << 4 | (b & 0xF));
    }
    ASSERT_EQ(media::dv::AnalyzeFrame(frame).SampleRate(), 32'000u);
    std::vector<int16_t> got(media::dv::kMostSampleFrames * 2, 0x1234);
    ASSERT_EQ(media::dv::DecodeAudio(frame, got), static_cast<size_t>(kInstants));
    int differing = 0;
    for (int n = 0; n < kInstants; ++n) {
        if (got[2 * n] != left(n) || got[2 * n + 1] != right(n)) {
            if (differing++ == 0)
                ADD_FAILURE() << "first at " << n << ": " << got[2 * n] << ", " << got[2 * n + 1];
        }
    }
    EXPECT_EQ(0, differing);
}

// A 20-bit set holds, in its words in time order, two samples in every five bytes (the upper 16 bits of each
// at bytes 0-1 and 3-4). ffmpeg writes no such frame: its 16-bit frame is marked 20-bit, and ffmpeg's own
// decoding of the 16-bit words tells what those words are in time order.
TEST(DvAudio, TwentyBitSetsGiveTheUpperSixteenBitsOfEachSample) {
    const auto [frame, words] =
        MakePalDvClip("sine=frequency=1000:sample_rate=48000,aeval='val(0)|-val(0)/2'",
                      [](int, uint8_t* pack) { pack[4] = (pack[4] & ~7) | 2; });  // QU
    ASSERT_EQ(2, media::dv::AnalyzeFrame(frame).sets[0].quantization);
    ASSERT_GE(words.size(), 1920u * 2);
    // The bytes of one channel's words, big-endian as the frame holds them.
    const auto wordBytes = [&](int channel) {
        Bytes bytes;
        for (size_t t = 0; t < 1920; ++t) {
            const auto word = static_cast<uint16_t>(words[2 * t + channel]);
            bytes.insert(bytes.end(), {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)});
        }
        return bytes;
    };
    std::vector<int16_t> got(media::dv::kMostSampleFrames * 2, 0x1234);
    ASSERT_EQ(media::dv::DecodeAudio(frame, got), 1920u);
    for (const int channel : {0, 1}) {
        SCOPED_TRACE(channel);
        const Bytes bytes = wordBytes(channel);
        int differing = 0;
        for (size_t k = 0; 5 * (k / 2) + 5 <= bytes.size(); ++k) {
            const size_t at = 5 * (k / 2) + 3 * (k % 2);
            const auto sample = static_cast<int16_t>(bytes[at] << 8 | bytes[at + 1]);
            if (got[2 * k + channel] != (sample == INT16_MIN ? INT16_MIN + 1 : sample)) ++differing;
        }
        EXPECT_EQ(0, differing);
    }
}

}  // namespace

namespace {

double Probe(const std::string& name, const std::string& entry) {
    return std::stod(test::Shell("ffprobe -v error -select_streams a:0 -show_entries stream=" + entry +
                                 " -of default=nw=1:nk=1 " + name));
}

// A stream's duration in seconds, or the file's where ffprobe knows none for the stream.
double Duration(const std::string& name, const std::string& stream) {
    const std::string own = test::Shell("ffprobe -v error -select_streams " + stream +
                                        " -show_entries stream=duration -of default=nw=1:nk=1 " + name);
    if (own.find("N/A") == std::string::npos) return std::stod(own);
    return std::stod(
        test::Shell("ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 " + name));
}

TEST(FileDescription, AgreesWithFfprobe) {
    test::Ffmpeg(
        "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 "
        "-t 2 -c:v wmv2 -c:a wmav2 clip.wmv");
    MakeYuy2Clip("clip.avi", 20);
    for (const char* name : {"clip.wmv", "clip.avi"}) {
        WMLib_FileInfo info;
        ASSERT_TRUE(WMLib_GetFileInfo(name, info)) << name;
        EXPECT_TRUE(info.m_Video) << name;
        EXPECT_TRUE(info.m_Audio) << name;
        EXPECT_NEAR(info.m_VideoDuration / 1e7, Duration(name, "v:0"), 0.1) << name;
        // ffprobe knows no duration of an AVI's sound stream: count what ffmpeg decodes of it.
        const double decoded =
            double(test::DecodeSamples(name).size()) / (Probe(name, "channels") * Probe(name, "sample_rate"));
        EXPECT_NEAR(info.m_AudioDuration / 1e7, decoded, 0.1) << name;
        ASSERT_NE(info.m_Scale, 0u);
        EXPECT_NEAR(double(info.m_Rate) / info.m_Scale, 25.0, 0.01) << name;
        EXPECT_EQ(info.m_FileSize, test::ReadBytes(name).size()) << name;
        EXPECT_EQ(info.m_NoFrames, 0u);
        EXPECT_EQ(info.m_Measured, 0u);
    }
    WMLib_FileInfo info;
    test::WriteBytes("noise.wmv", media::AsBytes("not a movie at all"));
    EXPECT_FALSE(WMLib_GetFileInfo("noise.wmv", info));
    EXPECT_FALSE(WMLib_GetFileInfo("missing.avi", info));
}

}  // namespace

namespace {

const char* FfmpegPixelFormat(uint8_t code) {
    switch (code) {
        case WMLib_Uyvy: return "uyvy422";
        case WMLib_Yuy2: return "yuyv422";
        case WMLib_Rgb24: return "bgr24";
        default: return "bgra";
    }
}

// Each frame, read in order, is ffmpeg's frame of that number, up to the two decoders' colour conversion.
void ExpectFramesAsFfmpeg(WMLibReader& reader, const std::string& name, int frameCount) {
    const WMLib_FileInfo& info = reader.GetInfo();
    ASSERT_TRUE(info.m_Video);
    const size_t frameBytes = size_t(info.m_Width) * info.m_Height * BitsPerPixel(info) / 8;
    std::string options = std::string(FfmpegPixelFormat(info.m_PixelFormat));
    if (info.m_BottomUp) options += " -vf vflip";
    const Bytes frames =
        RawFrames(name + " -fps_mode passthrough -frames:v " + std::to_string(frameCount + 1), options);
    ASSERT_EQ(frames.size(), frameBytes * (frameCount + 1));
    for (int frame = 0; frame < frameCount; ++frame) {
        unsigned char* data = reader.LoadVideoFrame(frame, 25, 1);
        ASSERT_NE(data, nullptr) << frame;
        const double same = test::MeanDifference(data, &frames[frame * frameBytes], frameBytes);
        EXPECT_LT(same, 3.0) << frame;
        reader.ReleaseVideoFrame(data);
    }
}

TEST(DirectShowReader, ReadsWindowsMediaThroughTheAsfReader) {
    // The hue turns a quarter round a second, so that each frame differs from the next throughout.
    test::Ffmpeg(
        "-f lavfi -i testsrc=size=160x120:rate=25,hue=H=PI*t/2 -f lavfi -i "
        "sine=frequency=440:sample_rate=44100 "
        "-t 1 -c:v wmv2 -q:v 2 -c:a wmav2 CLIP.WMV");
    WMLibReader reader("CLIP.WMV");
    ASSERT_FALSE(reader.Error());
    const WMLib_FileInfo& info = reader.GetInfo();
    EXPECT_EQ(info.m_PixelFormat, WMLib_Uyvy);
    EXPECT_EQ(info.m_Width, 160);
    EXPECT_EQ(info.m_Height, 120);
    EXPECT_FALSE(info.m_BottomUp);
    EXPECT_EQ(info.m_Rate, 10'000'000u);
    EXPECT_EQ(info.m_Scale, 400'000u);
    ExpectFramesAsFfmpeg(reader, "CLIP.WMV", 6);

    ASSERT_TRUE(info.m_Audio);
    EXPECT_EQ(info.m_SampleRate, 44100u);
    EXPECT_EQ(info.m_NoChannels, 1u);
    EXPECT_EQ(info.m_BitsPerSample, 16u);
    std::vector<int16_t> tail(2000, 1);
    ASSERT_TRUE(reader.LoadAudioSamples(tail.data(), info.m_NoSamples + 10'000, 2000));
    EXPECT_EQ(std::count(tail.begin(), tail.end(), 0), 2000);
}

// Where DV carries sound, the decoder states its field rate; the file's own header gives the frames. Each
// stream has a length of its own, which the counts of frames and samples follow to their last.
TEST(DirectShowReader, TakesTheFrameRateAndLengthsThatAnAviFileStates) {
    test::Ffmpeg(
        "-f lavfi -i testsrc=rate=25 -f lavfi -i sine=sample_rate=48000 -t 0.4 -target pal-dv clip.dv");
    test::WriteType1Avi("clip.dv", "type1.avi");
    const std::string ntsc = "-f lavfi -i testsrc=size=720x480:rate=30000/1001";
    const std::string dv = " -c:v dvvideo -pix_fmt yuv411p -c:a pcm_s16le -ac 2 ";
    test::Ffmpeg(ntsc + ":duration=0.6 -f lavfi -i sine=sample_rate=48000:duration=1" + dv + "sound.avi");
    test::Ffmpeg(ntsc + " -frames:v 59" + dv + "silent.avi");
    const struct {
        const char* name;
        double framesPerSecond;
        bool sound;
    } cases[] = {
        {"type1.avi", 25.0, true},
        // 18 frames and a second of sound.
        {"sound.avi", 30000 / 1001.0, true},
        // 59 frames of 1001 / 30000 s last 1.96863333 s.
        {"silent.avi", 30000 / 1001.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WMLibReader reader(c.name);
        ASSERT_FALSE(reader.Error());
        const WMLib_FileInfo& info = reader.GetInfo();
        ASSERT_TRUE(info.m_Video);
        ASSERT_EQ(info.m_Audio, c.sound);
        ASSERT_NE(info.m_Scale, 0u);
        EXPECT_NEAR(double(info.m_Rate) / info.m_Scale, c.framesPerSecond, 1e-3);
        const int frames = FfmpegFrameCount(c.name);
        EXPECT_EQ(info.GetNoFrames(info.m_Rate, info.m_Scale), unsigned(frames));
        unsigned char* last = reader.LoadVideoFrame(frames - 1, info.m_Rate, info.m_Scale);
        EXPECT_NE(last, nullptr);
        reader.ReleaseVideoFrame(last);
        if (c.sound) {
            EXPECT_EQ(info.m_NoSamples, test::DecodeSamples(c.name).size() / 2);
        }
    }
}

// A run of samples that begins inside one of the graph's samples begins at the sample asked for.
TEST(DirectShowReader, ReadsSoundFromInsideTheGraphsSamples) {
    test::Ffmpeg(
        "-f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i anoisesrc=sample_rate=44100:seed=7 -t 1 "
        "-c:v rawvideo -pix_fmt uyvy422 -c:a pcm_s16le -ac 1 noise.avi");
    const std::vector<int16_t> expected = test::DecodeSamples("noise.avi");
    WMLibReader reader("noise.avi");
    ASSERT_FALSE(reader.Error());
    const WMLib_FileInfo& info = reader.GetInfo();
    ASSERT_TRUE(info.m_Audio);
    ASSERT_EQ(info.m_NoChannels, 1u);
    ASSERT_GE(expected.size(), 44'100u);
    for (const unsigned first : {1000u, 37u, 20'013u, 43'000u}) {
        std::vector<int16_t> got(1000, 1);
        ASSERT_TRUE(reader.LoadAudioSamples(got.data(), first, 1000)) << first;
        EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin() + first)) << first;
    }
}

TEST(DirectShowReader, FailsOnWhatNothingPlays) {
    test::WriteBytes("noise.avi", media::AsBytes("RIFF\x04\0\0\0AVI junk"));
    WMLibReader reader("noise.avi");
    EXPECT_TRUE(reader.Error());
    EXPECT_EQ(reader.LoadVideoFrame(0, 25, 1), nullptr);
}

}  // namespace

namespace {

// Frames read in any order are ffmpeg's frames of those numbers, and a frame past the end is the last.
TEST(DirectShowReader, FindsFramesInAnyOrderAtTheTimesFfmpegGives) {
    test::Ffmpeg(
        "-f lavfi -i testsrc=size=160x120:rate=25,hue=H=PI*t/2 -f lavfi -i "
        "sine=frequency=440:sample_rate=44100 "
        "-t 1 -c:v wmv2 -q:v 2 -c:a wmav2 CLIP.WMV");
    test::Ffmpeg(
        "-f lavfi -i testsrc=size=160x120:rate=25,hue=H=PI*t/2 -f lavfi -i "
        "sine=frequency=440:sample_rate=44100 "
        "-t 1 -c:v rawvideo -pix_fmt uyvy422 -c:a pcm_s16le clip.avi");
    for (const char* name : {"clip.avi", "CLIP.WMV"}) {
        WMLibReader reader(name);
        ASSERT_FALSE(reader.Error()) << name;
        const WMLib_FileInfo& info = reader.GetInfo();
        ASSERT_EQ(info.m_PixelFormat, WMLib_Uyvy) << name;
        const size_t frameBytes = size_t(info.m_Width) * info.m_Height * 2;
        const Bytes frames = RawFrames(std::string(name) + " -fps_mode passthrough", "uyvy422");
        const int count = int(frames.size() / frameBytes);
        ASSERT_EQ(count, 25) << name;
        for (const int frame : {7, 2, 3, 19, 0, 24, 12, 25, 40, 11}) {
            unsigned char* data = reader.LoadVideoFrame(frame, 25, 1);
            ASSERT_NE(data, nullptr) << name << " " << frame;
            const int expected = std::min(frame, count - 1);
            EXPECT_LT(test::MeanDifference(data, &frames[expected * frameBytes], frameBytes), 3.0)
                << name << " " << frame;
            reader.ReleaseVideoFrame(data);
        }
    }
}

}  // namespace
