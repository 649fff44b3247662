#include <gtest/gtest.h>

#include "libs/media/avi_file.h"
#include "libs/media/avi_video.h"
#include "libs/media/cached_source.h"
#include "tests/support/avi_builder.h"
#include "tests/support/writers.h"

namespace media {
namespace {

using enum PixelLayout;

Bytes Pattern(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + i / 251);
    return bytes;
}

TEST(CachedSource, ReadsWhatItsSourceHolds) {
    const Bytes stored = Pattern(1000);
    const MemorySource source(stored);
    const CachedSource cached(source, 256);
    // Block by block, across an edge, back and forth between two blocks, at the end, and large.
    for (const auto& [position, count] : {std::pair<uint64_t, size_t>{0, 8},
                                          {4, 8},
                                          {250, 12},
                                          {700, 8},
                                          {12, 8},
                                          {702, 8},
                                          {520, 16},
                                          {990, 10},
                                          {10, 30},
                                          {0, 1000},
                                          {5, 0},
                                          {1000, 0}}) {
        Bytes got(count);
        ASSERT_TRUE(cached.ReadAt(position, got)) << position;
        EXPECT_TRUE(std::ranges::equal(got, ByteSpan(stored).subspan(position, count))) << position;
    }
    Bytes beyond(8);
    EXPECT_FALSE(cached.ReadAt(995, beyond));
    EXPECT_FALSE(cached.ReadAt(2000, beyond));
    EXPECT_EQ(cached.ReadUpTo(995, 8).size(), 5u);
}

// A source that counts what is read of it.
class CountedSource final : public ByteSource {
public:
    explicit CountedSource(const ByteSource& source) : source_(source) {}
    uint64_t Size() const override { return source_.Size(); }
    bool ReadAt(uint64_t position, MutableByteSpan target) const override {
        ++reads;
        bytes += target.size();
        return source_.ReadAt(position, target);
    }
    mutable size_t reads = 0, bytes = 0;

private:
    const ByteSource& source_;
};

// A walk reads one block and looks ahead into the next; a damaged size sends it to look once far from both.
TEST(CachedSource, ALookFarFromBothBlocksReadsLittleAndKeepsThem) {
    const Bytes stored = Pattern(100'000);
    const MemorySource memory(stored);
    const CountedSource source(memory);
    const CachedSource cached(source, 1024);
    const auto read = [&](uint64_t position) {
        Bytes got(8);
        ASSERT_TRUE(cached.ReadAt(position, got)) << position;
        EXPECT_TRUE(std::ranges::equal(got, ByteSpan(stored).subspan(position, 8))) << position;
    };
    for (const uint64_t position : {0, 1100, 60'000, 60'004}) read(position);
    EXPECT_EQ(source.reads, 3u);
    EXPECT_LT(source.bytes, 2u * 1024 + 1024 / 4);
    // Both blocks are still there, and so is what the look read.
    for (const uint64_t position : {1108, 8, 60'002}) read(position);
    EXPECT_EQ(source.reads, 3u);
    // A walk that carries on from where it looked reads whole blocks there.
    read(61'000);
    EXPECT_EQ(source.reads, 4u);
    read(8);
    EXPECT_EQ(source.reads, 4u);
}

// A damaged size makes the walk look where it leads and come back: each such look costs a few bytes, so the
// damaged file costs about what the whole one costs.
TEST(ReadAviIndexes, ReadsAFileWhoseEveryOtherSizeIsDamagedAboutOnce) {
    test::AviBuilder avi({.width = 4, .height = 2, .sampleRate = 0, .index = test::AviBuilder::Index::kNone});
    constexpr size_t kChunks = 20'000;
    for (size_t i = 0; i < kChunks; ++i) avi.Picture();
    Bytes bytes = avi.Build();
    for (size_t i = 1; i < avi.chunks.size(); i += 2) {
        const size_t at = avi.chunks[i].header + 4;
        test::SetWord(bytes, at, test::WordAt(bytes, at) ^ 0x1'0005);  // leading into another chunk's body
    }
    const MemorySource memory(bytes);
    const CountedSource source(memory);
    AviChunkMap map;
    ASSERT_TRUE(MapAviChunks(source, source.Size(), map));
    const auto file = ReadAviFile(source, map);
    ASSERT_TRUE(file);
    const auto indexes = ReadAviIndexes(source, map, *file);
    ASSERT_TRUE(indexes[0]);
    EXPECT_EQ(indexes[0]->samples.size(), kChunks);
    EXPECT_LT(source.bytes, 4 * bytes.size());
}

// The bands must give what one conversion of the whole frame gives, whichever way the rows run and however
// the band size falls on them.
TEST(ReadConvertedAviFrame, GivesWhatTheWholeFrameConvertedGives) {
    const struct {
        PictureShape stored, shape;
        size_t bandBytes;
    } cases[] = {
        {{Bgr24, 17, 13, 52, FieldStorage::Woven, true}, {Bgra32, 17, 13}, 3 * 52},
        {{Bgr24, 17, 13, 52, FieldStorage::Woven, true}, {Bgra32, 17, 13}, 3 * 52 + 51},
        {{Bgr24, 17, 13, 52}, {Bgra32, 17, 13, 0, FieldStorage::Woven, true}, 52},
        {{Bgr24, 16, 9, 48, FieldStorage::Woven, true},
         {Bgra32, 16, 9, 0, FieldStorage::Woven, true},
         100'000},
        {{Yuy2, 18, 7}, {Bgra32, 18, 7, 80}, 2 * 36},
        {{Bgra32, 5, 6, 0, FieldStorage::Woven, true}, {Bgr24, 5, 6, 16}, 4 * 20},
    };
    for (const auto& each : cases) {
        const Bytes file = Pattern(100 + each.stored.Bytes() + 7);
        const MemorySource source(file);
        const AviVideo::Frame frame{
            {.position = 100, .size = static_cast<uint32_t>(each.stored.Bytes() + 7)}};
        Bytes expected(each.shape.Bytes()), banded(each.shape.Bytes()), band(each.bandBytes);
        ASSERT_TRUE(ConvertPicture(each.stored, ByteSpan(file).subspan(100), each.shape, expected));
        EXPECT_EQ(ReadConvertedAviFrame(source, frame, each.stored, each.shape, banded, band), true)
            << "case " << &each - cases;
        EXPECT_EQ(banded, expected) << "case " << &each - cases;
    }
}

TEST(ReadConvertedAviFrame, LeavesFieldsPlanesSplitFramesAndNarrowBandsToTheWholeFrame) {
    const PictureShape hd{Bgr24, 8, 8, 24}, rgba{Bgra32, 8, 8};
    const Bytes file = Pattern(4096);
    const MemorySource source(file);
    const AviVideo::Frame whole{{.position = 0, .size = 192}};
    const AviVideo::Frame split{{.position = 0, .size = 96}, {.position = 200, .size = 96}};
    PictureShape stacked = hd, planar{Yv12, 8, 8};
    stacked.fields = FieldStorage::StackedTopFirst;
    Bytes target(rgba.Bytes()), band(4096), narrow(23);
    EXPECT_EQ(ReadConvertedAviFrame(source, whole, stacked, rgba, target, band), std::nullopt);
    EXPECT_EQ(ReadConvertedAviFrame(source, whole, planar, rgba, target, band), std::nullopt);
    EXPECT_EQ(ReadConvertedAviFrame(source, split, hd, rgba, target, band), std::nullopt);
    EXPECT_EQ(ReadConvertedAviFrame(source, whole, hd, rgba, target, narrow), std::nullopt);
    EXPECT_EQ(ReadConvertedAviFrame(source, {{.position = 4000, .size = 192}}, hd, rgba, target, band),
              false);
}

}  // namespace
}  // namespace media
