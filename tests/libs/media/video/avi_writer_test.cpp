/*
 * Two AVI writers are run into a disk in memory that refuses writes past its room, and what they
 * stored is judged by decoding it or by mapping its chunks. The tests reach a size limit, a disk
 * that is too small and one that grows while the writer retries. The last hands the chunk reader a
 * hostile nesting of lists.
 */
#include "libs/media/avi_video.h"
#include "libs/media/interleaved_avi_writer.h"
#include "libs/media/odml_writer.h"
#include "tests/support/compare.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

namespace test {
namespace {

using namespace media;

// A disk with so much room.
struct Disk final : ByteSink {
    explicit Disk(size_t size) : room(size) {}

    bool WriteAt(uint64_t position, ByteSpan data) override {
        // A write that does not fit is refused whole and leaves the bytes as they were, so the
        // same write can be tried again.
        if (position + data.size() > room) return false;
        // The larger size is kept, so a write back into an earlier place cuts nothing off behind
        // it.
        bytes.resize(std::max<size_t>(bytes.size(), static_cast<size_t>(position) + data.size()));
        std::ranges::copy(data, bytes.begin() + static_cast<ptrdiff_t>(position));
        return true;
    }

    size_t room;
    Bytes bytes;
};

const Bytes kFormat = StoreBitmapFormat(*AviBitmapFormat(PixelLayout::Bgr24, 16, 16));
constexpr size_t kFrameBytes = 16 * 16 * 3;
// The first character of a code is its low byte, so the shift leaves the letters "db" without the
// stream's digits.
constexpr uint16_t kFrameType = FourCc("00db") >> 16;

TEST(InterleavedAvi, StopsAtItsSizeLimitAndStillClosesAValidFile) {
    Disk disk(SIZE_MAX);
    InterleavedAviWriter writer(disk, {.videoFormat = kFormat,
                                       .rate = 25,
                                       .audio = PcmFormat{1, 8000, 16},
                                       .padding = 512,
                                       .sizeLimit = 30'000});
    ASSERT_TRUE(writer.Begin());
    size_t frames = 0, samples = 0;
    for (int i = 0; i < 100; ++i) {
        // A refused chunk adds nothing to the counts. All 100 rounds would need 176,800 bytes of
        // payload, far over the limit.
        frames += writer.WriteFrame(Bytes(kFrameBytes), kFrameType, avi::kKeyFrame);
        samples += writer.WriteAudio(Bytes(2 * 500)) * 500;
    }
    ASSERT_TRUE(writer.Finish());
    EXPECT_GT(frames, 5u);
    EXPECT_LE(disk.bytes.size(), 30'000u);
    WriteBytes("limit.avi", disk.bytes);
    EXPECT_EQ(DecodeFrames("limit.avi").size(), frames);
    EXPECT_EQ(DecodeSamples("limit.avi").size(), samples);
}

TEST(InterleavedAvi, ReportsAnIndexThatFoundNoRoom) {
    // These 1,288 bytes are used up once the frame is in, so only Finish can fail.
    Disk disk(512 + 8 + kFrameBytes);
    InterleavedAviWriter writer(disk, {.videoFormat = kFormat, .rate = 25});
    ASSERT_TRUE(writer.Begin());
    EXPECT_TRUE(writer.WriteFrame(Bytes(kFrameBytes), kFrameType, avi::kKeyFrame));
    EXPECT_FALSE(writer.Finish());
}

TEST(OdmlWriter, GoesOnOnceAFullDiskHasRoomAgain) {
    Disk disk(0);
    OdmlWriter writer(disk, {.format = kFormat, .rate = 25, .partLimit = 20'000});
    constexpr uint8_t kFrames = 40;
    // Each frame has its own fill value, so one lost, stored twice or misplaced by the retries
    // would show below.
    for (uint8_t i = 0; i < kFrames; ++i) {
        while (!writer.WriteFrame(Bytes(kFrameBytes, i))) disk.room += 50;
    }
    while (!writer.Finish()) disk.room += 50;

    const MemorySource file(disk.bytes);
    AviChunkMap chunks;
    ASSERT_TRUE(MapAviChunks(file, file.Size(), chunks));
    const auto video = ReadAviVideo(file, chunks);
    ASSERT_TRUE(video);
    ASSERT_EQ(video->frames.size(), kFrames);
    for (uint8_t i = 0; i < kFrames; ++i) {
        Bytes frame(video->frames[i].Size());
        ASSERT_TRUE(ReadAviFrame(file, video->frames[i], frame));
        EXPECT_TRUE(Near(frame, Bytes(kFrameBytes, i)));
    }
}

TEST(AviChunks, ListsNestedWithoutEndAreRefused) {
    ByteWriter out;
    for (int depth = 0; depth < 100'000; ++depth) {
        // Each list is 12 bytes and claims the largest size, so the next one always lies inside
        // it, 100,000 deep.
        for (const uint32_t word : {kRiffId, UINT32_MAX, avi::kForm}) out.U32(word);
    }
    AviChunkMap chunks;
    EXPECT_FALSE(MapAviChunks(MemorySource(out.View()), out.Size(), chunks));
}

}  // namespace
}  // namespace test
